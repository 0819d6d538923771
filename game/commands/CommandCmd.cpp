#include "game/commands/CommandCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/app/BuildInfo.h"
#include "engine/resources/Xml.h"
#include "engine/scene/GameObject.h"
#include "game/commands/CallCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/gui/ChapterEndForm.h"
#include "game/gui/CutSceneForm.h"
#include "game/gui/FakeForm.h"
#include "game/gui/HelpManager.h"
#include "game/gui/SelectLevelForm.h"
#include "game/gui/ModelMovieForm.h"
#include "game/gui/MovieForm.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormCache.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/MusicRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SelectableObjects.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScenarioManager.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"
#include "game/state/LocationRecord.h"

#include <string_view>

namespace {

struct sActionName {
    std::string_view name;
    eCommandAction action;
};

constexpr sActionName kActions[] = {
    {"show_panel", eCommandAction::ShowPanel},
    {"hide_panel", eCommandAction::HidePanel},
    {"finish_game", eCommandAction::FinishGame},
    {"back_mmenu", eCommandAction::BackMainMenu},
    {"event", eCommandAction::Event},
    {"fly_start", eCommandAction::FlyStart},
    {"comics", eCommandAction::Comics},
    {"movie", eCommandAction::Movie},
    {"add_to_cursor", eCommandAction::AddToCursor},
    {"remove_cursor", eCommandAction::RemoveCursor},
    {"enable_mouse", eCommandAction::EnableMouse},
    {"clear_inventory_cursor", eCommandAction::ClearInventoryCursor},
    {"combine", eCommandAction::Combine},
    {"exit_to_root", eCommandAction::ExitToRoot},
    {"cursor", eCommandAction::Cursor},
    {"hint", eCommandAction::Hint},
    {"stop_hint", eCommandAction::StopHint},
    {"fake_window", eCommandAction::FakeWindow},
    {"play_movie", eCommandAction::PlayMovie},
    {"output", eCommandAction::Output},
    {"select", eCommandAction::Select},
    {"dont_drop", eCommandAction::DontDrop},
    {"take", eCommandAction::Take},
    {"inc", eCommandAction::Inc},
    {"dec", eCommandAction::Dec},
    {"run_form", eCommandAction::RunForm},
    {"stop_form", eCommandAction::StopForm},
    {"set_var", eCommandAction::SetVar},
    {"set_event", eCommandAction::SetEvent},
    {"click", eCommandAction::Click},
    {"mouse_check", eCommandAction::MouseCheck},
    {"mouse_over", eCommandAction::MouseOver},
    {"mouse_leave", eCommandAction::MouseLeave},
    {"call", eCommandAction::Call},
    {"abort", eCommandAction::Abort},
    {"ask_need_help", eCommandAction::AskNeedHelp},
    {"help", eCommandAction::Help},
};

struct sHintKindName {
    std::string_view name;
    eHintKind kind;
};

constexpr sHintKindName kHintKinds[] = {
    {"use", eHintKind::Use},          {"location", eHintKind::SwitchLocation},
    {"kp", eHintKind::OpenSubLocAny}, {"ispy", eHintKind::Ispy},
    {"fake", eHintKind::FakeHint},    {"disable_active", eHintKind::DisableActive},
};

// Actions that show the panel or only watch the mouse are no step of a
// solution: the hint search looks straight through them.
bool IsHintTransparentAction(eCommandAction action) {
    switch (action) {
    case eCommandAction::ShowPanel:
    case eCommandAction::HidePanel:
    case eCommandAction::ExitToRoot:
    case eCommandAction::MouseCheck:
    case eCommandAction::MouseOver:
    case eCommandAction::MouseLeave:
    // A tutorial hint is no step of the story.
    case eCommandAction::Help:
        return true;
    default:
        return false;
    }
}

// The arguments each action needs; the table's "may be absent" ones and
// those whose absence means something (enable_mouse, fly_start, select,
// take) count as not needed.
size_t NeededArguments(eCommandAction action) {
    switch (action) {
    case eCommandAction::Event:
    case eCommandAction::Combine:
    case eCommandAction::AddToCursor:
    case eCommandAction::Inc:
    case eCommandAction::Dec:
    case eCommandAction::RunForm:
    case eCommandAction::StopForm:
    case eCommandAction::SetEvent:
    case eCommandAction::Click:
    case eCommandAction::MouseCheck:
    case eCommandAction::MouseOver:
    case eCommandAction::Call:
    case eCommandAction::Comics:
    case eCommandAction::Movie:
    case eCommandAction::PlayMovie:
    case eCommandAction::FakeWindow:
        return 1;
    case eCommandAction::Output:
        return 2;
    case eCommandAction::SetVar:
        return 3;
    default:
        return 0;
    }
}

// A variable named by an action's argument: a leading "#" is allowed.
std::string VariableName(const std::string& argument) {
    return !argument.empty() && argument.front() == '#' ? argument.substr(1) : argument;
}

// The help question's name among the forms.
constexpr const char* kAskNeedHelpForm = "difficultyMenu";

// The game screen's forms manager, as it registers itself for the forms
// overlay while the screen is published; null without one.
FormsManager* GetScreenForms() {
    return dynamic_cast<FormsManager*>(&GetOverlay(eOverlay::Forms));
}

}  // namespace

