#pragma once
// The resource types of the two particle systems:
//   "emitter"  (extension "emitter")  cEmitterResource: an emitter effect;
//              the emitter visual of engine/scene finds it by name and makes
//              its instances (cEmitterInstance).
//   "particle" (extension "psys")     cParticleSystemResource: a psys
//              definition; systems (cPsysSystem) keep a plain pointer
//              to it, so it must stay referenced while they run.
// A file that cannot be read or is refused leaves the resource without
// data (emitter) or with the definition it had (particle); users then show
// nothing. Loading runs under the resource manager's lock; the data is
// read-only afterwards and used on the main thread.

#include "engine/particles/EmitterData.h"
#include "engine/particles/PsysData.h"
#include "engine/resources/Resource.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"

#include <memory>
#include <span>
#include <string>

class cEmitterResource : public cParticleEmitterResource {
public:
    cEmitterResource(std::string name, cResourceSource source);
    ~cEmitterResource() override;

    bool Load() override;
    bool Unload() override;
    std::unique_ptr<cParticleEmitter> CreateEmitter() override;
    bool IsLooped() const override { return m_data && m_data->m_loop; }
    std::string GetAnimationName() const override { return m_data ? m_data->m_animationName : std::string(); }

    // Parses the bytes in place of the current data; false (logged) leaves
    // none.
    bool LoadBytes(std::span<const uint8_t> bytes);
    const cEmitterData* GetData() const { return m_data.get(); }

private:
    std::unique_ptr<cEmitterData> m_data;
};

class cParticleSystemResource : public cParticleSystemResourceBase {
public:
    cParticleSystemResource(std::string name, cResourceSource source);
    ~cParticleSystemResource() override;

    bool Load() override;
    // The definition stays until the resource goes.
    bool Unload() override { return true; }
    std::unique_ptr<cParticleSystem> CreateSystem() override;

    // Parses the bytes in place of the definition; false (logged) keeps it.
    bool LoadBytes(std::span<const uint8_t> bytes);
    const cParticleSystemDef& GetDefinition() const { return m_def; }
    bool IsLoaded() const { return m_loaded; }

private:
    cParticleSystemDef m_def;
    bool m_loaded = false;
};

// Registers both types and their extensions with the resource manager.
void RegisterParticleResourceTypes();
