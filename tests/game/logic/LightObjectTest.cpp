// Lights follow the mouse over the objects they light: the nearest light
// under the mouse becomes the current one and glows, leaving lets its glow
// die away, and a light that is out draws nothing of itself or below it.
// Without an emitter the glow is the light's alpha; with one it is the
// emitter's emission.

#include "game/logic/LightObject.h"

#include "core/Matrix.h"
#include "engine/resources/Resource.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderList.h"
#include "tests/engine/scene/BoxHitShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An emitter whose cycle the test ends by hand.
class cManualEmitter : public cParticleEmitter {
public:
    void SetPosition(const cVector3&) override {}
    void Update(float, const cColor&) override {}
    void Draw() override {}
    bool IsPlaying() const override { return playing; }
    void SetPlaying(bool on) override { playing = on; }
    bool IsLooped() const override { return looped; }
    void SetLoop(bool loop) override { looped = loop; }
    float GetElapsed() const override { return 0.0f; }
    void ResetElapsed() override { ++starts; }
    float GetSpeed() const override { return 1.0f; }
    void SetSpeed(float) override {}
    float GetCycle() const override { return 1.0f; }
    void SetShader(const std::string&) override {}

    bool playing = false;
    bool looped = false;
    int starts = 0;
};

class cManualEmitterResource : public cParticleEmitterResource {
public:
    explicit cManualEmitterResource(const std::string& name)
        : cParticleEmitterResource(name, cResourceSource()) {
        Register();
    }
    ~cManualEmitterResource() override { Unregister(); }
    bool Load() override { return true; }
    bool Unload() override { return true; }
    std::unique_ptr<cParticleEmitter> CreateEmitter() override {
        auto emitter = std::make_unique<cManualEmitter>();
        made = emitter.get();
        return emitter;
    }
    bool IsLooped() const override { return false; }

    cManualEmitter* made = nullptr;
};

class LightObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = GetObjectManager()->GetRoot();
        lamp = AddLamp("lamp", 5.0f);
        light = new cLightObject("glow", lamp);
        halo = new cGameObject("halo", light);
        halo->GetProperties().SetVisible(true);
        // Stands for the glow picture a scene puts below its light.
        halo->GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
        light->OnLoaded();
        PointAtLamps(true);
    }
    void TearDown() override { delete cObjectManager::Instance(); }

    // A visible, enabled object at depth z whose model takes the pick ray
    // while the mouse is over the lamps.
    cGameObject* AddLamp(const std::string& name, float z) {
        auto* object = new cGameObject(name, root);
        cMatrix local;
        local.SetTranslation(0.0f, 0.0f, z);
        object->GetTransform().SetLocalMatrix(local);
        object->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        object->GetProperties().SetVisible(true);
        return object;
    }
    void PointAtLamps(bool over) {
        GetObjectManager()->SetPickRay(over ? 0.0f : 100.0f, 0.0f, -50.0f, 0.0f, 0.0f, 100.0f);
    }
    // One frame as a location runs it: the current light is let go, the
    // lights under the mouse take it back, then everything updates.
    void Frame(float dt, std::initializer_list<cLightObject*> lights) {
        UpdateWorldAll(root);
        cLightObject::SetCurrent(nullptr);
        for (cLightObject* each : lights)
            each->HandleInput();
        for (cLightObject* each : lights)
            each->Update(dt);
        UpdateWorldAll(root);
    }
    void Frame(float dt) { Frame(dt, {light}); }
    // What of the light enters the render list.
    size_t Collected() {
        RenderList list;
        cViewTransform* camera = nullptr;
        light->CollectRenderables(list, camera);
        return list.size();
    }

    cGameObject* root = nullptr;
    cGameObject* lamp = nullptr;
    cLightObject* light = nullptr;
    cGameObject* halo = nullptr;

private:
    cBoxShape m_shape{cBox(cVector3(-10.0f, -10.0f, -10.0f), cVector3(10.0f, 10.0f, 10.0f))};
};

TEST_F(LightObjectTest, HoverBringsTheGlowUpAndLeavingLetsItDieAway) {
    EXPECT_FALSE(light->IsLit());
    EXPECT_EQ(Collected(), 0u) << "a light that is out draws nothing, nor what is below it";

    Frame(0.1f);
    EXPECT_EQ(cLightObject::GetCurrent(), light);
    EXPECT_NEAR(light->GetGlow(), 0.1f / cLightObject::kGlowSeconds, 1e-5f);
    EXPECT_NEAR(halo->GetTransform().GetWorldColor().a, light->GetGlow(), 1e-5f);
    for (int i = 0; i < 5; ++i)
        Frame(0.1f);
    EXPECT_EQ(light->GetGlow(), 1.0f);
    EXPECT_EQ(halo->GetTransform().GetWorldColor().a, 1.0f);
    EXPECT_EQ(Collected(), 2u) << "the light and its picture";

    PointAtLamps(false);
    Frame(0.1f);
    EXPECT_EQ(cLightObject::GetCurrent(), nullptr);
    EXPECT_TRUE(light->IsLit()) << "still fading";
    EXPECT_NEAR(light->GetGlow(), 1.0f - 0.1f / cLightObject::kGlowSeconds, 1e-5f);
    EXPECT_EQ(Collected(), 2u);
    for (int i = 0; i < 3; ++i)
        Frame(0.1f);
    EXPECT_EQ(light->GetGlow(), 0.0f);
    EXPECT_FALSE(light->IsLit());
    EXPECT_EQ(Collected(), 0u);
}

