/*
 * Runs one burst-emitting effect from a definition it borrows and never frees. Play starts a named
 * sequence; Update then fetches the camera view and calls Simulate, which advances the clocks,
 * lets Burst spawn particles when one is due, moves and ages each particle, drops the dead and
 * sorts the rest. UpdateParticle leaves finished world-space corners in each particle, so Draw
 * only copies them to the vertex buffer. SaveState and LoadState carry the clocks and particles
 * but not the definition, so a state must be loaded into a system with a matching one.
 */
#include "engine/particles/PsysSystem.h"

#include "core/BinaryEncoding.h"
#include "core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/model/ModelRef.h"
#include "engine/particles/ParticleQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr uint32_t kPsysStateVersion = 1;
// A matrix of 64 bytes, two vectors of 12, six floats and two u32. It must follow what SaveState
// writes per particle, since LoadState checks the count with it.
constexpr size_t kStoredPsysParticleSize = 120;
// Bursts with a period of 0 come once a frame; capacity counts 60 a second.
constexpr float kFramesPerSecond = 60.0f;

// Maps a RandomUnit value from 0..1 to -1..1, so 0.25 gives -0.5.
float Spread() {
    return 2.0f * RandomUnit() - 1.0f;
}

// A vector too short to have a usable direction is returned as it is, which avoids dividing by
// zero.
cVector3 NormalizeLong(const cVector3& v) {
    const float length = v.Length();
    return length > 0.00001f ? v / length : v;
}

// v x M without the translation.
cVector3 Rotate(const cVector3& v, const cMatrix& m) {
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]};
}

uint32_t PackRgba(float r, float g, float b, float a) {
    return PackParticleColor(cColor(r, g, b, a));
}

bool InWindow(float value, float low, float high) {
    return value >= low && value <= high;
}

}  // namespace

cPsysSystem::cPsysSystem(const cParticleSystemDef* def) : m_def(def) {
    if (!m_def)
        return;
    // When two sequences share a name, the later one replaces the earlier.
    for (const cPsysSequence& s : m_def->m_sequences)
        m_sequences[s.name] = {s.length, s.loop};
    // A definition's numbers are data: however often it bursts, no more
    // particles live than its size allows (PsysData.h).
    m_limit = PsysParticleLimit(*m_def);
    // An estimate of how many particles are alive at once, used only to reserve memory. Life 2,
    // life spread 0.5, 10 per burst and a period of 0.5 give 2.5 x 10 / 0.5 = 50.
    const float perBurst = (m_def->m_lifeSpread + m_def->m_life) * static_cast<float>(m_def->m_burstCount);
    // A period of 0 bursts on every frame.
    const float capacity =
        m_def->m_burstPeriod > 0.0f ? perBurst / m_def->m_burstPeriod : perBurst * kFramesPerSecond;
    // Infinity and NaN are kept out because converting them to size_t is undefined.
    if (std::isfinite(capacity) && capacity > 0.0f)
        m_capacity = static_cast<size_t>(std::min(capacity, static_cast<float>(m_limit)));
    m_particles.reserve(m_capacity);
}

cPsysSystem::~cPsysSystem() = default;

// An unknown name leaves the current sequence running. A known one restarts the clocks but keeps
// the live particles, and with m_sinceBurst at 0 the first burst waits a full period.
void cPsysSystem::Play(const std::string& name) {
    auto it = m_sequences.find(name);
    if (it == m_sequences.end())
        return;
    m_playing = true;
    m_sinceBurst = 0.0f;
    m_time = 0.0f;
    m_looping = it->second.loop;
    m_length = m_remaining = it->second.length;
}

// The effect runs for one more full length from now and then ends; a call when it is not looping
// does not extend it.
void cPsysSystem::StopLooping() {
    if (!m_looping)
        return;
    m_looping = false;
    m_remaining = m_length;
}

void cPsysSystem::SetLength(float seconds) {
    m_length = m_remaining = seconds;
}

void cPsysSystem::Update(float dt) {
    cViewTransform* view = GetGraphics()->GetCurrentViewTransform();
    // Without a view transform the quads are laid out along the world axes.
    Simulate(dt, view ? view->GetView() : cMatrix::Identity());
}

