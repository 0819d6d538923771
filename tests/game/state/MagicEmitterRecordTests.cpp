// A location record keeps its magic emitters' effects: saved mid-flight,
// through the record's bytes, and restored into a rebuilt scene, the effect
// goes on with the same particles.

#include "game/state/EmitterStateHooks.h"
#include "game/state/LocationRecord.h"
#include "game/state/MagicEmitterStateHooks.h"

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "engine/particles/MagicEmitter.h"
#include "platform/particles/EffectFormat.h"

#include <gtest/gtest.h>

namespace {

// Provides a registered "embers" effect and the real magic emitter hooks. Both are reachable from
// outside the fixture, so TearDown takes them away again before the next test.
class MagicEmitterRecord : public ::testing::Test {
protected:
    void SetUp() override {
        sEffectEmitter e;
        e.name = "embers";
        e.rate = 60.0f;
        e.lifeMs = 1500.0f;
        sEffectFile file;
        file.emitters = {e};
        // The effect is encoded in memory and handed over as a stream, so the resource reads it in
        // its file format without a file on disk.
        const std::vector<uint8_t> bytes = WriteEffectFile(file);
        auto stream = std::make_shared<cMemoryStream>();
        stream->Write(bytes.data(), uint32_t(bytes.size()));
        m_resource = std::make_unique<cMagicEmitterResource>("embers", cResourceSource(stream, ""));
        m_resource->Register();
        m_resource->AddRef();
        InstallMagicEmitterStateHooks();
    }
    void TearDown() override {
        SetEmitterStateHooks(nullptr);
        m_resource->Unregister();
        m_resource.reset();
        SingletoneBase::DestroyAll();
    }
    // A scene with one effect under "hearth".
    static std::unique_ptr<cGameObject> Scene(cMagicEmitter*& fx) {
        // Builds the same names each time, which gives the emitter the path "hearth.fire" in both
        // scenes and lets the stored state find it. No Play is called here; the test does that for
        // the live scene alone.
        auto root = std::make_unique<cGameObject>("scene", nullptr);
        auto* hearth = new cGameObject("hearth", root.get());
        fx = new cMagicEmitter("fire", hearth);
        fx->GetProperties().SetByName("emitter", "embers");
        return root;
    }
    // A step of 1/64 s is exact in binary, so the times add up without rounding drift.
    static void Run(cMagicEmitterVisual& visual, int frames) {
        for (int i = 0; i < frames; ++i)
            visual.Update(1.0f / 64.0f);
    }
    // Comparing the saved bytes checks everything SaveState keeps, without naming single particle
    // fields.
    static std::vector<uint8_t> State(cMagicEmitterVisual& visual) {
        cMemoryStream out;
        visual.SaveState(out);
        return {out.GetData(), out.GetData() + out.GetSize()};
    }

    std::unique_ptr<cMagicEmitterResource> m_resource;
};

TEST_F(MagicEmitterRecord, EffectResumesMidFlightAfterSaveAndLoad) {
    cMagicEmitter* live = nullptr;
    auto liveScene = Scene(live);
    live->GetMagicVisual().Play("embers");
    // 40 frames are 0.625 s, and the 20 more below make 0.9375 s, still short of the 1500 ms life
    // given to the particles.
    Run(live->GetMagicVisual(), 40);
    LocationFormProfile record;
    record.Attach(nullptr, liveScene.get());
    record.ClearState();
    ASSERT_EQ(record.m_emitterStates.size(), 1u);
    EXPECT_EQ(record.m_emitterStates[0].m_path, "hearth.fire");

    cMemoryStream bytes;
    ASSERT_TRUE(record.Write(bytes));
    cBinaryReader in(bytes.GetData(), bytes.GetSize(), "record");
    LocationFormProfile loaded;
    ASSERT_TRUE(loaded.Read(in));

    cMagicEmitter* fresh = nullptr;
    auto freshScene = Scene(fresh);
    loaded.Attach(nullptr, freshScene.get());
    loaded.Restore(freshScene.get());
    EXPECT_TRUE(fresh->GetMagicVisual().IsPlaying());
    EXPECT_EQ(State(fresh->GetMagicVisual()), State(live->GetMagicVisual()));
    // Equal bytes right after Restore could still hide something SaveState leaves out. Running
    // both on by 20 frames would make such a gap show as a difference. The live effect finishes
    // its frames before the fresh one starts, so random numbers drawn from a sequence shared by
    // the two would also set them apart.
    Run(live->GetMagicVisual(), 20);
    Run(fresh->GetMagicVisual(), 20);
    EXPECT_EQ(State(fresh->GetMagicVisual()), State(live->GetMagicVisual()));
}

}  // namespace
