/*
 * Runs one particle emitter as a visual's single animation. SetEmitter makes the emitter from a
 * named resource, Update moves its emission point to the owner's place and advances it, and Render
 * draws it with the matrix of the space its particles live in. Update and Render both take that
 * space from SimulationSpace, so they must agree on it. Calls that carry a name go through
 * IsOwnName first and ignore names that are not the emitter's.
 */
#include "engine/scene/EmitterVisual.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/GameObject.h"

namespace {

// A game without the particle library has no emitter resources at all: say
// so once rather than at every emitter in every scene.
bool g_reportedNoEmitters = false;

}  // namespace

cEmitterVisual::cEmitterVisual() = default;

cEmitterVisual::~cEmitterVisual() = default;

// True also promises that m_emitter is not null; Play, SetLoop, SetSpeed and IsPlayingNamed use it
// without a test of their own. An empty animation name is never matched, so an empty argument does
// not match through missing data.
bool cEmitterVisual::IsOwnName(const std::string& name) const {
    if (!m_emitter || !m_resource)
        return false;
    const std::string animation = m_resource->GetAnimationName();
    return m_resource->GetName() == name || (!animation.empty() && animation == name);
}

float cEmitterVisual::GetLength() const {
    if (!m_emitter)
        return 0.0f;
    const float cycle = m_emitter->GetCycle();
    return cycle > 0.0f ? m_emitter->GetSpeed() * cycle : 0.0f;
}

float cEmitterVisual::GetTime() const {
    return m_emitter ? m_emitter->GetElapsed() : 0.0f;
}

void cEmitterVisual::Play(const std::string& name) {
    if (!IsOwnName(name))
        return;
    m_emitter->SetPlaying(true);
    m_emitter->ResetElapsed();
}

void cEmitterVisual::SetLoop(const std::string& name, bool loop) {
    if (IsOwnName(name))
        m_emitter->SetLoop(loop);
}

void cEmitterVisual::Stop() {
    if (m_emitter)
        m_emitter->SetPlaying(false);
}

bool cEmitterVisual::IsPlaying() const {
    return m_emitter && m_emitter->IsPlaying();
}

bool cEmitterVisual::IsPlayingNamed(const std::string& name) const {
    return IsOwnName(name) && m_emitter->IsPlaying();
}

bool cEmitterVisual::IsCurrent(const std::string& name) const {
    return IsOwnName(name);
}

std::string cEmitterVisual::GetCurrentName() const {
    return m_emitter && m_resource ? m_resource->GetName() : std::string();
}

bool cEmitterVisual::IsLooped() const {
    return m_emitter && m_emitter->IsLooped();
}

// A count of 0 gives the owner itself, 1 its parent, 2 its grandparent.
cGameObject* cEmitterVisual::SimulationSpace() const {
    if (!m_simOverParent || !m_owner)
        return nullptr;
    cGameObject* ancestor = m_owner;
    for (int i = 0; i < m_ancestorCount && ancestor; ++i)
        ancestor = ancestor->GetParent();
    // Fewer ancestors than asked for: the particles stay in world space.
    return ancestor;
}

void cEmitterVisual::Update(float dt) {
    // The skip is used up even when there is no emitter yet, so one set after the first update is
    // not delayed.
    if (m_skipNextUpdate) {
        m_skipNextUpdate = false;
        return;
    }
    if (!m_emitter || !m_owner)
        return;
    // The emission point is given in the space the particles live in. With neither object rotated
    // or scaled, an owner at world x = 10 under an ancestor at x = 4 emits at x = 6, and Render
    // adds the 4 back through the ancestor's world matrix.
    cObjectTransform& transform = m_owner->GetTransform();
    if (cGameObject* space = SimulationSpace())
        m_emitter->SetPosition(
            (transform.GetWorldMatrix() * space->GetTransform().GetInverseWorld()).GetTranslation());
    else
        m_emitter->SetPosition(transform.GetWorldMatrix().GetTranslation());
    m_emitter->Update(dt, transform.GetWorldColor());
}

// A stopped emitter is not drawn, though Update goes on advancing it.
void cEmitterVisual::Render() {
    if (!m_emitter || !m_emitter->IsPlaying())
        return;
    if (cGameObject* space = SimulationSpace())
        m_emissionMatrix = space->GetTransform().GetWorldMatrix();
    GetGraphics()->SetWorldMatrix(m_emissionMatrix);
    m_emitter->Draw();
}

void cEmitterVisual::SetSpeed(const std::string& name, float value) {
    if (!IsOwnName(name))
        return;
    // The inverse of GetLength: for 6 seconds with a cycle of 2 the speed becomes 3, and 3 x 2
    // gives 6 again.
    const float cycle = m_emitter->GetCycle();
    // A cycle of 0 has no speed that would give the length asked for.
    if (cycle > 0.0f)
        m_emitter->SetSpeed(value / cycle);
}

void cEmitterVisual::SetEmitter(const std::string& name) {
    // The old emitter goes while the resource it was made from still lives.
    m_emitter.reset();
    m_resource.SetByName(name);
    if (!m_resource) {
        if (name.empty())
            return;
        // An empty registry is reported once for the whole run, an unknown name at every call. By
        // now the old emitter is already gone, so a bad name leaves the visual with none.
        if (cParticleEmitterResource::Registry().Size() == 0) {
            if (!g_reportedNoEmitters) {
                g_reportedNoEmitters = true;
                LOG_WARNING("no \"emitter\" resources exist (no particle library): emitters draw nothing");
            }
        } else {
            LOG_ERROR("emitter \"%s\": no \"emitter\" resource of that name; nothing is emitted",
                      name.c_str());
        }
        return;
    }
    m_emitter = m_resource->CreateEmitter();
    // The resource stays set here without an emitter, which is why IsOwnName and GetCurrentName
    // test both.
    if (!m_emitter)
        return;
    m_emitter->SetLoop(m_resource->IsLooped());
    m_emitter->SetShader(m_shader);
}

// The name is kept even without an emitter, since SetEmitter hands it to the next one it makes.
void cEmitterVisual::SetShader(const std::string& name) {
    m_shader = name;
    if (m_emitter)
        m_emitter->SetShader(name);
}
