// The psystem visual over a registered "particle" resource: it makes its
// system by name, skips its first update and answers the visual's queries
// from the system; an unknown name leaves it without one.

#include "engine/core/MemoryStream.h"
#include "engine/core/Singleton.h"
#include "engine/particles/ParticleResources.h"
#include "engine/scene/GamePsystem.h"
#include "tests/engine/particles/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class PsystemVisualTest : public ::testing::Test {
protected:
    void SetUp() override {
        cParticleSystemDef def;
        def.m_burstCount = 3;
        def.m_life = 1.0f;
        def.m_windowLength = 5.0f;
        def.m_sequences = {{"play", 2.0f, false}};
        cMemoryStream out;
        ASSERT_TRUE(WritePsysData(out, def));
        ASSERT_TRUE(m_resource.LoadBytes(Bytes(out)));
        m_resource.Register();
    }
    void TearDown() override {
        m_resource.Unregister();
        SingletoneBase::DestroyAll();
    }

    cParticleSystemResource m_resource{"sparks", cResourceSource()};
};

TEST_F(PsystemVisualTest, PlaysItsSequenceAndSkipsItsFirstUpdate) {
    {
        cGamePsystem owner("burst", nullptr);
        cPsystemVisual& visual = owner.GetPsystemVisual();
        owner.GetProperties().SetByName("particles", "sparks");
        ASSERT_NE(visual.GetParticleSystem(), nullptr);
        visual.Play("other");
        EXPECT_FALSE(visual.IsPlaying());
        visual.Play("play");
        EXPECT_TRUE(visual.IsPlayingNamed("play"));
        EXPECT_FLOAT_EQ(visual.GetLength(), 2.0f);
        visual.Update(0.5f);
        EXPECT_FLOAT_EQ(visual.GetTime(), 2.0f) << "the first update is skipped";
        visual.Update(0.5f);
        EXPECT_FLOAT_EQ(visual.GetTime(), 1.5f);
        visual.SetSpeed("play", 4.0f);
        EXPECT_FLOAT_EQ(visual.GetLength(), 4.0f);
    }
    cLogCapture log;
    cPsystemVisual unknown;
    unknown.SetModel("no_such_particles");
    EXPECT_EQ(unknown.GetParticleSystem(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
    unknown.Play("play");
    unknown.Update(0.1f);
    EXPECT_FALSE(unknown.IsPlaying());
}

}  // namespace
