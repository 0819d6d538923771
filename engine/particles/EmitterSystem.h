#pragma once
// One running instance of an "emitter" effect (EmitterData.h): a particle
// group per group definition, the play state the emitter visual drives
// (engine/scene/ParticleEmitter.h) and the quads of all groups drawn in one
// call, sorted far to near within each group.
//
// A looping instance restarts every group's cycle once all have reached
// their durations; a non-looping one turns inactive by itself once all have
// and its last particle has died.
//
// The instance does not own its data: the resource it came from must outlive
// it (the visual holds the reference). Main thread only; the sort scratch is
// shared by every instance.
//
// State stream (SaveState / LoadState), little-endian:
//   u32 version 1, u8 active, u8 loop, f32 total time, f32 speed,
//   u32 group count (must equal the data's), per group: f32 cycle time,
//   f32 spawn debt, u32 particle count, per particle: 3 x f32 origin,
//   f32 life, f32 age, u32 serial, 21 x u8 choices (45 bytes).
// The rest of a particle is rebuilt every frame by the modifiers.

#include "core/BinaryReader.h"
#include "core/Stream.h"
#include "engine/particles/EmitterData.h"
#include "engine/particles/ParticleGroup.h"
#include "engine/scene/ParticleEmitter.h"

#include <memory>
#include <string>
#include <vector>

class cParticleQuads;

class cEmitterInstance : public cParticleEmitter {
public:
    explicit cEmitterInstance(const cEmitterData* data);
    ~cEmitterInstance() override;

    // Keeps running groups (rebound to the new definitions), appends new
    // ones, drops the surplus.
    void SetEmitterData(const cEmitterData* data);

    void SetPosition(const cVector3& position) override { m_position = position; }
    // Advances with the camera of the graphics service's current view
    // transform; without one the quads face the screen plane.
    void Update(float dt, const cColor& colour) override;
    void Draw() override;
    bool IsPlaying() const override { return m_active; }
    void SetPlaying(bool playing) override { m_active = playing; }
    bool IsLooped() const override { return m_loop; }
    void SetLoop(bool loop) override { m_loop = loop; }
    float GetElapsed() const override { return m_totalTime; }
    void ResetElapsed() override;
    float GetSpeed() const override { return m_speed; }
    // A speed that is not a finite number is refused (logged).
    void SetSpeed(float speed) override;
    float GetCycle() const override { return m_longestDuration; }
    void SetShader(const std::string& name) override;

    // The update with an explicit camera basis (null: no camera).
    void Simulate(float dt, const cColor& colour, const cBillboardBasis* basis);
    // 4 vertices per live particle, each group's particles far to near.
    void BuildVertices(sParticleVertex* out) const;

    bool SaveState(cStream& out) const;
    // False (logged through the reader) on a short or lying stream or one of
    // another group count; the instance is then left as it was.
    bool LoadState(cBinaryReader& in);

    bool IsAlive() const { return m_alive; }
    uint32_t GetParticleCount() const { return m_particleCount; }
    const std::vector<std::unique_ptr<cParticleGroup>>& GetGroups() const { return m_groups; }
    std::vector<std::unique_ptr<cParticleGroup>>& GetGroups() { return m_groups; }

private:
    cVector3 m_position;
    std::vector<std::unique_ptr<cParticleGroup>> m_groups;
    const cEmitterData* m_data = nullptr;
    bool m_loop = false;
    bool m_active = false;
    bool m_alive = true;
    float m_totalTime = 0.0f;
    float m_longestDuration = 0.0f;
    float m_speed = 1.0f;
    uint32_t m_particleCount = 0;
    std::string m_shader = "color";
    // Made at the first draw: simulation alone needs no graphics service.
    std::unique_ptr<cParticleQuads> m_quads;
};
