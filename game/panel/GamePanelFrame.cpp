#include "game/panel/GamePanel.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/profiles/ProfileManager.h"
#include "game/logic/DialogRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/TutorialRole.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanelParts.h"
#include "game/panel/CheatsConsole.h"
#include "game/panel/GoalsForm.h"
#include "game/panel/HintButton.h"
#include "platform/input/KeyCodes.h"

using namespace game_panel_parts;

// ---- the frame ----

void cGamePanel::Update(float dt) {
    if (const GameMainForm* game = GetGameMainForm(); game && game->IsPaused())
        return;
    m_autoLowerTimer -= dt;
    const bool diaryShown = IsOverlayOpen(eOverlay::Diary);
    if (m_book && m_bookOpened && !diaryShown) {
        SetAnimation(m_book, "~book_close");
        m_bookOpened = false;
        m_bookHovered = false;
    }
    cGameForm::Update(dt);
    if (m_hintButton)
        m_hintButton->Update(dt);
    if (m_ispyManager)
        m_ispyManager->Update(dt);
    if (m_inventory)
        m_inventory->Update(dt);
    UpdateColourTracks(dt);
    UpdateEffects(dt);
    // Modal while the diary or a tutorial hint shows. The button the hint
    // points at stays enabled: the click that dismisses the hint goes on to
    // it in the same input walk.
    cTutorialRole& tutorial = GetRole<cTutorialRole>();
    const bool modal = diaryShown || tutorial.IsHintShown();
    const cGameObject* pointedAt = tutorial.GetHintTarget();
    // A part that would refuse its click is disabled, so that it offers no
    // hand (HoverCursor.h): the goals button while the logic is blocked (a
    // conversation holds it), the book while someone other than the heroine
    // speaks.
    const bool logicBlocked = GetRole<cScreenFlowRole>().IsLogicBlocked();
    for (cGameObject* button : {m_menuButton, m_goalsButton, m_boardButton})
        if (button)
            button->GetProperties().SetEnabled(button == pointedAt ||
                                               (!modal && !(button == m_goalsButton && logicBlocked)));
    if (m_book)
        m_book->GetProperties().SetEnabled(!IsBookHeldByTalk());
    m_scoreDisplay.Update();
    if (IsMouseOverObject(this))
        UpdatePanelCursor();
}

void cGamePanel::UpdatePanelCursor() {
    if (!m_cursorManager)
        return;
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    if (flow.IsLogicBlocked() && !IsOverlayOpen(eOverlay::Minigame))
        return;
    m_cursorManager->RequestCursor(cCursorManager::kDefaultCursor);
}

bool cGamePanel::HandleInput() {
    // Escape pauses the game in the in-game menu, as the menu button does,
    // unless the panel is coming up or going. A story started in a location
    // whose script never brings the panel up (one past the hall) plays with
    // the panel as built, on screen but never shown: still in state none.
    // A movie, a model cut-scene or a comic keeps Escape for itself while
    // it is on screen, fading included: the menu would open behind it.
    const int state = GetState();
    if (cInput::IsCreated() && cInput::Instance()->WentDown(InputCode(kInputKeyboard, kDikEscape)) &&
        (state == gfsWorking || state == gfsNone) && !IsAnyMenuOpen() && GetCurrentLocation() &&
        !GetRole<cScreenFlowRole>().IsCutSceneShown()) {
        OnMenuClick(nullptr);
        return true;
    }
    HandlePanelInput();
    // The cursor manager handles its input in the tree's walk.
    if (m_hintButton)
        m_hintButton->HandleInput();
    if (m_inventory)
        m_inventory->HandleInput();
    const bool result = cGameForm::HandleInput();
    if (m_inventory && cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseRight))
        m_inventory->ResetSelection();
    return result;
}

