#pragma once
// One running copy of an effect emitter: its particles, its clock and its own
// particle sequence. The library's handles own these; nothing here is locked
// (the library serialises every call on one handle).
//
// Random mode off: every restart begins the particle sequence at the file's
// seed, so two runs of an effect are the same particle for particle. Random
// mode on: a restart takes a new seed from the engine's random sequence.

#include "platform/particles/EffectFormat.h"

#include <cstdint>
#include <span>
#include <vector>

struct sSimParticle {
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float ageMs = 0.0f;
};

// The four corners of a drawn particle and its colour.
struct sSimQuad {
    float x[4], y[4], u[4], v[4];
    uint32_t color = 0;  // ARGB
};

class cEmitterSim {
public:
    explicit cEmitterSim(const sEffectEmitter& definition);

    const sEffectEmitter& Definition() const { return m_def; }

    void Restart();
    void Stop();
    // Advances by ms; false once the effect is over (or was never started).
    bool Update(double ms);
    // Restarts and runs the effect up to ms after its start.
    void SetPosition(double ms);
    bool IsRunning() const { return m_running; }

    void SetInterrupt(bool on) { m_interrupt = on; }
    bool IsInterrupt() const { return m_interrupt; }
    void SetLoop(bool on) { m_loop = on; }
    bool IsLoop() const { return m_loop; }
    void SetRandomMode(bool on) { m_randomMode = on; }
    void SetPositionXY(float x, float y) { m_x = x, m_y = y; }
    void SetDirection(float degrees) { m_direction = degrees; }

    size_t ParticleCount() const { return m_particles.size(); }
    sSimQuad Quad(size_t index) const;

    // The state of a running copy (clock, flags, sequence, particles) as bytes.
    std::vector<uint8_t> SaveState() const;
    // Restores SaveState's bytes; false (the copy unchanged) when they are damaged.
    bool LoadState(std::span<const uint8_t> bytes);

private:
    float NextUnit();
    void Spawn();
    void Step(float ms);

    sEffectEmitter m_def;
    std::vector<sSimParticle> m_particles;
    double m_timeMs = 0.0;  // within the current cycle
    double m_debt = 0.0;    // particles owed to the spawn rate
    uint32_t m_sequence = 1;
    float m_x = 0.0f, m_y = 0.0f, m_direction = 0.0f;
    bool m_running = false;
    bool m_interrupt = false;
    bool m_loop = false;
    bool m_randomMode = false;
};
