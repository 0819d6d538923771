// The two resource types over their bytes: a good file gives instances, a
// refused one leaves an emitter resource without data and a particle
// resource with the definition it had.

#include "core/MemoryStream.h"
#include "engine/particles/ParticleResources.h"
#include "tests/engine/particles/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(ParticleResourcesTest, AnEmitterResourceMakesInstancesOnlyFromGoodData) {
    cEmitterData data;
    data.m_groups.push_back(MakeGroupDef(List(MakeModifier(0, kAttrSpawnRate, {0, 10, 1, 10})), {}));
    data.m_animationName = "working";
    data.m_loop = true;
    cMemoryStream out;
    ASSERT_TRUE(WriteEmitterData(out, data));
    auto bytes = StreamBytes(out);

    // The bytes are handed to LoadBytes directly, so the default source is enough.
    cEmitterResource resource("fountain", cResourceSource());
    ASSERT_TRUE(resource.LoadBytes(bytes));
    EXPECT_TRUE(resource.IsLooped());
    EXPECT_EQ(resource.GetAnimationName(), "working");
    auto emitter = resource.CreateEmitter();
    ASSERT_TRUE(emitter);
    // The cycle comes from the spawn rate's last key, at time 1.
    EXPECT_FLOAT_EQ(emitter->GetCycle(), 1.0f);
    // A looped effect still waits to be started: m_loop does not make a new instance play.
    EXPECT_FALSE(emitter->IsPlaying());

    // Bytes 0 to 3 are the group count, so byte 4 is the first one behind it.
    bytes[4] = 99;  // the first list's count now lies
    cLogCapture log;
    EXPECT_FALSE(resource.LoadBytes(bytes));
    EXPECT_EQ(log.ErrorCount(), 1);
    // The good data from the first load is gone as well, and with it the loop flag that was true
    // above. Whoever calls CreateEmitter has to expect null.
    EXPECT_FALSE(resource.CreateEmitter());
    EXPECT_FALSE(resource.IsLooped());
}

TEST(ParticleResourcesTest, ARefusedPsysFileKeepsTheDefinition) {
    cParticleSystemDef def;
    def.m_burstCount = 7;
    def.m_sequences = {{"play", 1.0f, false}};
    cMemoryStream out;
    ASSERT_TRUE(WritePsysData(out, def));
    auto bytes = StreamBytes(out);

    cParticleSystemResource resource("sparks", cResourceSource());
    EXPECT_FALSE(resource.CreateSystem()) << "nothing loaded yet";
    ASSERT_TRUE(resource.LoadBytes(bytes));
    // One byte short is enough for a refusal. The count of 7 and the sequence from the first load
    // must survive it.
    bytes.resize(bytes.size() - 1);
    cLogCapture log;
    EXPECT_FALSE(resource.LoadBytes(bytes));
    EXPECT_EQ(resource.GetDefinition().m_burstCount, 7u);
    auto system = resource.CreateSystem();
    ASSERT_TRUE(system);
    system->Play("play");
    EXPECT_TRUE(system->IsPlaying());
    // The length is that of the sequence being played, which also shows that the kept definition
    // is still usable.
    EXPECT_FLOAT_EQ(system->GetLength(), 1.0f);
}

}  // namespace
