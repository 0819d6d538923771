#pragma once
// The burst-emitting particle system of a "particle" (psys) file
// (PsysData.h). While a named sequence plays it emits bursts at its
// transform inside the definition's emission window, moves each particle
// under its velocity and gravity, spins it, fades its size in and out,
// colours it from the colour ramp over its own life and draws every particle
// as a camera-facing quad in one call. With an emission model it scatters
// its particles over that model instead.
//
// The system does not own its definition: the resource must outlive it.
// Main thread only.
//
// State stream (SaveState / LoadState), little-endian:
//   u32 version 1, u8 playing, u8 looping, f32 time, remaining, since
//   burst, length, u8 previous transform valid, 16 x f32 previous transform,
//   u32 particle count, per particle: 16 x f32 spawn matrix, 3 x f32 offset,
//   3 x f32 velocity, f32 angle, angular velocity, speed, size, age, life,
//   u32 colour key cursor, u32 previous key (120 bytes).

#include "core/BinaryReader.h"
#include "core/Matrix.h"
#include "core/Stream.h"
#include "engine/particles/ParticleGroup.h"
#include "engine/particles/PsysData.h"
#include "engine/scene/ParticleSystem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class cParticleQuads;

struct cPsysParticle {
    cMatrix m_spawnMatrix;
    cVector3 m_spawnPosition;
    cVector3 m_offset;
    cVector3 m_velocity;
    sParticleVertex m_quad[4] = {};
    uint32_t m_color = 0xFFFFFFFFu;
    uint32_t m_keyCursor = 0;
    uint32_t m_previousKey = 0;
    float m_angle = 0.0f;
    float m_angularVelocity = 0.0f;
    float m_speed = 0.0f;
    float m_size = 0.0f;
    float m_age = 0.0f;
    float m_life = 0.0f;
};

class cPsysSystem : public cParticleSystem {
public:
    explicit cPsysSystem(const cParticleSystemDef* def);
    ~cPsysSystem() override;

    void SetTransform(const cMatrix& matrix) override { m_transform = matrix; }
    // Unknown names are ignored. Living particles are kept.
    void Play(const std::string& name) override;
    // A looping sequence plays out once more, then stops.
    void StopLooping() override;
    // Advances with the camera of the graphics service's current view
    // transform (none: no quads are rebuilt, the particles still move).
    void Update(float dt) override;
    // The same with an explicit camera view matrix.
    void Simulate(float dt, const cMatrix& view);
    void Draw() override;
    void Clear() { m_particles.clear(); }

    // Bursts scatter over this model (null: at the transform).
    void SetEmissionModel(const cModelRef* model) override { m_model = model; }

    bool SaveState(cStream& out) const;
    // False (logged through the reader) on a short or lying stream; the
    // system is then left as it was.
    bool LoadState(cBinaryReader& in);

    bool IsPlaying() const override { return m_playing; }
    bool HasParticles() const override { return !m_particles.empty(); }
    bool IsLooping() const override { return m_looping; }
    void SetLooping(bool loop) override { m_looping = loop; }
    float GetLength() const override { return m_length; }
    float GetRemaining() const override { return m_remaining; }
    // Length and remaining time both (a visual's speed request).
    void SetLength(float seconds) override;
    float GetTime() const { return m_time; }
    size_t GetCapacity() const { return m_capacity; }
    // The most particles alive at once (PsysParticleLimit).
    size_t GetLimit() const { return m_limit; }
    const std::vector<cPsysParticle>& GetParticles() const { return m_particles; }

private:
    void Burst();
    void SpawnParticle(const cMatrix& spawn, const cVector3& motion);
    // Moves, spins, fades and colours one particle; false once dead.
    bool UpdateParticle(cPsysParticle& p, float dt, const cMatrix* view) const;

    const cParticleSystemDef* m_def = nullptr;
    std::vector<cPsysParticle> m_particles;
    const cModelRef* m_model = nullptr;
    float m_time = 0.0f;
    float m_remaining = 0.0f;
    float m_sinceBurst = 0.0f;
    float m_length = 0.0f;
    bool m_playing = false;
    bool m_looping = false;
    bool m_previousValid = false;
    cMatrix m_transform;
    cMatrix m_previous;
    struct sSequence {
        float length = 0.0f;
        bool loop = false;
    };
    std::map<std::string, sSequence> m_sequences;
    size_t m_capacity = 0;
    size_t m_limit = kMaxPsysParticles;
    std::unique_ptr<cParticleQuads> m_quads;
};