const char* cCommandCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("command");
    return keyword;
}

eCommandAction cCommandCmd::FindAction(const std::string& name) {
    for (const sActionName& entry : kActions) {
        if (entry.name == name)
            return entry.action;
    }
    return eCommandAction::Unknown;
}

bool cCommandCmd::CheckArguments(size_t needed) {
    if (m_args.size() >= needed)
        return true;
    if (!m_reportedMissing) {
        m_reportedMissing = true;
        HasArguments(m_args.size(), needed, ("action \"" + m_action + "\"").c_str());
    }
    return false;
}

const std::string& cCommandCmd::GetArgument(size_t index) const {
    static const std::string kNone;
    return index < m_args.size() ? m_args[index].second : kNone;
}

bool cCommandCmd::ParseItem(const cXmlNode& item) {
    // A later item replaces the action wholly.
    m_action.clear();
    m_args.clear();
    m_hintAction = false;
    m_stopHint = false;
    m_cursorAction = false;
    m_cursorName.clear();
    m_hintKind = eHintKind::None;
    for (const cXmlNode* attribute = item.GetFirstAttribute(); attribute; attribute = attribute->GetNext()) {
        if (attribute->GetName() == "name")
            m_action = attribute->GetValue();
        else
            m_args.emplace_back(attribute->GetName(), attribute->GetValue());
    }
    m_kind = FindAction(m_action);
    m_hintTransparent = IsHintTransparentAction(m_kind);
    m_hovering = false;
    switch (m_kind) {
    case eCommandAction::Click:
        m_clickWindow = ReadLeadingFloat(GetArgument(2));
        m_clicksNeeded = ReadLeadingInt(GetArgument(1));
        m_lastClickTime = 0.0;
        m_clickCount = 0;
        break;
    case eCommandAction::Hint: {
        m_hintAction = true;
        m_hintKind = eHintKind::Custom;
        const std::string& kind = GetArgument(0);
        for (const sHintKindName& entry : kHintKinds) {
            if (entry.name == kind)
                m_hintKind = entry.kind;
        }
        break;
    }
    case eCommandAction::StopHint:
        m_stopHint = true;
        break;
    case eCommandAction::Cursor:
        m_cursorAction = true;
        m_cursorName = GetArgument(0);
        break;
    default:
        break;
    }
    return true;
}

eCommandCode cCommandCmd::Run(cCommand*& reported) {
    if (m_kind == eCommandAction::Hint && m_args.size() >= 2)
        return eCommandCode::NotExecuted;
    if (m_kind != eCommandAction::Call || m_processing || !CheckArguments(1))
        return cCommand::Run(reported);
    // The state's own answer stands for the call, unless it waits: then
    // the call resumes (processing) once the state has ended, and is done.
    const sCallRun run = RunCalledState(*this, GetArgument(0), reported);
    if (!run.called)
        return cCommand::Run(reported);
    if (run.code == eCommandCode::Wait)
        m_processing = true;
    return run.code;
}

void cCommandCmd::OnUnbind() {
    m_hovering = false;
}