TEST_F(LightObjectTest, TheGlowScalesTheAlphaTheSceneGaveTheLight) {
    auto* dim = new cLightObject("dim", lamp);
    dim->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.5f);
    dim->OnLoaded();
    EXPECT_EQ(dim->GetTransform().GetLocalColor().a, 0.0f) << "out until hovered";
    for (int i = 0; i < 5; ++i)
        Frame(0.1f, {dim});
    EXPECT_EQ(dim->GetTransform().GetLocalColor().a, 0.5f);
}

TEST_F(LightObjectTest, TheNearerOfTwoOverlappingLightsShines) {
    cGameObject* nearLamp = AddLamp("near_lamp", 2.0f);
    auto* nearLight = new cLightObject("near", nearLamp);
    // Whichever of the two reaches the input first, the nearer one wins and
    // keeps the light frame after frame, with or without the per-frame
    // release.
    for (bool nearFirst : {true, false}) {
        cLightObject::SetCurrent(nullptr);
        for (int i = 0; i < 3; ++i) {
            if (nearFirst)
                Frame(0.1f, {nearLight, light});
            else
                Frame(0.1f, {light, nearLight});
            EXPECT_EQ(cLightObject::GetCurrent(), nearLight) << "near first " << nearFirst << ", frame " << i;
        }
        UpdateWorldAll(root);
        light->HandleInput();
        EXPECT_EQ(cLightObject::GetCurrent(), nearLight) << "a farther light leaves the current one alone";
    }
    PointAtLamps(false);
    Frame(0.1f, {light, nearLight});
    EXPECT_EQ(cLightObject::GetCurrent(), nullptr);
    UpdateWorldAll(root);
    cLightObject::SetCurrent(nearLight);
    nearLight->HandleInput();
    EXPECT_EQ(cLightObject::GetCurrent(), nullptr) << "leaving the current light puts it out";
}

TEST_F(LightObjectTest, ADisabledLightOrLampDoesNotLight) {
    struct Case {
        const char* what;
        bool lampEnabled;
        bool lightEnabled;
        bool lit;
    };
    const Case kCases[] = {
        {"both enabled", true, true, true},
        {"lamp disabled", false, true, false},
        {"light disabled", true, false, false},
    };
    for (const Case& c : kCases) {
        cLightObject::SetCurrent(nullptr);
        lamp->GetProperties().SetEnabled(c.lampEnabled);
        light->GetProperties().SetEnabled(c.lightEnabled);
        UpdateWorldAll(root);
        light->HandleInput();
        EXPECT_EQ(cLightObject::GetCurrent() == light, c.lit) << c.what;
    }
}

TEST_F(LightObjectTest, ACurrentLightThatGoesIsForgotten) {
    Frame(0.1f);
    ASSERT_EQ(cLightObject::GetCurrent(), light);
    delete light;
    EXPECT_EQ(cLightObject::GetCurrent(), nullptr);
}

TEST_F(LightObjectTest, WithAnEmitterTheEmissionIsTheGlow) {
    cManualEmitterResource sparks("sparks");
    light->GetProperties().SetByName("shader", "additive");
    light->GetProperties().SetByName("emitter", "sparks");
    EXPECT_EQ(light->GetProperties().GetByName("emitter"), "sparks");
    EXPECT_EQ(light->GetProperties().GetByName("shader"), "additive");
    ASSERT_TRUE(light->HasEmitter());
    cManualEmitter* emitter = sparks.made;
    ASSERT_NE(emitter, nullptr);

    for (int i = 0; i < 3; ++i)
        Frame(0.1f);
    EXPECT_TRUE(emitter->playing);
    EXPECT_TRUE(emitter->looped);
    EXPECT_EQ(emitter->starts, 1) << "hovering on does not start the emission over";
    EXPECT_EQ(light->GetGlow(), 0.0f);
    EXPECT_EQ(light->GetTransform().GetLocalColor().a, 1.0f) << "the light keeps its alpha";

    PointAtLamps(false);
    Frame(0.1f);
    EXPECT_FALSE(emitter->looped);
    EXPECT_TRUE(light->IsLit()) << "the last cycle finishes";
    EXPECT_GT(Collected(), 0u);
    emitter->playing = false;
    EXPECT_FALSE(light->IsLit());
    EXPECT_EQ(Collected(), 0u);

    // The resource lives on this test's stack: the light lets go of it first.
    delete light;
    light = nullptr;
}

}  // namespace
