/*
 * Runs one group of billboard particles, from spawning to the four vertices each is drawn with.
 * Modifiers do not move particles themselves: they fill offset fields in the particle records and
 * in the group state, and IntegrateParticle adds the two and works out the pose from the
 * particle's age. Those fields are rebuilt each frame, so the resets must run before the modifier
 * lists and the integration after them. Spawning runs ahead of both, so debt the modifiers add in
 * one Update is paid by the next.
 */
#include "engine/particles/ParticleGroup.h"

#include "core/Random.h"
#include "engine/particles/EmitterData.h"

#include <algorithm>
#include <cmath>

namespace {

// Particles a group keeps room for from its first spawn (a group that never
// spawns holds none), and at most.
constexpr size_t kReservedParticles = 1000;
constexpr size_t kMaxGroupParticles = 30000;

// Modifiers add to these fields, colour apart, so without the reset a curve's value would pile up
// frame after frame. Origin, life, age and choices stay.
void ResetForFrame(cParticle& p) {
    p.m_position = cVector3();
    p.m_velocity = cVector3();
    p.m_acceleration = cVector3();
    p.m_angle = 0.0f;
    p.m_angularVelocity = 0.0f;
    p.m_angularAcceleration = 0.0f;
    p.m_size = 0.0f;
    p.m_accelerationFactor = 0.0f;
    p.m_color = cColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void InitSpawn(cParticle& p, const cVector3& point, float life) {
    p.m_position = cVector3();
    p.m_velocity = cVector3();
    p.m_acceleration = cVector3();
    p.m_origin = point;
    p.m_angle = 0.0f;
    p.m_angularVelocity = 0.0f;
    p.m_size = 0.0f;
    p.m_accelerationFactor = 0.0f;
    p.m_life = life;
    p.m_age = 0.0f;
    p.m_depth = 0.0f;
    p.ResetQuad();
}

// low + RandomUnit x (high - low), or low with no draw for an empty range.
float BoxCoordinate(float low, float high) {
    return low < high ? low + RandomUnit() * (high - low) : low;
}

}  // namespace

cBillboardBasis cBillboardBasis::FromView(const cMatrix& view) {
    cBillboardBasis b;
    b.R = cVector3(view.m[0], view.m[4], view.m[8]);
    b.U = cVector3(view.m[1], view.m[5], view.m[9]);
    b.F = cVector3(view.m[2], view.m[6], view.m[10]);
    b.P = cVector3(view.m[3], view.m[7], view.m[11]);
    b.corners[0] = -b.R - b.U;
    b.corners[1] = b.U - b.R;
    b.corners[2] = b.R + b.U;
    b.corners[3] = b.R - b.U;
    return b;
}

bool IntegrateParticle(cParticle& p, const cParticle& g, const cBillboardBasis& basis, float dt) {
    p.m_age += dt;
    const float t = p.m_age;
    const float h = t * t * 0.5f;
    const cColor colour(std::min(p.m_color.r, g.m_color.r), std::min(p.m_color.g, g.m_color.g),
                        std::min(p.m_color.b, g.m_color.b), std::min(p.m_color.a, g.m_color.a));
    const uint32_t packed = PackParticleColor(colour);
    // The basis corners reach one axis length each way, hence the half: sizes 1 and 3 give a scale
    // of 2 and, with unit axes, a quad 4 across.
    const float s = (g.m_size + p.m_size) * 0.5f;
    // Evaluated afresh from origin and age, not from last frame's position. Summed velocity 2,
    // acceleration 4 and factor 1 at age 3 give an offset of 2 x 3 + 4 x 4.5 = 24.
    const cVector3 world =
        (g.m_position + p.m_position) + (g.m_velocity + p.m_velocity) * t +
        (g.m_acceleration + p.m_acceleration) * (h * (g.m_accelerationFactor + p.m_accelerationFactor)) +
        p.m_origin;
    p.m_depth = (world - basis.P).Dot(basis.F);
    const float a = t * (g.m_angularVelocity + p.m_angularVelocity) + (g.m_angle + p.m_angle) +
                    h * (g.m_angularAcceleration + p.m_angularAcceleration);
    const float c = std::cos(a), sn = std::sin(a);
    for (int k = 0; k < 4; ++k) {
        const cVector3 o = basis.corners[k] * s;
        sParticleVertex& v = p.m_quad[k];
        v.x = world.x + (c * o.x - sn * o.y);
        v.y = world.y + (c * o.y + sn * o.x);
        v.z = world.z + o.z;
        v.diffuse = packed;
    }
    return p.m_life > p.m_age;
}

cParticleGroup::cParticleGroup(const cParticleGroupDef* def) : m_def(def) {
    ResetParticleSerial();
    m_state.m_life = 3.0f;
    m_state.ResetQuad();
    // The state's serial indexes the random table for blend-1 group weights.
    m_state.m_serial = 0;
    if (m_def) {
        m_def->ApplyDefaults(m_state);
        m_duration = std::max(m_def->m_duration, 0.0f);
    }
}

cParticleGroup::~cParticleGroup() = default;

void cParticleGroup::Rebind(const cParticleGroupDef* def) {
    m_def = def;
    // A spawn box modifier turns the mode to 1; without this a new definition that has none would
    // keep the old box.
    m_spawnMode = 0;
    if (m_def) {
        m_def->ApplyDefaults(m_state);
        m_duration = std::max(m_def->m_duration, 0.0f);
    }
}

void cParticleGroup::Update(const cVector3& spawnPoint, const cBillboardBasis& basis, float dt,
                            uint32_t& count, bool loop, const cColor& colour) {
    if (!m_def)
        return;
    m_step = dt;
    m_time += dt;
    // Life modifiers overwrite the state's life while the lists run; putting this value back at
    // the end keeps it out of the next frame's spawns.
    const float life = m_state.m_life;
    bool wrapped = false;
    if (m_time >= m_duration && loop) {
        // With a duration of 2, a time of 2.1 wraps to 0.1. A time of 4.5 still has a whole cycle
        // left over, so the clock restarts at dt, as it does for a duration near zero.
        if (std::fabs(m_duration) < 0.00001f || m_duration <= m_time - m_duration)
            m_time = dt;
        else
            m_time -= m_duration;
        // The step shrinks to the time since the restart, so continuous emission is not charged
        // for the part before the wrap.
        m_step = m_time;
        wrapped = true;
    }
    if (m_duration > m_time || wrapped)
        Spawn(spawnPoint + m_spawnOffset);
    else
        m_spawnDebt = 0.0f;  // a finished, non-looping group spawns nothing more
    m_def->ResetDriven(m_state, m_spawnDebt, m_step, colour);
    for (cParticle& p : m_particles)
        ResetForFrame(p);
    for (const auto& modifier : m_def->m_groupModifiers)
        modifier->Apply(*this);
    for (const auto& modifier : m_modifiers)
        modifier->Apply(*this);
    for (const auto& modifier : m_def->m_particleModifiers)
        modifier->Apply(*this);
    // The index stays put after a removal, so the particle moved in from the back is integrated
    // too.
    for (size_t i = 0; i < m_particles.size();) {
        if (IntegrateParticle(m_particles[i], m_state, basis, dt)) {
            ++i;
            continue;
        }
        if (i + 1 != m_particles.size())
            m_particles[i] = m_particles.back();
        m_particles.pop_back();
    }
    count += static_cast<uint32_t>(m_particles.size());
    m_state.m_life = life;
}

void cParticleGroup::Spawn(const cVector3& point) {
    // Written as a negation so that a NaN debt also returns here.
    if (!(m_spawnDebt >= 1.0f))
        return;
    // Capped before the cast, because converting a float beyond the integer's range is undefined.
    const float owed = std::min(m_spawnDebt, static_cast<float>(kMaxGroupParticles));
    const auto whole = static_cast<uint32_t>(owed);
    // A debt of 3.7 pays for 3 and carries 0.7 into later frames.
    m_spawnDebt -= static_cast<float>(whole);
    // A group keeps at most what one draw reaches; a wild emission rate
    // spawns no more than that.
    const uint32_t n = std::min(
        whole, static_cast<uint32_t>(kMaxGroupParticles - std::min(kMaxGroupParticles, m_particles.size())));
    if (n > 0 && m_particles.capacity() == 0)
        m_particles.reserve(std::max<size_t>(kReservedParticles, n));
    // Each new slot first takes a default record, then a fresh one: two
    // serial numbers per particle, the second kept.
    SkipParticleSerials(n);
    for (uint32_t i = 0; i < n; ++i) {
        cParticle p = MakeDefaultParticle();
        cVector3 at = point;
        if (m_spawnMode == 1) {
            const cVector3 low = point - m_spawnExtent;
            const cVector3 high = point + m_spawnExtent;
            at.z = BoxCoordinate(low.z, high.z);
            at.y = BoxCoordinate(low.y, high.y);
            at.x = BoxCoordinate(low.x, high.x);
        }
        InitSpawn(p, at, m_state.m_life);
        for (int a = 0; a < kParticleAttributeCount; ++a) {
            // One draw per attribute that has alternatives, kept for life. An over-life modifier
            // runs on this particle only if its alternative index equals the choice.
            const size_t k = m_def->m_alternatives[a].size();
            p.m_choice[a] = k > 0 ? static_cast<uint8_t>(static_cast<size_t>(Random()) % k) : kNoAlternative;
        }
        m_particles.push_back(p);
    }
}