bool cCommandCmd::IsFinished() {
    if (m_kind == eCommandAction::RunForm) {
        FormsManager* forms = GetScreenForms();
        return !forms || !forms->IsFormOnTop(GetArgument(0));
    }
    if (m_kind == eCommandAction::AskNeedHelp && m_askShown) {
        FormsManager* forms = GetScreenForms();
        return !forms || !forms->IsFormOpen(kAskNeedHelpForm);
    }
    return cCommand::IsFinished();
}

void cCommandCmd::Start() {
    m_result.clear();
    m_status = eCommandCode::NotExecuted;
    if (m_kind == eCommandAction::Unknown)
        return;
    // Missing arguments are logged once; the action is not executed.
    if (!CheckArguments(NeededArguments(m_kind)))
        return;
    cLocationForm* location = FindScriptLocation(*this);
    switch (m_kind) {
    case eCommandAction::ShowPanel:
    case eCommandAction::HidePanel:
        if (GameMainForm* game = GetGameMainForm())
            game->SetPanelVisible(m_kind == eCommandAction::ShowPanel, false);
        break;
    case eCommandAction::FinishGame:
        FinishGame();
        break;
    case eCommandAction::BackMainMenu:
        GetRole<cScreenFlowRole>().GoToMainMenu();
        break;
    case eCommandAction::FakeWindow:
        ShowFakeWindow(location);
        break;
    case eCommandAction::Event:
        RaiseEvent();
        break;
    case eCommandAction::FlyStart:
        SetLastClicked();
        break;
    case eCommandAction::AddToCursor:
        if (location)
            location->AddActiveArea(GetArgument(0));
        break;
    case eCommandAction::RemoveCursor:
        if (location)
            location->RemoveActiveArea(GetArgument(0));
        break;
    case eCommandAction::EnableMouse: {
        // Without a value the script asked nothing: not executed.
        if (m_args.empty())
            return;
        const std::string& show = GetArgument(0);
        if (show == "true" || show == "false")
            GetRole<cCursorRole>().ShowSystemCursor(show == "true");
        break;
    }
    case eCommandAction::ClearInventoryCursor:
        GetRole<cInventoryRole>().ResetSelection();
        break;
    case eCommandAction::Combine: {
        // The first part names the result: a list without one combines
        // nothing (refused above).
        std::vector<std::string> parts;
        parts.reserve(m_args.size());
        for (const auto& argument : m_args)
            parts.push_back(argument.second);
        GetRole<cInventoryRole>().CombineItems(parts);
        break;
    }
    case eCommandAction::ExitToRoot:
        if (location)
            location->SetExitToRoot(GetArgument(0) == "1" || GetArgument(0) == "true");
        break;
    case eCommandAction::PlayMovie:
        if (!StartMovie(location))
            return;
        break;
    case eCommandAction::Movie:
        if (!StartModelMovie(location))
            return;
        break;
    case eCommandAction::Comics:
        if (!StartComic(location))
            return;
        break;
    default:
        // The other actions act in Update ("cursor", "hint" and "stop_hint"
        // not at all), which answers done unless the action decides.
        break;
    }
    m_status = eCommandCode::Done;
}

