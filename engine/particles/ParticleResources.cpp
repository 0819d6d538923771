/*
 * Connects the two particle file formats to the resource manager and creates running effects from
 * the loaded data. Load pulls the whole source into memory and passes it to LoadBytes, which
 * parses it into the resource. CreateEmitter and CreateSystem then build instances that point into
 * that data, so the resource has to outlive them.
 */
#include "engine/particles/ParticleResources.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/particles/EmitterSystem.h"
#include "engine/particles/PsysSystem.h"
#include "engine/resources/ResourceManager.h"

namespace {

// The resource's whole data, or false (logged) when it cannot be read.
bool ReadSource(cResource& resource, cMemoryStream& data) {
    if (resource.GetSource().Read(data, resource.GetName()))
        return true;
    LOG_ERROR("%s \"%s\": its data could not be read", resource.GetTypeName(), resource.GetName().c_str());
    return false;
}

}  // namespace

cEmitterResource::cEmitterResource(std::string name, cResourceSource source)
    : cParticleEmitterResource(std::move(name), std::move(source)) {}

cEmitterResource::~cEmitterResource() = default;

bool cEmitterResource::Load() {
    cMemoryStream data;
    if (!ReadSource(*this, data))
        return false;
    return LoadBytes(std::span<const uint8_t>(data.GetData(), data.GetSize()));
}

bool cEmitterResource::LoadBytes(std::span<const uint8_t> bytes) {
    cBinaryReader in(bytes, "emitter \"" + GetName() + "\"");
    // The assignment destroys the previous data whether or not parsing succeeds, so pointers from
    // an earlier GetData are invalid after this call.
    m_data = ReadEmitterData(in);
    return m_data != nullptr;
}

bool cEmitterResource::Unload() {
    m_data.reset();
    return true;
}

std::unique_ptr<cParticleEmitter> cEmitterResource::CreateEmitter() {
    if (!m_data)
        return nullptr;
    // The instance gets a plain pointer; m_data keeps ownership.
    return std::make_unique<cEmitterInstance>(m_data.get());
}

cParticleSystemResource::cParticleSystemResource(std::string name, cResourceSource source)
    : cParticleSystemResourceBase(std::move(name), std::move(source)) {}

cParticleSystemResource::~cParticleSystemResource() = default;

bool cParticleSystemResource::Load() {
    cMemoryStream data;
    if (!ReadSource(*this, data))
        return false;
    return LoadBytes(std::span<const uint8_t>(data.GetData(), data.GetSize()));
}

bool cParticleSystemResource::LoadBytes(std::span<const uint8_t> bytes) {
    cBinaryReader in(bytes, "particle \"" + GetName() + "\"");
    // ReadPsysData leaves m_def alone when it fails, so m_loaded also keeps its value and an
    // earlier definition stays usable.
    if (!ReadPsysData(in, m_def))
        return false;
    m_loaded = true;
    return true;
}

std::unique_ptr<cParticleSystem> cParticleSystemResource::CreateSystem() {
    if (!m_loaded)
        return nullptr;
    // m_def is a member, so its address holds for the resource's life; a later LoadBytes changes
    // the values running systems read.
    return std::make_unique<cPsysSystem>(&m_def);
}

void RegisterParticleResourceTypes() {
    // The manager must exist before this call, as the pointer is used unchecked.
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("emitter",
                          [](const std::string& name, const cResourceSource& source) -> cResource* {
                              return new cEmitterResource(name, source);
                          });
    manager->RegisterExtension("emitter", "emitter");
    manager->RegisterType("particle",
                          [](const std::string& name, const cResourceSource& source) -> cResource* {
                              return new cParticleSystemResource(name, source);
                          });
    manager->RegisterExtension("psys", "particle");
}
