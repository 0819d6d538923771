/*
 * Runs, draws and stores one particle effect. SetEmitterData matches one group to each definition;
 * after that Update passes the camera basis to Simulate, which steps the groups and decides when
 * the cycle restarts or the effect ends. Draw then sorts and copies the quads the particles hold
 * at that moment. SaveState and LoadState must agree field by field, and loading needs the data
 * set beforehand, because the stream holds no definitions and its group count has to match.
 */
#include "engine/particles/EmitterSystem.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/particles/ParticleQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kEmitterStateVersion = 1;
// Six four-byte fields and 21 choice bytes: 6 x 4 + 21 = 45. LoadState bounds particle counts with
// it, so it has to change along with the stored fields.
constexpr size_t kStoredEmitterParticleSize = 45;

// Shared by every instance's draw; main thread only.
std::vector<const cParticle*>& SortScratch() {
    static std::vector<const cParticle*> scratch;
    return scratch;
}

}  // namespace

cEmitterInstance::cEmitterInstance(const cEmitterData* data) {
    SortScratch().reserve(1000);
    SetEmitterData(data);
}

cEmitterInstance::~cEmitterInstance() = default;

// Null data drops all groups. The play state and elapsed time stay as they were. The loop has
// already appended up to wanted, so the resize only ever shrinks.
void cEmitterInstance::SetEmitterData(const cEmitterData* data) {
    m_data = data;
    m_longestDuration = 0.0f;
    const size_t wanted = data ? data->m_groups.size() : 0;
    for (size_t i = 0; i < wanted; ++i) {
        const cParticleGroupDef* def = data->m_groups[i].get();
        if (i < m_groups.size())
            m_groups[i]->Rebind(def);
        else
            m_groups.push_back(std::make_unique<cParticleGroup>(def));
        m_longestDuration = std::max(m_longestDuration, def->m_duration);
    }
    m_groups.resize(wanted);
    if (m_quads)
        m_quads->SetTexture(data ? data->m_textureName : std::string());
}

void cEmitterInstance::ResetElapsed() {
    for (auto& group : m_groups)
        group->m_time = 0.0f;
    m_totalTime = 0.0f;
}

void cEmitterInstance::SetSpeed(float speed) {
    // One step at NaN speed would make the total time NaN, and adding to it never recovers. Zero
    // and negative speeds pass.
    if (!std::isfinite(speed)) {
        LOG_ERROR("emitter: refused speed %f", static_cast<double>(speed));
        return;
    }
    m_speed = speed;
}

void cEmitterInstance::SetShader(const std::string& name) {
    m_shader = name;
    if (m_quads)
        m_quads->SetShader(name);
}

void cEmitterInstance::Update(float dt, const cColor& colour) {
    // Without a camera (an update before anything was drawn) the quads face
    // the screen plane, as under the identity view; the effect runs on
    // either way, so it ends when it should.
    cViewTransform* view = GetGraphics()->GetCurrentViewTransform();
    const cBillboardBasis basis = cBillboardBasis::FromView(view ? view->GetView() : cMatrix::Identity());
    Simulate(dt, colour, &basis);
}

void cEmitterInstance::Simulate(float dt, const cColor& colour, const cBillboardBasis* basis) {
    if (!m_active)
        return;
    const float step = dt * m_speed;
    // Counted even without a basis: the total time then moves on, but the groups, and so the end
    // of the cycle, do not.
    m_totalTime += step;
    if (!basis)
        return;
    m_particleCount = 0;
    m_alive = false;
    bool allDone = true;
    for (auto& group : m_groups) {
        group->Update(m_position, *basis, step, m_particleCount, m_loop, colour);
        // The cycle ends with the slowest group: with durations 1 and 3, nothing restarts until
        // the second group's time reaches 3.
        allDone = allDone && group->m_time >= group->m_duration;
        m_alive = m_alive || !group->m_particles.empty();
    }
    // An effect with time left counts as alive even while it has no particles.
    m_alive = m_alive || !allDone;
    if (!allDone)
        return;
    if (m_loop) {
        for (auto& group : m_groups)
            group->m_time = 0.0f;
        m_totalTime = 0.0f;
    } else if (!m_alive) {
        // Clocks go back to 0 so that a later SetPlaying(true) begins a full cycle.
        for (auto& group : m_groups)
            group->m_time = 0.0f;
        m_active = false;
        m_totalTime = 0.0f;
    }
}