eCommandCode cCommandCmd::Update() {
    if (!CheckArguments(NeededArguments(m_kind)))
        return eCommandCode::NotExecuted;
    switch (m_kind) {
    case eCommandAction::BackMainMenu:
        return eCommandCode::Executed;
    case eCommandAction::Output:
        if (cGameObject* object = FindLocationObject(GetArgument(0))) {
            std::string value;
            GetVariable(VariableName(GetArgument(1)), value);
            object->GetProperties().SetByName("text", value);
        }
        return eCommandCode::Done;
    case eCommandAction::Select:
        if (m_args.empty()) {
            GetRole<cInventoryRole>().ResetSelection();
        } else if (cLocationForm* location = FindScriptLocation(*this)) {
            location->GetLogic().SelectObject(GetArgument(0));
        }
        return eCommandCode::NotExecuted;
    case eCommandAction::DontDrop:
        GetRole<cInventoryRole>().SetClickedThisFrame();
        return eCommandCode::Done;
    case eCommandAction::Take:
        if (cLocationForm* location = FindScriptLocation(*this)) {
            if (m_args.empty())
                location->GetSelectableObjects().ClearSelection();
            else
                location->GetSelectableObjects().Select(GetArgument(0));
        }
        return eCommandCode::NotExecuted;
    case eCommandAction::Inc:
    case eCommandAction::Dec:
        AddToVariable(m_kind == eCommandAction::Inc ? 1 : -1);
        return eCommandCode::Done;
    case eCommandAction::RunForm:
    case eCommandAction::StopForm: {
        FormsManager* forms = GetScreenForms();
        if (!forms)
            return eCommandCode::Done;
        const std::string& name = GetArgument(0);
        if (m_kind == eCommandAction::StopForm) {
            forms->CloseForm(name);
            return eCommandCode::Done;
        }
        // Built at first use, under the location then on screen: a form
        // made while the script binds could hang under a location that is
        // going away.
        if (!forms->FindForm(name))
            forms->AddSimpleForm(name);
        forms->ShowForm(name);
        return eCommandCode::Done;
    }
    case eCommandAction::SetVar:
        if (cGameObject* object = FindLocationObject(GetArgument(0)))
            object->GetProperties().SetByName(GetArgument(1), GetArgument(2));
        return eCommandCode::Done;
    case eCommandAction::SetEvent:
        RaiseLocalEvent(ExpandValue(GetArgument(0)));
        // Not executed, so the state's next command runs in the same pass.
        return eCommandCode::NotExecuted;
    case eCommandAction::Click:
        return UpdateClick();
    case eCommandAction::MouseCheck:
        m_result = CheckSelectedItem();
        return eCommandCode::Done;
    case eCommandAction::MouseOver:
        return UpdateMouseOver();
    case eCommandAction::MouseLeave:
        return eCommandCode::NotExecuted;
    case eCommandAction::Help:
        return UpdateHelp();
    case eCommandAction::AskNeedHelp:
        return UpdateAskNeedHelp();
    case eCommandAction::FakeWindow:
        return UpdateFakeWindow();
    case eCommandAction::Call:
        // Reached after the called state ended, or when nothing could be
        // called (then the children run, as after a call of a missing state).
        return eCommandCode::Done;
    case eCommandAction::Abort:
        if (cScenarioManager* manager = GetManager())
            manager->AbortOtherThreads();
        return eCommandCode::Done;
    case eCommandAction::PlayMovie:
        return m_status == eCommandCode::Done ? UpdateMovie() : m_status;
    case eCommandAction::Movie:
        return m_status == eCommandCode::Done ? UpdateModelMovie() : m_status;
    case eCommandAction::Comics:
        return m_status == eCommandCode::Done ? UpdateComic() : m_status;
    default:
        return m_status;
    }
}

void cCommandCmd::FinishGame() {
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
        LOG_ERROR("script: \"finish_game\" in location '%s' without a profile", GetLocationName().c_str());
    }
    GetGameStatistics()->OnGameFinished(bonusChapter);
    // The chapter's end shows what it took and the high scores with the new
    // entry, then leads to the main menu; without its model the game goes
    // there at once.
    if (!OpenChapterEndForm(CurrentChapterSummary(bonusChapter),
                            [] { GetRole<cScreenFlowRole>().GoToMainMenu(); }))
        GetRole<cScreenFlowRole>().GoToMainMenu();
}

eCommandCode cCommandCmd::UpdateClick() {
    const LocationFormProfile* record = FindLocationRecord(*this);
    const double now = record ? record->m_time : 0.0;
    if (now - m_lastClickTime > m_clickWindow) {
        m_lastClickTime = now;
        m_clickCount = 0;
    }
    cLocationForm* location = FindScriptLocation(*this);
    cScriptHost* host = GetHost();
    const std::string clicked = location ? location->GetLogic().GetClickPath()
                                : host   ? host->GetClickedPath()
                                         : std::string();
    if (clicked.empty())
        return eCommandCode::NotExecuted;
    m_lastClickTime = now;
    if (clicked != GetArgument(0)) {
        // A press on another object starts the count again.
        m_clickCount = 0;
        return eCommandCode::NotExecuted;
    }
    // Counted out, every further quick press on the object succeeds too.
    return ++m_clickCount >= m_clicksNeeded ? eCommandCode::Done : eCommandCode::NotExecuted;
}

