/*
 * Creates the application window, runs the main loop and passes window events on to the input and
 * to the registered handlers. MessageLoop drains the event queue before it ticks a frame, so a
 * frame works on everything that arrived before it. Focus and minimize events switch the active
 * state, which decides whether the loop ticks or sleeps. Pointer events are clamped, scaled by the
 * mouse speed and remembered here before the input sees them. CreateAppWindow must succeed before
 * the window calls have an effect; without a window, most of them do nothing.
 */
#include "engine/app/Win32Application.h"

#include "engine/app/Input.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/TextConvert.h"
#include "core/Thread.h"
#include "engine/resources/Config.h"
#include "platform/window/SingleInstance.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// The index of a button's double-click handler: 0 left, 1 middle, 2 right;
// -1 for buttons without one.
int DoubleClickIndex(eMouseButton button) {
    switch (button) {
    case eMouseButton::Left:
        return 0;
    case eMouseButton::Middle:
        return 1;
    case eMouseButton::Right:
        return 2;
    default:
        return -1;
    }
}

// Window events can arrive while no input object exists; callers test for null and drop the
// input's share of the event.
cInput* InputIfCreated() {
    return cInput::IsCreated() ? GetInput() : nullptr;
}

}  // namespace

cWin32Application::cWin32Application() : m_clockStart(std::chrono::steady_clock::now()) {}

cWin32Application::~cWin32Application() {
    DestroyAppWindow();
}

cWin32Application* GetApplication() {
    return cWin32Application::Get();
}

bool cWin32Application::CreateAppWindow(const cStartParams& params, const std::string& className,
                                        const std::string& title) {
    if (m_window) {
        LOG_ERROR("The application window exists already");
        return false;
    }
    if (params.clientWidth <= 0 || params.clientHeight <= 0) {
        LOG_ERROR("No window of %d x %d pixels", params.clientWidth, params.clientHeight);
        return false;
    }
    m_startParams = params;
    // The claim is made before a window exists, so a second copy leaves without showing one. Only
    // INSTANCE_ANOTHER_RUNNING stops the start; other results of Acquire let it go on with the
    // guard kept.
    if (params.singleInstance) {
        std::string folder = cConfig::IsCreated() ? GetConfig()->GetEngineFolder() : std::string();
        auto guard = std::make_unique<cSingleInstanceGuard>();
        if (guard->Acquire(folder, className) == INSTANCE_ANOTHER_RUNNING)
            return false;
        m_instanceGuard = std::move(guard);
    }

    // The data lives beside the executable.
    std::string moduleFolder = GetModuleFolder();
    if (!moduleFolder.empty())
        SetCurrentFolder(moduleFolder);

    sWindowDesc desc;
    desc.title = title;
    desc.width = params.clientWidth;
    desc.height = params.clientHeight;
    desc.openGl = params.openGl;
    desc.beforeCreate = params.beforeWindowCreate;
    // Held in a local until creation succeeds: m_window stays null after a failure, so a later
    // call is not turned away by the check at the top.
    auto window = std::make_unique<cPlatformWindow>();
    bool created = window->Create(desc);
    if (!created && desc.openGl) {
        LOG_WARNING("Trying the window without OpenGL");
        desc.openGl = false;
        created = window->Create(desc);
    }
    if (!created) {
        // Gives up the single-instance claim, which would otherwise outlast the failed start.
        m_instanceGuard.reset();
        return false;
    }
    m_window = std::move(window);
    m_window->GetDesktopSize(m_screenWidth, m_screenHeight);
    m_windowRect = sIntRect{0, 0, desc.width, desc.height};
    m_fullscreen = false;
    m_initialOrientation = m_window->GetDisplayOrientation();
    SetOrientation(m_initialOrientation);
    LOG_INFO("Window created: %d x %d on a %d x %d desktop, %s", desc.width, desc.height, m_screenWidth,
             m_screenHeight, GetOrientationName(m_initialOrientation));
    return true;
}

void cWin32Application::DestroyAppWindow() {
    // The window goes first, so the single-instance claim is held for as long as the window
    // exists.
    m_window.reset();
    m_instanceGuard.reset();
}

// Seconds from the time source if one is set, else since construction. The steady clock never runs
// backwards, so changing the system time cannot upset time differences.
double cWin32Application::GetTime() {
    if (m_timeSource)
        return m_timeSource();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_clockStart).count();
}

