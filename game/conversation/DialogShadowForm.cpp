/*
 * Drives the conversation overlay by switching parts of a loaded model on and off and passing its
 * clicks to the dialog role. OnLoaded looks the parts up once and the other methods work on those
 * pointers, skipping any part the model lacks. The mode bits pick the panel that SetText writes
 * to, while two flags carry a used skip from the click through Update until ResetSkip. Continue
 * clicks arrive from the mark's handler or from HandleInput and meet in OnContinueClick.
 */
#include "game/conversation/DialogShadowForm.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectAnimation.h"
#include "game/logic/DialogRole.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/RoleSlot.h"

namespace {

// Both flags go together because HandleInput asks whether the mark is enabled, not whether it
// shows; a mark that was only hidden would still let a press continue.
void ShowPart(cGameObject* object, bool show) {
    if (!object)
        return;
    object->GetProperties().SetVisible(show);
    object->GetProperties().SetEnabled(show);
}

}  // namespace

DialogShadowForm::DialogShadowForm(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {}

void DialogShadowForm::FindParts() {
    cObjectNode& node = GetNode();
    m_skipButton = node.FindDescendant("skip");
    m_ctc = node.FindDescendant("ctc");
    m_smallPanel = node.FindDescendant("small_panel");
    m_largePanel = node.FindDescendant("large_panel");
    m_back = node.FindDescendant("back");
}

cGameObject* DialogShadowForm::PanelText(cGameObject* panel) {
    if (panel)
        if (cGameObject* text = panel->GetNode().FindDescendant("text"))
            return text;
    return GetNode().FindDescendant("text");
}

void DialogShadowForm::OnLoaded() {
    cFadeForm::OnLoaded();
    FindParts();
    m_textObject = PanelText(m_smallPanel);
    // Applies a mode that was set before the parts existed, when SetMode could do no more than
    // store it.
    SetMode(m_mode);
    SetHandlerByName("skip", "on_mouse_down", MakeDelegate(this, &DialogShadowForm::OnSkipClick));
    SetHandlerByName("ctc", "on_click", MakeDelegate(this, &DialogShadowForm::OnContinueClick));
}

// Mode 3 (1 + 2) shows the back layer and the small panel without the mark; mode 5 (1 + 4) hides
// the back and shows the large panel with the mark.
void DialogShadowForm::SetMode(int mode) {
    m_mode = mode;
    if (m_back)
        m_back->GetProperties().SetVisible((mode & kModeBack) != 0);
    const bool large = (mode & kModeLarge) != 0;
    if (m_smallPanel)
        m_smallPanel->GetProperties().SetVisible(!large);
    if (m_largePanel)
        m_largePanel->GetProperties().SetVisible(large);
    m_textObject = PanelText(large ? m_largePanel : m_smallPanel);
    if (m_ctc) {
        // Visibility alone changes here; ShowClickToContinue is what enables a mark again after a
        // click has disabled it.
        m_ctc->GetProperties().SetVisible(large);
        ShowMarkHolder(large);
    }
}

void DialogShadowForm::ShowMarkHolder(bool show) {
    // The mark's plate sits beside it in its holder and goes with it.
    if (cGameObject* holder = m_ctc ? m_ctc->GetParent() : nullptr; holder && holder != this)
        holder->GetProperties().SetVisible(show);
}

void DialogShadowForm::HidePanels() {
    // SetMode shows the small panel when it leaves the large mode, so that panel must be hidden
    // afterwards. Mode 5 becomes 1 and stays so for the next SetText.
    if (m_mode & kModeLarge)
        SetMode(m_mode & ~kModeLarge);
    if (m_smallPanel)
        m_smallPanel->GetProperties().SetVisible(false);
}

void DialogShadowForm::SetText(const std::u16string& text) {
    if (!m_textObject)
        return;
    // HidePanels may have hidden the panel for an earlier phrase, so new text brings it back.
    if (cGameObject* panel = (m_mode & kModeLarge) ? m_largePanel : m_smallPanel)
        panel->GetProperties().SetVisible(true);
    m_textObject->GetProperties().SetByName("text", WideToUtf8String(text));
}

void DialogShadowForm::ShowSkip(bool show) {
    // While "hide_skip" plays the request is dropped, not remembered, and the button is left to
    // the animation and Update.
    if (!m_skipButton || IsAnimationPlaying(this, "hide_skip"))
        return;
    const bool visible = show && !m_skipClosed;
    if (cGameObject* holder = m_skipButton->GetParent())
        holder->GetProperties().SetVisible(visible);
    m_skipButton->GetProperties().SetVisible(visible);
    m_skipButton->GetProperties().SetEnabled(visible);
}

void DialogShadowForm::ShowClickToContinue(bool show) {
    ShowPart(m_ctc, show);
    ShowMarkHolder(show);
}

// The pending hide is dropped with the lock; otherwise the next Update would hide the button just
// offered to the new conversation.
void DialogShadowForm::ResetSkip() {
    m_skipClosed = false;
    m_skipHidePending = false;
}

void DialogShadowForm::Show() {
    if (m_skipButton)
        m_skipButton->GetProperties().SetEnabled(true);
    if (GetState() == gfsAppear || GetState() == gfsWorking)
        return;
    cFadeForm::Show();
}

void DialogShadowForm::Close() {
    // Set before the test below, so closing a form that is not open locks the skip button too.
    m_skipClosed = true;
    // A shadow that is not on screen has nothing to fade out: its disappear
    // would start it at full alpha, and every location switch closes it,
    // so the veil, the panel and the skip button would flash over the fade.
    if (!IsOpen())
        return;
    cGameForm::Close();
    FinishObjectAnimation(this, "disappear");
}

void DialogShadowForm::Update(float dt) {
    // Runs once per skip click: the holder stays up until "hide_skip" has ended, or goes at the
    // next Update when no such animation plays.
    if (m_skipHidePending && !IsAnimationPlaying(this, "hide_skip")) {
        if (m_skipButton) {
            if (cGameObject* holder = m_skipButton->GetParent())
                holder->GetProperties().SetVisible(false);
            m_skipButton->GetProperties().SetEnabled(false);
        }
        m_skipHidePending = false;
    }
    cFadeForm::Update(dt);
}

bool DialogShadowForm::OnSkipClick(cGameObject* /*sender*/) {
    if (HasRole<cDialogRole>())
        GetRole<cDialogRole>().Skip();
    // The lock follows the Skip call, so the button ends up locked whatever that call did to it.
    m_skipClosed = true;
    m_skipHidePending = true;
    if (m_skipButton)
        m_skipButton->GetProperties().SetEnabled(false);
    return true;
}

bool DialogShadowForm::OnContinueClick(cGameObject* /*sender*/) {
    // The press that opened the form must not also skip its first phrase.
    if (!HasRole<cDialogRole>() || GetState() == gfsAppear || IsAnimationPlaying(this, "appear"))
        return true;
    // The mark is disabled before continuing, so HandleInput ignores further presses until
    // ShowClickToContinue enables it again.
    ShowPart(m_ctc, false);
    ShowMarkHolder(false);
    GetRole<cDialogRole>().Continue();
    LOG_INFO("DialogShadowForm: continue");
    return true;
}

bool DialogShadowForm::IsMouseOver(cGameObject* object) {
    return object->HitTestOwnModel();
}

bool DialogShadowForm::IsMouseOverBounds(cGameObject* object) {
    return IsPickOnBounds(object);
}

bool DialogShadowForm::IsMouseOverConversation() {
    if (GetState() != gfsAppear && GetState() != gfsWorking)
        return false;
    for (cGameObject* button : {m_skipButton, m_ctc})
        if (button && button->GetProperties().IsVisibleInTree() && IsMouseOver(button))
            return true;
    for (cGameObject* panel : {m_smallPanel, m_largePanel}) {
        if (!panel || !panel->GetProperties().IsVisibleInTree())
            continue;
        // The plate and its text.
        for (cGameObject* piece : panel->GetNode().GetChildren())
            if (piece->GetProperties().IsVisibleInTree() && IsMouseOverBounds(piece))
                return true;
    }
    return false;
}

bool DialogShadowForm::HandleInput() {
    if (!(m_mode & kModeLarge) || !GetInput()->WentDown(kInputCodeMouseLeft))
        return false;
    // A model without a mark has nothing to disable, so every press counts as usable there.
    const bool usable = !m_ctc || m_ctc->IsEnabled();
    const bool overMark = !m_ctc || IsMouseOver(m_ctc);
    if (m_skipButton && IsMouseOver(m_skipButton) && overMark)
        return false;
    if (usable)
        OnContinueClick(this);
    return false;
}
