/*
 * Drives the input object directly, without a window. The On... handlers and SetPointerPosition
 * collect what happens between frames, Update turns that into a snapshot, and the queries answer
 * from the snapshot, so a test feeds events, calls Update and then asks. WentDown and WentUp
 * compare a snapshot with the one before. The last tests attach an application, from which the
 * input takes the first pointer position and the news of activation.
 */
#include "engine/app/Application.h"
#include "engine/app/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Platform scancodes (USB HID usage ids), as the window's events carry them.
constexpr int kScanA = 4;
constexpr int kScanV = 25;
constexpr int kScanReturn = 40;
constexpr int kScanEscape = 41;
constexpr int kScanBackspace = 42;
constexpr int kScanF1 = 58;
constexpr int kScanRight = 79;
constexpr int kScanLeft = 80;
constexpr int kScanDown = 81;
constexpr int kScanUp = 82;
constexpr int kScanKeypadEnter = 88;
constexpr int kScanKeypad7 = 95;
constexpr int kScanLeftCtrl = 224;
constexpr int kScanLeftShift = 225;
constexpr int kScanLeftAlt = 226;
constexpr int kScanRightCtrl = 228;
constexpr int kScanRightShift = 229;
constexpr int kScanRightAlt = 230;

// Platform mouse button numbers.
constexpr eMouseButton kButtonLeft = eMouseButton::Left;
constexpr eMouseButton kButtonMiddle = eMouseButton::Middle;
constexpr eMouseButton kButtonRight = eMouseButton::Right;
constexpr eMouseButton kButtonX1 = eMouseButton::X1;

std::u16string Typed(const cInput& input) {
    // Starts with other text on purpose: GetTypedText must replace it, even in a frame where
    // nothing was typed.
    std::u16string text = u"junk";
    input.GetTypedText(text);
    return text;
}

// The texts of the frame's typed items: what it typed for the first time.
std::u16string NewTyped(const cInput& input) {
    // Joins the items in their stored order; unlike GetTypedText, these leave out the repeats of
    // held keys.
    std::u16string text;
    for (const sTypedItem& item : input.GetTypedItems())
        text += item.text;
    return text;
}

class InputFixture : public ::testing::Test {
protected:
    void Tap(int scancode) {
        m_input.OnKey(scancode, true);
        m_input.OnKey(scancode, false);
    }
    // Ends one frame. Handler calls made before it show in the queries after it, and a call
    // without new events moves the edges on by one frame.
    void Frame() { EXPECT_TRUE(m_input.Update(0.016f)); }

    // A new object for each test, so no held key carries over. Only the joystick test calls Init;
    // the other fixture tests rely on the handlers and Update working without it.
    cInput m_input;
};

}  // namespace

TEST_F(InputFixture, KeysAreNamedByTheirDirectInputCode) {
    struct sCase {
        const char* name;
        int scancode;
        int code;
    };
    // Events carry the scancode and queries take the code, and the two number keys differently: A
    // arrives as 4 and is asked for as 30, Return arrives as 40 and is asked for as 28.
    const sCase kCases[] = {
        {"Escape", kScanEscape, 1},
        {"Backspace", kScanBackspace, 14},
        {"Enter", kScanReturn, 28},
        {"A", kScanA, 30},
        {"V", kScanV, 47},
        {"F1", kScanF1, 59},
        {"Up", kScanUp, 200},
        {"Left", kScanLeft, 203},
        {"Right", kScanRight, 205},
        {"Down", kScanDown, 208},
        {"Right Ctrl", kScanRightCtrl, 157},
        {"Keypad Enter", kScanKeypadEnter, 156},
    };
    for (const sCase& c : kCases) {
        m_input.OnKey(c.scancode, true);
        Frame();
        EXPECT_TRUE(m_input.IsDown(c.code)) << c.name;
        EXPECT_TRUE(m_input.WentDown(c.code)) << c.name;
        // The raw state is indexed by the same code and holds 0x80 for a held key, the high bit
        // that DirectInput uses, so comparing with 1 would fail.
        EXPECT_EQ(m_input.GetButtonState(kInputKeyboard).Current()[c.code], 0x80) << c.name;
        m_input.OnKey(c.scancode, false);
        Frame();
        EXPECT_FALSE(m_input.IsDown(c.code)) << c.name;
        EXPECT_TRUE(m_input.WentUp(c.code)) << c.name;
    }
}