void cWin32Application::OnActivate() {
    LOG_INFO("App %sactivated", IsActive() ? "" : "de");
}

int cWin32Application::MessageLoop() {
    if (!m_window || !m_window->HasFocus()) {
        SetActive(false);
        NotifyActivation(false);
    }
    m_quitMessage = false;
    // Set by an inactive pass: the first active pass after it runs a frame
    // even when the device is not ready, later ones only try to restore it.
    bool idleMark = false;
    while (!IsQuitting()) {
        sWindowEvent event;
        // One event per pass, then back to the top: raise requests and frames wait until the queue
        // is empty, and IsQuitting is tested again after each event.
        if (m_window && m_window->PollEvent(event)) {
            OnWindowEvent(event);
            if (m_quitMessage)
                break;
            continue;
        }
        if (PollRaiseRequests())
            continue;
        if (IsActive()) {
            bool ready = IsListenerReady();
            // After an inactive pass the mark is set and a frame runs only once the listener is
            // ready. That frame clears the mark; from then on passes tick even when the listener
            // is not ready, and go on to the restore attempt below.
            if (!idleMark || ready) {
                idleMark = false;
                Tick(0.0);
                if (ready)
                    continue;
            }
            // The device is not usable: telling the services "active" lets
            // the graphics layer try to restore it on every pass.
            NotifyActivation(true);
            // Asked again because the notification may have restored it. If not, the "active" is
            // taken back and the loop pauses, so that it does not spin on a device that stays
            // unusable.
            if (!IsListenerReady()) {
                NotifyActivation(false);
                if (!IsQuitting())
                    WaitMessage(kNotReadyWaitMs);
            }
        } else {
            idleMark = true;
            Idle();
            if (!IsQuitting())
                WaitMessage(-1);
        }
    }
    // Reached by a quit message as well as by IsQuitting. The window is only hidden here;
    // DestroyAppWindow destroys it.
    cThread::StopAll();
    if (m_window)
        m_window->Hide();
    return 0;
}

// A negative timeout waits until an event or a raise request comes. It does so in slices of
// kRaisePollMs, because a raise request does not show up as a window event and must be polled for.
// Without a window it sleeps one slice and returns to the loop.
void cWin32Application::WaitMessage(int timeoutMs) {
    if (!m_window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 ? kRaisePollMs : timeoutMs));
        return;
    }
    if (timeoutMs >= 0) {
        m_window->WaitForEvent(timeoutMs);
        return;
    }
    while (!m_window->WaitForEvent(kRaisePollMs)) {
        if (PollRaiseRequests())
            return;
    }
}

// True when a request was taken and handled, so the callers need only go round the loop again. A
// minimized window is not activated here; its restore event does that.
bool cWin32Application::PollRaiseRequests() {
    if (!m_instanceGuard || !m_instanceGuard->TakeRaiseRequest())
        return false;
    LOG_INFO("Another copy of the game asked for this window");
    if (m_window)
        m_window->Raise();
    // The player started the game again to play this one: a copy that went
    // inactive without losing the focus (it opened a browser that never
    // came to the front) must not stay asleep behind its raised window.
    if (!IsActive() && !(m_window && m_window->IsMinimized()))
        SetActive(true);
    return true;
}

