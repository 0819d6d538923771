#pragma once
// The application window of the engine and its message loop: one top-level
// window, one running copy per user, the loop that drives the frame clock,
// activation from focus and minimising, the close command, the pointer
// position in client pixels (clamped in full screen, scaled by the mouse
// speed factor), double clicks, typed text, the clipboard, message boxes and
// the title.
//
// Activation. The desktop tells focus and minimising the same way in both
// window modes: losing the focus or being minimised makes the application
// inactive, gaining the focus (unless minimised) or being restored with the
// focus makes it active. A maximise request in windowed mode restores the
// window instead. A window on a display-less (off-screen) driver counts as
// focused from the start, since no window manager will ever give it the
// focus.
//
// Keyboard, mouse and text events go on to the input devices (cInput) when
// that service exists.
//
// Main thread only.

#include "engine/app/Application.h"
#include "engine/app/BuildInfo.h"
#include "core/Singleton.h"
#include "platform/window/MessageBox.h"
#include "platform/window/PlatformWindow.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class cSingleInstanceGuard;

// What the process entry hands to window creation.
struct cStartParams {
    std::string commandLine;
    // Refuse to run beside another copy of the same product (the usual case).
    bool singleInstance = true;
    // Make the window able to carry the drawing layer's OpenGL context.
    // Tests that draw nothing leave it off and never load the GL driver.
    bool openGl = true;
    // Called just before an OpenGL window is made (the drawing layer's
    // context attributes).
    std::function<void()> beforeWindowCreate;
    // Client size of the first window. The caller passes the size the
    // drawing layer will ask for (the game reads it from the video settings),
    // since display-less drivers keep a window's surface at its first size.
    int clientWidth = 1024;
    int clientHeight = 768;
};

struct sIntPoint {
    int x = 0;
    int y = 0;
    bool operator==(const sIntPoint&) const = default;
};

class cWin32Application : public cApplication, public cSingleton<cWin32Application> {
public:
    // While the device is not ready the loop waits this long for a message on
    // each pass instead of spinning.
    static constexpr int kNotReadyWaitMs = 5;
    // How often a waiting loop looks for a later copy's raise request.
    static constexpr int kRaisePollMs = 100;

    cWin32Application();
    ~cWin32Application() override;

    // Takes the single-instance lock (in the per-user folder of the settings
    // store, under className), moves to the executable's folder and opens the
    // window, windowed at the client size of the parameters, with the title.
    // False when another copy runs (it has been asked to show its window;
    // nothing is logged), or the size is not positive or the window cannot be
    // made (logged).
    bool CreateAppWindow(const cStartParams& params, const std::string& className, const std::string& title);

    // Seconds since the object was made, or the installed time source.
    double GetTime() override;
    // Logs "App activated" or "App deactivated".
    void OnActivate() override;
    // The system pointer's position relative to the client area, clamped
    // into the window rectangle in full screen as moves are; it becomes the
    // last pointer position. False without a window.
    bool ReadPointerPosition(int& x, int& y) override;
    // The pointer's position asked of the display server again and handed to
    // the input: after a change of the window's place, size or picture the
    // pointer stands where it stood on the screen, not where the old window
    // had it, before it moves again.
    void ResyncPointer();
    // Runs until quitting; stops every worker thread and hides the window at
    // the end. Returns 0.
    int MessageLoop() override;

    // Replaces the clock (tests drive the frame clock with a fake); empty
    // restores the steady clock.
    void SetTimeSource(std::function<double()> source) { m_timeSource = std::move(source); }

    // Full screen on the desktop, or windowed with the client rectangle at
    // (x, y). The rectangle is kept: in full screen the pointer is clamped
    // into it. Always true.
    bool SetWindowMode(int x, int y, int width, int height, bool fullscreen);
    bool IsFullscreen() const { return m_fullscreen; }

    void SetTitle(const std::u16string& title);
    void SetTitle(const std::string& utf8);

    // Scales pointer moves while active; 1 turns scaling off.
    void SetMouseSpeed(float factor) { m_mouseSpeed = factor; }
    float GetMouseSpeed() const { return m_mouseSpeed; }
    // Client position of the last pointer move, after clamping and scaling.
    sIntPoint GetMousePoint() const { return m_mousePoint; }

    // Told the quit flag when the window is asked to close; with none, a
    // close request ends the loop.
    void SetCloseHandler(const cAppHandler& handler) { m_closeHandler = handler; }
    const cAppHandler& GetCloseHandler() const { return m_closeHandler; }
    // Told the index on a double click: 0 left, 1 middle, 2 right.
    void SetDoubleClickHandler(int index, const cAppHandler& handler);

    // Clears text and takes the clipboard's text, if any.
    void GetClipboardText(std::u16string& text);
    bool SetClipboardText(const std::u16string& text);

    // A box owned by the window (logged; shown only where a desktop exists).
    bool ShowMessageBox(eMessageBoxKind kind, const std::string& caption, const std::string& text);

    void ShowCursor(bool show);
    void SetSystemCursor(eSystemCursor cursor);

    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    int GetInitialOrientation() const { return m_initialOrientation; }

    // The window; null before CreateAppWindow succeeded.
    cPlatformWindow* GetWindow() { return m_window.get(); }
    // Closes the window and gives up the single-instance lock.
    void DestroyAppWindow();

    // Handles one event of the pump. The loop calls it for every event.
    void OnWindowEvent(const sWindowEvent& event);

protected:
    // Returns once a message is waiting or timeoutMs have passed (negative:
    // only when a message is waiting). Looks for raise requests of later
    // copies meanwhile; one counts as a message.
    virtual void WaitMessage(int timeoutMs);
    // True when a later copy asked for the window; the window is raised.
    bool PollRaiseRequests();

private:
    void MouseMoveStep(int x, int y, int dx, int dy);
    // In full screen a pointer position is held inside the window rectangle.
    void ClampToFullScreenWindow(int& x, int& y) const;
    void OnDoubleClick(int index);

    cStartParams m_startParams;
    std::unique_ptr<cPlatformWindow> m_window;
    std::unique_ptr<cSingleInstanceGuard> m_instanceGuard;
    sIntRect m_windowRect;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_fullscreen = false;
    sIntPoint m_mousePoint;
    int m_initialOrientation = kOrientationDisabled;
    std::chrono::steady_clock::time_point m_clockStart;
    std::function<double()> m_timeSource;
    cAppHandler m_closeHandler;
    cAppHandler m_doubleClickHandlers[3];

    // Pointer scaling: the factor and the unrounded position it started from.
    float m_mouseSpeed = 1.0f;
    float m_rememberedX = 0.0f;
    float m_rememberedY = 0.0f;
    bool m_hasRemembered = false;
    // Where the pointer was moved by the scaling; the move event this causes
    // carries no motion of the hand.
    bool m_warpPending = false;
    sIntPoint m_warpPoint;
    // A quit request or an unhandled close ended the loop.
    bool m_quitMessage = false;
};

cWin32Application* GetApplication();