TEST_F(InputFixture, EitherSideGivesTheCombinedKey) {
    struct sCase {
        const char* name;
        int scancode;
        int combined;
    };
    const sCase kCases[] = {
        {"Enter", kScanReturn, kInputCodeEnter},         {"Keypad Enter", kScanKeypadEnter, kInputCodeEnter},
        {"Left Alt", kScanLeftAlt, kInputCodeAlt},       {"Right Alt", kScanRightAlt, kInputCodeAlt},
        {"Left Ctrl", kScanLeftCtrl, kInputCodeCtrl},    {"Right Ctrl", kScanRightCtrl, kInputCodeCtrl},
        {"Left Shift", kScanLeftShift, kInputCodeShift}, {"Right Shift", kScanRightShift, kInputCodeShift},
    };
    const int kCombined[] = {kInputCodeEnter, kInputCodeAlt, kInputCodeCtrl, kInputCodeShift};
    for (const sCase& c : kCases) {
        m_input.OnKey(c.scancode, true);
        Frame();
        // Exactly one of the four combined codes may be down, so a key mapped to a second one
        // fails as well.
        for (int code : kCombined)
            EXPECT_EQ(m_input.IsDown(code), code == c.combined) << c.name << " " << code;
        EXPECT_TRUE(m_input.WentDown(c.combined)) << c.name;
        EXPECT_TRUE(m_input.IsDown(kInputCodeAnyKey)) << c.name;
        EXPECT_TRUE(m_input.GetButtonState(kInputCombined).changed) << c.name;
        // Released before the next row; otherwise this key would keep its combined code and the
        // any-key code down there.
        m_input.OnKey(c.scancode, false);
        Frame();
        EXPECT_TRUE(m_input.WentUp(c.combined)) << c.name;
        EXPECT_FALSE(m_input.IsDown(kInputCodeAnyKey)) << c.name;
    }
}

TEST_F(InputFixture, AnyKeyCountsKeysOutsideTheCombinedOnes) {
    m_input.OnKey(kScanA, true);
    Frame();
    EXPECT_TRUE(m_input.IsDown(kInputCodeAnyKey));
    EXPECT_FALSE(m_input.IsDown(kInputCodeCtrl));
    // Only the four combined keys count for the combined device's changed flag.
    EXPECT_FALSE(m_input.GetButtonState(kInputCombined).changed);
    EXPECT_TRUE(m_input.GetButtonState(kInputKeyboard).changed);
}

TEST_F(InputFixture, KeyEdgesFollowTheSnapshots) {
    constexpr int kCodeA = 30;
    struct sStep {
        bool press;
        bool release;
        bool down;
        bool wentDown;
        bool wentUp;
    };
    // The fifth step presses and releases before one Update. Comparing only the final states would
    // show up before and up after, and the tap would be lost. The snapshot therefore reports it as
    // down, and the release follows in the sixth step without a new event.
    const sStep kSteps[] = {
        {true, false, true, true, false},     // pressed
        {false, false, true, false, false},   // held
        {false, true, false, false, true},    // released
        {false, false, false, false, false},  // still up
        {true, true, true, true, false},      // tapped between two frames
        {false, false, false, false, true},   // and up in the frame after
    };
    int frame = 0;
    for (const sStep& s : kSteps) {
        // Press comes before release, so a step with both is a tap and not a release followed by a
        // new press.
        if (s.press)
            m_input.OnKey(kScanA, true);
        if (s.release)
            m_input.OnKey(kScanA, false);
        Frame();
        EXPECT_EQ(m_input.IsDown(kCodeA), s.down) << "frame " << frame;
        EXPECT_EQ(m_input.WentDown(kCodeA), s.wentDown) << "frame " << frame;
        EXPECT_EQ(m_input.WentUp(kCodeA), s.wentUp) << "frame " << frame;
        ++frame;
    }
}