// The caller's buffer must hold four vertices for each particle in the groups. Groups themselves
// keep the order of the data, whatever their depth. Pointers are sorted, so the particles stay
// where they are.
void cEmitterInstance::BuildVertices(sParticleVertex* out) const {
    std::vector<const cParticle*>& scratch = SortScratch();
    for (const auto& group : m_groups) {
        scratch.clear();
        for (const cParticle& p : group->m_particles)
            scratch.push_back(&p);
        std::sort(scratch.begin(), scratch.end(),
                  [](const cParticle* a, const cParticle* b) { return a->m_depth > b->m_depth; });
        for (const cParticle* p : scratch) {
            std::memcpy(out, p->m_quad, sizeof p->m_quad);
            out += 4;
        }
    }
}

void cEmitterInstance::Draw() {
    // Counted from the same lists BuildVertices walks, so the size asked for and the vertices
    // written agree.
    uint32_t live = 0;
    for (const auto& group : m_groups)
        live += static_cast<uint32_t>(group->m_particles.size());
    if (live == 0)
        return;
    if (!m_quads) {
        m_quads = std::make_unique<cParticleQuads>();
        // SetEmitterData and SetShader pass nothing on while there are no quads, so the current
        // texture and shader are handed over here.
        m_quads->SetTexture(m_data ? m_data->m_textureName : std::string());
        m_quads->SetShader(m_shader);
    }
    m_quads->Draw(live, [this](sParticleVertex* out) { BuildVertices(out); });
}

// After a failed write ok stays false and the short-circuit skips all later writes. The position
// is not stored.
bool cEmitterInstance::SaveState(cStream& out) const {
    bool ok = WriteU32(out, kEmitterStateVersion) && WriteBool(out, m_active) && WriteBool(out, m_loop) &&
              WriteFloat(out, m_totalTime) && WriteFloat(out, m_speed) &&
              WriteU32(out, static_cast<uint32_t>(m_groups.size()));
    for (const auto& group : m_groups) {
        ok = ok && WriteFloat(out, group->m_time) && WriteFloat(out, group->m_spawnDebt) &&
             WriteU32(out, static_cast<uint32_t>(group->m_particles.size()));
        for (const cParticle& p : group->m_particles) {
            ok = ok && WriteFloat(out, p.m_origin.x) && WriteFloat(out, p.m_origin.y) &&
                 WriteFloat(out, p.m_origin.z) && WriteFloat(out, p.m_life) && WriteFloat(out, p.m_age) &&
                 WriteU32(out, p.m_serial) && out.Write(p.m_choice, sizeof p.m_choice) == sizeof p.m_choice;
        }
    }
    return ok;
}

bool cEmitterInstance::LoadState(cBinaryReader& in) {
    uint32_t version = 0, groups = 0;
    bool active = false, loop = false;
    float totalTime = 0.0f, speed = 1.0f;
    if (!in.ReadU32(version) || version != kEmitterStateVersion)
        return in.Fail("emitter state version");
    if (!in.ReadBool(active) || !in.ReadBool(loop) || !in.ReadFloat(totalTime) || !in.ReadFloat(speed) ||
        !std::isfinite(speed) || !in.ReadU32(groups))
        return in.Fail("emitter state");
    if (groups != m_groups.size())
        return in.Fail("emitter state group count");
    // Everything is gathered here first, as a failure in the last group must not leave earlier
    // groups replaced.
    struct sGroupState {
        float time = 0.0f, debt = 0.0f;
        std::vector<cParticle> particles;
    };
    std::vector<sGroupState> read(groups);
    for (sGroupState& g : read) {
        uint32_t count = 0;
        if (!in.ReadFloat(g.time) || !in.ReadFloat(g.debt) || !in.ReadU32(count) ||
            count > in.Remaining() / kStoredEmitterParticleSize)
            return in.Fail("emitter state group");
        g.particles.resize(count);
        for (cParticle& p : g.particles) {
            // Single results go unchecked: the count test has shown that the bytes are there, and
            // IsFailed after the loop catches a failure.
            in.ReadFloat(p.m_origin.x);
            in.ReadFloat(p.m_origin.y);
            in.ReadFloat(p.m_origin.z);
            in.ReadFloat(p.m_life);
            in.ReadFloat(p.m_age);
            in.ReadU32(p.m_serial);
            in.ReadBytes(p.m_choice, sizeof p.m_choice);
            // The quad is not in the stream, so it is reset here instead of being read.
            p.ResetQuad();
        }
        if (in.IsFailed())
            return in.Fail("emitter state particles");
    }
    m_active = active;
    m_loop = loop;
    m_totalTime = totalTime;
    m_speed = speed;
    m_particleCount = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        cParticleGroup& group = *m_groups[i];
        group.m_time = read[i].time;
        group.m_spawnDebt = read[i].debt;
        group.m_particles = std::move(read[i].particles);
        m_particleCount += static_cast<uint32_t>(group.m_particles.size());
    }
    return true;
}
