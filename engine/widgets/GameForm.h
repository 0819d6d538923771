#pragma once
// The form: every screen, window and dialog is one. A form is a scene object
// that is shown and closed and in between runs through its states, playing
// the state animations "appear", "working" and "disappear" on its whole
// subtree (both animators) and its open, close and music sounds.
//
//   Show  -> appear  (while "appear" plays; at least until the next update)
//         -> working (until Close, or until a one-shot "working" ends)
//   Close -> disappear (while "disappear" plays) -> closed -> none
//
// Only SelectState writes the state; it shows the form in appear, working
// and disappear and hides it in none and closed. A hidden form is not
// updated by its parent, so in the tree a closed form rests in closed until
// it is shown again; only an owner that updates it directly sees it reach
// none.
//
// Ownership: the tree owns an attached form like any object; with
// m_deleteOnClose the form marks itself with DeleteLater on reaching closed.
// The form holds its three sounds and five state handlers.
//
// Threads: a form may be built on a loader thread while detached; after
// that it is used on the main thread only. The one exception is the state,
// which loader threads read (GetState) while they wait on the loading form.

#include "engine/scene/GameObject.h"
#include "engine/sound/SoundHandle.h"

#include <atomic>
#include <string>

// The states; a form's state is one of these.
enum eGameFormState : int {
    gfsNone = 0,
    gfsAppear = 1,
    gfsWorking = 2,
    gfsDisappear = 3,
    gfsClosed = 4,
};
constexpr int kGameFormStateCount = 5;

class cGameForm : public cGameObject {
public:
    // Hidden and in state none until shown.
    cGameForm(const std::string& name, cGameObject* parent);
    ~cGameForm() override;

    // Runs the object update, then at most one state transition.
    void Update(float dt) override;

    // Open sound, music (when set), then appear. Any state: a second Show
    // restarts from appear. Overrides call the base first.
    virtual void Show();
    // Close sound, then disappear. Any state, a hidden form too (it shows
    // itself for its disappear animation). The music goes on.
    virtual void Close();
    // A state outside 0..4 is logged and ignored. Plays the state's
    // animation, then OnStateSelected and the state's handler.
    virtual void SelectState(int state);
    // dt is the frame time; the base ignores it, fading forms read it.
    virtual bool IsAppearDone(float dt);
    virtual bool IsWorkingDone(float dt);
    virtual bool IsDisappearDone(float dt);
    virtual void OnClosed() {}
    virtual void OnStateSelected(int /*state*/) {}

    // Any thread.
    int GetState() const { return m_state.load(std::memory_order_acquire); }
    // Appear, working or disappear.
    bool IsOpen() const;

    // The handler SelectState invokes with the form on entering the state;
    // replaces (and releases) the earlier one. Out-of-range states are
    // logged and ignored.
    void SetStateHandler(int state, cDelegateHandle handler);
    // SetEventHandler on the child at the slash-separated path below the
    // form, or on the first descendant of that name; false when missing.
    bool SetHandlerByPath(const std::string& path, const std::string& eventName, cDelegateHandle handler);
    bool SetHandlerByName(const std::string& name, const std::string& eventName, cDelegateHandle handler);

    // Played by Show and Close; empty plays nothing.
    cSoundHandle m_openSound;
    cSoundHandle m_closeSound;
    // Started looped by Show when set.
    cSoundHandle m_music;
    // Reaching closed marks the form with DeleteLater.
    bool m_deleteOnClose = false;
    // The form stays in working until closed, even when a "working"
    // animation ends.
    bool m_keepWorking = false;

protected:
    std::atomic<int> m_state{gfsNone};
    // Set by SelectState when the new state's animation plays; the done
    // tests wait only while it is set.
    bool m_waiting = false;

private:
    cDelegateHandle m_stateHandlers[kGameFormStateCount];
};
