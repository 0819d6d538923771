/*
 * Feeds the limiter invented clock readings in seconds, so nothing sleeps: FrameEnded tells it
 * when a frame ended, and GetWait, asked afterwards, must return the time still to wait.
 */
#include "game/main/FrameLimiter.h"

#include <gtest/gtest.h>

TEST(FrameLimiterTest, WaitsOnlyForWhatIsLeftOfTheFrameAndNeverUnderVsync) {
    constexpr double kFrame = cFrameLimiter::kFrameSeconds;
    struct Case {
        const char* name;
        double now;  // seconds after the previous frame ended (at 10 s)
        bool vsync;
        double wait;
    };
    // In the last row the clock reads 9.5 s; plain subtraction would ask for kFrame + 0.5 s, but
    // the expected wait is 0.
    const Case kCases[] = {
        {"a quick frame waits for the rest", 0.004, false, kFrame - 0.004},
        {"at once: a whole frame", 0.0, false, kFrame},
        {"the budget is used up", kFrame, false, 0.0},
        {"a slow frame does not wait", 0.030, false, 0.0},
        {"vsync paced: never an extra wait", 0.004, true, 0.0},
        {"vsync paced, at once", 0.0, true, 0.0},
        {"the clock went back: no catching up", -0.5, false, 0.0},
    };
    for (const Case& c : kCases) {
        cFrameLimiter limiter;
        limiter.FrameEnded(10.0);
        EXPECT_NEAR(limiter.GetWait(10.0 + c.now, c.vsync), c.wait, 1e-9) << c.name;
    }
}

TEST(FrameLimiterTest, AnOversleptWaitIsTakenFromTheNextFrameAndASlowFrameIsNot) {
    constexpr double kFrame = cFrameLimiter::kFrameSeconds;
    struct Case {
        const char* name;
        double ended;  // when the second frame ended, after the first ended at 10 s
        double wait;   // the wait asked 4 ms after that
    };
    // Waking 0.1 ms late and asking 4 ms later leaves kFrame - 0.0041; the 5 ms overrun is
    // forgiven, so that frame counts from its actual end.
    const Case kCases[] = {
        {"woke 0.1 ms late", kFrame + 0.0001, kFrame - 0.004 - 0.0001},
        {"on time", kFrame, kFrame - 0.004},
        {"a slow frame, 5 ms over", kFrame + 0.005, kFrame - 0.004},
    };
    for (const Case& c : kCases) {
        cFrameLimiter limiter;
        // This first end sets the time the second is judged late against.
        limiter.FrameEnded(10.0);
        limiter.FrameEnded(10.0 + c.ended);
        EXPECT_NEAR(limiter.GetWait(10.0 + c.ended + 0.004, false), c.wait, 1e-9) << c.name;
    }
}
