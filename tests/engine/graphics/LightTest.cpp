#include "engine/graphics/Light.h"

#include "engine/graphics/EffectPath.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs a script over five lights a..e: "+b" switches b on, "-b" off.
// Returns the slot of each light afterwards, '.' for off: "01.2.".
std::string RunScript(const std::string& script) {
    cLightState lights[5];
    for (size_t i = 0; i + 1 < script.size(); i += 3) {
        cLightState& light = lights[script[i + 1] - 'a'];
        if (script[i] == '+')
            light.Enable();
        else
            light.Disable();
    }
    std::string slots;
    int on = 0;
    for (const cLightState& light : lights) {
        slots += light.IsEnabled() ? static_cast<char>('0' + light.GetSlot()) : '.';
        on += light.IsEnabled() ? 1 : 0;
    }
    EXPECT_EQ(cLightState::GetEnabledCount(), on) << script;
    return slots;
}

}  // namespace

TEST(LightTest, SlotAllocation) {
    struct Case {
        const char* script;
        const char* slots;
    };
    const Case kCases[] = {
        {"+a +b +c", "012.."},
        {"+a +b +c +d +e", "0123."},  // a fifth light stays off
        {"+a +b +c -b +d", "0.21."},  // the freed slot, not the count (2, held by c)
        {"+a +b -a +c +d", ".102."},  // lowest free first
        {"+a +b +c +d -a -c +e", ".1.30"},
        {"+a +b +c +d -b +e", "0.231"},  // room again after one goes off
        {"+a +a +a", "0...."},           // enabling again keeps the slot
        {"-a +a -a -a", "....."},        // disabling what is off does nothing
        {"+a +b -a +c +a", "210.."},     // back on: another slot when its own was taken
    };
    for (const Case& c : kCases)
        EXPECT_EQ(RunScript(c.script), c.slots) << c.script;
    EXPECT_EQ(cLightState::GetEnabledCount(), 0) << "destroyed lights free their slots";
}

TEST(LightTest, ConstructionAndSetters) {
    cLightState light;
    const sGpuLight& l = light.GetLight();
    EXPECT_EQ(light.GetSlot(), -1);
    EXPECT_EQ(l.type, static_cast<uint32_t>(GPU_LIGHT_POINT));
    EXPECT_FLOAT_EQ(l.diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(l.ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(l.range, 1000.0f);
    EXPECT_FLOAT_EQ(l.attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(l.direction.z, 0.0f);

    const struct {
        int kind;
        uint32_t type;
    } kTypes[] = {
        {0, GPU_LIGHT_POINT}, {1, GPU_LIGHT_SPOT}, {2, GPU_LIGHT_DIRECTIONAL}, {-1, GPU_LIGHT_DIRECTIONAL}};
    for (const auto& t : kTypes) {
        light.SetType(t.kind);
        EXPECT_EQ(l.type, t.type) << t.kind;
    }

    cMatrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    light.SetTransform(m);
    EXPECT_FLOAT_EQ(l.position.x, 13.0f);
    EXPECT_FLOAT_EQ(l.position.z, 15.0f);
    EXPECT_FLOAT_EQ(l.direction.x, 9.0f);
    EXPECT_FLOAT_EQ(l.direction.z, 11.0f);
}

class LightDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<cRecordingBackend>();
        m_calls = backend.get();
        cVideoSettings settings;
        settings.window = true;
        ASSERT_TRUE(GetGraphics()->CreateDeviceWithBackend(settings, std::move(backend)));
        m_calls->ClearCalls();
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    cRecordingBackend* m_calls = nullptr;
};

TEST_F(LightDeviceTest, SendsTheLightToItsSlot) {
    cLightState a, b, c, d, e;
    a.Enable();
    b.Enable();
    c.Enable();
    b.Disable();
    const sGpuCall* off = m_calls->Last(GPU_CALL_LIGHT_ENABLE);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->index, 1);
    EXPECT_EQ(off->value, 0u);

    m_calls->ClearCalls();
    d.SetDiffuse(0.5f, 0.25f, 0.0f, 1.0f);
    d.Enable();
    EXPECT_EQ(m_calls->Count(GPU_CALL_LIGHT), 1u);
    const sGpuCall* on = m_calls->Last(GPU_CALL_LIGHT_ENABLE);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->index, 1) << "took the freed slot, not c's";
    EXPECT_EQ(on->value, 1u);
    EXPECT_EQ(GetGraphics()->GetDevice()->GetState().light[1].diffuse.g, 0.25f);

    // Enabling again sends both again.
    d.Enable();
    EXPECT_EQ(m_calls->Count(GPU_CALL_LIGHT), 2u);
    EXPECT_EQ(m_calls->Count(GPU_CALL_LIGHT_ENABLE), 2u);

    // A fifth light while four are on sends nothing.
    b.Enable();
    m_calls->ClearCalls();
    e.Enable();
    EXPECT_FALSE(e.IsEnabled());
    EXPECT_EQ(m_calls->Count(GPU_CALL_LIGHT), 0u);
    EXPECT_EQ(m_calls->Count(GPU_CALL_LIGHT_ENABLE), 0u);

    // With the effect path off the shader light arrays stay untouched.
    EXPECT_FLOAT_EQ(GetShaderLights().colors[1][1], 0.0f);
}
