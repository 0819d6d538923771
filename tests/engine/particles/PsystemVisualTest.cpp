// The psystem visual over a registered "particle" resource: it makes its
// system by name, skips its first update and answers the visual's queries
// from the system; an unknown name leaves it without one.

#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "engine/particles/ParticleResources.h"
#include "engine/model/ModelRef.h"
#include "engine/particles/PsysSystem.h"
#include "engine/scene/GamePsystem.h"
#include "tests/engine/particles/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The "sparks" resource is made in memory: the definition is written to a stream and loaded back
// from its bytes, so the tests need no particle file. It is registered before the test body runs
// because the visuals find it by name.
class PsystemVisualTest : public ::testing::Test {
protected:
    void SetUp() override {
        cParticleSystemDef def;
        def.m_burstCount = 3;
        def.m_life = 1.0f;
        def.m_windowLength = 5.0f;
        // The 2.0 is the length of "play", which GetLength and GetTime give back in the first
        // test.
        def.m_sequences = {{"play", 2.0f, false}};
        cMemoryStream out;
        ASSERT_TRUE(WritePsysData(out, def));
        ASSERT_TRUE(m_resource.LoadBytes(StreamBytes(out)));
        m_resource.Register();
    }
    void TearDown() override {
        // The resource is a member and outlives TearDown, so it is unregistered first, while the
        // singletons still exist.
        m_resource.Unregister();
        SingletoneBase::DestroyAll();
    }

    cParticleSystemResource m_resource{"sparks", cResourceSource()};
};

TEST_F(PsystemVisualTest, PlaysItsSequenceAndSkipsItsFirstUpdate) {
    {
        // The owner has a block of its own, so it is gone before the log capture below starts
        // counting errors.
        cGamePsystem owner("burst", nullptr);
        cPsystemVisual& visual = owner.GetPsystemVisual();
        owner.GetProperties().SetByName("particles", "sparks");
        ASSERT_NE(visual.GetParticleSystem(), nullptr);
        visual.Play("other");
        EXPECT_FALSE(visual.IsPlaying());
        visual.Play("play");
        EXPECT_TRUE(visual.IsPlayingNamed("play"));
        EXPECT_FLOAT_EQ(visual.GetLength(), 2.0f);
        // The time runs down from the length: it stays at 2.0 after this update, and the next one
        // takes 0.5 off and leaves 1.5.
        visual.Update(0.5f);
        EXPECT_FLOAT_EQ(visual.GetTime(), 2.0f) << "the first update is skipped";
        visual.Update(0.5f);
        EXPECT_FLOAT_EQ(visual.GetTime(), 1.5f);
        // The value given here comes back as the length itself: 4.0, neither a multiple nor a
        // fraction of the old 2.0.
        visual.SetSpeed("play", 4.0f);
        EXPECT_FLOAT_EQ(visual.GetLength(), 4.0f);
    }
    cLogCapture log;
    cPsystemVisual unknown;
    unknown.SetModel("no_such_particles");
    EXPECT_EQ(unknown.GetParticleSystem(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
    // Without a system both calls must do nothing and leave the visual not playing.
    unknown.Play("play");
    unknown.Update(0.1f);
    EXPECT_FALSE(unknown.IsPlaying());
}

// A square from -10 to 10 that every ray meets half-way.
class cHalfWayShape : public cCustomHitShape {
public:
    cBox GetBoundingBox() override {
        return cBox(cVector3(-10.0f, -10.0f, 0.0f), cVector3(10.0f, 10.0f, 0.0f));
    }
    bool HitTest(const sRay&) override { return true; }
    bool RayTest(const sRay& ray, cVector3& hitPoint) override {
        hitPoint = ray.PointAt(0.5f);
        return true;
    }
};

TEST_F(PsystemVisualTest, WithModeParentTheBurstScattersOverTheParentsModel) {
    // The half-way hits lie 7.07 from the centre (half the square's
    // diagonal, halved again): the spawn points fall within that distance.
    cHalfWayShape shape;
    for (const bool parentMode : {false, true}) {
        SCOPED_TRACE(parentMode ? "mode parent" : "own place");
        cGameObject parent("rock", nullptr);
        // The parent gets a pointer to the shape, so the shape is declared outside the loop and
        // outlives each parent.
        parent.GetTransform().GetCollisionRef().SetHitShape(&shape);
        auto* owner = new cGamePsystem("burst", &parent);
        owner->GetProperties().SetByName("particles", "sparks");
        owner->GetProperties().SetByName("mode", parentMode ? "parent" : "world");
        cPsystemVisual& visual = owner->GetPsystemVisual();
        visual.Play("play");
        // This update is the skipped one, so it can be of zero length; the next one emits the
        // burst, and its 0.01 is far below the life of 1.0, so the particles are still there to be
        // measured.
        visual.Update(0.0f);
        visual.Update(0.01f);
        const auto* system = dynamic_cast<const cPsysSystem*>(visual.GetParticleSystem());
        ASSERT_NE(system, nullptr);
        ASSERT_FALSE(system->GetParticles().empty());
        float farthest = 0.0f;
        for (const cPsysParticle& particle : system->GetParticles())
            farthest = std::max(farthest, particle.m_spawnMatrix.GetTranslation().Length());
        // Over the parent at least one particle must leave the centre, and 7.1 leaves a little
        // room for rounding above 7.07. In its own place the whole burst stays within 0.1.
        if (parentMode) {
            EXPECT_GT(farthest, 0.0f);
            EXPECT_LE(farthest, 7.1f);
        } else {
            EXPECT_LT(farthest, 0.1f);
        }
    }
}

}  // namespace