eCommandCode cCommandCmd::UpdateMouseOver() {
    cGameObject* object = FindLocationObject(GetArgument(0));
    if (object && IsClickEnabled(object) && object->HitTestOwnModel() &&
        !GetRole<cScreenFlowRole>().IsLogicBlocked()) {
        m_hovering = true;
        return eCommandCode::Done;
    }
    if (!m_hovering)
        return eCommandCode::NotExecuted;
    m_hovering = false;
    m_result = "mouse_leave";
    return eCommandCode::Done;
}

cCommandCmd::~cCommandCmd() {
    ForgetFakeWindow();
}

void cCommandCmd::ShowFakeWindow(cGameObject* location) {
    ForgetFakeWindow();
    if (!location) {
        LOG_WARNING("script: \"fake_window\" in location '%s' without its form; no card shows",
                    GetLocationName().c_str());
        return;
    }
    m_fakeForm = new cFakeForm("movie_fake_form", location);
    m_fakeForm->SetEventHandler("on_delete", MakeDelegate([this](cGameObject*) {
                                    m_fakeForm = nullptr;
                                    return true;
                                }));
    m_fakeForm->SetText(GetArgument(0));
    m_fakeForm->Show();
}

eCommandCode cCommandCmd::UpdateFakeWindow() {
    if (m_fakeForm && m_fakeForm->IsOpen())
        return eCommandCode::Wait;
    ForgetFakeWindow();
    return eCommandCode::Done;
}

void cCommandCmd::ForgetFakeWindow() {
    if (!m_fakeForm)
        return;
    m_fakeForm->SetEventHandler("on_delete", cDelegateHandle());
    m_fakeForm->DeleteLater();
    m_fakeForm = nullptr;
}

eCommandCode cCommandCmd::UpdateHelp() {
    cLocationForm* location = FindScriptLocation(*this);
    if (location && location->GetState() == gfsAppear)
        return eCommandCode::Wait;
    GameMainForm* game = GetGameMainForm();
    auto* help = game ? dynamic_cast<cHelpManager*>(game->GetHelpManager()) : nullptr;
    if (!help) {
        if (!m_reportedMissing) {
            m_reportedMissing = true;
            LOG_INFO("script: \"help\" in location '%s' without a help manager; no hint shows",
                     GetLocationName().c_str());
        }
        return eCommandCode::Done;
    }
    // Another hint is up (shown earlier in this pass: the scripts pause
    // while one is) or waits to show: not yet. Waiting would park the state,
    // clicks and all, so a script that wants this hint asks again in a later
    // pass; done only once the manager took it, the hints keep their order.
    if (help->IsShown() || help->HasWaitingHint())
        return eCommandCode::NotExecuted;
    cGameObject* target = m_args.size() >= 3 ? FindLocationObject(GetArgument(2)) : nullptr;
    cGameObject* blink = m_args.size() >= 4 ? FindLocationObject(GetArgument(3)) : nullptr;
    if (m_args.size() >= 3 && !target && !m_reportedMissing) {
        m_reportedMissing = true;
        LOG_WARNING("script: \"help\" in location '%s': no object \"%s\" to point at",
                    GetLocationName().c_str(), GetArgument(2).c_str());
    }
    help->RequestHelp(GetArgument(0), GetArgument(1), target, blink, false);
    return eCommandCode::Done;
}

eCommandCode cCommandCmd::UpdateAskNeedHelp() {
    FormsManager* forms = GetScreenForms();
    if (!forms) {
        if (!m_reportedMissing) {
            m_reportedMissing = true;
            LOG_INFO("script: \"ask_need_help\" in location '%s' without a game screen; nothing is asked",
                     GetLocationName().c_str());
        }
        return eCommandCode::Done;
    }
    if (!m_askShown) {
        // Made at first use under the location on screen; the forms
        // manager keeps it for the next time.
        if (!forms->FindForm(kAskNeedHelpForm))
            if (cLocationForm* location = FindScriptLocation(*this))
                forms->AddForm(new cSelectLevelForm(kAskNeedHelpForm, location));
        m_askShown = forms->ShowForm(kAskNeedHelpForm) != nullptr;
        return m_askShown ? eCommandCode::Wait : eCommandCode::Done;
    }
    if (forms->IsFormOpen(kAskNeedHelpForm))
        return eCommandCode::Wait;
    m_askShown = false;
    return eCommandCode::Done;
}

