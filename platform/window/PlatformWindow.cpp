/*
 * Wraps one SDL window together with the video subsystem it runs on. Create starts the subsystem
 * and opens the window, and Destroy gives both back; in between, the methods pass requests to SDL
 * and do little or nothing when there is no window. Events go from SDL's queue through PollEvent
 * to Translate, which updates the recorded focus and minimised state, turns pointer positions into
 * picture pixels and rejects what the engine has no use for. The picture size set by
 * SetPictureSize is shared by event translation, pointer queries and pointer warping, so they
 * agree on one coordinate system. The clipboard functions at the end need no window object, just a
 * running video subsystem.
 */
#include "platform/window/PlatformWindow.h"

#include "core/Letterbox.h"
#include "core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// The arrow case leaves the switch and shares the final return with values outside the enum, so an
// unknown cursor number still gives a usable shape.
SDL_SystemCursor ToSdlCursor(eSystemCursor cursor) {
    switch (cursor) {
    case SYSTEM_CURSOR_HAND:
        return SDL_SYSTEM_CURSOR_HAND;
    case SYSTEM_CURSOR_WAIT:
        return SDL_SYSTEM_CURSOR_WAIT;
    case SYSTEM_CURSOR_IBEAM:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case SYSTEM_CURSOR_CROSSHAIR:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SYSTEM_CURSOR_ARROW:
        break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

// A surface over caller-owned RGBA pixels (byte order R, G, B, A in memory).
SDL_Surface* WrapPixels(const uint32_t* rgba, int width, int height) {
    // The 4096 limit also keeps the pitch small: the widest row is 4096 * 4 = 16384 bytes, far
    // from overflowing an int.
    if (!rgba || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return nullptr;
    // SDL does not copy the pixels here, so the caller's array must outlive the surface, and
    // freeing the surface leaves the array alone. The const_cast is there because SDL takes a
    // plain void pointer; the users of this surface just read from it.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(rgba), width, height, 32, width * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

// Full screen on the desktop is the window manager's business on X11: SDL
// asks it, and from then on reports the display's size as the window's
// whether or not anyone obliged. Without a window manager (a bare X server,
// a kiosk session) the window kept its size, and the picture laid out for
// the display fell partly outside it. Moving and sizing the window over the
// display first makes the report true either way; a window manager then
// only takes the frame away.
void CoverDisplay(SDL_Window* window) {
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit and contains the bit of ordinary
    // full screen, so the test compares against the whole mask instead of checking for non-zero.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        return;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    // A negative index means SDL could not tell the display, and the first one is used. If the
    // bounds cannot be read, the window keeps its geometry and the caller still goes on with the
    // switch.
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
        return;
    // The origin matters with several displays: one standing to the right of a 1920 pixel wide
    // display typically starts at x = 1920, not at 0.
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

}  // namespace

// The state behind the public class. It exists from construction to destruction of its owner,
// while the window and the video subsystem come and go inside it.
struct cPlatformWindow::sImpl {
    SDL_Window* window = nullptr;
    uint32_t windowId = 0;
    // True while this object holds one start of the video subsystem. SDL counts starts and stops,
    // so each successful start must be matched by exactly one stop.
    bool videoStarted = false;
    bool hasFocus = false;
    bool minimized = false;
    SDL_Cursor* cursor = nullptr;

    // Takes ownership of the new cursor. A null one, from a failed creation, leaves the current
    // cursor in place. The new cursor is set before the old one is freed, because freeing the
    // cursor in use would make SDL fall back to its default one first.
    void SetCursor(SDL_Cursor* next) {
        if (!next)
            return;
        SDL_SetCursor(next);
        if (cursor)
            SDL_FreeCursor(cursor);
        cursor = next;
    }

    // The picture the window shows, letterboxed into its client area
    // (0: the client area itself).
    int pictureWidth = 0;
    int pictureHeight = 0;

    // SDL window ids start at 1. An id of 0 marks an event tied to no window, and it is accepted
    // as ours.
    bool IsOurs(uint32_t id) const { return id == 0 || id == windowId; }
    bool Translate(const SDL_Event& e, sWindowEvent& out);
    // Where the picture lies in the client area as it is now.
    sLetterbox PictureBox() const;
    void ClientToPicture(int& x, int& y) const;
    void PictureToClient(int& x, int& y) const;
};

// Worked out afresh on each call from the current window size, so a resize takes effect on the
// next conversion with no cached box to refresh.
sLetterbox cPlatformWindow::sImpl::PictureBox() const {
    int width = 0, height = 0;
    if (window)
        SDL_GetWindowSize(window, &width, &height);
    return FitLetterbox(pictureWidth, pictureHeight, width, height);
}

// Converts in place. While either picture side is 0 the coordinates stay client positions.
void cPlatformWindow::sImpl::ClientToPicture(int& x, int& y) const {
    if (pictureWidth > 0 && pictureHeight > 0)
        AreaToPicture(PictureBox(), pictureWidth, pictureHeight, x, y);
}

void cPlatformWindow::sImpl::PictureToClient(int& x, int& y) const {
    if (pictureWidth > 0 && pictureHeight > 0)
        PictureToArea(PictureBox(), pictureWidth, pictureHeight, x, y);
}

// Turns one SDL event into an engine event, and returns false when it should be dropped. The
// output is reset first, so fields a case does not set hold their defaults instead of values from
// the event before. Focus and minimised state are recorded here, which means they change as the
// queue is drained and not at the moment the desktop changes them.
bool cPlatformWindow::sImpl::Translate(const SDL_Event& e, sWindowEvent& out) {
    out = sWindowEvent();
    switch (e.type) {
    case SDL_QUIT:
        out.type = WINDOW_EVENT_QUIT;
        return true;
    case SDL_WINDOWEVENT:
        if (!IsOurs(e.window.windowID))
            return false;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.type = WINDOW_EVENT_CLOSE;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hasFocus = true;
            out.type = WINDOW_EVENT_FOCUS_GAINED;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            hasFocus = false;
            out.type = WINDOW_EVENT_FOCUS_LOST;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized = true;
            out.type = WINDOW_EVENT_MINIMIZED;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            minimized = false;
            out.type = WINDOW_EVENT_RESTORED;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.type = WINDOW_EVENT_MAXIMIZED;
            break;
        // SDL sends this for size changes made by the user and by the program alike. The separate
        // RESIZED event falls to the default branch; passing it on too would report a user's
        // resize twice. The new client width and height travel in x and y.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = WINDOW_EVENT_SIZE_CHANGED;
            out.x = e.window.data1;
            out.y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_ENTER:
            out.type = WINDOW_EVENT_MOUSE_ENTER;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            out.type = WINDOW_EVENT_MOUSE_LEAVE;
            break;
        default:
            return false;
        }
        return true;
    case SDL_MOUSEMOTION:
        // SDL can imitate a mouse from touch input and marks such events with this id. They are
        // dropped here, and likewise for buttons and the wheel.
        if (!IsOurs(e.motion.windowID) || e.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        out.type = WINDOW_EVENT_MOUSE_MOVE;
        out.x = e.motion.x;
        out.y = e.motion.y;
        // Just the position is converted to picture pixels; the relative motion below keeps the
        // units SDL reports.
        ClientToPicture(out.x, out.y);
        out.dx = e.motion.xrel;
        out.dy = e.motion.yrel;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (!IsOurs(e.button.windowID) || e.button.which == SDL_TOUCH_MOUSEID)
            return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? WINDOW_EVENT_BUTTON_DOWN : WINDOW_EVENT_BUTTON_UP;
        // The number is passed through unchanged, so the eMouseButton values have to match SDL's
        // numbering, where left is 1, middle 2 and right 3.
        out.button = static_cast<eMouseButton>(e.button.button);
        out.clicks = e.button.clicks;
        out.x = e.button.x;
        out.y = e.button.y;
        ClientToPicture(out.x, out.y);
        return true;
    case SDL_MOUSEWHEEL: {
        if (!IsOurs(e.wheel.windowID) || e.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        // With a flipped wheel SDL reports the values with the opposite sign. Multiplying by -1
        // undoes that: a flipped y of 1 becomes a dy of -1.
        int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        out.type = WINDOW_EVENT_WHEEL;
        out.dx = e.wheel.x * sign;
        out.dy = e.wheel.y * sign;
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!IsOurs(e.key.windowID))
            return false;
        out.type = e.type == SDL_KEYDOWN ? WINDOW_EVENT_KEY_DOWN : WINDOW_EVENT_KEY_UP;
        out.scancode = e.key.keysym.scancode;
        out.repeat = e.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT:
        if (!IsOurs(e.text.windowID))
            return false;
        out.type = WINDOW_EVENT_TEXT;
        // The field is a fixed array: never read past it.
        out.text.assign(e.text.text, strnlen(e.text.text, sizeof(e.text.text)));
        return !out.text.empty();
    case SDL_DISPLAYEVENT:
        // Other displays are ignored, in step with GetDisplayOrientation, which also asks about
        // display 0.
        if (e.display.event != SDL_DISPLAYEVENT_ORIENTATION || e.display.display != 0)
            return false;
        out.type = WINDOW_EVENT_ORIENTATION;
        switch (e.display.data1) {
        case SDL_ORIENTATION_LANDSCAPE:
            out.value = DISPLAY_ORIENTATION_LANDSCAPE_LEFT;
            break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            out.value = DISPLAY_ORIENTATION_LANDSCAPE_RIGHT;
            break;
        case SDL_ORIENTATION_PORTRAIT:
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            out.value = DISPLAY_ORIENTATION_PORTRAIT_BOTTOM;
            break;
        default:
            // An orientation unknown to SDL is passed on as disabled here, whereas
            // GetDisplayOrientation goes on to judge by the shape of the desktop.
            out.value = DISPLAY_ORIENTATION_DISABLED;
            break;
        }
        return true;
    default:
        return false;
    }
}

// The state is made at once, so the methods can use m_impl before Create and after Destroy without
// checking it.
cPlatformWindow::cPlatformWindow() : m_impl(std::make_unique<sImpl>()) {}

cPlatformWindow::~cPlatformWindow() {
    Destroy();
}

// Opens the window in a fixed order: hints, video subsystem, OpenGL attributes, window, initial
// state. A failure on the way gives back what was started, so Create can be tried again.
bool cPlatformWindow::Create(const sWindowDesc& desc) {
    if (m_impl->window) {
        LOG_ERROR("The window is already created");
        return false;
    }
    // The close button must reach the engine as a close request it may
    // refuse, not as a quit of the whole process.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A full-screen window stays where it is when another window takes the
    // focus; the engine pauses itself on the focus loss instead.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LOG_ERROR("Can not start the video system: %s", SDL_GetError());
        return false;
    }
    m_impl->videoStarted = true;

    uint32_t flags = 0;
    // The callback has to run between the two steps: starting the video subsystem resets the
    // OpenGL attributes, and SDL reads them when it creates the window.
    if (desc.openGl) {
        flags |= SDL_WINDOW_OPENGL;
        if (desc.beforeCreate)
            desc.beforeCreate();
    }
    if (desc.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (desc.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each side falls back on its own: a request of 0 x 600 opens a 1024 x 600 window.
    int width = desc.width > 0 ? desc.width : 1024;
    int height = desc.height > 0 ? desc.height : 768;
    m_impl->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
    if (!m_impl->window) {
        LOG_ERROR("Creation window failed: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_impl->videoStarted = false;
        return false;
    }
    m_impl->windowId = SDL_GetWindowID(m_impl->window);
    uint32_t state = SDL_GetWindowFlags(m_impl->window);
    // No window manager will ever hand the focus to a window that no one
    // can see: on such drivers the window counts as focused from the start.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool headless = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    // The starting state is read from the window's flags, since the focus and minimise events that
    // keep it current are seen only once PollEvent runs.
    m_impl->hasFocus = headless || (state & SDL_WINDOW_INPUT_FOCUS) != 0;
    m_impl->minimized = (state & SDL_WINDOW_MINIMIZED) != 0;
    // SDL delivers SDL_TEXTINPUT events only while text input is on, and Translate makes its text
    // events from those.
    SDL_StartTextInput();
    return true;
}

// Releases in reverse order of dependence: cursor and window need the video subsystem, so it stops
// last. Each handle is cleared once released, which makes a second call, such as the destructor's
// after an explicit one, do nothing.
void cPlatformWindow::Destroy() {
    if (m_impl->cursor) {
        SDL_FreeCursor(m_impl->cursor);
        m_impl->cursor = nullptr;
    }
    if (m_impl->window) {
        SDL_DestroyWindow(m_impl->window);
        m_impl->window = nullptr;
        m_impl->windowId = 0;
    }
    if (m_impl->videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_impl->videoStarted = false;
    }
}

bool cPlatformWindow::IsCreated() const {
    return m_impl->window != nullptr;
}

void cPlatformWindow::Show() {
    if (m_impl->window)
        SDL_ShowWindow(m_impl->window);
}

void cPlatformWindow::Hide() {
    if (m_impl->window)
        SDL_HideWindow(m_impl->window);
}

void cPlatformWindow::Raise() {
    if (!m_impl->window)
        return;
    // Restoring is limited to a minimised window because SDL_RestoreWindow would also undo a
    // maximise.
    if (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(m_impl->window);
    SDL_ShowWindow(m_impl->window);
    SDL_RaiseWindow(m_impl->window);
}

void cPlatformWindow::Restore() {
    if (m_impl->window)
        SDL_RestoreWindow(m_impl->window);
}

void cPlatformWindow::SetTitle(const std::string& utf8) {
    if (m_impl->window)
        SDL_SetWindowTitle(m_impl->window, utf8.c_str());
}

std::string cPlatformWindow::GetTitle() const {
    return m_impl->window ? SDL_GetWindowTitle(m_impl->window) : std::string();
}

bool cPlatformWindow::SetFullscreen(bool fullscreen) {
    if (!m_impl->window)
        return false;
    if (fullscreen)
        CoverDisplay(m_impl->window);
    if (SDL_SetWindowFullscreen(m_impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LOG_ERROR("Can not switch the window to %s: %s", fullscreen ? "full screen" : "windowed mode",
                  SDL_GetError());
        return false;
    }
    return true;
}

// A bad size is refused before anything changes. CoverDisplay may have given the window the
// display's geometry on the way into full screen, so size and position are set anew after leaving
// it.
bool cPlatformWindow::SetWindowed(int x, int y, int width, int height) {
    if (!m_impl->window || width <= 0 || height <= 0)
        return false;
    if (!SetFullscreen(false))
        return false;
    SDL_SetWindowSize(m_impl->window, width, height);
    // Each axis is centred separately: x = -1 with y = 40 centres the window horizontally and puts
    // it 40 pixels down.
    SDL_SetWindowPosition(m_impl->window, x < 0 ? int(SDL_WINDOWPOS_CENTERED) : x,
                          y < 0 ? int(SDL_WINDOWPOS_CENTERED) : y);
    SDL_ShowWindow(m_impl->window);
    return true;
}

bool cPlatformWindow::IsFullscreen() const {
    return m_impl->window && (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                 SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void cPlatformWindow::GetClientSize(int& width, int& height) const {
    width = height = 0;
    if (m_impl->window)
        SDL_GetWindowSize(m_impl->window, &width, &height);
}

// Works without a window as long as the video subsystem runs, then using the first display. On
// failure both sizes are left at 0.
bool cPlatformWindow::GetDesktopSize(int& width, int& height) const {
    width = height = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    int display = m_impl->window ? SDL_GetWindowDisplayIndex(m_impl->window) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

int cPlatformWindow::GetDisplayOrientation() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return DISPLAY_ORIENTATION_DISABLED;
    switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_LANDSCAPE:
        return DISPLAY_ORIENTATION_LANDSCAPE_LEFT;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return DISPLAY_ORIENTATION_LANDSCAPE_RIGHT;
    case SDL_ORIENTATION_PORTRAIT:
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        return DISPLAY_ORIENTATION_PORTRAIT_BOTTOM;
    default:
        break;
    }
    // Most desktops do not report a rotation: judge by the shape.
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return DISPLAY_ORIENTATION_DISABLED;
    // A square desktop, say 1080 x 1080, counts as landscape.
    return mode.w >= mode.h ? DISPLAY_ORIENTATION_LANDSCAPE_LEFT : DISPLAY_ORIENTATION_PORTRAIT_BOTTOM;
}

bool cPlatformWindow::HasFocus() const {
    return m_impl->hasFocus;
}

bool cPlatformWindow::IsMinimized() const {
    return m_impl->minimized;
}

// Skips over events that Translate rejects until one is accepted or the queue runs dry. The output
// may have been overwritten even when the result is false, so callers must go by the result.
bool cPlatformWindow::PollEvent(sWindowEvent& out) {
    if (!m_impl->videoStarted)
        return false;
    SDL_Event e;
    // A poll stops at the end of one pump's worth of events even when more
    // were pushed meanwhile: the second round takes those.
    for (int round = 0; round < 2; ++round) {
        while (SDL_PollEvent(&e)) {
            if (m_impl->Translate(e, out))
                return true;
        }
    }
    return false;
}

// True promises an event in SDL's queue, not one the engine wants: PollEvent may still drop it and
// return false.
bool cPlatformWindow::WaitForEvent(int timeoutMs) {
    if (!m_impl->videoStarted)
        return false;
    // Peeping looks just at the queue, so pending system events must be pumped into it first.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return true;
    if (timeoutMs == 0)
        return false;
    // A null record leaves the event in the queue for PollEvent.
    if (timeoutMs < 0)
        return SDL_WaitEvent(nullptr) == 1;
    return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
}

void cPlatformWindow::WarpMouse(int x, int y) {
    if (!m_impl->window)
        return;
    m_impl->PictureToClient(x, y);
    SDL_WarpMouseInWindow(m_impl->window, x, y);
}

// Negative sizes become 0, and a 0 on either side turns the conversion off for both axes.
void cPlatformWindow::SetPictureSize(int width, int height) {
    m_impl->pictureWidth = std::max(0, width);
    m_impl->pictureHeight = std::max(0, height);
}

namespace {

// The pointer's desktop position, asked of the display server, relative to
// the window's client origin.
void DesktopPointerInClient(SDL_Window* window, int& x, int& y) {
    // With the pointer at 500, 300 on the desktop and the client origin at 400, 250 the result is
    // 100, 50. Left of or above the window it is negative.
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
}

}  // namespace

bool cPlatformWindow::GetPointerPosition(int& x, int& y) const {
    if (!m_impl->window)
        return false;
    // Over the window the toolkit knows the client position itself; elsewhere
    // the desktop position is taken relative to the client area's origin.
    if (SDL_GetMouseFocus() == m_impl->window)
        SDL_GetMouseState(&x, &y);
    else
        DesktopPointerInClient(m_impl->window, x, y);
    m_impl->ClientToPicture(x, y);
    return true;
}

bool cPlatformWindow::QueryPointerPosition(int& x, int& y) const {
    if (!m_impl->window)
        return false;
    DesktopPointerInClient(m_impl->window, x, y);
    m_impl->ClientToPicture(x, y);
    return true;
}

void cPlatformWindow::ShowCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// If SDL cannot make the shape it returns null, which SetCursor ignores, so the previous cursor
// stays.
void cPlatformWindow::SetSystemCursor(eSystemCursor cursor) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        m_impl->SetCursor(SDL_CreateSystemCursor(ToSdlCursor(cursor)));
}

bool cPlatformWindow::SetColorCursor(const uint32_t* rgba, int width, int height, int hotX, int hotY) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_Surface* surface = WrapPixels(rgba, width, height);
    if (!surface) {
        LOG_ERROR("Can not make a %dx%d cursor", width, height);
        return false;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    // The cursor has its own copy of the image by now, so the surface can go whether or not the
    // creation worked.
    SDL_FreeSurface(surface);
    if (!cursor) {
        LOG_ERROR("Can not make a %dx%d cursor: %s", width, height, SDL_GetError());
        return false;
    }
    m_impl->SetCursor(cursor);
    return true;
}

void cPlatformWindow::SetIcon(const uint32_t* rgba, int width, int height) {
    if (!m_impl->window)
        return;
    SDL_Surface* surface = WrapPixels(rgba, width, height);
    if (!surface)
        return;
    // SDL keeps its own copy of the icon, so neither the surface nor the caller's pixels are
    // needed after this call.
    SDL_SetWindowIcon(m_impl->window, surface);
    SDL_FreeSurface(surface);
}

// The pointer still belongs to this object and is dead after Destroy. ShowMessageBox casts it back
// to SDL_Window*.
void* cPlatformWindow::GetNativeHandle() const {
    return m_impl->window;
}

std::string ReadClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return std::string();
    // SDL allocates this text and the caller must release it with SDL_free, hence the copy into a
    // string first. A null result becomes an empty text.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

bool WriteClipboardText(const std::string& utf8) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    // The text is handed over as a C string, so anything after an embedded zero byte is left out.
    if (SDL_SetClipboardText(utf8.c_str()) != 0) {
        LOG_ERROR("Can not write the clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}
