// The actions of "command" on the game screen: the panel, the diary, the way
// to the main menu, the end of the game, the screen's forms, the tutorial
// hints and the help question.

#include "core/Log.h"
#include "engine/app/BuildInfo.h"
#include "game/commands/CommandActionState.h"
#include "game/commands/CommandActions.h"
#include "game/commands/CommandCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/diary/Diary.h"
#include "game/menus/ChapterEndForm.h"
#include "game/tutorial/HelpManager.h"
#include "game/menus/SelectLevelForm.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"

bool StartShowPanel(cCommandCmd&, cLocationForm*) {
    if (GameMainForm* game = GetGameMainForm())
        game->SetPanelVisible(true, false);
    return true;
}

bool StartHidePanel(cCommandCmd&, cLocationForm*) {
    if (GameMainForm* game = GetGameMainForm())
        game->SetPanelVisible(false, false);
    return true;
}

bool StartFinishGame(cCommandCmd& command, cLocationForm*) {
    const bool richer = GetEditionFlags()->IsRicher();
    bool bonusChapter = false;
    if (cGameProfile* profile = GetScriptProfile()) {
        if (richer) {
            // The richer edition goes on to its bonus chapter ("vx" mode):
            // finishing that one marks the bonus as done instead.
            bonusChapter = profile->IsVxMode();
            if (bonusChapter) {
                profile->GetVariable("global.vx_finished") = "true";
            } else {
                profile->GetVariable("global.game_finished") = "true";
                profile->m_chapterFinished = true;
            }
            profile->GetVariable("global.vx_mode") = "true";
        } else {
            profile->m_chapterFinished = true;
        }
    } else {
        LOG_ERROR("script: \"finish_game\" in location '%s' without a profile",
                  command.GetLocationName().c_str());
    }
    GetGameStatistics()->OnGameFinished(bonusChapter);
    // The chapter's end shows what it took and the high scores with the new
    // entry, then leads to the main menu; without its model the game goes
    // there at once.
    if (!OpenChapterEndForm(CurrentChapterSummary(bonusChapter),
                            [] { GetRole<cScreenFlowRole>().GoToMainMenu(); }))
        GetRole<cScreenFlowRole>().GoToMainMenu();
    return true;
}

bool StartOpenDiary(cCommandCmd& command, cLocationForm* location) {
    cOverlay& diary = GetOverlay(eOverlay::Diary);
    if (diary.IsOverlayOpen())
        return true;
    // What the script has just added is in the journal: the diary opens there.
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(cDiary::kLastTabVariable) = "0";
    // The open book covers the place: nothing under it stays hovered.
    if (location)
        location->GetLogic().ClearHoveredPath();
    diary.OpenOverlay();
    if (!diary.IsOverlayOpen())
        LOG_INFO("script: \"open_diary\" in location '%s' without a diary to open",
                 command.GetLocationName().c_str());
    return true;
}

bool StartBackMainMenu(cCommandCmd&, cLocationForm*) {
    GetRole<cScreenFlowRole>().GoToMainMenu();
    return true;
}

eCommandCode UpdateBackMainMenu(cCommandCmd&) {
    // Leaving for the menu lets no later command of the state run.
    return eCommandCode::Executed;
}

eCommandCode UpdateRunForm(cCommandCmd& command) {
    FormsManager* forms = GetScreenForms();
    if (!forms)
        return eCommandCode::Done;
    const std::string& name = command.GetArgument(0);
    // Built at first use, under the location then on screen: a form made
    // while the script binds could hang under a location that is going away.
    if (!forms->FindForm(name))
        forms->AddSimpleForm(name);
    forms->ShowForm(name);
    return eCommandCode::Done;
}

eCommandCode UpdateStopForm(cCommandCmd& command) {
    if (FormsManager* forms = GetScreenForms())
        forms->CloseForm(command.GetArgument(0));
    return eCommandCode::Done;
}

eCommandCode UpdateHelp(cCommandCmd& command) {
    sCommandActionState& state = command.GetActionState();
    cLocationForm* location = FindScriptLocation(command);
    if (location && location->GetState() == gfsAppear)
        return eCommandCode::Wait;
    GameMainForm* game = GetGameMainForm();
    auto* help = game ? dynamic_cast<cHelpManager*>(game->GetHelpManager()) : nullptr;
    if (!help) {
        if (state.FirstReport())
            LOG_INFO("script: \"help\" in location '%s' without a help manager; no hint shows",
                     command.GetLocationName().c_str());
        return eCommandCode::Done;
    }
    // Another hint is up (shown earlier in this pass: the scripts pause
    // while one is) or waits to show: not yet. Waiting would park the state,
    // clicks and all, so a script that wants this hint asks again in a later
    // pass; done only once the manager took it, the hints keep their order.
    if (help->IsShown() || help->HasWaitingHint())
        return eCommandCode::NotExecuted;
    const size_t count = command.GetArguments().size();
    cGameObject* target = count >= 3 ? FindLocationObject(command, command.GetArgument(2)) : nullptr;
    cGameObject* blink = count >= 4 ? FindLocationObject(command, command.GetArgument(3)) : nullptr;
    if (count >= 3 && !target && state.FirstReport())
        LOG_WARNING("script: \"help\" in location '%s': no object \"%s\" to point at",
                    command.GetLocationName().c_str(), command.GetArgument(2).c_str());
    help->RequestHelp(command.GetArgument(0), command.GetArgument(1), target, blink, false);
    return eCommandCode::Done;
}

eCommandCode UpdateAskNeedHelp(cCommandCmd& command) {
    sCommandActionState& state = command.GetActionState();
    FormsManager* forms = GetScreenForms();
    if (!forms) {
        if (state.FirstReport())
            LOG_INFO("script: \"ask_need_help\" in location '%s' without a game screen; nothing is asked",
                     command.GetLocationName().c_str());
        return eCommandCode::Done;
    }
    if (!state.m_askShown) {
        // Made at first use under the location on screen; the forms
        // manager keeps it for the next time.
        if (!forms->FindForm(kAskNeedHelpForm))
            if (cLocationForm* location = FindScriptLocation(command))
                forms->AddForm(new cSelectLevelForm(kAskNeedHelpForm, location));
        state.m_askShown = forms->ShowForm(kAskNeedHelpForm) != nullptr;
        return state.m_askShown ? eCommandCode::Wait : eCommandCode::Done;
    }
    if (forms->IsFormOpen(kAskNeedHelpForm))
        return eCommandCode::Wait;
    state.m_askShown = false;
    return eCommandCode::Done;
}