bool cCommandCmd::StartMovie(cLocationForm* location) {
    FormsManager* forms = GetScreenForms();
    auto* movie = forms ? dynamic_cast<cMovieForm*>(forms->GetMovieForm(true)) : nullptr;
    if (!movie || !location) {
        LOG_ERROR("script: \"play_movie\" %s in location '%s' without a game screen's movie form; not played",
                  GetArgument(0).c_str(), GetLocationName().c_str());
        return false;
    }
    m_keepMovie = false;
    for (size_t i = 1; i < m_args.size(); ++i)
        m_keepMovie = m_keepMovie || m_args[i].second == "keep_movie";
    GetRole<cMusicRole>().Pause();
    // The location's own sounds hold back too, unless the player has
    // switched them off already (they stay off afterwards).
    m_stoppedLoopSounds = !location->GetLocationSounds().IsSoundStopped();
    if (m_stoppedLoopSounds)
        location->GetLocationSounds().StopLoopSounds();
    // A movie kept on screen by an earlier action goes on as it is.
    const std::string& name = GetArgument(0);
    if (!(movie->IsOpen() && movie->GetMovieName() == name && !movie->IsFinished()))
        movie->Play(location, name, false);
    return true;
}

eCommandCode cCommandCmd::UpdateMovie() {
    FormsManager* forms = GetScreenForms();
    auto* movie = forms ? dynamic_cast<cMovieForm*>(forms->GetMovieForm(false)) : nullptr;
    if (movie && !movie->IsFinished())
        return eCommandCode::Wait;
    if (movie && !m_keepMovie)
        movie->SetCloseOnFinish();
    GetRole<cMusicRole>().Resume();
    if (cLocationForm* location = FindScriptLocation(*this); location && m_stoppedLoopSounds)
        location->GetLocationSounds().ResumeLoopSounds();
    m_stoppedLoopSounds = false;
    return eCommandCode::Done;
}

bool cCommandCmd::StartModelMovie(cLocationForm* location) {
    FormsManager* forms = GetScreenForms();
    const std::string& name = GetArgument(0);
    if (!forms || !location) {
        LOG_ERROR("script: \"movie\" %s in location '%s' without a game screen; not shown", name.c_str(),
                  GetLocationName().c_str());
        return false;
    }
    // Made once, under the location, and reused while it lives; a name
    // another form holds makes nothing.
    cGameForm* listed = forms->FindForm(name);
    if (!listed) {
        forms->AddForm(new cModelMovieForm(name, location));
        listed = forms->FindForm(name);
    }
    if (!dynamic_cast<cCutSceneForm*>(listed)) {
        LOG_ERROR("script: \"movie\" %s in location '%s': another form has that name", name.c_str(),
                  GetLocationName().c_str());
        return false;
    }
    forms->ShowForm(name);
    return true;
}

eCommandCode cCommandCmd::UpdateModelMovie() {
    FormsManager* forms = GetScreenForms();
    auto* scene = forms ? dynamic_cast<cCutSceneForm*>(forms->FindForm(GetArgument(0))) : nullptr;
    return scene && scene->IsPlaying() ? eCommandCode::Wait : eCommandCode::Done;
}

bool cCommandCmd::StartComic(cLocationForm* location) {
    cFormCache* cache = GetActiveFormCache();
    const std::string& name = GetArgument(0);
    if (!cache || !location) {
        LOG_ERROR("script: \"comics\" %s in location '%s' without a game screen; not shown", name.c_str(),
                  GetLocationName().c_str());
        return false;
    }
    cache->CreatePopupForm(name);
    if (!dynamic_cast<cCutSceneForm*>(cache->FindPopupForm(name))) {
        LOG_ERROR("script: \"comics\" %s in location '%s': no such comic", name.c_str(),
                  GetLocationName().c_str());
        return false;
    }
    // No random ambience over the comic.
    location->GetLocationSounds().SetRandomEnabled(false);
    cache->ShowPopupForm(name);
    return true;
}

eCommandCode cCommandCmd::UpdateComic() {
    cFormCache* cache = GetActiveFormCache();
    const auto* comic =
        cache ? dynamic_cast<const cCutSceneForm*>(cache->FindPopupForm(GetArgument(0))) : nullptr;
    if (comic && comic->IsPlaying())
        return eCommandCode::Wait;
    if (cLocationForm* location = FindScriptLocation(*this))
        location->GetLocationSounds().SetRandomEnabled(true);
    return eCommandCode::Done;
}