void cPsysSystem::Simulate(float dt, const cMatrix& view) {
    if (!m_def || !m_playing)
        return;
    m_time += dt;
    if (!m_looping) {
        m_remaining -= dt;
        // The end of a sequence removes even particles with life left.
        if (m_remaining < 0.0f) {
            m_particles.clear();
            m_playing = false;
            return;
        }
    }
    // A sequence of length 0 has no cycle to wrap into.
    if (m_length < m_time)
        m_time = m_length > 0.0f ? std::fmod(m_time, m_length) : 0.0f;
    m_sinceBurst += dt;
    const float w0 = m_def->m_windowStart;
    const float w1 = w0 + m_def->m_windowLength;
    // The time since the last burst spans a to b, and a burst needs that span to overlap the
    // window. The three tests cover each way two spans can meet, so a window shorter than a frame
    // is not missed: window 1.0 to 1.1 with a = 0.8 and b = 1.3 still counts. After a wrap a may
    // be negative.
    const float a = m_time - m_sinceBurst;
    const float b = m_time;
    const bool windowMet = InWindow(w0, a, b) || InWindow(w1, a, b) || InWindow(b, w0, w1);
    // A sequence that ends stops bursting once no more than one base life remains: with length 5
    // and life 2, nothing spawns in the last 2 seconds.
    if (m_sinceBurst >= m_def->m_burstPeriod && (m_looping || m_remaining - m_def->m_life > 0.0f) &&
        windowMet) {
        // Set to 0 rather than reduced by the period, so a long frame makes one burst and not
        // several.
        m_sinceBurst = 0.0f;
        Burst();
    }
    // Survivors are moved down over the dead in one pass, keeping their order. Particles from this
    // frame's burst take their first step here too, which gives them their corners before the sort
    // and Draw.
    size_t kept = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        if (!UpdateParticle(m_particles[i], dt, &view))
            continue;
        if (kept != i)
            m_particles[kept] = m_particles[i];
        ++kept;
    }
    m_particles.resize(kept);
    // The sort uses the z of the first corner, largest first, and Draw keeps this order.
    std::sort(m_particles.begin(), m_particles.end(),
              [](const cPsysParticle& x, const cPsysParticle& y) { return x.m_quad[0].z > y.m_quad[0].z; });
}

void cPsysSystem::Burst() {
    // The inner min keeps the unsigned subtraction from wrapping. With a limit of 157 and 150
    // alive, a burst of 20 makes only 7.
    const uint32_t room = static_cast<uint32_t>(m_limit - std::min(m_limit, m_particles.size()));
    const uint32_t count = std::min(m_def->m_burstCount, room);
    if (m_model) {
        const cBox box = m_model->GetBoundingBox();
        const float dx = box.m_max.x - box.m_min.x, dy = box.m_max.y - box.m_min.y;
        // Half the diagonal of the box in x and y, so a 6 x 8 box gives 5.
        const float r = 0.5f * std::sqrt(dx * dx + dy * dy);
        const cVector3 origin = m_transform.GetTranslation();
        for (uint32_t i = 0; i < count; ++i) {
            // Drawn in separate statements because the order in which call arguments are evaluated
            // is not fixed; the first value goes to y.
            const float first = Spread();
            const float second = Spread();
            const cVector3 u = NormalizeLong(cVector3(second, first, 0.0f));
            cVector3 hit;
            cVector3 at;
            // A hit puts the particle at a random fraction of the hit's distance along u; a miss
            // leaves it at the system's own position.
            if (m_model->RayTest(sRay(u * r, -(u * r)), hit))
                at = u * (RandomUnit() * hit.Length());
            cMatrix spawn;
            spawn.SetTranslation(at + origin);
            SpawnParticle(spawn, cVector3());
        }
        return;
    }
    // The first burst has nothing to measure from, so its motion is zero.
    if (!m_previousValid) {
        m_previous = m_transform;
        m_previousValid = true;
    }
    // Movement since the last burst, not the last frame, as m_previous is updated only when this
    // path bursts.
    const cVector3 motion = m_transform.GetTranslation() - m_previous.GetTranslation();
    for (uint32_t i = 0; i < count; ++i)
        SpawnParticle(m_transform, motion);
    m_previous = m_transform;
}

