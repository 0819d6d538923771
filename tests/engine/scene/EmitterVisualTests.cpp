// The emitter visual over a stand-in emitter: which emitter it makes from
// which resource, the first update it skips, where it puts the emission
// point, when it draws, and its animation side (the emitter's own name
// only). Without emitter resources it stays empty.

#include "engine/graphics/Graphics.h"
#include "engine/scene/EmitterVisual.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ParticleEmitter.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/scene/VisualObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the stand-in emitters were asked, shared by all of them.
struct sEmitterLog {
    // The time step of each update that got through, in order. An empty list proves that the
    // visual held an update back.
    std::vector<float> updates;
    cVector3 position;
    cColor colour;
    int draws = 0;
    // The device's world matrix during the last Draw, which shows the space the visual set up for
    // the particles.
    cMatrix drawnWith;
    std::string shader;
};

// Keeps its own playing, loop, speed and elapsed state, as the visual's animation side reads those
// back, and reports the rest to the shared log.
class cStubEmitter : public cParticleEmitter {
public:
    cStubEmitter(sEmitterLog& log, float cycle) : m_log(log), m_cycle(cycle) {}
    void SetPosition(const cVector3& position) override { m_log.position = position; }
    void Update(float dt, const cColor& colour) override {
        m_log.updates.push_back(dt);
        m_log.colour = colour;
        // Adds the plain time step without scaling it by the speed, so the expected times in the
        // tests are simple sums.
        m_elapsed += dt;
    }
    void Draw() override {
        ++m_log.draws;
        m_log.drawnWith = GetGraphics()->GetWorldMatrix();
    }
    bool IsPlaying() const override { return m_playing; }
    void SetPlaying(bool playing) override { m_playing = playing; }
    bool IsLooped() const override { return m_loop; }
    void SetLoop(bool loop) override { m_loop = loop; }
    float GetElapsed() const override { return m_elapsed; }
    void ResetElapsed() override { m_elapsed = 0.0f; }
    float GetSpeed() const override { return m_speed; }
    void SetSpeed(float speed) override { m_speed = speed; }
    float GetCycle() const override { return m_cycle; }
    void SetShader(const std::string& name) override { m_log.shader = name; }

private:
    sEmitterLog& m_log;
    float m_cycle;
    // With speed 1 the length starts out equal to the cycle.
    float m_speed = 1.0f;
    float m_elapsed = 0.0f;
    bool m_playing = false;
    // Starts false whatever the resource says. A looped emitter therefore means that the visual
    // passed the resource's flag on.
    bool m_loop = false;
};

class cStubEmitterResource : public cParticleEmitterResource {
public:
    // Registers under its name, so it must exist before SetEmitter asks for that name. The tests
    // declare it ahead of the root object, so the root is destroyed first and the resource after
    // it.
    cStubEmitterResource(const std::string& name, sEmitterLog& log, float cycle, bool loop)
        : cParticleEmitterResource(name, cResourceSource()), m_log(log), m_cycle(cycle), m_loop(loop) {
        Register();
    }
    ~cStubEmitterResource() override { Unregister(); }
    bool Load() override { return true; }
    bool Unload() override { return true; }
    std::unique_ptr<cParticleEmitter> CreateEmitter() override {
        return std::make_unique<cStubEmitter>(m_log, m_cycle);
    }
    bool IsLooped() const override { return m_loop; }

private:
    sEmitterLog& m_log;
    float m_cycle;
    bool m_loop;
};

using EmitterObject = cVisualObject<cEmitterVisual>;

class EmitterVisualTest : public cRecordingDeviceTest {
protected:
    sEmitterLog log;
};

}  // namespace

