/*
 * Wraps one particle system behind the visual interface. SetModel creates the system from a named
 * resource, Play picks the sequence, and Update then moves and advances it before Render draws it.
 * Until a system exists, commands do nothing and queries return false, zero or an empty name. The
 * name of the last sequence that started is kept here, beside the system, and answers the name
 * queries.
 */
#include "engine/scene/PsystemVisual.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/model/ModelRef.h"
#include "engine/scene/GameObject.h"

namespace {

// A game without particle resources says so once, not at every psystem.
bool g_reportedNoSystems = false;

}  // namespace

cPsystemVisual::cPsystemVisual() = default;

cPsystemVisual::~cPsystemVisual() = default;

float cPsystemVisual::GetLength() const {
    return m_system ? m_system->GetLength() : 0.0f;
}

float cPsystemVisual::GetTime() const {
    return m_system ? m_system->GetRemaining() : 0.0f;
}

void cPsystemVisual::Play(const std::string& name) {
    if (!m_system)
        return;
    // Set before Play so the sequence starts on the parent's present model; a null result clears a
    // model left from an earlier run.
    m_system->SetEmissionModel(EmissionModel());
    m_system->Play(name);
    // A name that leaves the system idle is not recorded, so the previous one stays current.
    if (m_system->IsPlaying())
        m_current = name;
}

void cPsystemVisual::SetLoop(const std::string&, bool loop) {
    if (m_system)
        m_system->SetLooping(loop);
}

void cPsystemVisual::Stop() {
    if (m_system)
        m_system->StopLooping();
}

bool cPsystemVisual::IsPlaying() const {
    return m_system && m_system->IsPlaying();
}

bool cPsystemVisual::IsPlayingNamed(const std::string& name) const {
    return IsPlaying() && name == m_current;
}

// Stays true after the sequence has run out, unlike IsPlayingNamed.
bool cPsystemVisual::IsCurrent(const std::string& name) const {
    return m_system && name == m_current;
}

std::string cPsystemVisual::GetCurrentName() const {
    return m_system ? m_current : std::string();
}

bool cPsystemVisual::IsLooped() const {
    return m_system && m_system->IsLooping();
}

void cPsystemVisual::Render() {
    if (!m_system)
        return;
    cGraphics* graphics = GetGraphics();
    // Saved and put back so that later draws keep their own depth setting.
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    m_system->Draw();
    graphics->SetDepthTest(depthTest);
}

void cPsystemVisual::Update(float dt) {
    // Uses up one call and drops its dt, even with no system set. Nothing sets the flag again, so
    // a later SetModel causes no second skip.
    if (m_skipNextUpdate) {
        m_skipNextUpdate = false;
        return;
    }
    if (!m_system || !m_owner)
        return;
    m_system->SetTransform(m_owner->GetTransform().GetWorldMatrix());
    // Again each frame: the owner may have moved to another parent since.
    if (m_parentModel)
        m_system->SetEmissionModel(EmissionModel());
    m_system->Update(dt);
}

const cModelRef* cPsystemVisual::EmissionModel() const {
    if (!m_parentModel || !m_owner || !m_owner->GetParent())
        return nullptr;
    // The parent's pick shape: the model its visual draws, or the collision
    // shape that replaced it.
    const cModelRef& model = m_owner->GetParent()->GetTransform().GetCollisionRef();
    return model.HasShape() ? &model : nullptr;
}

void cPsystemVisual::SetModel(const std::string& name) {
    // The old system goes while the resource it reads still lives.
    m_system.reset();
    // Otherwise IsCurrent would match the old system's sequence on a new one that has played
    // nothing.
    m_current.clear();
    m_resource.SetByName(name);
    if (!m_resource) {
        // An empty name is a plain request for no system, so it is not logged.
        if (name.empty())
            return;
        if (cParticleSystemResourceBase::Registry().Size() == 0) {
            if (!g_reportedNoSystems) {
                g_reportedNoSystems = true;
                LOG_WARNING("no \"particle\" resources exist: psystem objects draw nothing");
            }
        } else {
            LOG_ERROR("psystem \"%s\": no \"particle\" resource of that name; nothing is emitted",
                      name.c_str());
        }
        return;
    }
    m_system = m_resource->CreateSystem();
}

// The name is ignored: the length applies to whatever the system holds.
void cPsystemVisual::SetSpeed(const std::string&, float value) {
    if (m_system)
        m_system->SetLength(value);
}
