#pragma once
// The one top-level window of the process and the event pump that serves it.
//
// Full screen always covers the desktop at its current mode: the display's
// mode is never changed, so leaving full screen (or crashing in it) leaves
// the desktop as it was.
//
// Main thread only. The toolkit's event queue is process
// wide: only this pump drains it.

#include "platform/window/WindowEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sWindowDesc {
    std::string title;  // UTF-8
    int width = 1024;   // client size in windowed mode
    int height = 768;
    bool fullscreen = false;  // full screen on the desktop
    bool openGl = false;      // the window will carry an OpenGL context
    bool hidden = false;      // created without being shown
    // Runs after the video system has started and just before the window is
    // made, for an OpenGL window: the drawing layer asks for its context
    // attributes there (the video system resets them when it starts).
    std::function<void()> beforeCreate;
};

enum eSystemCursor {
    SYSTEM_CURSOR_ARROW = 0,
    SYSTEM_CURSOR_HAND,
    SYSTEM_CURSOR_WAIT,
    SYSTEM_CURSOR_IBEAM,
    SYSTEM_CURSOR_CROSSHAIR,
};

class cPlatformWindow {
public:
    cPlatformWindow();
    ~cPlatformWindow();
    cPlatformWindow(const cPlatformWindow&) = delete;
    cPlatformWindow& operator=(const cPlatformWindow&) = delete;

    // Starts the video system when needed and opens the window. False (logged)
    // when there is no usable display or the window cannot be made.
    bool Create(const sWindowDesc& desc);
    void Destroy();
    bool IsCreated() const;

    void Show();
    void Hide();
    // Restores a minimised window, shows it and asks for the input focus.
    void Raise();
    // Undoes a maximise or minimise.
    void Restore();

    void SetTitle(const std::string& utf8);
    std::string GetTitle() const;

    // Full screen on the desktop, or windowed with the given client size at
    // the given position (a negative x or y centres the window).
    bool SetFullscreen(bool fullscreen);
    bool SetWindowed(int x, int y, int width, int height);
    bool IsFullscreen() const;
    void GetClientSize(int& width, int& height) const;
    // The desktop size of the display the window is on (the first display
    // before the window exists). False when it cannot be read.
    bool GetDesktopSize(int& width, int& height) const;
    // The current orientation of the first display (eDisplayOrientation).
    int GetDisplayOrientation() const;

    // Focus and minimised state as the pump has seen them. A window on an
    // off-screen or dummy driver starts focused.
    bool HasFocus() const;
    bool IsMinimized() const;

    // Takes the next event meant for the engine; false when none is waiting.
    // Events the engine has no use for are dropped on the way.
    bool PollEvent(sWindowEvent& out);
    // Waits until some event is waiting (without taking it) or timeoutMs have
    // passed (negative: no limit). True when an event is waiting.
    bool WaitForEvent(int timeoutMs);

    // The size of the picture the window shows (the drawing layer's back
    // buffer). When the client area has another size (the user resized the
    // window) the picture is letterboxed into it, and pointer positions,
    // in events and below, are given in picture pixels: a point on a bar
    // lies outside the picture. 0 x 0: positions are client positions.
    void SetPictureSize(int width, int height);

    // Moves the system pointer to a picture position.
    void WarpMouse(int x, int y);
    // Where the system pointer is now, in picture pixels (it may lie outside
    // the picture). False before Create.
    bool GetPointerPosition(int& x, int& y) const;
    // The same asked of the display server now, not taken from the last
    // event: right after the window changed its place or size the toolkit's
    // own record still holds the pointer where the old window had it.
    bool QueryPointerPosition(int& x, int& y) const;
    void ShowCursor(bool show);
    void SetSystemCursor(eSystemCursor cursor);
    // A colour cursor from 32-bit RGBA pixels, rows top down. False when it
    // cannot be made; the previous cursor then stays.
    bool SetColorCursor(const uint32_t* rgba, int width, int height, int hotX, int hotY);
    // The window icon from 32-bit RGBA pixels, rows top down.
    void SetIcon(const uint32_t* rgba, int width, int height);

    // The toolkit's window, for the drawing layer that makes its context on
    // it; null before Create.
    void* GetNativeHandle() const;

private:
    struct sImpl;
    std::unique_ptr<sImpl> m_impl;
};

// Clipboard text, UTF-8. Both need the video system (a created window).
// Read gives an empty text when the clipboard holds none or cannot be read.
std::string ReadClipboardText();
bool WriteClipboardText(const std::string& utf8);
