#pragma once
// The overlay of a running conversation, built from the model
// "form_dialog_shadow": a dark "back" layer, the text panels "small_panel"
// and "large_panel" (each with a "text") for speakers whose window has no
// speech cloud, the "skip" button and the click-to-continue mark "ctc".
//
// Mode bits: 2 shows the back layer, 4 uses the large panel with the mark
// (the player clicks anywhere to go on); 1 is carried along. The game uses
// 0 (heroine lines), 3 (the script's dialogs) and 5 (click to continue).
//
// Skip: hidden when a conversation starts, offered with its first phrase,
// and once used (after "hide_skip" has played) or once the form closes it
// stays hidden until the next conversation resets it.
//
// It fades in and out (FadeForm.h, colour mode) and is never modal. While
// it fades in, a click does not continue: the press that started the
// conversation must not also take its first phrase away. A Show while it
// is already open does not restart the fade (a second speaker's window
// asks again).
//
// Ownership: the tree owns the form; the dialog manager shows and closes
// it and is told of its clicks through the dialog role. Main thread only.

#include "game/screens/FadeForm.h"

#include <string>

class DialogShadowForm : public cFadeForm {
public:
    static constexpr const char* kModel = "form_dialog_shadow";
    static constexpr int kModeBack = 2;
    static constexpr int kModeLarge = 4;

    DialogShadowForm(const std::string& name, cGameObject* parent);

    void OnLoaded() override;
    // Only in the large-panel mode and only on a press: a click anywhere
    // but on the skip button continues. Never consumes the input.
    bool HandleInput() override;
    void Update(float dt) override;
    // The skip button enabled, then the base show unless already open.
    void Show() override;
    // The base close (the fade out); the skip button locks and a
    // "disappear" animation jumps to its end, so only the fade remains.
    void Close() override;

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Leaves the large-panel mode and hides the small panel: the speaker's
    // window shows the text itself.
    void HidePanels();
    void SetText(const std::u16string& text);
    // Shown only while no skip click has locked it in this conversation.
    void ShowSkip(bool show);
    void ShowClickToContinue(bool show);
    // A new conversation: the skip button may be offered again.
    void ResetSkip();
    bool IsSkipLocked() const { return m_skipClosed; }

    bool OnSkipClick(cGameObject* sender);
    // Ignored while the form fades in or plays "appear".
    bool OnContinueClick(cGameObject* sender);

    // A text panel, the skip button or the click-to-continue mark shows
    // under the mouse (the back layer, over the whole scene, is none).
    bool IsMouseOverConversation();
    cGameObject* GetSkipButton() const { return m_skipButton; }
    cGameObject* GetClickToContinue() const { return m_ctc; }
    cGameObject* GetTextObject() const { return m_textObject; }

protected:
    // The mouse ray hits the object's own model, or (a plate without a
    // hit shape) its bounds; seams for tests.
    virtual bool IsMouseOver(cGameObject* object);
    virtual bool IsMouseOverBounds(cGameObject* object);

private:
    void FindParts();
    // The first "text" below the panel, else below the form.
    cGameObject* PanelText(cGameObject* panel);
    // The holder of the click-to-continue mark (with its plate) shows as
    // the mark does.
    void ShowMarkHolder(bool show);

    cGameObject* m_skipButton = nullptr;
    cGameObject* m_ctc = nullptr;
    cGameObject* m_smallPanel = nullptr;
    cGameObject* m_largePanel = nullptr;
    cGameObject* m_back = nullptr;
    cGameObject* m_textObject = nullptr;
    int m_mode = 3;
    bool m_skipClosed = false;
    bool m_skipHidePending = false;
};