void cWin32Application::OnWindowEvent(const sWindowEvent& event) {
    cInput* input = InputIfCreated();
    switch (event.type) {
    case WINDOW_EVENT_QUIT:
        LOG_INFO("Got a quit request");
        m_quitMessage = true;
        break;
    case WINDOW_EVENT_CLOSE:
        LOG_INFO("Got a close request");
        // With a handler set, closing does not end the loop by itself; the handler decides, and
        // gets 1 if the application is already quitting, else 0.
        if (!m_closeHandler.IsEmpty())
            m_closeHandler.Invoke(IsQuitting() ? 1 : 0);
        else
            m_quitMessage = true;
        break;
    case WINDOW_EVENT_FOCUS_GAINED:
        LOG_INFO("Got focus (TRUE)");
        // Being active takes both focus and a window that is not minimized. The two events can
        // come in either order: each checks the other condition, so the later one activates.
        SetActive(!(m_window && m_window->IsMinimized()));
        break;
    case WINDOW_EVENT_FOCUS_LOST:
        LOG_INFO("Got focus (FALSE)");
        SetActive(false);
        break;
    case WINDOW_EVENT_MINIMIZED:
        LOG_INFO("Got minimized");
        SetActive(false);
        break;
    case WINDOW_EVENT_RESTORED:
        LOG_INFO("Got restored");
        if (!m_window || m_window->HasFocus())
            SetActive(true);
        break;
    case WINDOW_EVENT_MAXIMIZED:
        if (!m_fullscreen && m_window) {
            LOG_INFO("Got maximized, restoring");
            m_window->Restore();
        }
        break;
    case WINDOW_EVENT_ORIENTATION:
        LOG_INFO("Display changed");
        if (event.value != GetOrientation()) {
            LOG_INFO("Orientation changed to %s", GetOrientationName(event.value));
            SetOrientation(event.value);
        }
        break;
    case WINDOW_EVENT_MOUSE_MOVE:
        MouseMoveStep(event.x, event.y, event.dx, event.dy);
        break;
    case WINDOW_EVENT_SIZE_CHANGED:
        // A new size can change the pointer's client position without any mouse move to report it.
        ResyncPointer();
        break;
    case WINDOW_EVENT_BUTTON_DOWN:
    case WINDOW_EVENT_BUTTON_UP:
        // The press is handed over before its double click, and both come before the next tick
        // because the loop drains the queue first.
        if (input)
            input->OnMouseButton(event.button, event.type == WINDOW_EVENT_BUTTON_DOWN);
        // The system counts the clicks of a fast series on: the second,
        // fourth ... are double clicks, the third a single one again.
        if (event.type == WINDOW_EVENT_BUTTON_DOWN && event.clicks >= 2 && event.clicks % 2 == 0) {
            int index = DoubleClickIndex(event.button);
            if (index >= 0)
                OnDoubleClick(index);
        }
        break;
    case WINDOW_EVENT_WHEEL:
        if (input && event.dy != 0)
            input->OnMouseWheel(event.dy);
        break;
    case WINDOW_EVENT_KEY_DOWN:
    case WINDOW_EVENT_KEY_UP:
        if (input)
            input->OnKey(event.scancode, event.type == WINDOW_EVENT_KEY_DOWN);
        break;
    case WINDOW_EVENT_TEXT:
        if (input)
            input->OnTextInput(event.text.c_str());
        break;
    default:
        break;
    }
}

// Slows or speeds the pointer by moving it to a scaled point. At speed 0.5, a move from 100 to 110
// gives 100 + 0.5 * 10 = 105, and the system pointer is warped there. The input gets the scaled
// position but the unscaled dx and dy.
void cWin32Application::MouseMoveStep(int x, int y, int dx, int dy) {
    ClampToFullScreenWindow(x, y);
    // The warp comes back as a move event of its own. Its motion is cleared, since the player did
    // not make it; otherwise it would count against the real motion already reported.
    if (m_warpPending && x == m_warpPoint.x && y == m_warpPoint.y) {
        dx = dy = 0;
        m_warpPending = false;
    }
    // The first move has no earlier point to measure from; starting at its own position makes the
    // distance 0, so nothing is scaled.
    if (!m_hasRemembered) {
        m_rememberedX = float(x);
        m_rememberedY = float(y);
        m_hasRemembered = true;
    }
    if (IsActive() && m_mouseSpeed != 1.0f) {
        // Small moves pass as they are: the pointer must still be able to
        // creep by single pixels.
        if (std::fabs(float(x) - m_rememberedX) > 1.0f || std::fabs(float(y) - m_rememberedY) > 1.0f) {
            float scaledX = m_rememberedX + m_mouseSpeed * (float(x) - m_rememberedX);
            float scaledY = m_rememberedY + m_mouseSpeed * (float(y) - m_rememberedY);
            x = int(scaledX + 0.5f);
            y = int(scaledY + 0.5f);
            if (m_window) {
                m_window->WarpMouse(x, y);
                m_warpPending = true;
                m_warpPoint = sIntPoint{x, y};
            }
            // The unrounded values are kept, so fractions are not lost: 100 to 103 at speed 0.5
            // remembers 101.5 and warps to 102. The warp's own event is then half a pixel away and
            // is not scaled again.
            m_rememberedX = scaledX;
            m_rememberedY = scaledY;
        }
    } else {
        m_rememberedX = float(x);
        m_rememberedY = float(y);
    }
    m_mousePoint = sIntPoint{x, y};
    if (cInput* input = InputIfCreated()) {
        input->SetPointerPosition(x, y);
        if (dx != 0 || dy != 0)
            input->OnMouseMotion(dx, dy);
    }
}

