// Lock order: the manager's recursive resource lock is the outermost lock of
// the resource system; class registries and the archiver registry take none
// or only leaf locks inside it.

#include "engine/resources/ResourceManager.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "engine/resources/DataResource.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlHandlerMap.h"
#include "engine/resources/XmlResource.h"

#include <algorithm>
#include <atomic>

namespace {

// Set while a manager lives; cleared as soon as its destruction begins, so
// releases during and after it leave everything alone.
std::atomic<bool> g_alive{false};

}  // namespace

cResourceManager::cResourceManager() {
    RegisterType("xml", [](const std::string& name, const cResourceSource& source) -> cResource* {
        return new cXmlResource(name, source);
    });
    RegisterExtension("xml", "xml");
    g_alive.store(true, std::memory_order_release);
}

cResourceManager::~cResourceManager() {
    g_alive.store(false, std::memory_order_release);
    // Each source unregisters and deletes its resources, held or not: every
    // release from now on is ignored. Orphans still held go the same way.
    m_files.clear();
    for (cResource* orphan : m_orphans)
        delete orphan;
    m_orphans.clear();
    m_types.clear();
    m_extensions.clear();
}

bool cResourceManager::IsAlive() {
    return g_alive.load(std::memory_order_acquire);
}

bool cResourceManager::AddFile(const std::string& path) {
    LOG_INFO("cResourceManager m_files.size() = %i, %s", static_cast<int>(m_files.size()), path.c_str());
    if (m_files.find(path) == m_files.end()) {
        // Entered before it loads, so a resource created while loading may
        // already find its source listed.
        auto& file = m_files[path];
        file = std::make_unique<cResourceFile>();
        file->Load(path);
    }
    return true;
}

cResourceFile* cResourceManager::NewFile(const std::string& name) {
    auto [entry, inserted] = m_files.try_emplace(name);
    if (!inserted)
        return nullptr;
    entry->second = std::make_unique<cResourceFile>();
    return entry->second.get();
}

void cResourceManager::RemoveFile(const std::string& name) {
    auto entry = m_files.find(name);
    if (entry == m_files.end())
        return;
    // Deleted before the entry goes, so nothing finds a half-gone source.
    entry->second.reset();
    m_files.erase(entry);
}

void cResourceManager::AdoptOrphan(cResource* resource) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_orphans.push_back(resource);
}

void cResourceManager::ForgetOrphan(cResource* resource) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto entry = std::find(m_orphans.begin(), m_orphans.end(), resource);
    if (entry != m_orphans.end())
        m_orphans.erase(entry);
}

cResourceFile* cResourceManager::GetFile(const std::string& name) const {
    auto entry = m_files.find(name);
    return entry == m_files.end() ? nullptr : entry->second.get();
}

void cResourceManager::SaveFile(const std::string& name, cStream& output, int mode) {
    if (cResourceFile* file = GetFile(name))
        file->WritePack(output, mode);
}

void cResourceManager::PackFile(const std::string& name, const std::string& outputPath, int64_t limit,
                                int mode) {
    if (cResourceFile* file = GetFile(name))
        file->WriteMultiPack(outputPath, limit, mode);
}

cResource* cResourceManager::CreateResource(const std::string& typeName, const std::string& name,
                                            const cResourceSource& source) {
    auto creator = m_types.find(typeName);
    if (creator != m_types.end() && creator->second)
        if (cResource* resource = creator->second(name, source))
            return resource;
    return new cDataResource(name, source);
}

cResource* cResourceManager::CreateResourceByExtension(const std::string& extension, const std::string& name,
                                                       const cResourceSource& source) {
    return CreateResource(GetTypeForExtension(extension), name, source);
}

std::string cResourceManager::GetTypeForExtension(const std::string& extension) const {
    auto entry = m_extensions.find(extension);
    return entry == m_extensions.end() ? std::string() : entry->second;
}

void cResourceManager::RegisterType(const std::string& typeName, Creator creator) {
    m_types[typeName] = std::move(creator);
}

void cResourceManager::RegisterExtension(const std::string& extension, const std::string& typeName) {
    m_extensions[extension] = typeName;
}

void cResourceManager::LoadResourceList(const std::string& path, std::vector<cResource*>& out) {
    // Declared resources read their element from the list file at their
    // first reference, so they keep its absolute path.
    const std::string basePath = JoinPath(GetCurrentFolder(), ToNativePath(path));
    cXmlDocument document;
    if (!document.LoadFile(path))
        return;
    cXmlHandlerMap handlers;
    handlers.SetHandler("resource", [&](cXmlNode& element) {
        const cXmlNode* name = element.FindAttribute("name");
        const cXmlNode* type = element.FindAttribute("type");
        if (!name || !type) {
            LOG_WARNING("resource list %s: a \"resource\" element without %s is skipped", path.c_str(),
                        name ? "\"type\"" : "\"name\"");
            return;
        }
        if (cResource* resource = CreateResource(std::string(type->GetValue()), std::string(name->GetValue()),
                                                 cResourceSource(basePath, 1)))
            out.push_back(resource);
    });
    handlers.DispatchChildren(document);
}

int cResourceManager::ReleaseResource(cResource* resource) {
    if (!resource || !IsAlive())
        return -1;
    return resource->DecRef();
}

cResourceManager* GetResourceManager() {
    return cResourceManager::Get();
}
