// Lock order: the resource manager's lock guards the cache pointer and the
// cache; nothing is taken inside it here but the XML reader's file reads.

#include "engine/resources/DeclaredList.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct sParsedList {
    cXmlDocument document;
    bool readable = false;
    // The first element of each name, as a walk from the front finds it.
    std::unordered_map<std::string, cXmlNode*> byName;
};

struct sListCache {
    std::unordered_map<std::string, std::unique_ptr<sParsedList>> lists;
};

// Installed by the outermost scope; read and changed under the resource lock.
sListCache* g_cache = nullptr;
// Under the resource lock.
uint64_t g_parseCount = 0;

cXmlNode* FindInDocument(cXmlDocument& document, const std::string& name) {
    for (cXmlNode* child = document.GetRoot().GetFirstChild(); child; child = child->GetNext()) {
        const cXmlNode* attribute = child->FindAttribute("name");
        if (attribute && attribute->GetValue() == name)
            return child;
    }
    return nullptr;
}

sParsedList& ParsedList(sListCache& cache, const std::string& listPath) {
    std::unique_ptr<sParsedList>& entry = cache.lists[listPath];
    if (!entry) {
        entry = std::make_unique<sParsedList>();
        ++g_parseCount;
        entry->readable = entry->document.LoadFile(listPath);
        if (entry->readable)
            for (cXmlNode* child = entry->document.GetRoot().GetFirstChild(); child; child = child->GetNext())
                if (const cXmlNode* attribute = child->FindAttribute("name"))
                    entry->byName.try_emplace(attribute->GetValue(), child);
    }
    return *entry;
}

}  // namespace

cDeclaredListScope::cDeclaredListScope() {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    if (!g_cache) {
        g_cache = new sListCache();
        m_owner = true;
    }
}

cDeclaredListScope::~cDeclaredListScope() {
    if (!m_owner)
        return;
    std::unique_lock<std::recursive_mutex> lock;
    if (cResourceManager::IsAlive())
        lock = std::unique_lock<std::recursive_mutex>(GetResourceManager()->GetLock());
    delete g_cache;
    g_cache = nullptr;
}

uint64_t GetDeclaredListParseCount() {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    return g_parseCount;
}

bool WithDeclaredElement(const std::string& listPath, const std::string& name,
                         const std::function<void(cXmlNode&)>& use) {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    if (g_cache) {
        sParsedList& list = ParsedList(*g_cache, listPath);
        auto found = list.byName.find(name);
        if (found == list.byName.end())
            return false;
        use(*found->second);
        return true;
    }
    ++g_parseCount;
    cXmlDocument document;
    if (!document.LoadFile(listPath))
        return false;
    cXmlNode* element = FindInDocument(document, name);
    if (!element)
        return false;
    use(*element);
    return true;
}
