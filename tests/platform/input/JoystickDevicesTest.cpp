/*
 * Checks the scaling of raw axis values by itself, then the opening, polling and reading of
 * joysticks that SDL simulates. The fixture starts SDL's joystick subsystem; a test attaches
 * virtual joysticks, opens them, sets their axes and buttons, polls, and then reads a frame by
 * slot number. Values are set before Poll because SDL passes them on at its next joystick update.
 */
#include "platform/input/JoystickDevices.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

TEST(JoystickDevices, AxesScaleToTenStepsWithADeadZone) {
    struct sCase {
        const char* name;
        int value;
        float expected;
    };
    // The dead zone is a tenth of the range, 3276.8 of 32768, so -3276 is the last whole value
    // inside it on the left. Half way left comes to -4.4 and must give -4, so rounding down to -5
    // would fail.
    const sCase kCases[] = {
        {"centre", 0, 0.0f},
        {"inside the dead zone", 3000, 0.0f},
        {"inside the dead zone, negative", -3276, 0.0f},
        {"full right", 32767, 10.0f},
        {"full left", -32768, -10.0f},
        {"half way", 16384, 4.0f},  // (0.5 - 0.1) / 0.9 * 10 = 4.4 -> 4
        {"half way left", -16384, -4.0f},
        {"just past the dead zone", 3700, 0.0f},  // 0.113 -> 0.14 -> 0
        {"three quarters", 24576, 7.0f},          // (0.75 - 0.1) / 0.9 * 10 = 7.2
    };
    for (const sCase& c : kCases)
        EXPECT_FLOAT_EQ(cJoystickDevices::ScaleAxis(c.value), c.expected) << c.name;
}

// Joysticks are added as the platform's virtual devices, so the test needs
// no hardware; without any, Open finds none.
class JoystickFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The joysticks are closed before their devices are detached, and the subsystem goes last
        // because detaching needs it running.
        m_devices.Close();
        for (int index : m_virtual)
            SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    int AttachVirtual(int buttons) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, buttons, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        // Newest first, so that TearDown detaches from the highest index down. Removing a lower
        // one first would shift the indexes still in the list.
        m_virtual.insert(m_virtual.begin(), index);
        return index;
    }

    cJoystickDevices m_devices;
    std::vector<int> m_virtual;
};

TEST_F(JoystickFixture, NoJoystickAttachedOpensNone) {
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "a real joystick is attached";
    EXPECT_EQ(m_devices.Open(), 0);
    m_devices.Poll();
    sJoystickFrame frame;
    EXPECT_FALSE(m_devices.Read(0, frame));
    EXPECT_FALSE(m_devices.Read(-1, frame));
}

TEST_F(JoystickFixture, AtMostFourAreOpenedAndTheirStateIsRead) {
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "a real joystick is attached";
    // One more than the limit, so that slot 4 stays closed although a fifth joystick is attached.
    for (int i = 0; i < 5; ++i)
        AttachVirtual(20);
    ASSERT_EQ(m_devices.Open(), 4);

    // SDL finds a joystick by its instance id only while it is open, so this has to follow Open.
    SDL_Joystick* first = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0));
    ASSERT_NE(first, nullptr);
    SDL_JoystickSetVirtualAxis(first, 0, 32767);
    SDL_JoystickSetVirtualAxis(first, 1, -16384);
    SDL_JoystickSetVirtualButton(first, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(first, 19, SDL_PRESSED);
    m_devices.Poll();

    sJoystickFrame frame;
    ASSERT_TRUE(m_devices.Read(0, frame));
    EXPECT_FLOAT_EQ(frame.x, 10.0f);
    EXPECT_FLOAT_EQ(frame.y, -4.0f);
    EXPECT_EQ(frame.buttons[3], 0x80);
    EXPECT_EQ(frame.buttons[19], 0x80);
    EXPECT_EQ(frame.buttons[2], 0);
    EXPECT_EQ(frame.buttons[20], 0);  // it has only 20 buttons
    EXPECT_TRUE(m_devices.Read(3, frame));
    EXPECT_FALSE(m_devices.Read(4, frame));
}
