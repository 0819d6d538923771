#pragma once
// The visual of the "psystem" object: runs and draws one burst-emitting
// particle system (ParticleSystem.h) made from the "particle" resource named
// by SetModel. Its animations are the system's named sequences: playing one
// starts it over, stopping lets a looping one play out once more.
//
// The system follows the owner's world matrix; the first update after
// construction is skipped (the owner's place is not known before it).
// With the parent-model flag the bursts scatter over the parent object's
// model (its pick shape), looked up as the sequence starts and each frame.
// Without a system (none set, an unknown name, or no particle resources at
// all) the visual draws and simulates nothing and its queries answer false
// or 0.
//
// Ownership: the visual owns its system and holds a reference on the
// resource the system reads. Main thread only.

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Visual.h"

#include <memory>
#include <string>

class cModelRef;

class cPsystemVisual : public cVisual {
public:
    cPsystemVisual();
    ~cPsystemVisual() override;

    float GetLength() const override;
    // The time the sequence has left.
    float GetTime() const override;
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
    cParticleSystem* GetParticleSystem() override { return m_system.get(); }
    void Render() override;
    void Update(float dt) override;
    void UpdateBounds() override {}
    // Drops the system and makes a new one from the named "particle"
    // resource; an empty or unknown name leaves none.
    void SetModel(const std::string& name) override;
    // The value is the sequence length (and remaining time) in seconds.
    void SetSpeed(const std::string& name, float value) override;
    void SetTextureOffset(float, float) override {}

    // With it the bursts scatter over the parent object's model.
    void SetParentModel(bool on) { m_parentModel = on; }

private:
    // The parent's model while the parent-model flag is set; else null.
    const cModelRef* EmissionModel() const;
    // Declared first: the system is destroyed before its resource.
    cResourceRef<cParticleSystemResourceBase> m_resource;
    std::unique_ptr<cParticleSystem> m_system;
    std::string m_current;
    bool m_parentModel = false;
    bool m_skipNextUpdate = true;
};