TEST_F(EmitterVisualTest, WithoutEmitterResourcesTheVisualStaysEmpty) {
    cGameObject root("root", nullptr);
    auto* object = new EmitterObject("sparks", &root);
    cEmitterVisual& visual = object->visual;
    EXPECT_EQ(visual.GetShader(), "color");
    // The same name is tried again after another one, to show that a failed lookup leaves the
    // visual in a state where the next attempt fails just as quietly.
    for (const char* name : {"sparks", "", "sparks"}) {
        visual.SetEmitter(name);
        EXPECT_EQ(visual.GetParticleEmitter(), nullptr) << name;
    }
    const uint32_t drawCalls = GetGraphics()->GetDrawCallCount();
    visual.Update(0.1f);
    // The first update is skipped in any case. The second is the one that would reach an emitter,
    // so it covers the path with none.
    visual.Update(0.1f);
    visual.Play("sparks");
    visual.Render();
    EXPECT_EQ(GetGraphics()->GetDrawCallCount(), drawCalls);
    EXPECT_FALSE(visual.IsPlaying());
    EXPECT_EQ(visual.GetCurrentName(), "");
    EXPECT_EQ(visual.GetLength(), 0.0f);
}

TEST_F(EmitterVisualTest, AnUnknownNameDropsTheEmitterItHad) {
    cStubEmitterResource sparks("sparks", log, 2.0f, true);
    cGameObject root("root", nullptr);
    auto* object = new EmitterObject("e", &root);
    cEmitterVisual& visual = object->visual;
    // Set while there is no emitter yet. The visual has to keep the name and hand it over when
    // SetEmitter makes one.
    visual.SetShader("glow");
    visual.SetEmitter("sparks");
    ASSERT_NE(visual.GetParticleEmitter(), nullptr);
    EXPECT_TRUE(visual.IsLooped()) << "the resource's loop flag";
    EXPECT_EQ(log.shader, "glow");
    EXPECT_EQ(visual.GetCurrentName(), "sparks");
    // The visual holds one reference to the resource for as long as it uses the emitter made from
    // it.
    EXPECT_EQ(sparks.GetRefCount(), 1);

    visual.SetEmitter("smoke");
    EXPECT_EQ(visual.GetParticleEmitter(), nullptr);
    EXPECT_EQ(visual.GetCurrentName(), "");
    EXPECT_EQ(sparks.GetRefCount(), 0) << "the old resource was let go";
}

TEST_F(EmitterVisualTest, TheFirstUpdateIsSkippedThenTheEmitterFollowsItsOwner) {
    cStubEmitterResource sparks("sparks", log, 2.0f, false);
    cGameObject root("root", nullptr);
    auto* parent = new cGameObject("cart", &root);
    parent->GetTransform().SetLocalMatrix(Translation(100.0f, 0.0f, 0.0f));
    auto* object = new EmitterObject("e", parent);
    object->GetTransform().SetLocalMatrix(Translation(5.0f, 6.0f, 7.0f));
    object->GetTransform().SetColor(1.0f, 0.5f, 0.25f, 1.0f);
    // Works out the world matrices from the local ones set above. The visual places the emission
    // point from these, so this has to come before its updates.
    UpdateWorldAll(&root);
    cEmitterVisual& visual = object->visual;
    visual.SetEmitter("sparks");

    // The two steps differ, 0.5 and 0.25, so the log tells which of the calls got through.
    visual.Update(0.5f);
    EXPECT_TRUE(log.updates.empty()) << "the first update only clears the flag";
    visual.Update(0.25f);
    ASSERT_EQ(log.updates, std::vector<float>{0.25f});
    // The cart's x 100 plus the object's own x 5 gives 105; y and z come from the object alone.
    EXPECT_EQ(log.position, cVector3(105.0f, 6.0f, 7.0f)) << "world space";
    EXPECT_EQ(log.colour, cColor(1.0f, 0.5f, 0.25f, 1.0f));

    // Nothing is drawn while it does not play.
    visual.Render();
    EXPECT_EQ(log.draws, 0);
    visual.Play("sparks");
    visual.Render();
    EXPECT_EQ(log.draws, 1);
    // The emission point is already in world coordinates, so the particles are drawn without a
    // further transform.
    EXPECT_EQ(log.drawnWith, cMatrix::Identity());

    // Over its parent: the point in the parent's space, drawn with its matrix.
    visual.SetSimOverParent(true, 1);
    // A change of space reaches the emission point with the next update: 105 less the cart's 100
    // is 5. This update is not skipped, so SetSimOverParent does not bring the first-update rule
    // back.
    visual.Update(0.25f);
    EXPECT_EQ(log.position, cVector3(5.0f, 6.0f, 7.0f));
    visual.Render();
    EXPECT_EQ(log.drawnWith, Translation(100.0f, 0.0f, 0.0f));
    // More levels than there are ancestors: world space.
    visual.SetSimOverParent(true, 5);
    visual.Update(0.25f);
    EXPECT_EQ(log.position, cVector3(105.0f, 6.0f, 7.0f));
}