void cPsysSystem::SpawnParticle(const cMatrix& spawn, const cVector3& motion) {
    const cParticleSystemDef& d = *m_def;
    cPsysParticle p;
    p.m_spawnMatrix = spawn;
    p.m_spawnPosition = spawn.GetTranslation();
    constexpr float kU[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    constexpr float kV[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        p.m_quad[k].diffuse = 0xFFFFFFFFu;
        p.m_quad[k].u = kU[k];
        p.m_quad[k].v = kV[k];
    }
    p.m_life = d.m_life * (1.0f + d.m_lifeSpread * Spread());
    // One factor scales the whole start offset below, so particles are placed along a line, up to
    // one full path ahead or behind.
    const float k = Spread();
    p.m_angle = d.m_angle * (1.0f + d.m_angleSpread * Spread());
    const float spinTime = static_cast<float>(d.m_spin) * (1.0f + d.m_spinSpread * Spread()) * d.m_spinScale;
    // Half a turn per spinTime seconds: spin 2 with scale 0.5 and no spread gives 1, so pi radians
    // a second. Near 0 the particle does not spin.
    p.m_angularVelocity = std::fabs(spinTime) >= 0.00001f ? std::numbers::pi_v<float> / spinTime : 0.0f;
    const float theta = d.m_polar + d.m_polarSpread * Spread();
    const float phi = d.m_azimuth + d.m_azimuthSpread * Spread();
    // Polar angle 0 points along +y, and the azimuth turns around that axis.
    cVector3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    // A system at rest throws its particles upwards only. A moving one adds two unit directions,
    // so the sum is up to 2 long when they agree and near 0 when they oppose, and the velocity
    // scales with it.
    if (motion == cVector3())
        dir.y = std::fabs(std::cos(theta));
    else
        dir = NormalizeLong(motion) + NormalizeLong(dir);
    p.m_size = d.m_size * (1.0f + d.m_sizeSpread * Spread());
    p.m_speed = d.m_speed * 10.0f * (1.0f + d.m_speedSpread * Spread());
    p.m_velocity = dir * p.m_speed;
    // Spreads a burst along the path covered in one period.
    p.m_offset = (cVector3(p.m_velocity.x, 0.0f, p.m_velocity.z) * d.m_burstPeriod + motion) * k;
    m_particles.push_back(p);
}

bool cPsysSystem::UpdateParticle(cPsysParticle& p, float dt, const cMatrix* view) const {
    const cParticleSystemDef& d = *m_def;
    // The fade shrinks the quad and does not touch its alpha. At age 0.1 with a fade-in of 0.5 the
    // quad has a fifth of its size. A fade-in of 0 never enters the first branch, so nothing is
    // divided by 0.
    float fade = 1.0f;
    if (p.m_age < d.m_fadeIn)
        fade = Clamp(0.0f, 1.0f, p.m_age / d.m_fadeIn);
    else if (d.m_fadeOut > 0.0f && p.m_age > p.m_life - d.m_fadeOut)
        fade = Clamp(0.0f, 1.0f, (p.m_life - p.m_age) / d.m_fadeOut);
    const float h = fade * p.m_size * 0.5f;
    p.m_age += dt;
    // Gravity is scaled by the particle's own speed, so one with speed 0 does not fall. Speed 50
    // and dt 0.02 give a factor of 10.
    p.m_velocity += d.m_gravity * (p.m_speed * dt * 10.0f);
    // The velocity stays in the frame of the spawn matrix and is turned at each step, so gravity
    // turns with that frame as well.
    p.m_offset += Rotate(p.m_velocity * dt, p.m_spawnMatrix);
    p.m_angle += p.m_angularVelocity * dt;
    if (view) {
        // The columns of the view's rotation are the camera's right, up and forward axes in world
        // space, which makes the quad face the camera.
        const cVector3 R(view->m[0], view->m[4], view->m[8]);
        const cVector3 U(view->m[1], view->m[5], view->m[9]);
        const cVector3 F(view->m[2], view->m[6], view->m[10]);
        cMatrix q;
        q.RotationAxis(F, p.m_angle);
        // The order has to match the texture coordinates set at spawn, corner by corner. The turn
        // is applied before base is added, so the quad spins about its own centre.
        const cVector3 corners[4] = {(-R - U) * h, (U - R) * h, (R + U) * h, (R - U) * h};
        const cVector3 base = p.m_offset + p.m_spawnPosition;
        for (int k = 0; k < 4; ++k) {
            const cVector3 v = Rotate(corners[k], q) + base;
            p.m_quad[k].x = v.x;
            p.m_quad[k].y = v.y;
            p.m_quad[k].z = v.z;
        }
    }
    // The ramp runs over the particle's own life, so every particle reaches
    // the last key as it dies.
    const auto& keys = d.m_colorKeys;
    if (!keys.empty()) {
        const float u = p.m_life > 0.0f ? p.m_age / p.m_life : 1.0f;
        // The cursor only moves forward, and m_previousKey follows one behind. With keys at 0, 0.5
        // and 1, u = 0.6 stops between the last two, and w below is 1 - 0.4 / 0.5 = 0.2.
        while (p.m_keyCursor < keys.size() && u > keys[p.m_keyCursor].time) {
            p.m_previousKey = p.m_keyCursor;
            ++p.m_keyCursor;
        }
        // A loaded state may hold an index equal to the key count, so it is brought back to the
        // last key.
        const uint32_t prev = std::min<uint32_t>(p.m_previousKey, static_cast<uint32_t>(keys.size() - 1));
        if (p.m_keyCursor >= keys.size()) {
            // Past the last key its colour is held.
            const cPsysColorKey& c = keys[prev];
            p.m_color = PackRgba(c.red, c.green, c.blue, c.alpha);
        } else if (p.m_keyCursor == prev) {
            // No key has been passed yet, so the first colour applies unblended.
            const cPsysColorKey& c = keys[p.m_keyCursor];
            p.m_color = PackRgba(c.red, c.green, c.blue, c.alpha);
        } else {
            const cPsysColorKey& c0 = keys[prev];
            const cPsysColorKey& c1 = keys[p.m_keyCursor];
            const float span = c1.time - c0.time;
            const float w = span > 0.0f ? 1.0f - (c1.time - u) / span : 1.0f;
            p.m_color = PackRgba(c0.red + (c1.red - c0.red) * w, c0.green + (c1.green - c0.green) * w,
                                 c0.blue + (c1.blue - c0.blue) * w, c0.alpha + (c1.alpha - c0.alpha) * w);
        }
        for (sParticleVertex& v : p.m_quad)
            v.diffuse = p.m_color;
    }
    return p.m_life > p.m_age;
}

void cPsysSystem::Draw() {
    if (!m_def || m_particles.empty())
        return;
    if (!m_quads) {
        // Made on the first draw that has particles, so a system can be simulated without any
        // drawing resources.
        m_quads = std::make_unique<cParticleQuads>();
        m_quads->SetTexture(m_def->m_texture);
        m_quads->Reserve(static_cast<uint32_t>(m_capacity));
    }
    // The corners are already in world space, so a world matrix left by another draw would move
    // them twice.
    GetGraphics()->SetWorldMatrix(cMatrix::Identity());
    m_quads->Draw(static_cast<uint32_t>(m_particles.size()), [this](sParticleVertex* out) {
        for (const cPsysParticle& p : m_particles) {
            std::memcpy(out, p.m_quad, sizeof p.m_quad);
            out += 4;
        }
    });
}

namespace {

bool WriteMatrix(cStream& out, const cMatrix& m) {
    for (float value : m.m)
        if (!WriteFloat(out, value))
            return false;
    return true;
}

void ReadMatrix(cBinaryReader& in, cMatrix& m) {
    for (float& value : m.m)
        in.ReadFloat(value);
}

}  // namespace

// Spawn position, corners and colour are left out because loading or the next step rebuilds them.
// A change to these fields also needs LoadState, the stored size and the version to change.
bool cPsysSystem::SaveState(cStream& out) const {
    bool ok = WriteU32(out, kPsysStateVersion) && WriteBool(out, m_playing) && WriteBool(out, m_looping) &&
              WriteFloat(out, m_time) && WriteFloat(out, m_remaining) && WriteFloat(out, m_sinceBurst) &&
              WriteFloat(out, m_length) && WriteBool(out, m_previousValid) && WriteMatrix(out, m_previous) &&
              WriteU32(out, static_cast<uint32_t>(m_particles.size()));
    for (const cPsysParticle& p : m_particles)
        ok = ok && WriteMatrix(out, p.m_spawnMatrix) && WriteVector3(out, p.m_offset) &&
             WriteVector3(out, p.m_velocity) && WriteFloat(out, p.m_angle) &&
             WriteFloat(out, p.m_angularVelocity) && WriteFloat(out, p.m_speed) &&
             WriteFloat(out, p.m_size) && WriteFloat(out, p.m_age) && WriteFloat(out, p.m_life) &&
             WriteU32(out, p.m_keyCursor) && WriteU32(out, p.m_previousKey);
    return ok;
}

bool cPsysSystem::LoadState(cBinaryReader& in) {
    // Everything is read into locals and committed at the end, so a rejected state leaves the
    // running system as it was.
    uint32_t version = 0, count = 0;
    bool playing = false, looping = false, previousValid = false;
    float time = 0.0f, remaining = 0.0f, sinceBurst = 0.0f, length = 0.0f;
    cMatrix previous;
    if (!in.ReadU32(version) || version != kPsysStateVersion)
        return in.Fail("particle state version");
    if (!in.ReadBool(playing) || !in.ReadBool(looping) || !in.ReadFloat(time) || !in.ReadFloat(remaining) ||
        !in.ReadFloat(sinceBurst) || !in.ReadFloat(length) || !in.ReadBool(previousValid))
        return in.Fail("particle state");
    ReadMatrix(in, previous);
    // The count must fit both the bytes left and this definition's particle limit before memory is
    // allocated for it.
    if (!in.ReadU32(count) || count > in.Remaining() / kStoredPsysParticleSize || count > m_limit)
        return in.Fail("particle state count");
    std::vector<cPsysParticle> particles(count);
    const size_t keyCount = m_def ? m_def->m_colorKeys.size() : 0;
    for (cPsysParticle& p : particles) {
        ReadMatrix(in, p.m_spawnMatrix);
        p.m_spawnPosition = p.m_spawnMatrix.GetTranslation();
        ReadVector3(in, p.m_offset);
        ReadVector3(in, p.m_velocity);
        in.ReadFloat(p.m_angle);
        in.ReadFloat(p.m_angularVelocity);
        in.ReadFloat(p.m_speed);
        in.ReadFloat(p.m_size);
        in.ReadFloat(p.m_age);
        in.ReadFloat(p.m_life);
        in.ReadU32(p.m_keyCursor);
        in.ReadU32(p.m_previousKey);
        // A cursor equal to the key count is valid and means the last key has been passed;
        // anything larger would not fit this definition.
        if (p.m_keyCursor > keyCount || p.m_previousKey > p.m_keyCursor)
            return in.Fail("particle state colour key");
        constexpr float kU[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        constexpr float kV[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        for (int k = 0; k < 4; ++k) {
            p.m_quad[k].diffuse = 0xFFFFFFFFu;
            p.m_quad[k].u = kU[k];
            p.m_quad[k].v = kV[k];
        }
    }
    // The particle reads above ignore their results, so a failure among them is caught here,
    // before anything is committed.
    if (in.IsFailed())
        return in.Fail("particle state particles");
    // Without a definition the system stays stopped, whatever the state says.
    m_playing = playing && m_def;
    m_looping = looping;
    m_time = time;
    m_remaining = remaining;
    m_sinceBurst = sinceBurst;
    m_length = length;
    m_previousValid = previousValid;
    m_previous = previous;
    m_particles = std::move(particles);
    return true;
}
