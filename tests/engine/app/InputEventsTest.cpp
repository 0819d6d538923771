// The input fed the way the game feeds it: events pushed into the
// platform's queue, taken by the window's pump and handed on by the
// application window.

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "platform/window/PlatformWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// Each test pushes SDL events, calls Frame to run them through the window and application, then
// asks the shared input. The window is real but hidden, so the translation from SDL events is
// tested along with the input itself.
class InputEventsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Both variables must be set before the window is created, because SDL picks its drivers
        // when a subsystem starts. The offscreen driver needs no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        sWindowDesc desc;
        desc.title = "input";
        desc.width = 320;
        desc.height = 240;
        desc.hidden = true;
        ASSERT_TRUE(m_window.Create(desc));
        m_windowId = SDL_GetWindowID(static_cast<SDL_Window*>(m_window.GetNativeHandle()));
        // Drops what creating the window put in the queue, so the first Frame sees only the events
        // of the test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_input = GetInput();
        ASSERT_TRUE(m_input->Init(false));
    }
    void TearDown() override {
        // The input is shared, so a button still held at the end of a test, such as the middle one
        // in the double click test, would otherwise carry over into the next.
        delete cInput::Instance();
        m_window.Destroy();
    }

    // SDL copies the event into its queue, so a local one is enough. It returns 1 when queued, 0
    // when filtered out and a negative number on failure.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Scancode scancode, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = m_windowId;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        Push(e);
    }
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = m_windowId;
        // Copies at most one byte less than the buffer; the event was zeroed above, so the text
        // stays terminated.
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        Push(e);
    }
    void Button(Uint8 button, bool down, int clicks = 1) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = m_windowId;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = static_cast<Uint8>(clicks);
        e.button.x = 10;
        e.button.y = 20;
        Push(e);
    }
    // The absolute pair ends up as the pointer position and the relative pair as the motion of the
    // frame, so a test can choose them independently.
    void Motion(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = m_windowId;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Push(e);
    }
    // One pass of the loop: the pump, then the frame's snapshot.
    void Frame() {
        // The queue is emptied before Update, so everything pushed since the last Frame falls into
        // one snapshot.
        sWindowEvent event;
        while (m_window.PollEvent(event))
            m_app.OnWindowEvent(event);
        m_input->Update(0.016f);
    }
    std::u16string Typed() {
        std::u16string text;
        m_input->GetTypedText(text);
        return text;
    }

    cPlatformWindow m_window;
    cWin32Application m_app;
    uint32_t m_windowId = 0;
    cInput* m_input = nullptr;
};

}  // namespace

TEST_F(InputEventsFixture, KeysArriveByDirectInputCodeWithCombinedKeys) {
    Key(SDL_SCANCODE_RCTRL, true);
    Key(SDL_SCANCODE_KP_ENTER, true);
    Frame();
    // 157 is the code of the right Ctrl key itself. The keypad Enter sets the combined Enter code
    // but must leave 28, the code of the main Enter key, up.
    EXPECT_TRUE(m_input->WentDown(157));
    EXPECT_TRUE(m_input->WentDown(kInputCodeCtrl));
    EXPECT_TRUE(m_input->WentDown(kInputCodeEnter));
    EXPECT_FALSE(m_input->IsDown(28));
    Key(SDL_SCANCODE_RCTRL, false);
    Key(SDL_SCANCODE_KP_ENTER, false);
    Frame();
    EXPECT_TRUE(m_input->WentUp(kInputCodeCtrl));
    EXPECT_TRUE(m_input->WentUp(kInputCodeEnter));
}

TEST_F(InputEventsFixture, ButtonsMotionAndDoubleClicks) {
    Motion(40, 50, 3, -2);
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_LEFT, false);
    Frame();
    EXPECT_TRUE(m_input->WentDown(kInputCodeMouseLeft));
    EXPECT_EQ(m_input->GetMotion(kInputMouse), cVector3(3.0f, -2.0f, 0.0f));
    // The button events after the motion carry position 10, 20, yet the pointer stays at 40, 50:
    // only motion events move it.
    EXPECT_EQ(m_input->GetMousePosition(), cVector3(40.0f, 50.0f, 0.0f));
    EXPECT_EQ(m_input->GetPosition(kInputPointer), cVector3(40.0f, 50.0f, 0.0f));
    EXPECT_EQ(m_input->GetDoubleClick(), 0);

    Button(SDL_BUTTON_RIGHT, true, 2);
    Button(SDL_BUTTON_RIGHT, false, 2);
    Frame();
    // The left button was released before the previous Frame, but that frame reported it as down;
    // the release shows one frame later.
    EXPECT_TRUE(m_input->WentUp(kInputCodeMouseLeft));
    EXPECT_TRUE(m_input->WentDown(kInputCodeMouseRight));
    EXPECT_EQ(m_input->GetDoubleClick(), kInputCodeMouseRight);
    Frame();
    EXPECT_EQ(m_input->GetDoubleClick(), kInputCodeMouseRight) << "kept until the next double click";

    Button(SDL_BUTTON_MIDDLE, true, 2);
    Frame();
    EXPECT_EQ(m_input->GetDoubleClick(), kInputCodeMouseMiddle);
    EXPECT_TRUE(m_input->IsDown(kInputCodeMouseMiddle));
}

TEST_F(InputEventsFixture, TypedTextRepeatsWhileItsKeyIsHeld) {
    Key(SDL_SCANCODE_A, true);
    // The text follows its key press, which is how the input learns the key whose hold repeats it.
    Text("a");
    Frame();
    EXPECT_EQ(Typed(), u"a");
    // The system's own key repeat, with its text.
    Key(SDL_SCANCODE_A, true, true);
    Text("a");
    Frame();
    // One "a", not "aa": the input repeats held text by itself, so the text of the system's repeat
    // must not be added.
    EXPECT_EQ(Typed(), u"a");
    Frame();
    EXPECT_EQ(Typed(), u"a");
    Key(SDL_SCANCODE_A, false);
    Frame();
    EXPECT_EQ(Typed(), u"");
}
