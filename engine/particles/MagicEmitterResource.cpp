/*
 * Opens an effect file from memory and keeps the library handles that emitter copies are made
 * from. Load reads the bytes and passes them to LoadBytes, which replaces the open file and loads
 * the first emitter found; GetEmitter then hands that handle out. CloseLocked is the shared
 * teardown and expects its caller to hold cMagicLock.
 */
#include "engine/particles/MagicEmitterResource.h"

#include "core/Log.h"
#include "engine/particles/MagicLock.h"
#include "engine/resources/ResourceManager.h"

cMagicEmitterResource::cMagicEmitterResource(std::string name, cResourceSource source)
    : cRegisteredResource(std::move(name), std::move(source)) {}

cMagicEmitterResource::~cMagicEmitterResource() {
    cMagicLockGuard lock;
    CloseLocked();
}

bool cMagicEmitterResource::Load() {
    cMemoryStream data;
    if (!GetSource().Read(data, GetName())) {
        LOG_ERROR("ptc \"%s\": its data could not be read", GetName().c_str());
        return false;
    }
    m_data = std::move(data);
    LoadBytes(std::span<const uint8_t>(m_data.GetData(), m_data.GetSize()));
    return false;
}

bool cMagicEmitterResource::LoadBytes(std::span<const uint8_t> bytes) {
    cMagicLockGuard lock;
    // The old file goes before the new one is tried, so a refused file leaves the resource with no
    // emitters.
    CloseLocked();
    m_file = Magic_OpenFileInMemory(bytes.data(), bytes.size());
    if (!m_file) {
        LOG_ERROR("failed to load magic emitter");
        return false;
    }
    sMagicFindData find;
    std::string name = Magic_FindFirst(m_file, &find, kMagicFindEmitters);
    // One emitter at most is loaded, so GetEmitter answers a request for a different name with
    // this one.
    if (!name.empty())
        if (HM_EMITTER emitter = Magic_LoadEmitter(m_file, name))
            m_emitters[name] = emitter;
    return true;
}

bool cMagicEmitterResource::Unload() {
    cMagicLockGuard lock;
    CloseLocked();
    return true;
}

// Emitters are unloaded before the file they came from. Clearing the map and the handle makes a
// repeated call harmless, as when the destructor follows Unload.
void cMagicEmitterResource::CloseLocked() {
    for (auto& [name, emitter] : m_emitters)
        Magic_UnloadEmitter(emitter);
    m_emitters.clear();
    if (m_file)
        Magic_CloseFile(m_file);
    m_file = 0;
}

HM_EMITTER cMagicEmitterResource::GetEmitter(const std::string& name) const {
    cMagicLockGuard lock;
    auto it = m_emitters.find(name);
    if (it != m_emitters.end())
        return it->second;
    return m_emitters.empty() ? 0 : m_emitters.begin()->second;
}

void RegisterMagicEmitterResourceType() {
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("ptc", [](const std::string& name, const cResourceSource& source) -> cResource* {
        return new cMagicEmitterResource(name, source);
    });
    manager->RegisterExtension("ptc", "ptc");
}
