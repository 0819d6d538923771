/*
 * Turns a panel effect request into a running particle system. Once installed, MakePsysEffect
 * wraps each system it can create in a cPsysPanelEffect, whose Update counts the emitting time
 * down and whose IsDone waits for both the playback and the particles to end.
 */
#include "game/panel/PanelParticleEffects.h"

#include "core/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "game/panel/EffectsDesc.h"

#include <memory>
#include <set>
#include <string>

namespace {

class cPsysPanelEffect : public cPanelEffectSystem {
public:
    cPsysPanelEffect(std::unique_ptr<cParticleSystem> system, float emitSeconds)
        : m_system(std::move(system)), m_emitLeft(emitSeconds) {}

    void Update(float dt) override {
        m_system->Update(dt);
        // With 0.5 seconds to emit and steps of 0.2, the third update reaches -0.1 and stops the
        // looping. A sequence that does not loop is left to end by itself.
        m_emitLeft -= dt;
        // Emitting time over: a looping sequence plays out once more and
        // stops; the particles in the air live on.
        if (m_emitLeft <= 0.0f && m_system->IsLooping())
            m_system->StopLooping();
    }
    void Draw() override { m_system->Draw(); }
    bool IsDone() const override { return !m_system->IsPlaying() && !m_system->HasParticles(); }

private:
    std::unique_ptr<cParticleSystem> m_system;
    float m_emitLeft;
};

std::unique_ptr<cPanelEffectSystem> MakePsysEffect(const sPanelEffectRequest& request) {
    cResourceRef<cParticleSystemResourceBase> resource(request.particles);
    // A missing resource and a failed creation both end up as null here.
    std::unique_ptr<cParticleSystem> system = resource ? resource->CreateSystem() : nullptr;
    if (!system) {
        static std::set<std::string> reported;
        if (reported.insert(request.particles).second)
            LOG_ERROR("panel effect: no \"particle\" resource \"%s\"", request.particles.c_str());
        return nullptr;
    }
    system->SetTransform(request.transform);
    system->Play(request.sequence);
    return std::make_unique<cPsysPanelEffect>(std::move(system), request.emitSeconds);
}

}  // namespace

void InstallPanelParticleEffects() {
    SetPanelEffectFactory(MakePsysEffect);
}