TEST_F(InputFixture, MouseButtonsHaveTheirCodesAndEdges) {
    struct sCase {
        const char* name;
        eMouseButton button;
        int code;
    };
    // The right button comes before the middle one, 513 and 514, so the codes follow the
    // DirectInput button order.
    const sCase kCases[] = {
        {"left", kButtonLeft, 512},
        {"right", kButtonRight, 513},
        {"middle", kButtonMiddle, 514},
        {"fourth", kButtonX1, 515},
    };
    for (const sCase& c : kCases) {
        m_input.OnMouseButton(c.button, true);
        Frame();
        EXPECT_TRUE(m_input.WentDown(c.code)) << c.name;
        EXPECT_TRUE(m_input.GetButtonState(kInputMouse).changed) << c.name;
        for (const sCase& other : kCases)
            EXPECT_EQ(m_input.IsDown(other.code), other.code == c.code) << c.name << " " << other.name;
        // A frame without events: the button stays down, but its edge lasts for one frame only.
        Frame();
        EXPECT_TRUE(m_input.IsDown(c.code)) << c.name << " held";
        EXPECT_FALSE(m_input.WentDown(c.code)) << c.name << " held";
        m_input.OnMouseButton(c.button, false);
        Frame();
        EXPECT_TRUE(m_input.WentUp(c.code)) << c.name;
    }
}

TEST_F(InputFixture, AClickBetweenTwoFramesIsDownThenUp) {
    m_input.OnMouseButton(kButtonLeft, true);
    m_input.OnMouseButton(kButtonLeft, false);
    Frame();
    EXPECT_TRUE(m_input.WentDown(kInputCodeMouseLeft));
    Frame();
    EXPECT_TRUE(m_input.WentUp(kInputCodeMouseLeft));
}

TEST_F(InputFixture, ADoubleClickCodeStaysUntilTheNextDoubleClick) {
    struct sCase {
        const char* name;
        int handlerIndex;
        int code;
    };
    // The handlers take their own small index, not a button code; the table ties each index to the
    // code that GetDoubleClick reports.
    const sCase kCases[] = {
        {"left", kDoubleClickLeft, 512},
        {"middle", kDoubleClickMiddle, 514},
        {"right", kDoubleClickRight, 513},
    };
    Frame();
    EXPECT_EQ(m_input.GetDoubleClick(), 0) << "none before the first";
    for (const sCase& c : kCases) {
        m_input.OnDoubleClick(c.handlerIndex);
        // OnDoubleClick only notes the click, and Update publishes it. Until then the answer is 0
        // in the first row and the code of the previous row in the later ones.
        EXPECT_NE(m_input.GetDoubleClick(), c.code) << c.name << ": not before the frame";
        Frame();
        EXPECT_EQ(m_input.GetDoubleClick(), c.code) << c.name;
        Frame();
        Frame();
        EXPECT_EQ(m_input.GetDoubleClick(), c.code) << c.name << ": kept in the frames that follow";
    }
    // Handlers that do not exist change nothing.
    m_input.OnDoubleClick(3);
    m_input.OnDoubleClick(-1);
    Frame();
    EXPECT_EQ(m_input.GetDoubleClick(), 513);
}

TEST_F(InputFixture, MotionIsPerFrameAndThePointerIsCopied) {
    // Motion adds up within a frame: 3 - 1 = 2 and 4 + 2 = 6. The wheel goes into z, each notch
    // scaled by kWheelStep.
    m_input.OnMouseMotion(3, 4);
    m_input.OnMouseMotion(-1, 2);
    m_input.OnMouseWheel(-2);
    // The pointer position is set separately and not built from the motion, so it reads 100, 200
    // and not 102, 206.
    m_input.SetPointerPosition(100, 200);
    Frame();
    EXPECT_EQ(m_input.GetMotion(kInputMouse), cVector3(2.0f, 6.0f, -2.0f * kWheelStep));
    EXPECT_EQ(m_input.GetMousePosition(), cVector3(100.0f, 200.0f, 0.0f));
    EXPECT_EQ(m_input.GetPosition(kInputPointer), cVector3(100.0f, 200.0f, 0.0f));
    EXPECT_TRUE(m_input.IsChanged());
    // Without new events the motion falls back to zero while the position stays, and IsChanged
    // turns false.
    Frame();
    EXPECT_EQ(m_input.GetMotion(kInputMouse), cVector3());
    EXPECT_EQ(m_input.GetMousePosition(), cVector3(100.0f, 200.0f, 0.0f));
    EXPECT_FALSE(m_input.IsChanged());
}

