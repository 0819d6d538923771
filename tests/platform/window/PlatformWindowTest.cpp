/*
 * Feeds hand-made SDL events into the queue and checks the sWindowEvent records that PollEvent
 * turns them into. The fixture opens a 640x480 window on SDL's offscreen driver for each test and
 * empties the queue, so a test starts with no events pending. Events are addressed to the window
 * by its SDL id, and focus and minimised state are asked for after the events have been polled.
 * The remaining tests cover waiting, full screen, title, clipboard and the message box.
 */
#include "platform/window/MessageBox.h"
#include "platform/window/PlatformWindow.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

class PlatformWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers when it is initialised, so both variables have to be set before
        // Create. The 1 overwrites a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        sWindowDesc desc;
        desc.title = "Test window";
        desc.width = 640;
        desc.height = 480;
        ASSERT_TRUE(m_window.Create(desc));
        sWindowEvent drop;
        // Opening a window queues events of its own, which the first Next of a test would
        // otherwise receive.
        while (m_window.PollEvent(drop)) {
        }
    }

    uint32_t Id() const { return SDL_GetWindowID(static_cast<SDL_Window*>(m_window.GetNativeHandle())); }

    // SDL gives data1 and data2 a meaning for some kinds only; for a size change they are the
    // width and height.
    void PushWindowEvent(uint8_t kind, int data1 = 0, int data2 = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = Id();
        e.window.event = kind;
        e.window.data1 = data1;
        e.window.data2 = data2;
        SDL_PushEvent(&e);
    }

    // An empty queue fails the test but does not stop it: the caller then gets the record as it
    // was constructed.
    sWindowEvent Next() {
        sWindowEvent event;
        EXPECT_TRUE(m_window.PollEvent(event));
        return event;
    }

    cPlatformWindow m_window;
};

}  // namespace

TEST_F(PlatformWindowTest, WindowEventsBecomeOurRecords) {
    struct Case {
        uint8_t sdl;
        eWindowEventType expected;
        const char* name;
    };
    const Case kCases[] = {
        {SDL_WINDOWEVENT_CLOSE, WINDOW_EVENT_CLOSE, "close"},
        {SDL_WINDOWEVENT_FOCUS_LOST, WINDOW_EVENT_FOCUS_LOST, "focus lost"},
        {SDL_WINDOWEVENT_FOCUS_GAINED, WINDOW_EVENT_FOCUS_GAINED, "focus gained"},
        {SDL_WINDOWEVENT_MINIMIZED, WINDOW_EVENT_MINIMIZED, "minimized"},
        {SDL_WINDOWEVENT_RESTORED, WINDOW_EVENT_RESTORED, "restored"},
        {SDL_WINDOWEVENT_MAXIMIZED, WINDOW_EVENT_MAXIMIZED, "maximized"},
    };
    // Pushes and polls one event at a time, so a wrong translation is reported under its own name.
    for (const auto& c : kCases) {
        PushWindowEvent(c.sdl);
        EXPECT_EQ(Next().type, c.expected) << c.name;
    }
    // The new width arrives in x and the height in y.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    sWindowEvent size = Next();
    EXPECT_EQ(size.type, WINDOW_EVENT_SIZE_CHANGED);
    EXPECT_EQ(size.x, 800);
    EXPECT_EQ(size.y, 600);

    // SDL_QUIT belongs to no window and has no window id, so it does not go through
    // PushWindowEvent.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(Next().type, WINDOW_EVENT_QUIT);
    sWindowEvent none;
    // Each pushed event gave one record, so nothing may be left over.
    EXPECT_FALSE(m_window.PollEvent(none));
}

TEST_F(PlatformWindowTest, FocusAndMinimisedStateFollowTheEvents) {
    EXPECT_TRUE(m_window.HasFocus());  // off-screen windows start focused
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // One call for each of the two events. Pushed events do not change SDL's own window flags, so
    // the answers below have to come from the events.
    Next();
    Next();
    EXPECT_FALSE(m_window.HasFocus());
    EXPECT_TRUE(m_window.IsMinimized());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Next();
    Next();
    EXPECT_TRUE(m_window.HasFocus());
    EXPECT_FALSE(m_window.IsMinimized());
}

TEST_F(PlatformWindowTest, EventsOfAnotherWindowAreDropped) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    // An id that is not the window's own.
    e.window.windowID = Id() + 100;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    sWindowEvent event;
    // The foreign event is skipped altogether, not handed out as an empty record.
    EXPECT_FALSE(m_window.PollEvent(event));
}

