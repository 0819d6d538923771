// The "emitter" object as the loader builds it from a scene: its attributes
// reach the emitter visual, and "sim_over_parent" decides in whose space the
// particles live. Without emitter resources it draws nothing.

#include "engine/graphics/Graphics.h"
#include "engine/scene/EmitterObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/ParticleEmitter.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/scene/SceneTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What the stand-in emitter was last told.
struct sEmitterSeen {
    // As passed to SetPosition, in whatever space the particles live in: world space, or that of
    // the ancestor picked by "sim_over_parent".
    cVector3 position;
    // The device's world matrix at the moment Draw runs. The emitter is never handed its space
    // directly, so this is how a test learns which one the visual chose.
    cMatrix drawnWith;
    int draws = 0;
    std::string shader;
};

// Writes into a record owned by the fixture, so a test can read the results without holding the
// emitter. The record has to outlive the emitter, since it is kept by reference.
class cStandInEmitter : public cParticleEmitter {
public:
    explicit cStandInEmitter(sEmitterSeen& seen) : m_seen(seen) {}
    void SetPosition(const cVector3& position) override { m_seen.position = position; }
    void Update(float, const cColor&) override {}
    void Draw() override {
        ++m_seen.draws;
        m_seen.drawnWith = GetGraphics()->GetWorldMatrix();
    }
    bool IsPlaying() const override { return m_playing; }
    void SetPlaying(bool playing) override { m_playing = playing; }
    bool IsLooped() const override { return false; }
    void SetLoop(bool) override {}
    float GetElapsed() const override { return 0.0f; }
    void ResetElapsed() override {}
    float GetSpeed() const override { return 1.0f; }
    void SetSpeed(float) override {}
    float GetCycle() const override { return 1.0f; }
    void SetShader(const std::string& name) override { m_seen.shader = name; }

private:
    sEmitterSeen& m_seen;
    // Starts stopped, so a test that expects a draw has to call Play first.
    bool m_playing = false;
};

class cStandInEmitterResource : public cParticleEmitterResource {
public:
    // Registers itself under its name, which is how the "emitter" attribute finds it. A test must
    // therefore create it before building the scene.
    cStandInEmitterResource(const std::string& name, sEmitterSeen& seen)
        : cParticleEmitterResource(name, cResourceSource()), m_seen(seen) {
        Register();
    }
    ~cStandInEmitterResource() override { Unregister(); }
    bool Load() override { return true; }
    bool Unload() override { return true; }
    std::unique_ptr<cParticleEmitter> CreateEmitter() override {
        return std::make_unique<cStandInEmitter>(m_seen);
    }
    bool IsLooped() const override { return false; }

private:
    sEmitterSeen& m_seen;
};

class EmitterObjectTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        manager = GetObjectManager();
    }
    // The object manager goes first, while the recording device is still up, and the base fixture
    // shuts down after it. The manager pointer dangles from here on.
    void TearDown() override {
        delete cObjectManager::Instance();
        cRecordingDeviceTest::TearDown();
    }

    // "cart" at x 100 holds "arm" at y 10, which holds the emitter at z 1,
    // built from the emitter element given.
    cEmitterObject* Build(const std::string& emitterElement) {
        // A "local" value lists the nine numbers of the 3x3 part, then the translation: "... 100 0
        // 0" is x 100. The emitter's own z 1 has to come from the element passed in.
        model = CompileText(
            "<s><object name=\"cart\" local=\"1 0 0 0 1 0 0 0 1 100 0 0\">"
            "<object name=\"arm\" local=\"1 0 0 0 1 0 0 0 1 0 10 0\">" +
                emitterElement + "</object></object></s>",
            "s");
        manager->CreateObjectFromNode(model->GetRootNode(), manager->GetRoot());
        // The path starts at the model's root element and ends in "e", so the element passed in
        // must carry name="e".
        cGameObject* found = manager->GetRoot()->GetNode().FindByPath("s/cart/arm/e");
        // An ASSERT would not compile in a function that returns a value. On failure the null
        // pointer goes back to the caller, whose own ASSERT_NE ends the test.
        EXPECT_NE(found, nullptr);
        if (found) {
            EXPECT_STREQ(found->GetTypeName(), "emitter");
        }
        return dynamic_cast<cEmitterObject*>(found);
    }

    cObjectManager* manager = nullptr;
    std::unique_ptr<cSceneModel> model;
    // Being a fixture member, it is still alive when TearDown deletes the manager and its objects.
    sEmitterSeen seen;
};

}  // namespace

