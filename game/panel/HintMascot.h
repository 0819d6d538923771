#pragma once
// The hint button's reload indicator: the little figure on the panel that
// locks when a hint is used, fills up over the reload time, unlocks with a
// chime and then idles until the next hint. It has no look of its own: it
// plays the clips "hint_lock", "hint_reload", "hint_unlock" and
// "hint_ready_loop" of the game panel form (on both of its animators), and
// "hint_reload" is stretched to the reload time.
//
// States: locked (0) becomes reloading (1) on the next update; the end of
// the reload clip makes it unlocking (2) and the end of the unlock clip ready
// (3); Lock makes it locking (4), which becomes locked when "hint_lock" ends.
// Unlock jumps to 2 from any state, Reset to 0. The reload clip holds still
// while a menu or the strategy guide is over the game.
//
// The state is kept as a short text in the panel's profile record:
// "f<progress>" while reloading ("%f", 0 to 1), "r" unlocking, "i" ready and
// "e" locked or locking. A progress read back is clamped to [0, 1].
//
// Ownership: a scene object named "mascot" under the panel's "hint_panel"
// (or "inv_panel"), owned by the tree; the panel form it animates outlives
// it. Main thread only.

#include "engine/scene/GameObject.h"

#include <functional>
#include <string>
#include <vector>

class GamePanelMascot : public cGameObject {
public:
    enum eState : int {
        msLocked = 0,
        msReloading = 1,
        msUnlocking = 2,
        msReady = 3,
        msLocking = 4,
    };

    static constexpr const char* kObjectName = "mascot";
    static constexpr const char* kLockClip = "hint_lock";
    static constexpr const char* kReloadClip = "hint_reload";
    static constexpr const char* kUnlockClip = "hint_unlock";
    static constexpr const char* kReadyLoopClip = "hint_ready_loop";
    static constexpr const char* kReadySound = "hint_ready";
    static constexpr float kInitialReloadSeconds = 6.0f;
    // Between two idle clips the figure rests the pause, give or take the
    // spread.
    static constexpr float kIdlePause = 20.0f;
    static constexpr float kIdleSpread = 10.0f;

    // panel: the form whose clips the mascot plays (not owned; may be null,
    // and then the mascot only keeps its state).
    GamePanelMascot(cGameObject* parent, cGameObject* panel);
    ~GamePanelMascot() override;

    void Update(float dt) override;

    // A hint was used: the lock clip plays.
    void Lock();
    void SetReloadTime(float seconds);
    // Ready at once, without the reload.
    void Unlock();
    // Locked, with the reload clip rewound.
    void Reset();
    // The panel is hidden, or the mascot unlocks or is ready.
    bool IsReady() const;

    void SaveState(std::string& out) const;
    void LoadState(const std::string& text);

    int GetState() const { return m_state; }
    float GetReloadTime() const { return m_reloadTime; }
    const std::string& GetCurrentIdleClip() const { return m_currentIdleClip; }
    // What pauses the reload clip; the default asks the game screen for an
    // open menu or strategy guide. Null restores the default.
    void SetPauseQuery(std::function<bool()> query);

private:
    bool IsPaused() const;
    void StopIdleClip();
    // Play, jump to the end and stop: the clip's end pose, held.
    void ShowClipEnd(const std::string& clip);
    void StopClip(const std::string& clip);

    int m_state = msReloading;
    float m_idleTimer = 0.0f;
    float m_idlePause = kIdlePause;
    float m_idleSpread = kIdleSpread;
    float m_reloadTime = 0.0f;
    bool m_reloadPaused = false;
    cGameObject* m_panel = nullptr;
    std::vector<std::string> m_idleClips{kReadyLoopClip};
    std::string m_currentIdleClip;
    std::function<bool()> m_pauseQuery;
};

// The reload progress in a saved state text "f<fraction>", clamped to
// [0, 1]; false for any other text (and for "f" alone).
bool ParseMascotProgress(const std::string& text, float& progress);
