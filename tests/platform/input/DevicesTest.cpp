/*
 * Drives the keyboard and mouse devices directly with down, up, motion and wheel calls, then
 * checks what the following reads hand back. A read stands for one frame and also moves the device
 * on: a tap already shown is gone from the next read, and motion starts from zero again. The
 * number and order of reads is therefore part of what a test checks, and one read added in the
 * middle would shift the later expectations.
 */
#include "platform/input/KeyCodes.h"
#include "platform/input/KeyboardDevice.h"
#include "platform/input/MouseDevice.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A call spends one frame of the keyboard, so a test that looks at several keys of the same frame
// must keep the returned copy.
std::array<uint8_t, 256> ReadKeys(cKeyboardDevice& keyboard) {
    std::array<uint8_t, 256> state;
    state.fill(0x55);  // every byte must be written
    keyboard.Read(state.data());
    return state;
}

}  // namespace

TEST(KeyboardDevice, ATapBetweenTwoReadsShowsOnce) {
    cKeyboardDevice keyboard;
    EXPECT_TRUE(keyboard.OnKey(kDikV, true));
    // The result is true for a down that begins a press; a release gives false.
    EXPECT_TRUE(!keyboard.OnKey(kDikV, false));
    auto first = ReadKeys(keyboard);
    EXPECT_EQ(first[kDikV], cKeyboardDevice::kDown);
    // This key was never pressed. A byte that Read left alone would still hold the helper's 0x55
    // and fail here.
    EXPECT_EQ(first[kDikV + 1], 0);
    EXPECT_EQ(ReadKeys(keyboard)[kDikV], 0);
}

// Quick taps, several between two frames, each show as a press of their own
// in the frames that follow; a key held meanwhile is not held up by them.
TEST(KeyboardDevice, EveryQuickTapIsAPressOfItsOwn) {
    cKeyboardDevice keyboard;
    keyboard.OnKey(kDikLeftShift, true);
    int presses = 0;
    uint8_t previous = 0;
    std::array<uint8_t, 256> state{};
    // Two taps in each of frames 0 to 3 make 8. A press is counted only after a frame that reads
    // up, so 8 presses need at least 15 frames and one more for the last release; 24 leaves room
    // to spare.
    for (int frame = 0; frame < 24; ++frame) {
        if (frame < 4) {
            for (int tap = 0; tap < 2; ++tap) {
                keyboard.OnKey(kDikBackspace, true);
                keyboard.OnKey(kDikBackspace, false);
            }
        }
        state = ReadKeys(keyboard);
        if (state[kDikBackspace] && !previous)
            ++presses;
        previous = state[kDikBackspace];
        ASSERT_EQ(state[kDikLeftShift], cKeyboardDevice::kDown) << frame;
    }
    EXPECT_EQ(presses, 8);
    EXPECT_EQ(state[kDikBackspace], 0);
}

TEST(KeyboardDevice, AHeldKeyStaysDownAndRepeatsAreNoNewPress) {
    cKeyboardDevice keyboard;
    EXPECT_TRUE(keyboard.OnKey(kDikUp, true));
    EXPECT_FALSE(keyboard.OnKey(kDikUp, true));  // the platform's repeat
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(ReadKeys(keyboard)[kDikUp], cKeyboardDevice::kDown) << frame;
    keyboard.OnKey(kDikUp, false);
    EXPECT_EQ(ReadKeys(keyboard)[kDikUp], 0);
}

TEST(KeyboardDevice, CodesOutsideTheTableAreIgnored) {
    cKeyboardDevice keyboard;
    // 0 would fit the table as an index, but it is the code DikFromScancode gives for a key that
    // has none. 256 is the first value past the end.
    for (int dik : {0, -1, 256, 1000})
        EXPECT_FALSE(keyboard.OnKey(dik, true)) << dik;
    auto state = ReadKeys(keyboard);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(state[i], 0) << i;
}

TEST(KeyboardDevice, ReleaseAllForgetsHeldKeysAndTaps) {
    cKeyboardDevice keyboard;
    keyboard.OnKey(kDikEnter, true);
    // Space is up again but not yet read, so it is a waiting tap, while Enter is a held key.
    // ReleaseAll has to drop both kinds.
    keyboard.OnKey(kDikSpace, true);
    keyboard.OnKey(kDikSpace, false);
    keyboard.ReleaseAll();
    auto state = ReadKeys(keyboard);
    EXPECT_EQ(state[kDikEnter], 0);
    EXPECT_EQ(state[kDikSpace], 0);
    // Held no more: the next down is a new press.
    EXPECT_TRUE(keyboard.OnKey(kDikEnter, true));
}

TEST(MouseDevice, AClickBetweenFramesIsDownOnceThenUp) {
    cMouseDevice mouse;
    mouse.OnButton(1, true);
    mouse.OnButton(1, false);
    sMouseFrame first = mouse.Read();
    EXPECT_EQ(first.buttons[1], cMouseDevice::kDown);
    EXPECT_EQ(first.buttons[0], 0);
    EXPECT_TRUE(first.dataArrived);
    // No event comes between the two reads. The release was kept back so that the press could be
    // seen, and it counts as data of the frame that shows it.
    sMouseFrame second = mouse.Read();
    EXPECT_EQ(second.buttons[1], 0);
    EXPECT_TRUE(second.dataArrived) << "the release shows now";
    EXPECT_FALSE(mouse.Read().dataArrived);
}

TEST(MouseDevice, TwoClicksBetweenFramesAreTwoPresses) {
    cMouseDevice mouse;
    for (int click = 0; click < 2; ++click) {
        mouse.OnButton(0, true);
        mouse.OnButton(0, false);
    }
    // The four changes come out one per read, and the fifth read finds nothing left.
    const uint8_t kExpected[] = {cMouseDevice::kDown, 0, cMouseDevice::kDown, 0, 0};
    for (size_t frame = 0; frame < std::size(kExpected); ++frame) {
        sMouseFrame read = mouse.Read();
        EXPECT_EQ(read.buttons[0], kExpected[frame]) << frame;
        // A change taken late still counts as mouse data of its frame.
        EXPECT_EQ(read.dataArrived, frame < 4) << frame;
    }
}

TEST(MouseDevice, MotionAndWheelAddUpUntilRead) {
    cMouseDevice mouse;
    mouse.OnMotion(3, -2);
    mouse.OnMotion(4, 5);
    mouse.OnWheel(1);
    mouse.OnWheel(-3);
    sMouseFrame frame = mouse.Read();
    // Signs are kept in the sums: 3 + 4 = 7, -2 + 5 = 3 and 1 - 3 = -2.
    EXPECT_EQ(frame.dx, 7);
    EXPECT_EQ(frame.dy, 3);
    EXPECT_EQ(frame.wheel, -2);
    frame = mouse.Read();
    EXPECT_EQ(frame.dx, 0);
    EXPECT_EQ(frame.dy, 0);
    EXPECT_EQ(frame.wheel, 0);
}

TEST(MouseDevice, ButtonsOutsideTheFourAreIgnored) {
    cMouseDevice mouse;
    // -1 is what MouseButtonIndexFromPlatform gives for a button without an index, and 4 is the
    // first index past the end.
    mouse.OnButton(-1, true);
    mouse.OnButton(4, true);
    sMouseFrame frame = mouse.Read();
    for (uint8_t b : frame.buttons)
        EXPECT_EQ(b, 0);
}
