#include "engine/app/Win32Application.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records what the application asks of it, in order.
class cRecordingListener : public cApplicationListener {
public:
    bool IsReady() override { return ready; }
    bool Update(float seconds) override {
        frameTimes.push_back(seconds);
        calls.push_back("Update");
        return ++updates != quitAtUpdate;
    }
    void Idle() override { calls.push_back("Idle"); }
    bool Render() override {
        calls.push_back("Render");
        return true;
    }
    void Save() override { calls.push_back("Save"); }

    bool ready = true;
    int updates = 0;
    int quitAtUpdate = -1;
    std::vector<float> frameTimes;
    std::vector<std::string> calls;
};

// The application with a fake clock and a listener attached as Run would
// attach it, without entering the loop.
class cClockApp : public cWin32Application {
public:
    explicit cClockApp(cApplicationListener* listener) {
        SetTimeSource([this] { return now; });
        m_listener = listener;
        m_running = true;
        m_active = true;
    }
    double now = 0.0;
};

// One frame per time; the frame times handed to the listener.
std::vector<float> RunFrames(const std::vector<double>& times) {
    cRecordingListener listener;
    cClockApp app(&listener);
    for (double t : times) {
        app.now = t;
        app.Tick(0.0);
    }
    return listener.frameTimes;
}

}  // namespace

TEST(ApplicationClock, FrameTimesFollowTheCapAndTheClockDirection) {
    struct Case {
        const char* name;
        std::vector<double> times;
        std::vector<float> expected;
    };
    const Case kCases[] = {
        {"first frame restarts the clock", {7.0}, {0.0f}},
        {"normal frame", {7.0, 7.016}, {0.0f, float(7.016 - 7.0)}},
        // A tenth is capped too, so its narrowing remainder is not carried.
        {"exactly a tenth is the cap", {7.0, 7.1, 7.11}, {0.0f, 0.1f, float(7.11 - 7.1)}},
        // What lies beyond the cap is dropped with the carry of earlier
        // frames: the next frame measures from the long frame's end alone.
        {"long frame drops its rest",
         {7.0, 7.016, 7.3, 7.31},
         {0.0f, float(7.016 - 7.0), 0.1f, float(7.31 - 7.3)}},
        // The clock going back passes 0 and keeps the old time, so the next
        // frame measures from 7.0 and not from 6.0.
        {"clock going back keeps the old time", {7.0, 6.0, 7.02}, {0.0f, 0.0f, float(7.02 - 7.0)}},
    };
    for (const auto& c : kCases) {
        std::vector<float> got = RunFrames(c.times);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.name << ", frame " << i;
    }
}

TEST(ApplicationClock, TheNarrowingRemainderIsCarriedIntoTheNextFrame) {
    cRecordingListener listener;
    cClockApp app(&listener);
    const double start = 1000.0;
    const double step = 1.0 / 60.0;  // not a float: every frame loses a little
    app.now = start;
    app.Tick(0.0);
    for (int k = 1; k <= 600; ++k) {
        app.now = start + k * step;
        app.Tick(0.0);
    }
    // Frame 2 gets what frame 1 lost.
    double raw1 = (start + step) - start;
    double carry1 = raw1 - double(float(raw1));
    EXPECT_EQ(listener.frameTimes[2], float((start + 2 * step) - (start + step) + carry1));
    // Without the carry, 600 frames would be off by about 5e-7 s.
    double sum = 0.0;
    for (float dt : listener.frameTimes)
        sum += dt;
    EXPECT_NEAR(sum, 600 * step, 1e-8);
    EXPECT_NEAR(app.GetTotalTime(), 600 * step, 1e-8);
}

TEST(ApplicationClock, ResetTimerAndActivationRestartTheClock) {
    cRecordingListener listener;
    cClockApp app(&listener);
    app.now = 1.0;
    app.Tick(0.0);
    app.now = 1.05;
    app.ResetTimer();
    app.Tick(0.0);
    EXPECT_EQ(listener.frameTimes.back(), 0.0f);

    app.SetActive(false);
    app.SetActive(true);
    app.now = 1.08;
    app.Tick(0.0);
    EXPECT_EQ(listener.frameTimes.back(), 0.0f);
    // A nonzero time is taken as it is, not read from the source.
    app.Tick(1.09);
    EXPECT_FLOAT_EQ(listener.frameTimes.back(), float(1.09 - 1.08));
}