TEST_F(EmitterObjectTest, WithoutAnEmitterResourceNothingIsDrawn) {
    cEmitterObject* object = Build("<emitter name=\"e\" emitter=\"sparks\"/>");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetEmitterVisual().GetParticleEmitter(), nullptr);
    object->GetEmitterVisual().Play("sparks");
    // Taken before the update and the render, so that a draw call from either would show up as a
    // difference.
    const uint32_t drawCalls = GetGraphics()->GetDrawCallCount();
    manager->Update(0.1f);
    object->Render();
    EXPECT_EQ(GetGraphics()->GetDrawCallCount(), drawCalls);
}

TEST_F(EmitterObjectTest, TheAttributesReachTheHostedEmitter) {
    cStandInEmitterResource sparks("sparks", seen);
    // The shader comes first in the data: it is kept for the emitter made later.
    cEmitterObject* object = Build("<emitter name=\"e\" shader=\"glow\" emitter=\"sparks\"/>");
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetEmitterVisual().GetParticleEmitter(), nullptr);
    EXPECT_EQ(seen.shader, "glow");
    EXPECT_EQ(object->GetEmitterVisual().GetCurrentName(), "sparks");
    // A property set at run time has the same name as the scene attribute, and here it reaches the
    // emitter that already exists.
    object->GetProperties().SetByName("shader", "smoke");
    EXPECT_EQ(seen.shader, "smoke");
    // No resource is registered under this name, so the visual gives up the emitter it had.
    object->GetProperties().SetByName("emitter", "none");
    EXPECT_EQ(object->GetEmitterVisual().GetParticleEmitter(), nullptr);
}

TEST_F(EmitterObjectTest, SimOverParentPutsTheParticlesInTheSpaceOfThatAncestor) {
    cStandInEmitterResource sparks("sparks", seen);
    struct sCase {
        // Pasted straight after the closing quote of "local", hence the leading space.
        const char* attribute;
        cVector3 position;  // of the emission point, in the particles' space
        cMatrix drawnWith;  // the particles' space
    };
    // The emitter stands at (100, 10, 1) in the world. One level up is "arm" at (100, 10, 0),
    // which leaves (0, 0, 1). Two levels up is "cart" at (100, 0, 0), which leaves (0, 10, 1).
    // Nine levels is more than the tree has, so the result is the same as without the attribute:
    // world space and an identity matrix.
    const sCase kCases[] = {
        {"", cVector3(100.0f, 10.0f, 1.0f), cMatrix::Identity()},
        {" sim_over_parent=\"1\"", cVector3(0.0f, 0.0f, 1.0f), Translation(100.0f, 10.0f, 0.0f)},
        {" sim_over_parent=\"2\"", cVector3(0.0f, 10.0f, 1.0f), Translation(100.0f, 0.0f, 0.0f)},
        {" sim_over_parent=\"9\"", cVector3(100.0f, 10.0f, 1.0f), cMatrix::Identity()},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.attribute);
        // Clears the draw count, which would otherwise add up over the cases and break the check
        // for exactly one draw.
        seen = {};
        cEmitterObject* object = Build(std::string("<emitter name=\"e\" emitter=\"sparks\" "
                                                   "local=\"1 0 0 0 1 0 0 0 1 0 0 1\"") +
                                       c.attribute + "/>");
        ASSERT_NE(object, nullptr);
        object->GetEmitterVisual().Play("sparks");
        // The first update only learns where the owner is.
        manager->Update(0.1f);
        // This is the update that hands the emitter its position.
        manager->Update(0.1f);
        object->Render();
        EXPECT_EQ(seen.position, c.position);
        EXPECT_EQ(seen.draws, 1);
        EXPECT_EQ(seen.drawnWith, c.drawnWith);
        // Removes this case's whole tree. Otherwise the next Build would add a second "s" under
        // the same root, and the path lookup could return the earlier emitter.
        delete manager->GetRoot()->GetNode().FindByPath("s");
    }
}