void cCommandCmd::AddToVariable(int delta) {
    const std::string name = VariableName(GetArgument(0));
    std::string value;
    GetVariable(name, value);
    SetVariable(name, std::to_string(ReadLeadingInt(value) + delta));
}

cGameObject* cCommandCmd::FindLocationObject(const std::string& path) const {
    if (cLocationForm* location = FindScriptLocation(*this))
        return location->FindObject(path);
    cScriptHost* host = GetHost();
    return host ? host->FindSceneObject(path) : nullptr;
}

std::string cCommandCmd::CheckSelectedItem() const {
    return GetArgument(0) == GetSelectedItemName() ? "true" : "false";
}

void cCommandCmd::RaiseEvent() {
    const std::string& event = GetArgument(0);
    cLocationForm* location = FindScriptLocation(*this);
    if (m_args.size() >= 2) {
        // The event goes to the location that holds the object: a close-up's
        // script may wake something in the location below it.
        cGameObject* object = location ? location->FindObject(GetArgument(1)) : nullptr;
        if (!object)
            return;
        GameMainForm* game = GetGameMainForm();
        cLocationForm* holder = game ? game->FindLocationOf(object) : FindLocationForm(object);
        if (holder)
            holder->GetLogic().RaiseEvent(event);
        return;
    }
    RaiseLocalEvent(event);
}

void cCommandCmd::RaiseLocalEvent(const std::string& event) {
    if (cLocationForm* location = FindScriptLocation(*this)) {
        location->GetLogic().RaiseEvent(event);
        return;
    }
    // No location form (the headless runner): the record still gets the
    // event, read against the script's location as the logic would, and is
    // made for it when the location has none yet.
    const cObjectRef ref = MakeObjectRef(event);
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetLocationProfile(ref.m_scope).AddEvent(ref.m_rest);
}

void cCommandCmd::SetLastClicked() {
    cLocationForm* location = FindScriptLocation(*this);
    if (!location)
        return;
    cGameObject* object = m_args.empty() ? nullptr : MakeObjectRef(GetArgument(0)).m_object;
    location->GetLogic().SetLastClicked(object);
}

void cCommandCmd::CollectHints(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    if (m_kind == eCommandAction::Call) {
        CollectCalledStateHints(*this, GetArgument(0), node);
        return;
    }
    if (m_kind == eCommandAction::MouseCheck) {
        // Only the branch the held item opens now is a step.
        const std::string answer = CheckSelectedItem();
        for (const auto& child : m_children) {
            if (child->AcceptsResult(answer))
                child->CollectHints(node);
        }
        return;
    }
    if (m_cursorAction) {
        node.AppendChild(eHintKind::Cursor, m_cursorName, {}, {}, cVector3());
        CollectChildrenHints(node);
        return;
    }
    if (m_hintAction) {
        cHintNode* hint = nullptr;
        if (m_args.empty())
            hint = &node.AppendChild(eHintKind::Custom, {}, {}, {}, context.m_position);
        else if (m_args.size() == 1)
            hint = &node.AppendChild(m_hintKind, {}, {}, {}, context.m_position);
        else
            hint = &node.AppendChild(m_hintKind, GetArgument(1), {}, context.m_item, context.m_position);
        AddActionNode(*hint);
        return;
    }
    if (m_kind == eCommandAction::Take) {
        // Taking what the player already holds is no step left to hint at.
        const std::string& object = GetArgument(0);
        if (object.empty() || object == GetSelectedItemName())
            return;
        CollectChildrenHints(node.AppendChild(eHintKind::TakeAndApply, object, {}, {}, context.m_position));
        return;
    }
    if (m_stopHint || m_hintTransparent) {
        CollectChildrenHints(node);
        return;
    }
    AddActionNode(node);
}

std::string cCommandCmd::GetSelectedItemName() const {
    if (cScriptHost* host = GetHost())
        return host->GetSelectedItem();
    return GetRole<cInventoryRole>().GetSelectedName();
}

const char* cSpecialCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("special");
    return keyword;
}

void cSpecialCmd::Start() {
    if (!m_warned) {
        m_warned = true;
        LOG_WARNING("Spec command is deprecated, use Command instead");
    }
    cCommandCmd::Start();
}