TEST(ApplicationFrame, UpdateThenRenderAndAFalseUpdateStillRenders) {
    cRecordingListener listener;
    listener.quitAtUpdate = 2;
    cClockApp app(&listener);
    app.AddListener(cAppHandler(&listener, 1, [](int) {}));
    app.Tick(0.5);
    EXPECT_FALSE(app.IsQuitting());
    app.Tick(0.6);
    EXPECT_TRUE(app.IsQuitting());
    EXPECT_EQ(app.GetListenerCount(), 0u);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"Update", "Render", "Update", "Render"}));
}

TEST(ApplicationFrame, IdleRendersOnlyWhenReady) {
    struct Case {
        bool ready;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {true, {"Idle", "Render"}},
        {false, {"Idle"}},
    };
    for (const auto& c : kCases) {
        cRecordingListener listener;
        listener.ready = c.ready;
        cClockApp app(&listener);
        app.Idle();
        EXPECT_EQ(listener.calls, c.expected) << c.ready;
        EXPECT_FALSE(app.IsQuitting());
    }
}

TEST(ApplicationFrame, WithoutAListenerAFrameQuits) {
    cClockApp tick(nullptr);
    tick.Tick(1.0);
    EXPECT_TRUE(tick.IsQuitting());
    cClockApp idle(nullptr);
    idle.Idle();
    EXPECT_TRUE(idle.IsQuitting());
}

TEST(ApplicationActivation, HandlersAreListedOnceAndRemovedByEquality) {
    cRecordingListener listener;
    cClockApp app(&listener);
    std::vector<int> told;
    int a = 0, b = 0;
    app.AddListener(cAppHandler(&a, 1, [&](int v) { told.push_back(10 + v); }));
    app.AddListener(
        cAppHandler(&a, 1, [&](int v) { told.push_back(90 + v); }));  // same target, same operation
    app.AddListener(cAppHandler(&a, 2, [&](int v) { told.push_back(20 + v); }));
    app.AddListener(cAppHandler(&b, 1, [&](int v) { told.push_back(30 + v); }));
    EXPECT_EQ(app.GetListenerCount(), 3u);
    app.RemoveListener(cAppHandler(&b, 2, nullptr));  // not listed: nothing
    app.RemoveListener(cAppHandler(&a, 2, [](int) {}));
    EXPECT_EQ(app.GetListenerCount(), 2u);
    app.NotifyActivation(false);
    EXPECT_EQ(told, (std::vector<int>{10, 30}));
}

TEST(ApplicationActivation, SetActiveWithTheCurrentValueDoesNothing) {
    cLogCapture log;
    cRecordingListener listener;
    cClockApp app(&listener);
    int told = 0;
    app.AddListener(cAppHandler(&told, 1, [&](int) { ++told; }));
    app.now = 1.0;
    app.Tick(0.0);
    app.SetActive(true);  // already active
    app.now = 1.05;
    app.Tick(0.0);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(log.Contains("activated"));
    EXPECT_FLOAT_EQ(listener.frameTimes.back(), 0.05f);  // no clock restart

    app.SetActive(false);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(log.Contains("App deactivated"));
    app.SetActive(true);
    EXPECT_TRUE(log.Contains("App activated"));
}

TEST(ApplicationActivation, QuitInsideAHandlerStopsTheRestAndKeepsTheClock) {
    cRecordingListener listener;
    cClockApp app(&listener);
    std::vector<int> told;
    app.AddListener(cAppHandler(&told, 1, [&](int) {
        told.push_back(1);
        app.Quit();
    }));
    app.AddListener(cAppHandler(&told, 2, [&](int) { told.push_back(2); }));
    app.now = 1.0;
    app.Tick(0.0);
    app.SetActive(false);
    EXPECT_EQ(told, (std::vector<int>{1}));
    EXPECT_TRUE(app.IsQuitting());
    // The clock was not restarted: the next frame measures from 1.0.
    app.now = 1.03;
    app.Tick(0.0);
    EXPECT_FLOAT_EQ(listener.frameTimes.back(), 0.03f);
}

TEST(ApplicationOrientation, TheHandlerHearsEveryChange) {
    cClockApp app(nullptr);
    std::vector<int> heard;
    app.SetOrientationListener(cAppHandler(&heard, 1, [&](int v) { heard.push_back(v); }));
    app.SetOrientation(kOrientationPortraitBottom);
    app.SetOrientation(kOrientationLandscapeLeft);
    EXPECT_EQ(heard, (std::vector<int>{4, 1}));
    EXPECT_EQ(app.GetOrientation(), kOrientationLandscapeLeft);
    EXPECT_STREQ(GetOrientationName(4), "ORIENTATION_PORTRAIT_BOTTOM");
    EXPECT_STREQ(GetOrientationName(3), "ORIENTATION_DISABLED");
    app.QuitWithReason(kQuitReasonOrientation);
    EXPECT_EQ(app.GetQuitReason(), 1);
}