TEST_F(InputFixture, TypedTextRepeatsInEveryFrameWhileItsKeyIsHeld) {
    m_input.OnKey(kScanA, true);
    m_input.OnTextInput("a");
    Frame();
    EXPECT_EQ(Typed(m_input), u"a");
    // The platform's own repeat while held adds nothing.
    m_input.OnKey(kScanA, true);
    m_input.OnTextInput("a");
    Frame();
    EXPECT_EQ(Typed(m_input), u"a");
    Frame();
    EXPECT_EQ(Typed(m_input), u"a");
    m_input.OnKey(kScanA, false);
    Frame();
    std::u16string text;
    // With nothing typed the call returns false and leaves an empty string.
    EXPECT_FALSE(m_input.GetTypedText(text));
    EXPECT_EQ(text, u"");
}

// New text is what a frame types for the first time; a held key's repeat
// is in the typed text only, so throttling it never drops a fresh key.
TEST_F(InputFixture, NewTypedTextLeavesOutHeldKeysRepeating) {
    m_input.OnKey(kScanA, true);
    m_input.OnTextInput("a");
    Frame();
    EXPECT_EQ(NewTyped(m_input), u"a");
    m_input.OnKey(kScanV, true);
    m_input.OnTextInput("v");
    Frame();
    // The "a" is still held, so its repeat comes first and the fresh "v" after it; only the "v"
    // counts as new.
    EXPECT_EQ(Typed(m_input), u"av");
    EXPECT_EQ(NewTyped(m_input), u"v");
    Frame();
    EXPECT_EQ(Typed(m_input), u"av");
    EXPECT_EQ(NewTyped(m_input), u"");
}

TEST_F(InputFixture, TypedTextOfKeypadDigitsAndOfNoKey) {
    m_input.OnKey(kScanKeypad7, true);
    m_input.OnTextInput("7");
    Frame();
    EXPECT_EQ(Typed(m_input), u"7");
    Frame();
    EXPECT_EQ(Typed(m_input), u"");  // held, but keypad digits type once
    m_input.OnKey(kScanKeypad7, false);
    // The two UTF-8 bytes become the single UTF-16 unit 00E9. No key goes down with this text, so
    // no hold can repeat it and the next frame is empty.
    m_input.OnTextInput("\xC3\xA9");  // é, from an input method
    Frame();
    EXPECT_EQ(Typed(m_input), u"\u00e9");
    Frame();
    EXPECT_EQ(Typed(m_input), u"");
}

TEST_F(InputFixture, WithoutJoysticksTheirCodesStayUp) {
    EXPECT_TRUE(m_input.Init(true));
    // The count depends on the machine running the test, so only its range can be checked. The
    // second Init, with false, must bring it back to 0.
    EXPECT_GE(m_input.GetJoystickCount(), 0);
    EXPECT_LE(m_input.GetJoystickCount(), kInputMaxJoysticks);
    EXPECT_TRUE(m_input.Init(false));
    EXPECT_EQ(m_input.GetJoystickCount(), 0);
    Frame();
    for (int j = 0; j < kInputMaxJoysticks; ++j) {
        EXPECT_FALSE(m_input.IsDown(InputCode(kInputFirstJoystick + j, 0))) << j;
        // kAnyIndex asks for any button of the device instead of a single one.
        EXPECT_FALSE(m_input.IsDown(InputCode(kInputFirstJoystick + j, kAnyIndex))) << j;
        EXPECT_EQ(m_input.GetMotion(kInputFirstJoystick + j), cVector3()) << j;
    }
}