void cGamePanel::HandlePanelInput() {
    GameMainForm* game = GetGameMainForm();
    cLocationForm* location = game ? game->GetLocationForm() : nullptr;
    if (!location)
        return;
    // The developer keys (H, the mascot's key, is the hint button's own).
    if (IsDeveloperMode() && cInput::IsCreated()) {
        const cInput* input = cInput::Instance();
        if (m_cheats && input->WentDown(InputCode(kInputKeyboard, kDikF4)))
            m_cheats->Show();
        if (input->WentDown(InputCode(kInputKeyboard, kKeyF2)))
            SaveToSlot(*location);
        if (input->WentDown(InputCode(kInputKeyboard, kKeyE)))
            GetGameStatistics()->OnGameFinished(true);
        if (input->WentDown(InputCode(kInputKeyboard, kKeyW)))
            GetGameStatistics()->OnGameFinished(false);
        if (input->WentDown(InputCode(kInputKeyboard, kKeyP)))
            game->SetPanelVisible(!game->IsPanelShown(), false);
        if (m_hintButton && input->WentDown(InputCode(kInputKeyboard, kKeyZ)))
            m_hintButton->FireClick();
    }
    HandleBook(LeftPressed());

    if (!IsPanelShown()) {
        if (m_invPanel && m_invPanel->IsEnabled() && m_mouseOver && m_mouseOver->HitTestModel())
            ShowPanel(true);
    } else if (!m_mouseOver || m_mouseOver->HitTestModel()) {
        m_autoLowerTimer = kAutoLowerSeconds;
    } else if (m_autoLowerTimer < 0.0f) {
        ShowPanel(false);
    }

    // The toy vault and the lock flag: a tutorial hint on screen does not
    // hold them back (the panel's buttons are modal in Update).
    const bool pressed = LeftPressed();
    HandleToyVaultButton(pressed);
    if (pressed && m_lockFlag && m_lockFlag->HitTestModel())
        ToggleLock();
}

void cGamePanel::SaveToSlot(cLocationForm& location) {
    location.SaveToProfile();
    const std::string& name = location.GetName();
    // Refused by the manager without save slots (developer mode turns them
    // on at start-up), without a current player, or when a slot of that
    // name exists already.
    if (GetProfileManager()->SaveToSlot(Utf8ToWideString(name)))
        LOG_INFO("game panel: saved into the save slot \"%s\"", name.c_str());
    else
        LOG_ERROR("game panel: the save slot \"%s\" could not be written", name.c_str());
}

void cGamePanel::HandleBook(bool pressed) {
    if (!m_book || IsOverlayOpen(eOverlay::Diary))
        return;
    const bool hovered = IsSeen(m_book) && m_book->HitTestModel();
    if (hovered != m_bookHovered) {
        SwitchObjectAnimation(this, hovered ? "book_close" : "book_open",
                              hovered ? "book_open" : "book_close", false);
        m_bookHovered = hovered;
    }
    if (!pressed || !hovered || IsBookHeldByTalk())
        return;
    // The book's own clips, on the book alone: the panel's slide goes on.
    SwitchObjectAnimation(m_book, "book_open", "book_close", false);
    m_bookOpened = true;
    SetAnimation(m_book, "~book_open");
    if (cLocationForm* location = GetCurrentLocation())
        location->GetLogic().ClearHoveredPath();
    if (m_inventory)
        m_inventory->SetMouseTaken();
    GetOverlay(eOverlay::Diary).OpenOverlay();
}

bool cGamePanel::IsBookHeldByTalk() {
    const cDialogRole& dialogs = GetRole<cDialogRole>();
    return !dialogs.IsHeroineSpeaking() && dialogs.HasPendingDialog();
}

bool cGamePanel::IsToyVaultButtonActive() const {
    if (!IsSeen(m_toyVaultButton) || !IsClickEnabled(m_toyVaultButton))
        return false;
    cGameProfile* profile = GetScriptProfile();
    // No hidden-object control can be open before the manager exists.
    return !(profile && profile->IsVxMode()) && m_panelType != PANEL_TYPE_MINIGAME;
}

