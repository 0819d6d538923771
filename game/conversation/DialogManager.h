#pragma once
// The dialog manager: the form "dialog_manager" that plays one conversation
// at a time from the dialog table (DialogTable.h). Every speaker of the
// topic gets a speaker window, a form from the model "dialog_window_" +
// window name that slides in ("move_in"), shows its speaker and, when the
// model has one, a speech cloud ("cloud/text" or "text"); other texts go to
// the shadow form's panel (DialogShadowForm.h). Phrases show one after the
// other; the player clicks to go on or skips.
//
//   idle -> StartDialog -> starting (windows move in; the first sound waits)
//        -> a phrase shows (its pose, animations, sound) -> click/continue
//        -> ... -> the last phrase continued: closing (windows move out)
//        -> idle
// A request while the manager form is hidden waits for its next Show; a
// second one replaces it.
//
// Clicks: a press in the first 0.2 s after a phrase step is ignored, so the
// click that brought the phrase cannot also take it away. A press over any
// visible click area of the speaking window continues (the cursor briefly
// shows "take"); a press over none continues only with click-anywhere, and
// never a press over the game panel, which is the panel's.
// (Testing every visible area and refusing the click when the mouse is off
// one of them would make two separate areas unclickable.)
//
// IsActive means "the running conversation is a single remark" (a
// one-phrase topic: a question, a heroine's remark). That is what the game
// screen's StartDialog needs: such a remark gives way to a new request, a
// multi-phrase conversation in progress does not.
//
// Ownership: the tree owns the manager (under its owner's "rt/target", else
// the given parent), its speaker windows (its children) and the shadow form
// (beside the manager, unless the forms manager already lists one); the
// manager owns the table and its stars. Main thread only.

#include "engine/widgets/GameForm.h"
#include "game/conversation/DialogTable.h"
#include "game/logic/ActiveAreaStars.h"
#include "game/logic/DialogRole.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class DialogShadowForm;

class cDialogManager : public cGameForm, public cDialogRole {
public:
    static constexpr const char* kObjectName = "dialog_manager";
    static constexpr const char* kWindowModelPrefix = "dialog_window_";
    static constexpr const char* kHeroine = "heroine";
    // Seconds after a phrase step during which clicks are ignored.
    static constexpr float kClickGuard = 0.2f;

    // Loads the table from its resources unless told not to (tests fill
    // it), makes or finds the shadow form and queues itself under parent.
    cDialogManager(cGameObject* parent, bool loadTable = true);
    ~cDialogManager() override;

    void Show() override;
    void Close() override;
    void Update(float dt) override;
    bool HandleInput() override;

    cDialogTable& GetTable() { return m_table; }
    DialogShadowForm* GetShadow() const { return m_shadow; }

    // The dialog role.
    void StartDialog(const std::string& dialog, const std::string& topic) override;
    void AddQuestion(const std::string& dialog, const std::string& speaker,
                     const std::string& topic) override {
        m_table.AddQuestion(dialog, speaker, topic);
    }
    void AddTempPhrase(const std::string& dialog, const std::string& speaker,
                       const std::u16string& text) override {
        m_table.AddTempPhrase(dialog, speaker, text);
    }
    void MapSpeaker(const std::string& speaker, const std::string& window) override {
        m_table.MapSpeaker(speaker, window);
    }
    bool IsActive() const override { return m_phraseCount == 1; }
    bool HasPendingDialog() const override;
    bool IsAtLastPhrase() const override;
    bool IsScriptedDialog() const override { return m_scripted; }
    bool IsHeroineSpeaking() const override;
    bool IsWindowAnimating() const override;
    bool IsMouseOverConversation() const override;
    const std::string& GetCurrentTopic() const override { return m_currentTopic; }
    void SetSkipKeep(int count) override { m_skipKeep = count; }
    void SetClickAnywhere(bool anywhere) override { m_clickAnywhere = anywhere; }
    void SetShadowMode(int mode) override;
    void CloseShadow() override;
    void Continue() override { m_continue = true; }
    void Skip() override;
    void Abort() override;
    void EndDialog() override;
    void Reset() override;
    // The overlay: open while a conversation is queued or shows.
    bool IsOverlayOpen() const override { return HasPendingDialog(); }

    size_t GetQueuedCount() const { return m_queue.size(); }
    int GetSkipKeep() const { return m_skipKeep; }
    cGameForm* GetCurrentWindow() const { return m_currentWindow; }
    const std::string& GetCurrentSound() const { return m_currentSound; }
    bool IsStarting() const { return m_starting; }
    // The window of that name, made (hidden) when missing.
    cGameForm* GetSpeakerWindow(const std::string& name);

protected:
    // The mouse is over the click area; a seam for tests.
    virtual bool IsMouseOverArea(cGameObject* area) const;

private:
    bool OnAttached(cGameObject* object);
    // A window of the running conversation is still on screen.
    bool AnyWindowVisible() const;
    void PrepareWindow(cGameForm* window, const DialogPhrase& first);
    // The phrase into the speaker window's own text object when it has one
    // (the overlay's panels hide and a click anywhere goes on), else into
    // the overlay's panel.
    void ShowPhraseText(cGameObject* windowText, const std::u16string& text);
    void ShowNextPhrase();
    // True when every window has moved out.
    bool StepClosing();
    void FinishDialog();
    void UpdateWindowState(float dt);
    // Windows hidden and forgotten, the conversation cleared.
    void HideDialogWindows();
    void FinishLocationAnims();
    void PlayPhraseSound(const std::string& name);
    void StopPhraseSound();
    void DestroySpeakerWindows();

    cDialogTable m_table;
    cActiveAreaStars m_stars;
    std::string m_pendingDialog;
    std::string m_pendingTopic;
    std::string m_currentTopic;
    std::string m_currentSound;
    std::string m_firstSound;
    std::string m_singleAnim;
    std::string m_locationAnim;
    int m_phraseCount = 0;
    bool m_scripted = false;
    std::map<std::string, cGameForm*> m_windows;
    std::list<DialogPhrase> m_queue;
    std::vector<cGameForm*> m_dialogWindows;
    cGameForm* m_currentWindow = nullptr;
    std::vector<cGameObject*> m_clickAreas;
    int m_skipKeep = 0;
    bool m_clickAnywhere = true;
    bool m_skipShown = false;
    bool m_continue = false;
    bool m_starting = false;
    float m_stepTimer = 0.0f;
    DialogShadowForm* m_shadow = nullptr;
};

// Installs the factory the game screen makes its dialog manager with.
void RegisterDialogManager();
