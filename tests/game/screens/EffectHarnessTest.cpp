/*
 * Checks a timed script of effects: text is parsed into steps sorted by time, with an optional
 * round length, and a scene object plays them by name on its siblings as frame time passes. The
 * parser is tested directly, with refused texts leaving the output as it was. The harness gets the
 * same kind of text through its "program" property and is then driven with Update, and the tests
 * read the outcome from a recording visual or from the number of logged errors.
 */
#include "game/screens/EffectHarness.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/engine/scene/VisualObject.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EffectProgramTest, ReadsStepsInTimeOrderAndRefusesBadText) {
    sEffectProgram program;
    std::string error;
    // Four written parts give three steps: "every 6" sets the period and is no step, the empty
    // part after the last semicolon is ignored, and the 2 s step, written first, sorts to the end.
    ASSERT_TRUE(
        ParseEffectProgram(" 2 b interrupt ;0 a glow delay 1.5; 0 b burst;every 6 ; ", program, error))
        << error;
    ASSERT_EQ(program.steps.size(), 3u);
    EXPECT_EQ(program.period, 6.0f);
    EXPECT_EQ(program.steps[0].name, "glow");
    EXPECT_EQ(program.steps[0].delay, 1.5f);
    EXPECT_EQ(program.steps[1].name, "burst") << "equal times keep the written order";
    EXPECT_FALSE(program.steps[1].delay);
    EXPECT_EQ(program.steps[2].at, 2.0f);

    struct sCase {
        const char* text;
        const char* error;
    };
    const sCase kCases[] = {
        {"1 a", "step 1: expected TIME OBJECT NAME [delay SECONDS]"},
        {"x a glow", "step 1: expected TIME OBJECT NAME [delay SECONDS]"},
        {"-1 a glow", "step 1: expected TIME OBJECT NAME [delay SECONDS]"},
        {"0 a glow; 1 a glow delay", "step 2: expected TIME OBJECT NAME [delay SECONDS]"},
        {"0 a glow delay nan", "step 1: the delay is not a time"},
        {"0 a glow; every 0", "step 2: \"every\" takes one time above 0"},
        {"every", "step 1: \"every\" takes one time above 0"},
    };
    for (const sCase& c : kCases) {
        sEffectProgram kept;
        kept.period = 9.0f;
        EXPECT_FALSE(ParseEffectProgram(c.text, kept, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(kept.period, 9.0f) << "a refused program leaves the old one";
    }
    EXPECT_FALSE(ParseEffectProgram("5 a glow; every 5", program, error)) << "a step that never runs";
}

namespace {

// Records the names it is played with.
class cRecordingVisual : public cCycleVisual {
public:
    void Play(const std::string& name) override { plays.push_back(name); }
    std::vector<std::string> plays;
};

}  // namespace

TEST(EffectHarnessTest, StepsPlayOnSiblingsInRoundsAndSetTheirDelay) {
    cGameObject screen("screen", nullptr);
    auto* glow = new cVisualObject<cRecordingVisual>("glow", &screen);
    std::vector<std::string>& plays = glow->visual.plays;
    auto* harness = new cEffectHarness("driver", &screen);
    harness->GetProperties().SetByName("program", "0 glow glow delay 0.5; 1 glow interrupt; every 2");

    auto step = [&](float seconds) {
        plays.clear();
        // 0.25 is exact in binary, so the frames add up to 1 s and 2 s without drift; a step due
        // exactly at a frame's end plays in that frame.
        for (float t = 0.0f; t < seconds; t += 0.25f)
            harness->Update(0.25f);
        std::string joined;
        for (const std::string& play : plays)
            joined += (joined.empty() ? "" : " ") + play;
        return joined;
    };
    EXPECT_EQ(step(0.25f), "glow");
    EXPECT_EQ(glow->GetProperties().GetByName("delay").substr(0, 3), "0.5");
    EXPECT_EQ(step(0.75f), "interrupt");
    EXPECT_EQ(step(1.0f), "glow") << "the next round at 2 s";
    plays.clear();
    // The harness has run 2 s, so this frame spans 2 s to 7 s: interrupt at 3 s, nothing for the 4
    // s round, glow at 6 s, interrupt at 7 s.
    harness->Update(5.0f);
    // From 0 to 5 s: the rest of this round, then the round the frame ends
    // in up to its time (1 s); the round it covered entirely is not replayed.
    EXPECT_EQ(plays, (std::vector<std::string>{"interrupt", "glow", "interrupt"}));
}

TEST(EffectHarnessTest, AMissingObjectOrABadProgramIsLoggedAndSkipped) {
    cGameObject screen("screen", nullptr);
    auto* harness = new cEffectHarness("driver", &screen);
    cLogCapture log;
    harness->GetProperties().SetByName("program", "0 nowhere glow");
    harness->Update(0.1f);
    EXPECT_EQ(log.ErrorCount(), 1);
    harness->GetProperties().SetByName("program", "0 nowhere");
    EXPECT_EQ(log.ErrorCount(), 2);
    // Unlike ParseEffectProgram, which leaves its output alone on bad text, the harness drops its
    // earlier program, so the next frame has nothing to play or log.
    EXPECT_TRUE(harness->GetProgram().steps.empty());
    harness->Update(0.1f);
    EXPECT_EQ(log.ErrorCount(), 2);
}