void cGamePanel::HandleToyVaultButton(bool pressed) {
    GameMainForm* game = GetGameMainForm();
    if (!game || !IsToyVaultButtonActive())
        return;
    const bool inVault = game->IsInLocation(kToyVault);
    const bool hovered = !inVault && m_toyVaultButton->HitTestModel();
    if (hovered != m_toyVaultHovered) {
        SwitchObjectAnimation(this, hovered ? "hint_scroll_off" : "hint_scroll_on",
                              hovered ? "hint_scroll_on" : "hint_scroll_off", false);
        m_toyVaultHovered = hovered;
    }
    cGameProfile* profile = GetScriptProfile();
    const bool diaryOpen = profile && profile->m_diaryOpen;
    if (!pressed || !hovered || diaryOpen)
        return;
    const std::string from = game->GetLocationForm() ? game->GetLocationForm()->GetName() : std::string();
    if (!game->RequestLocation(kToyVault, ""))
        return;
    if (profile) {
        profile->GetVariable("global.location") = from;
        profile->GetVariable("global.toyvault") =
            m_inventory ? m_inventory->GetSelectedName() : std::string();
    }
    SwitchObjectAnimation(this, "hint_scroll_on", "hint_scroll_off", false);
    m_toyVaultHovered = false;
}

// ---- buttons ----

bool cGamePanel::OnMenuClick(cGameObject* /*object*/) {
    GameMainForm* game = GetGameMainForm();
    const cGameProfile* profile = GetScriptProfile();
    if ((game && game->IsBusy()) || (profile && profile->m_diaryOpen))
        return true;
    // The menu covers the screen: a remark of the heroine does not go on under it.
    if (cDialogRole& dialogs = GetRole<cDialogRole>(); dialogs.IsHeroineSpeaking())
        dialogs.EndDialog();
    if (m_inventory)
        m_inventory->ResetSelection();
    if (m_cursorManager)
        m_cursorManager->EndClickPenalty();
    if (m_inGameMenu) {
        m_inGameMenu->Reorder(false);
        m_inGameMenu->Show();
        cMatrix local = m_inGameMenu->GetTransform().GetLocalMatrix();
        local.SetTranslation(cVector3(0.0f, 0.0f, kInGameMenuDepth));
        m_inGameMenu->GetTransform().SetLocalMatrix(local);
    }
    if (m_inventory)
        m_inventory->SetMouseTaken();
    return true;
}

bool cGamePanel::OnExitClick(cGameObject* /*object*/) {
    if (cLocationForm* location = GetCurrentLocation())
        location->GetLogic().RaiseEvent("exit");
    if (m_inventory)
        m_inventory->SetMouseTaken();
    return true;
}

bool cGamePanel::OnGoalsClick(cGameObject* /*object*/) {
    if (!IsSeen(m_goalsButton) || GetRole<cScreenFlowRole>().IsLogicBlocked())
        return true;
    if (m_inventory)
        m_inventory->ResetSelection();
    if (m_goalsForm) {
        m_goalsForm->Reorder(false);
        m_goalsForm->Show();
    }
    return true;
}

bool cGamePanel::OnBoardClick(cGameObject* /*object*/) {
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    const cGameProfile* profile = GetScriptProfile();
    const bool diaryOpen = profile && profile->m_diaryOpen;
    if (flow.IsLogicBlocked() && !(IsOverlayOpen(eOverlay::Minigame) && !diaryOpen))
        return true;
    if (m_inventory)
        m_inventory->ResetSelection();
    if (m_cursorManager)
        m_cursorManager->EndClickPenalty();
    if (m_hintButton)
        m_hintButton->HideHint();
    if (cFormNavigator::IsCreated())
        cFormNavigator::GetInstance()->OpenStrategyGuide(true);
    return true;
}