// Updates m_mousePoint but neither the remembered point nor the input, so the scaling of the next
// move is unaffected.
bool cWin32Application::ReadPointerPosition(int& x, int& y) {
    if (!m_window || !m_window->GetPointerPosition(x, y))
        return false;
    ClampToFullScreenWindow(x, y);
    m_mousePoint = sIntPoint{x, y};
    return true;
}

void cWin32Application::ClampToFullScreenWindow(int& x, int& y) const {
    if (!m_fullscreen)
        return;
    // Both edges count as inside: with 0 to 800, 805 becomes 800 and 800 stays. std::clamp needs
    // its bounds in order, which min and max ensure even for a negative width.
    x = std::clamp(x, std::min(m_windowRect.left, m_windowRect.right),
                   std::max(m_windowRect.left, m_windowRect.right));
    y = std::clamp(y, std::min(m_windowRect.top, m_windowRect.bottom),
                   std::max(m_windowRect.top, m_windowRect.bottom));
}

void cWin32Application::ResyncPointer() {
    int x = 0, y = 0;
    if (!m_window || !m_window->QueryPointerPosition(x, y))
        return;
    ClampToFullScreenWindow(x, y);
    m_mousePoint = sIntPoint{x, y};
    // Without this the next move would be measured from the old point and the whole jump scaled as
    // if the player had made it. No relative motion is reported either.
    m_rememberedX = float(x);
    m_rememberedY = float(y);
    if (cInput* input = InputIfCreated())
        input->SetPointerPosition(x, y);
}

// The index must be 0 to 2, as DoubleClickIndex gives it. The input is told first, then the
// handler runs at once, ahead of the next frame.
void cWin32Application::OnDoubleClick(int index) {
    if (cInput* input = InputIfCreated())
        input->OnDoubleClick(index);
    m_doubleClickHandlers[index].Invoke(index);
}

void cWin32Application::SetDoubleClickHandler(int index, const cAppHandler& handler) {
    if (index >= 0 && index < 3)
        m_doubleClickHandlers[index] = handler;
}

bool cWin32Application::SetWindowMode(int x, int y, int width, int height, bool fullscreen) {
    if (m_window) {
        if (fullscreen)
            m_window->SetFullscreen(true);
        else
            m_window->SetWindowed(x, y, width, height);
    }
    // Recorded even without a window. ClampToFullScreenWindow uses both values, so in full screen
    // the given rectangle bounds the pointer.
    m_fullscreen = fullscreen;
    m_windowRect = sIntRect{x, y, x + width, y + height};
    return true;
}

void cWin32Application::SetTitle(const std::u16string& title) {
    SetTitle(WideToUtf8String(title));
}

void cWin32Application::SetTitle(const std::string& utf8) {
    if (m_window)
        m_window->SetTitle(utf8);
}

void cWin32Application::GetClipboardText(std::u16string& text) {
    // Cleared first, so an empty clipboard gives empty text instead of leaving the caller's old
    // content.
    text.clear();
    std::string utf8 = ReadClipboardText();
    if (!utf8.empty())
        Utf8ToWide(utf8, text);
}

bool cWin32Application::SetClipboardText(const std::u16string& text) {
    return WriteClipboardText(WideToUtf8String(text));
}

bool cWin32Application::ShowMessageBox(eMessageBoxKind kind, const std::string& caption,
                                       const std::string& text) {
    // The :: reaches the free function, which this method's name would otherwise hide. The window
    // passed is null before creation.
    return ::ShowMessageBox(kind, caption, text, m_window.get());
}

void cWin32Application::ShowCursor(bool show) {
    if (m_window)
        m_window->ShowCursor(show);
}

void cWin32Application::SetSystemCursor(eSystemCursor cursor) {
    if (m_window)
        m_window->SetSystemCursor(cursor);
}
