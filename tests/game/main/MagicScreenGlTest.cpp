// The magic screen ("-form magic -play appear") built from the packed demo
// content on a real GL context (SDL's offscreen driver): its harness starts
// the glow at once, the burst after its delay and the fountain at 0.5 s,
// interrupts the fountain at 4 s (its sparks die out) and starts the round
// over every 6 s; the effects' particles reach the screen's pixels. The
// game's time is stepped with a fixed frame time.

#include "engine/particles/MagicEmitter.h"
#include "game/screens/EffectHarness.h"
#include "tests/game/main/FormScreenGlTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MagicScreenGlTest : public cFormScreenGlTest {
protected:
    MagicScreenGlTest() : cFormScreenGlTest("magic", "appear") {}

    const cMagicEmitterInstance& Instance(const char* name) {
        return static_cast<cMagicEmitter*>(Find(name))->GetMagicVisual().GetInstance();
    }
    bool Shows(const char* name) { return Find(name)->GetVisual()->IsPlaying(); }

    // Lit pixels around an effect placed at screen pixels (x, y), y up.
    static int LitAround(int x, int y) {
        const int top = kScreenHeight - y - 160;
        return LitPixels(x - 160, top, x + 160, top + 320);
    }
};

}  // namespace

TEST_F(MagicScreenGlTest, TheHarnessReadsItsProgramAndTheEmittersTheirEffects) {
    ASSERT_NE(Find("driver"), nullptr);
    EXPECT_STREQ(Find("driver")->GetTypeName(), "effect_harness");
    const sEffectProgram& program = static_cast<cEffectHarness*>(Find("driver"))->GetProgram();
    EXPECT_EQ(program.steps.size(), 4u);
    EXPECT_EQ(program.period, 6.0f);
    for (const char* name : {"glow", "burst", "fountain"}) {
        ASSERT_NE(Find(name), nullptr) << name;
        EXPECT_STREQ(Find(name)->GetTypeName(), "magic_emitter") << name;
        EXPECT_NE(Instance(name).GetHandle(), 0u) << name << " found no effect";
        EXPECT_EQ(static_cast<cMagicEmitter*>(Find(name))->GetMagicVisual().GetTextureCount(), 1u) << name;
    }
}

TEST_F(MagicScreenGlTest, ARoundStartsDelaysAndInterruptsTheEffects) {
    Step(0.25f);
    EXPECT_TRUE(Instance("glow").IsRunning());
    EXPECT_TRUE(Instance("burst").IsActive());
    EXPECT_FALSE(Instance("burst").IsRunning()) << "it waits for its delay";
    EXPECT_FALSE(Instance("fountain").IsActive());

    Step(1.5f);  // 1.75 s
    EXPECT_TRUE(Instance("burst").IsRunning());
    EXPECT_TRUE(Instance("fountain").IsRunning());

    Step(2.5f);  // 4.25 s: the fountain was interrupted at 4 s, its sparks still fly
    EXPECT_TRUE(Shows("fountain"));
    Step(1.5f);  // 5.75 s: they have died out, as has the burst
    EXPECT_FALSE(Shows("fountain"));
    EXPECT_FALSE(Shows("burst"));
    EXPECT_TRUE(Shows("glow")) << "it loops";

    Step(0.5f);  // 6.25 s: the next round
    EXPECT_TRUE(Instance("burst").IsActive());
    EXPECT_FALSE(Instance("burst").IsRunning());
}

TEST_F(MagicScreenGlTest, TheEffectsReachThePixels) {
    StepAndDraw(2.0f);
    ASSERT_TRUE(Draw());
    struct sCase {
        const char* name;
        int x, y;
    };
    const sCase kCases[] = {{"glow", 200, 400}, {"burst", 512, 420}, {"fountain", 824, 260}};
    for (const sCase& c : kCases)
        EXPECT_GT(LitAround(c.x, c.y), 100) << c.name;
    EndDraw();
}
