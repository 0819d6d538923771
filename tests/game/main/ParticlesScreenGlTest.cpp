// The particles screen ("-form particles -play play") built from the packed
// demo content on a real GL context (SDL's offscreen driver): the psystem
// and the two emitters find their particle files, their particles reach the
// screen's pixels, the fountain keeps looping and the firework stops by
// itself. The game's time is stepped with a fixed frame time.

#include "engine/graphics/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Visual.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/FormScreenGlTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class ParticlesScreenGlTest : public cFormScreenGlTest {
protected:
    ParticlesScreenGlTest() : cFormScreenGlTest("particles", "play") {}

    // Frames as the game runs them: emitters read the camera the last
    // frame drew with.
    void Step(float seconds) { StepAndDraw(seconds); }
    cParticleEmitter* Emitter(const char* name) { return Find(name)->GetVisual()->GetParticleEmitter(); }
};

}  // namespace

TEST_F(ParticlesScreenGlTest, EachObjectRunsItsParticleFile) {
    ASSERT_NE(Find("sparks"), nullptr);
    EXPECT_STREQ(Find("sparks")->GetTypeName(), "psystem");
    ASSERT_NE(Find("sparks")->GetVisual()->GetParticleSystem(), nullptr);
    EXPECT_TRUE(Find("sparks")->GetVisual()->GetParticleSystem()->IsPlaying()) << "\"play\" started it";
    for (const char* name : {"fountain", "firework"}) {
        ASSERT_NE(Find(name), nullptr) << name;
        EXPECT_STREQ(Find(name)->GetTypeName(), "emitter") << name;
        ASSERT_NE(Emitter(name), nullptr) << name;
    }
    EXPECT_TRUE(Emitter("fountain")->IsLooped());
    EXPECT_FALSE(Emitter("firework")->IsLooped());
}

TEST_F(ParticlesScreenGlTest, ParticlesReachThePixels) {
    Step(0.6f);
    cGraphics* graphics = GetGraphics();
    ASSERT_TRUE(graphics->BeginFrame());
    GetObjectManager()->Render();
    // Around each system (screen pixels y up: sparks at 230, 300, the
    // fountain at 512, 230, the firework at 800, 430).
    struct sCase {
        const char* name;
        int x, y;
    };
    const sCase kCases[] = {{"sparks", 230, 300}, {"fountain", 512, 230}, {"firework", 800, 430}};
    for (const sCase& c : kCases) {
        const int top = kScreenHeight - c.y - 150;
        EXPECT_GT(LitPixels(c.x - 150, top, c.x + 150, top + 220), 20) << c.name;
    }
    // Far from all three the screen stays dark.
    EXPECT_EQ(LitPixels(0, 0, 120, 120), 0);
    graphics->EndFrame();
}

TEST_F(ParticlesScreenGlTest, TheFountainLoopsAndTheFireworkStopsByItself) {
    Step(1.0f);
    ASSERT_TRUE(Emitter("firework")->IsPlaying());
    Step(5.0f);
    EXPECT_TRUE(Emitter("fountain")->IsPlaying());
    EXPECT_FALSE(Emitter("firework")->IsPlaying());
    EXPECT_TRUE(Find("sparks")->GetVisual()->GetParticleSystem()->IsPlaying()) << "its \"play\" loops";
}