TEST_F(InputFixture, CodesOfNoDeviceAreNeverDown) {
    // A key and a button are held first, so the false answers below cannot come merely from
    // nothing being down.
    m_input.OnKey(kScanA, true);
    m_input.OnMouseButton(kButtonLeft, true);
    Frame();
    for (int code : {-1, -256, InputCode(8, 0), InputCode(15, 0), InputCode(15, 255), 100000}) {
        EXPECT_FALSE(m_input.IsDown(code)) << code;
        EXPECT_FALSE(m_input.WentDown(code)) << code;
    }
    EXPECT_EQ(m_input.GetMotion(-1), cVector3());
    // The count is one past the last device index; like -1, it gives a zero vector.
    EXPECT_EQ(m_input.GetPosition(kInputDeviceCount), cVector3());
}

namespace {

// The least an application needs here: its clock stands at 0 and its loop returns at once, since
// the tests call Update and NotifyActivation themselves.
class cTestApplication : public cApplication {
public:
    double GetTime() override { return 0.0; }
    int MessageLoop() override { return 0; }
};

// An application whose system pointer rests at a known client position.
class cPointerApplication : public cTestApplication {
public:
    // Returning true tells the caller that both coordinates were filled in.
    bool ReadPointerPosition(int& x, int& y) override {
        x = 123;
        y = 45;
        return true;
    }
};

}  // namespace

TEST(InputStart, ThePointerPositionIsRightBeforeTheFirstMove) {
    // Declared before the input, so it is destroyed after it: an input takes its handler off the
    // application when it goes.
    cPointerApplication app;
    cInput input;
    ASSERT_TRUE(input.Init(false, &app));
    // Asked before any Update, so Init itself must have read the pointer.
    EXPECT_EQ(input.GetMousePosition(), cVector3(123.0f, 45.0f, 0.0f));
    EXPECT_EQ(input.GetPosition(kInputPointer), cVector3(123.0f, 45.0f, 0.0f));
    input.Update(0.0f);
    EXPECT_EQ(input.GetMousePosition(), cVector3(123.0f, 45.0f, 0.0f)) << "no move: the position stays";
    input.SetPointerPosition(7, 8);
    input.Update(0.0f);
    EXPECT_EQ(input.GetMousePosition(), cVector3(7.0f, 8.0f, 0.0f));
}

TEST(InputActivation, GoingInactiveReleasesEverythingAndTakesNothing) {
    cTestApplication app;
    {
        // The inner block ends the input's life while the application still exists, so the
        // listener count can be checked afterwards.
        cInput input;
        ASSERT_TRUE(input.Init(false, &app));
        EXPECT_EQ(app.GetListenerCount(), 1u);
        // A second Init with the same application must not add a second listener, or each change
        // of activation would arrive twice.
        input.Init(false, &app);
        EXPECT_EQ(app.GetListenerCount(), 1u);

        input.OnKey(kScanLeftCtrl, true);
        input.OnMouseButton(kButtonLeft, true);
        input.Update(0.0f);
        ASSERT_TRUE(input.IsDown(kInputCodeCtrl));

        // Releases what is held, and the next Update shows that as WentUp. The handler calls that
        // follow are dropped until activation returns, so no key, button, motion or double click
        // from them appears.
        app.NotifyActivation(false);
        input.OnKey(kScanA, true);
        input.OnMouseButton(kButtonRight, true);
        input.OnMouseMotion(5, 5);
        input.OnDoubleClick(kDoubleClickLeft);
        input.Update(0.0f);
        EXPECT_TRUE(input.WentUp(kInputCodeCtrl));
        EXPECT_TRUE(input.WentUp(kInputCodeMouseLeft));
        EXPECT_FALSE(input.IsDown(30));
        EXPECT_FALSE(input.IsDown(kInputCodeMouseRight));
        EXPECT_EQ(input.GetMotion(kInputMouse), cVector3());
        EXPECT_EQ(input.GetDoubleClick(), 0);

        app.NotifyActivation(true);
        // The press of this key while inactive was not remembered, so this one counts as a fresh
        // press with its own edge.
        input.OnKey(kScanA, true);
        input.Update(0.0f);
        EXPECT_TRUE(input.WentDown(30));
    }
    // The input took its handler with it.
    EXPECT_EQ(app.GetListenerCount(), 0u);
}
