// Events as the platform delivers them: pushed into its queue, taken back
// out as the window's pump takes them, and handed to the devices the way the
// input does.

#include "platform/input/KeyCodes.h"
#include "platform/input/KeyboardDevice.h"
#include "platform/input/MouseDevice.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>

namespace {

// Owns a hidden window and the two devices. Pushed events wait in SDL's queue and reach a device
// only through Pump, so a test pushes, pumps and then reads.
class SdlEventsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("input", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        // Drops what starting video and creating the window have queued so far, so that it does
        // not mix with the test's own events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT has stopped SetUp early, and then there may be no
        // window.
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void PushKey(SDL_Scancode scancode, bool down) {
        // Fields not set here stay zero. Pump looks at the type and the scancode alone, so the key
        // symbol can be left out.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(m_window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        // 1 means queued, 0 that an event filter dropped it, and a negative value an error. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(m_window);
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushMotion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(m_window);
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Empties the queue in the order of pushing. The order matters: a down handled after its own
    // up would leave the key held.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A key without a code arrives as 0, which the keyboard ignores, so it needs no
                // check here.
                m_keyboard.OnKey(DikFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                m_mouse.OnButton(MouseButtonIndexFromPlatform(e.button.button),
                                 e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                m_mouse.OnMotion(e.motion.xrel, e.motion.yrel);
                break;
            default:
                break;
            }
        }
    }

    SDL_Window* m_window = nullptr;
    cKeyboardDevice m_keyboard;
    cMouseDevice m_mouse;
};

}  // namespace

TEST_F(SdlEventsFixture, KeysReachTheStateByTheirDirectInputCode) {
    PushKey(SDL_SCANCODE_RCTRL, true);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PushKey(SDL_SCANCODE_KP_ENTER, false);
    Pump();
    std::array<uint8_t, 256> state{};
    m_keyboard.Read(state.data());
    EXPECT_NE(state[kDikRightCtrl], 0);
    EXPECT_NE(state[kDikNumpadEnter], 0);  // released, but not lost
    // The left and main twins must stay up; they differ from the pushed keys by 0x80 alone, 0x1D
    // against 0x9D and 0x1C against 0x9C.
    EXPECT_EQ(state[kDikLeftCtrl], 0);
    EXPECT_EQ(state[kDikEnter], 0);
    m_keyboard.Read(state.data());
    EXPECT_NE(state[kDikRightCtrl], 0);
    EXPECT_EQ(state[kDikNumpadEnter], 0);
}

TEST_F(SdlEventsFixture, ButtonsAndMotionReachTheMouse) {
    PushButton(SDL_BUTTON_RIGHT, true);
    PushButton(SDL_BUTTON_RIGHT, false);
    // Never released, so unlike the right button it still reads as down in the second frame.
    PushButton(SDL_BUTTON_MIDDLE, true);
    PushMotion(5, -1);
    PushMotion(2, 4);
    Pump();
    sMouseFrame frame = m_mouse.Read();
    EXPECT_EQ(frame.buttons[0], 0);
    EXPECT_NE(frame.buttons[1], 0);
    EXPECT_NE(frame.buttons[2], 0);
    EXPECT_EQ(frame.dx, 7);
    EXPECT_EQ(frame.dy, 3);
    frame = m_mouse.Read();
    EXPECT_EQ(frame.buttons[1], 0);
    EXPECT_NE(frame.buttons[2], 0);
}
