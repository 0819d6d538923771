#pragma once
// One fixed-function light of the device, as the scene-light objects use it.
// At most four lights are on at a time; each one on holds a device light
// slot (0 to 3) for as long as it stays on.
//
// Slots: Enable takes the lowest free slot, so lights may be switched off in
// any order; a light switched on again can get a different slot. With four
// lights on a fifth stays off and nothing is sent.
//
// Main thread only; the slot table is process-wide and unlocked.

#include "core/Matrix.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/GpuTypes.h"

class cLightState : public cDeviceListener {
public:
    static constexpr int kMaxLights = 4;

    // A point light, white diffuse, specular and ambient, range 1000,
    // constant attenuation 1; off.
    cLightState();
    // Switches the light off.
    ~cLightState() override;
    cLightState(const cLightState&) = delete;
    cLightState& operator=(const cLightState&) = delete;

    // Nothing to release or make again: the device keeps lights across a
    // reset only as state, and Enable sends them again. Never listed.
    void OnLost() override {}
    void OnReset() override {}

    // 0 point, 1 spot, anything else directional.
    void SetType(int kind);
    void SetDiffuse(float r, float g, float b, float a);
    void SetSpecular(float r, float g, float b, float a);
    void SetAmbient(float r, float g, float b, float a);
    // Position from the matrix's fourth row, direction from its third.
    void SetTransform(const cMatrix& m);

    // Takes a slot when it has none (none free: stays off, nothing sent),
    // then sends the light and switches its slot on. A light already on
    // sends both again.
    void Enable();
    // Switches its slot off and frees it; nothing when off.
    void Disable();

    int GetSlot() const { return m_slot; }
    bool IsEnabled() const { return m_slot >= 0; }
    const sGpuLight& GetLight() const { return m_light; }

    // Lights on in the whole process (0 to 4).
    static int GetEnabledCount();

private:
    int m_slot = -1;
    sGpuLight m_light;
};
