// Lock order: the resource manager's lock guards the kept parses, the mount
// counts and the scope; nothing is taken inside it here but the XML reader's
// file reads.

#include "engine/resources/DeclaredList.h"

#include "core/FileSystem.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace {

// A parse this close to the file's last change may have missed a rewrite of
// the same size that kept the time: a local file system stamps with a clock
// that ticks every few milliseconds at worst. Lists written this recently are
// parsed again at each first reference, which costs no more than the window.
constexpr int64_t kUnsettledNs = 100'000'000;

struct sFileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const sFileStamp&) const = default;
};

sFileStamp StampOf(const std::string& path) {
    sFileStamp stamp;
    struct stat info {};
    if (::stat(ToNativePath(path).c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    return stamp;
}

int64_t WallClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct sParsedList {
    cXmlDocument document;
    bool readable = false;
    // The first element of each name, as a walk from the front finds it.
    std::unordered_map<std::string, cXmlNode*> byName;
    sFileStamp stamp;
    // Parsed long enough after the file's last change to stand for it.
    bool settled = false;
};

struct sListEntry {
    int mounts = 0;
    // Shared with a lookup in progress: a use that reaches another element
    // of the same list may find it changed and parsed again meanwhile.
    std::shared_ptr<sParsedList> parsed;
    // The scope in which the parse was last found current (0: none).
    uint64_t checkedInScope = 0;
};

// Under the resource lock. Never destroyed: sources deleted late at exit
// still unmount into it.
std::unordered_map<std::string, sListEntry>& Lists() {
    static auto* lists = new std::unordered_map<std::string, sListEntry>();
    return *lists;
}
// The open scope's number, 0 when none is open; under the resource lock.
uint64_t g_scope = 0;
uint64_t g_lastScope = 0;
uint64_t g_parseCount = 0;

std::shared_ptr<sParsedList> Parse(const std::string& listPath) {
    auto list = std::make_shared<sParsedList>();
    ++g_parseCount;
    // Stamped before reading: a change during the read shows at the next check.
    list->stamp = StampOf(listPath);
    list->settled = list->stamp.exists && WallClockNs() - list->stamp.modifiedNs > kUnsettledNs;
    list->readable = list->document.LoadFile(listPath);
    if (list->readable)
        for (cXmlNode* child = list->document.GetRoot().GetFirstChild(); child; child = child->GetNext())
            if (const cXmlNode* attribute = child->FindAttribute("name"))
                list->byName.try_emplace(std::string(attribute->GetValue()), child);
    return list;
}

// The current parse of the list, kept for later lookups.
std::shared_ptr<sParsedList> CurrentList(sListEntry& entry, const std::string& listPath) {
    if (g_scope != 0 && entry.parsed && entry.checkedInScope == g_scope)
        return entry.parsed;
    if (!entry.parsed || !entry.parsed->settled || !(StampOf(listPath) == entry.parsed->stamp))
        entry.parsed = Parse(listPath);
    entry.checkedInScope = g_scope;
    return entry.parsed;
}

std::unique_lock<std::recursive_mutex> LockIfAlive() {
    if (!cResourceManager::IsAlive())
        return {};
    return std::unique_lock<std::recursive_mutex>(GetResourceManager()->GetLock());
}

}  // namespace

cDeclaredListScope::cDeclaredListScope() {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    if (g_scope == 0) {
        g_scope = ++g_lastScope;
        m_owner = true;
    }
}

cDeclaredListScope::~cDeclaredListScope() {
    if (!m_owner)
        return;
    auto lock = LockIfAlive();
    g_scope = 0;
    std::erase_if(Lists(), [](const auto& entry) { return entry.second.mounts == 0; });
}

void MountDeclaredList(const std::string& listPath) {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    ++Lists()[listPath].mounts;
}

void UnmountDeclaredList(const std::string& listPath) {
    auto lock = LockIfAlive();
    auto found = Lists().find(listPath);
    if (found == Lists().end() || found->second.mounts <= 0 || --found->second.mounts > 0)
        return;
    // A scope keeps what it parsed until it closes.
    if (g_scope == 0)
        Lists().erase(found);
}

uint64_t GetDeclaredListParseCount() {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    return g_parseCount;
}

bool WithDeclaredElement(const std::string& listPath, const std::string& name,
                         const std::function<void(cXmlNode&)>& use) {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    auto found = Lists().find(listPath);
    // A list no source mounts (its source went while the resource was held)
    // is read as it is and kept by nobody, unless a scope is open.
    const std::shared_ptr<sParsedList> list = found != Lists().end() ? CurrentList(found->second, listPath)
                                              : g_scope != 0 ? CurrentList(Lists()[listPath], listPath)
                                                             : Parse(listPath);
    auto element = list->byName.find(name);
    if (element == list->byName.end())
        return false;
    use(*element->second);
    return true;
}
