#include "engine/graphics/Light.h"

#include "engine/graphics/EffectPath.h"
#include "platform/gpu/GpuDevice.h"

namespace {

// Which device light slots are held, and by how many lights.
bool s_slotTaken[cLightState::kMaxLights] = {};
int s_enabledCount = 0;

// The device to send to, when there is one. Lights switched on before the
// device exists (or switched off while the service is torn down) only keep
// their slots.
cGpuDevice* Device() {
    if (!cGraphics::IsCreated())
        return nullptr;
    cGpuDevice* device = GetGraphics()->GetDevice();
    return device && device->IsCreated() ? device : nullptr;
}

}  // namespace

cLightState::cLightState() {
    m_light.type = GPU_LIGHT_POINT;
    m_light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_light.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    m_light.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m_light.position = {0.0f, 0.0f, 0.0f};
    m_light.direction = {0.0f, 0.0f, 0.0f};
    m_light.range = 1000.0f;
    m_light.attenuation0 = 1.0f;
    m_light.attenuation1 = 0.0f;
    m_light.attenuation2 = 0.0f;
}

cLightState::~cLightState() {
    Disable();
}

void cLightState::SetType(int kind) {
    m_light.type = kind == 0 ? GPU_LIGHT_POINT : kind == 1 ? GPU_LIGHT_SPOT : GPU_LIGHT_DIRECTIONAL;
}

void cLightState::SetDiffuse(float r, float g, float b, float a) {
    m_light.diffuse = {r, g, b, a};
}

void cLightState::SetSpecular(float r, float g, float b, float a) {
    m_light.specular = {r, g, b, a};
}

void cLightState::SetAmbient(float r, float g, float b, float a) {
    m_light.ambient = {r, g, b, a};
}

void cLightState::SetTransform(const cMatrix& m) {
    m_light.position = {m(3, 0), m(3, 1), m(3, 2)};
    m_light.direction = {m(2, 0), m(2, 1), m(2, 2)};
}

void cLightState::Enable() {
    if (m_slot < 0) {
        // The lowest free slot, not the count of lights on: after a light
        // other than the last is switched off the count names a slot that
        // is still held.
        for (int slot = 0; slot < kMaxLights; ++slot) {
            if (!s_slotTaken[slot]) {
                m_slot = slot;
                break;
            }
        }
        if (m_slot < 0)
            return;
        s_slotTaken[m_slot] = true;
        ++s_enabledCount;
    }
    if (IsEffectPathOn()) {
        const float position[3] = {m_light.position.x, m_light.position.y, m_light.position.z};
        const float diffuse[4] = {m_light.diffuse.r, m_light.diffuse.g, m_light.diffuse.b, m_light.diffuse.a};
        SetShaderLight(m_slot, position, diffuse);
    }
    if (cGpuDevice* device = Device()) {
        device->SetLight(m_slot, m_light);
        device->EnableLight(m_slot, true);
    }
}

void cLightState::Disable() {
    if (m_slot < 0)
        return;
    if (cGpuDevice* device = Device())
        device->EnableLight(m_slot, false);
    s_slotTaken[m_slot] = false;
    --s_enabledCount;
    m_slot = -1;
}

int cLightState::GetEnabledCount() {
    return s_enabledCount;
}