TEST_F(PlatformWindowTest, MouseKeyAndTextEventsCarryTheirData) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = Id();
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.clicks = 2;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    sWindowEvent down = Next();
    EXPECT_EQ(down.type, WINDOW_EVENT_BUTTON_DOWN);
    EXPECT_EQ(down.button, eMouseButton::Right);
    EXPECT_EQ(down.clicks, 2);
    EXPECT_EQ(down.x, 30);
    EXPECT_EQ(down.y, 40);

    // SDL_Event is a union, so it is cleared before each reuse; fields of the previous event would
    // otherwise show through in the next one.
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = Id();
    e.motion.x = 100;
    e.motion.y = 50;
    // The relative motion goes to dx and dy, apart from the position in x and y.
    e.motion.xrel = -3;
    e.motion.yrel = 4;
    SDL_PushEvent(&e);
    sWindowEvent move = Next();
    EXPECT_EQ(move.type, WINDOW_EVENT_MOUSE_MOVE);
    EXPECT_EQ(move.x, 100);
    EXPECT_EQ(move.y, 50);
    EXPECT_EQ(move.dx, -3);
    EXPECT_EQ(move.dy, 4);

    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = Id();
    e.wheel.y = -2;
    // Flipped means that SDL reports the opposite sign, so -2 has to come out as 2.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&e);
    sWindowEvent wheel = Next();
    EXPECT_EQ(wheel.type, WINDOW_EVENT_WHEEL);
    EXPECT_EQ(wheel.dy, 2);  // natural scrolling turned back

    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = Id();
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    sWindowEvent key = Next();
    EXPECT_EQ(key.type, WINDOW_EVENT_KEY_DOWN);
    EXPECT_EQ(key.scancode, 40);  // the USB usage id of Return
    EXPECT_TRUE(key.repeat);

    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = Id();
    // One character in two UTF-8 bytes; the text has to arrive byte for byte.
    std::strcpy(e.text.text, "\xC3\xA9");
    SDL_PushEvent(&e);
    sWindowEvent text = Next();
    EXPECT_EQ(text.type, WINDOW_EVENT_TEXT);
    EXPECT_EQ(text.text, "\xC3\xA9");
}

TEST_F(PlatformWindowTest, WaitForEventSeesAQueuedEventWithoutTakingIt) {
    // With 0 there is no time to wait, so the answer only tells whether an event is queued. The
    // Next at the end shows that the successful call left it there.
    EXPECT_FALSE(m_window.WaitForEvent(0));
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(m_window.WaitForEvent(0));
    EXPECT_EQ(Next().type, WINDOW_EVENT_CLOSE);
}

TEST_F(PlatformWindowTest, FullScreenCoversTheDesktopAndWindowedRestoresTheSize) {
    int desktopWidth = 0, desktopHeight = 0;
    // Read before the switch, to have a size to compare the full-screen client area with.
    ASSERT_TRUE(m_window.GetDesktopSize(desktopWidth, desktopHeight));
    ASSERT_TRUE(m_window.SetFullscreen(true));
    EXPECT_TRUE(m_window.IsFullscreen());
    int width = 0, height = 0;
    m_window.GetClientSize(width, height);
    EXPECT_EQ(width, desktopWidth);
    EXPECT_EQ(height, desktopHeight);

    // The size asked for differs from the 640x480 of SetUp, so merely returning to the old size
    // would not pass.
    ASSERT_TRUE(m_window.SetWindowed(-1, -1, 320, 200));
    EXPECT_FALSE(m_window.IsFullscreen());
    m_window.GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
}

TEST_F(PlatformWindowTest, TitleAndClipboardRoundTrip) {
    EXPECT_EQ(m_window.GetTitle(), "Test window");
    m_window.SetTitle("Loading...");
    EXPECT_EQ(m_window.GetTitle(), "Loading...");

    // The last character takes three UTF-8 bytes, which shows that more than ASCII survives the
    // round trip.
    ASSERT_TRUE(WriteClipboardText("pasted \xE2\x82\xAC"));
    EXPECT_EQ(ReadClipboardText(), "pasted \xE2\x82\xAC");
}

TEST_F(PlatformWindowTest, AMessageBoxWithoutADesktopIsOnlyLogged) {
    // Has to exist before the call, as it collects only lines logged during its lifetime.
    cLogCapture log;
    EXPECT_FALSE(ShowMessageBox(MESSAGE_BOX_ERROR, "Error", "Can not go on", &m_window));
    EXPECT_TRUE(log.Contains("Message box \"Error\": Can not go on"));
}
