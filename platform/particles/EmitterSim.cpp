/*
 * Runs one emitter: Update hands the elapsed time to Step, which ages and moves the particles,
 * drops the dead ones and spawns new ones from a debt that grows with the rate. Quad turns a
 * particle into a coloured square for drawing. Nothing moves until Restart, SetPosition or a
 * loaded state sets the copy running. SaveState and LoadState carry the changing values but not
 * the definition, so the bytes continue the same effect only on a copy with the same definition.
 */
#include "platform/particles/EmitterSim.h"

#include "core/BinaryReader.h"
#include "core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Version of the state bytes; the layout is in README.md.
constexpr uint32_t kStateVersion = 1;
// SetPosition runs the effect forward in steps of this many milliseconds.
constexpr float kSeekStepMs = 1000.0f / 60.0f;
// A cycle spawns at most this many particles per update, so a huge step
// cannot flood memory.
constexpr double kMaxSpawnPerUpdate = 4096.0;

uint8_t LerpByte(uint32_t a, uint32_t b, int shift, float t) {
    float x = float((a >> shift) & 0xFF), y = float((b >> shift) & 0xFF);
    return uint8_t(std::clamp(x + (y - x) * t, 0.0f, 255.0f));
}

uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
    return uint32_t(LerpByte(a, b, 24, t)) << 24 | uint32_t(LerpByte(a, b, 16, t)) << 16 |
           uint32_t(LerpByte(a, b, 8, t)) << 8 | LerpByte(a, b, 0, t);
}

void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

}  // namespace

cEmitterSim::cEmitterSim(const sEffectEmitter& definition)
    : m_def(definition), m_sequence(definition.seed), m_loop(definition.loop) {}

// Gives a value from 0 up to but not including 1. A state of 0 would stay 0 forever under these
// shifts, so it is replaced first. Only the top 24 bits are used, which a float holds exactly, so
// the result cannot round up to 1.
float cEmitterSim::NextUnit() {
    // xorshift32: small, exact and the same on every platform.
    uint32_t s = m_sequence ? m_sequence : 0x9E3779B9u;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    m_sequence = s;
    return float(s >> 8) / float(1u << 24);
}

// Loop flag, random mode, position and direction survive a restart.
void cEmitterSim::Restart() {
    m_particles.clear();
    m_timeMs = 0.0;
    m_debt = 0.0;
    m_sequence = m_randomMode ? uint32_t(Random()) << 16 ^ uint32_t(Random()) : m_def.seed;
    m_running = true;
    m_interrupt = false;
}

void cEmitterSim::Stop() {
    m_running = false;
    m_particles.clear();
}

void cEmitterSim::Spawn() {
    constexpr float kDegrees = 3.14159265358979f / 180.0f;
    // The spread lies half on each side of the direction: direction 0 with spread 90 gives -45 to
    // 45 degrees. Angle 0 points towards -y and 90 towards +x. The angle is drawn before the
    // speed; swapping the two draws would change every seeded run.
    float angle = (m_direction + m_def.spread * (NextUnit() - 0.5f)) * kDegrees;
    float speed = m_def.speed * (0.5f + 0.5f * NextUnit());
    sSimParticle p;
    p.x = m_x;
    p.y = m_y;
    p.vx = std::sin(angle) * speed;
    p.vy = -std::cos(angle) * speed;
    m_particles.push_back(p);
}

void cEmitterSim::Step(float ms) {
    float seconds = ms / 1000.0f;
    for (sSimParticle& p : m_particles) {
        p.ageMs += ms;
        // Velocity changes before position, so the path depends slightly on the step length.
        p.vy += m_def.gravity * seconds;
        p.x += p.vx * seconds;
        p.y += p.vy * seconds;
    }
    // Old particles are moved and removed before new ones are born, so a new one starts at the
    // emitter with age 0.
    std::erase_if(m_particles, [&](const sSimParticle& p) { return p.ageMs >= m_def.lifeMs; });

    bool emitting = !m_interrupt && (m_loop || m_timeMs < m_def.durationMs);
    if (emitting) {
        // Without looping, only the part of the step inside the cycle counts: at 990 of 1000 ms, a
        // step of 20 adds 10 ms of emission.
        double end = m_loop ? m_timeMs + ms : std::min<double>(m_timeMs + ms, m_def.durationMs);
        // Fractions of a particle carry over. At rate 10, steps of 16 ms add 0.16 each; the
        // seventh reaches 1.12, spawns one and keeps 0.12.
        m_debt = std::min(m_debt + (end - m_timeMs) * m_def.rate / 1000.0, kMaxSpawnPerUpdate);
        while (m_debt >= 1.0) {
            Spawn();
            m_debt -= 1.0;
        }
    }
    m_timeMs += ms;
    // The overshoot is kept, so 1010 ms in a cycle of 1000 becomes 10.
    if (m_loop && m_timeMs >= m_def.durationMs)
        m_timeMs = std::fmod(m_timeMs, double(m_def.durationMs));
}

