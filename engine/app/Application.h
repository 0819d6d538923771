#pragma once
// The platform-independent half of the application: the frame clock, the
// listener it drives (the game), the activation handlers, the quit flag and
// its reason, and the display orientation. The window class derives from it
// and supplies the time source and the message loop.
//
// Main thread only; no locks. Handlers run inside SetActive,
// NotifyActivation and SetOrientation.

#include "engine/app/AppHandler.h"

#include <vector>

// Display orientations (the values of eDisplayOrientation of the window).
constexpr int kOrientationDisabled = 0;
constexpr int kOrientationLandscapeLeft = 1;
constexpr int kOrientationLandscapeRight = 2;
constexpr int kOrientationPortraitBottom = 4;
// Logged name of an orientation value ("ORIENTATION_LANDSCAPE_LEFT" ...).
const char* GetOrientationName(int orientation);

// Reasons to quit.
constexpr int kQuitReasonNone = 0;
// The display turned between landscape and portrait while in full screen.
constexpr int kQuitReasonOrientation = 1;

// What the loop drives: the game.
class cApplicationListener {
public:
    // A frame can be drawn (the graphics device is usable).
    virtual bool IsReady() = 0;
    virtual ~cApplicationListener() = default;
    // One active frame; false ends the loop (the frame is still drawn).
    virtual bool Update(float seconds) = 0;
    // One step while the application is inactive.
    virtual void Idle() = 0;
    virtual bool Render() = 0;
    // Called by the game main function at exit.
    virtual void Save() = 0;
};

class cApplication {
public:
    cApplication() = default;
    virtual ~cApplication() = default;
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;

    // Seconds of the time source.
    virtual double GetTime() = 0;
    // Called after the active state changed through SetActive.
    virtual void OnActivate() {}
    // The pointer's current position in client pixels, asked of the system
    // (not taken from the last move event). False when there is no window.
    virtual bool ReadPointerPosition(int& x, int& y) {
        (void)x;
        (void)y;
        return false;
    }
    // Runs until the application quits; returns the exit code.
    virtual int MessageLoop() = 0;

    // Runs the loop with the listener; the activation handlers are cleared
    // and the listener forgotten when it returns.
    int Run(cApplicationListener* listener);

    // One active frame. now 0 means: read the time source.
    void Tick(double now);
    // One inactive frame: the listener's Idle, then its Render when ready.
    void Idle();

    // Activation handlers: told the active state (1 or 0). No two equal
    // entries; removing keeps the order of the others.
    void AddListener(const cAppHandler& handler);
    void RemoveListener(const cAppHandler& handler);

    // Changes the active state: OnActivate, then, while running and not
    // quitting, the handlers, and a restart of the frame clock. Nothing when
    // the value is the current one.
    void SetActive(bool active);
    // Stores the state and tells the handlers, even when it is unchanged: no
    // OnActivate, no quit test, no clock restart.
    void NotifyActivation(bool active);

    bool IsActive() const { return m_active; }
    bool IsQuitting() const { return m_quitting; }
    bool IsRunning() const { return m_running; }
    int GetQuitReason() const { return m_quitReason; }
    // Sum of the frame times handed to the listener, in seconds. Kept in
    // double precision: a float sum stops growing by small frames after some
    // hours of play.
    double GetTotalTime() const { return m_totalTime; }
    int GetOrientation() const { return m_orientation; }
    bool IsListenerReady() const;

    // The next frame restarts the clock (a long load must not reach the game
    // as one frame).
    void ResetTimer() { m_resetTimer = true; }

    // The loop ends after the current pass. Always true.
    bool Quit();
    bool QuitWithReason(int reason);

    void SetOrientationListener(const cAppHandler& handler) { m_orientationHandler = handler; }
    void SetOrientation(int orientation);

    size_t GetListenerCount() const { return m_activationHandlers.size(); }

protected:
    // Tells every handler of a snapshot of the list, stopping once the quit
    // flag is set (a handler that quits empties the list being walked).
    // False when it stopped early.
    bool InvokeActivationHandlers(bool active);

    cApplicationListener* m_listener = nullptr;
    std::vector<cAppHandler> m_activationHandlers;
    bool m_active = false;
    double m_lastTime = 0.0;
    double m_carry = 0.0;
    bool m_quitting = false;
    bool m_running = false;
    bool m_resetTimer = true;
    double m_totalTime = 0.0;
    int m_orientation = kOrientationDisabled;
    cAppHandler m_orientationHandler;
    int m_quitReason = kQuitReasonNone;
};
