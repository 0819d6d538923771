#pragma once
// The visual that runs and draws one particle emitter (ParticleEmitter.h),
// made from the "emitter" resource named by SetEmitter: the drawable of the
// emitter object and of the game's lights. Its one animation is the emitter
// itself, named as its resource or by the animation name of its data:
// playing it starts the emission over, stopping it ends the emission.
//
// Particles live in world space: the emission point follows the owner's
// world place and the emitter draws with the identity. An emitter that
// simulates over a parent instead keeps its particles in the space of the
// owner's ancestor that many levels up, so they move along with it.
//
// Without an emitter (none set, an unknown name, or no emitter resources
// at all) the visual draws and simulates nothing and every animation query
// answers false, 0 or the empty name.
//
// Ownership: the visual owns its emitter instance and holds a reference on
// the resource it came from. Main thread only.

#include "core/Matrix.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Visual.h"

#include <memory>
#include <string>

class cEmitterVisual : public cVisual {
public:
    // Shader "color", identity emission matrix; the first update is skipped
    // (the owner's world place is not known before it).
    cEmitterVisual();
    ~cEmitterVisual() override;

    // Speed x cycle; 0 without an emitter or with a cycle of 0.
    float GetLength() const override;
    float GetTime() const override;
    // Only the emitter's own name: restarts the emission.
    void Play(const std::string& name) override;
    void Resume() override {}
    void SetLoop(const std::string& name, bool loop) override;
    void SetTime(float) override {}
    void SetProgress(float) override {}
    void Stop() override;
    bool IsPlaying() const override;
    bool IsPlayingNamed(const std::string& name) const override;
    bool IsCurrent(const std::string& name) const override;
    std::string GetCurrentName() const override;
    bool IsLooped() const override;
    cParticleEmitter* GetParticleEmitter() override { return m_emitter.get(); }
    void Render() override;
    void Update(float dt) override;
    void UpdateBounds() override {}
    void SetModel(const std::string&) override {}
    // The value is the length in seconds: speed = value / cycle. A cycle of
    // 0 leaves the speed as it was.
    void SetSpeed(const std::string& name, float value) override;
    void SetTextureOffset(float, float) override {}

    // Drops the emitter and makes a new one from the named resource (its
    // loop flag and the current shader); an empty or unknown name leaves
    // none.
    void SetEmitter(const std::string& name);
    // Kept for the next emitter, and given to the current one.
    void SetShader(const std::string& name);
    const std::string& GetShader() const { return m_shader; }
    // Particles in the space of the ancestor `ancestors` levels up.
    void SetSimOverParent(bool on, int ancestors) {
        m_simOverParent = on;
        m_ancestorCount = ancestors;
    }
    const cMatrix& GetMatrix() const override { return m_emissionMatrix; }

private:
    // Whether the name is that of the emitter's resource or the animation
    // name its data gives (false without an emitter).
    bool IsOwnName(const std::string& name) const;
    // The ancestor particles live under, or null (then world space).
    cGameObject* SimulationSpace() const;

    // Declared first: the emitter is destroyed before its resource.
    cResourceRef<cParticleEmitterResource> m_resource;
    std::unique_ptr<cParticleEmitter> m_emitter;
    bool m_skipNextUpdate = true;
    cMatrix m_emissionMatrix;
    std::string m_shader = "color";
    bool m_simOverParent = false;
    int m_ancestorCount = 0;
};