bool cEmitterSim::Update(double ms) {
    if (!m_running)
        return false;
    if (std::isfinite(ms) && ms > 0.0)
        Step(float(ms));
    // Checked again after the clock has moved. The effect ends only when it emits no more and its
    // last particle is gone.
    bool emitting = !m_interrupt && (m_loop || m_timeMs < m_def.durationMs);
    if (!emitting && m_particles.empty())
        m_running = false;
    return m_running;
}

void cEmitterSim::SetPosition(double ms) {
    bool loop = m_loop;
    Restart();
    m_loop = loop;
    if (!std::isfinite(ms))
        return;
    // Longer than a cycle plus a particle's life adds nothing new to a
    // finished effect; a looping one repeats, so a few cycles are enough.
    double limit = double(m_def.durationMs) + m_def.lifeMs;
    // With a cycle and a life of 1000 ms each, the cap is 2000 ms, or 4000 when looping.
    ms = std::clamp(ms, 0.0, m_loop ? limit * 2 : limit);
    while (ms > 0.0 && m_running) {
        // Small steps spread the births over time as in normal play; 40 ms runs as about 16.7,
        // 16.7 and 6.7.
        float step = float(std::min<double>(ms, kSeekStepMs));
        Update(step);
        ms -= step;
    }
}

// index must be below ParticleCount. The corners run (0,0), (1,0), (1,1), (0,1) in u and v, around
// the particle's centre.
sSimQuad cEmitterSim::Quad(size_t index) const {
    const sSimParticle& p = m_particles[index];
    float t = std::clamp(p.ageMs / m_def.lifeMs, 0.0f, 1.0f);
    float half = 0.5f * (m_def.sizeStart + (m_def.sizeEnd - m_def.sizeStart) * t);
    static const float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
    sSimQuad q;
    for (int i = 0; i < 4; ++i) {
        q.x[i] = p.x + (kU[i] * 2 - 1) * half;
        q.y[i] = p.y + (kV[i] * 2 - 1) * half;
        q.u[i] = kU[i];
        q.v[i] = kV[i];
    }
    q.color = LerpColor(m_def.colorStart, m_def.colorEnd, t);
    return q;
}

std::vector<uint8_t> cEmitterSim::SaveState() const {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) { PutBytes(out, &v, 4); };
    auto f32 = [&](float v) { PutBytes(out, &v, 4); };
    auto f64 = [&](double v) { PutBytes(out, &v, 8); };
    u32(kStateVersion);
    f64(m_timeMs);
    f64(m_debt);
    u32(m_sequence);
    f32(m_x);
    f32(m_y);
    f32(m_direction);
    // Bits 1, 2, 4 and 8: a running, looping copy without interrupt or random mode gives 5.
    // LoadState tests the same bits.
    out.push_back(uint8_t(m_running | m_interrupt << 1 | m_loop << 2 | m_randomMode << 3));
    u32(uint32_t(m_particles.size()));
    for (const sSimParticle& p : m_particles) {
        f32(p.x);
        f32(p.y);
        f32(p.vx);
        f32(p.vy);
        f32(p.ageMs);
    }
    return out;
}

bool cEmitterSim::LoadState(std::span<const uint8_t> bytes) {
    cBinaryReader in(bytes, "particle state");
    uint32_t version = 0, sequence = 0, count = 0;
    double time = 0.0, debt = 0.0;
    float x = 0, y = 0, direction = 0;
    uint8_t flags = 0;
    if (!in.ReadU32(version) || version != kStateVersion)
        return in.Fail("version");
    if (!in.ReadBytes(&time, 8) || !in.ReadBytes(&debt, 8) || !in.ReadU32(sequence) || !in.ReadFloat(x) ||
        !in.ReadFloat(y) || !in.ReadFloat(direction) || !in.ReadU8(flags) || !in.ReadU32(count))
        return in.Fail("header");
    // The debt has the same bound as in Step, whose spawn loop runs once for each whole particle
    // owed.
    if (!std::isfinite(time) || time < 0.0 || !std::isfinite(debt) || debt < 0.0 || debt > kMaxSpawnPerUpdate)
        return in.Fail("clock");
    constexpr size_t kParticleBytes = 20;
    // Dividing first keeps the product from overflowing. The rest must match exactly, so extra
    // bytes after the last particle are refused too.
    if (count > in.Remaining() / kParticleBytes || in.Remaining() != count * kParticleBytes)
        return in.Fail("particle count");
    std::vector<sSimParticle> particles(count);
    for (sSimParticle& p : particles)
        if (!in.ReadFloat(p.x) || !in.ReadFloat(p.y) || !in.ReadFloat(p.vx) || !in.ReadFloat(p.vy) ||
            !in.ReadFloat(p.ageMs))
            return in.Fail("particle");
    // Everything was read into locals, so a failure above leaves the copy as it was.
    m_timeMs = time;
    m_debt = debt;
    m_sequence = sequence;
    m_x = x;
    m_y = y;
    m_direction = direction;
    m_running = flags & 1;
    m_interrupt = flags & 2;
    m_loop = flags & 4;
    m_randomMode = flags & 8;
    m_particles = std::move(particles);
    return true;
}