TEST_F(EmitterVisualTest, OnlyTheEmittersOwnNameAnimatesIt) {
    cStubEmitterResource sparks("sparks", log, 2.0f, false);
    cGameObject root("root", nullptr);
    auto* object = new EmitterObject("e", &root);
    cEmitterVisual& visual = object->visual;
    visual.SetEmitter("sparks");
    // Uses up the skipped first update, so that the 1.5 below is counted in full.
    visual.Update(0.0f);
    visual.Update(1.5f);
    EXPECT_FLOAT_EQ(visual.GetTime(), 1.5f);

    // A foreign name neither starts the emitter nor resets its time, which stays at 1.5.
    visual.Play("smoke");
    EXPECT_FALSE(visual.IsPlaying()) << "another name leaves it stopped";
    EXPECT_FLOAT_EQ(visual.GetTime(), 1.5f);
    // Starting under its own name also sets the elapsed time back to zero.
    visual.Play("sparks");
    EXPECT_TRUE(visual.IsPlayingNamed("sparks"));
    EXPECT_FALSE(visual.IsPlayingNamed("smoke"));
    EXPECT_FLOAT_EQ(visual.GetTime(), 0.0f) << "the emission starts over";
    visual.SetLoop("smoke", true);
    EXPECT_FALSE(visual.IsLooped());
    visual.SetLoop("sparks", true);
    EXPECT_TRUE(visual.IsLooped());
    EXPECT_TRUE(visual.IsCurrent("sparks"));
    visual.Stop();
    EXPECT_FALSE(visual.IsPlaying());

    // Length = speed x cycle; the value of SetSpeed is the length.
    EXPECT_FLOAT_EQ(visual.GetLength(), 2.0f);
    visual.SetSpeed("sparks", 5.0f);
    // The visual divides the wanted length by the cycle, 5 / 2 = 2.5, and the length then reads
    // back as 2.5 x 2 = 5.
    EXPECT_FLOAT_EQ(visual.GetParticleEmitter()->GetSpeed(), 2.5f);
    EXPECT_FLOAT_EQ(visual.GetLength(), 5.0f);
    // The name does not match, so the request is ignored and the length stays 5.
    visual.SetSpeed("smoke", 1.0f);
    EXPECT_FLOAT_EQ(visual.GetLength(), 5.0f);
}

// The speed is normally the wanted length divided by the cycle. With a cycle of 0 there is no such
// speed, so SetSpeed must leave the old one alone: asking for 3 keeps speed 1, and the length
// stays 1 x 0 = 0.
TEST_F(EmitterVisualTest, AZeroCycleGivesLengthZeroAndKeepsTheSpeed) {
    cStubEmitterResource still("still", log, 0.0f, false);
    cGameObject root("root", nullptr);
    auto* object = new EmitterObject("e", &root);
    cEmitterVisual& visual = object->visual;
    visual.SetEmitter("still");
    ASSERT_NE(visual.GetParticleEmitter(), nullptr);
    EXPECT_EQ(visual.GetLength(), 0.0f);
    visual.SetSpeed("still", 3.0f);
    EXPECT_EQ(visual.GetParticleEmitter()->GetSpeed(), 1.0f);
    EXPECT_EQ(visual.GetLength(), 0.0f);
}
