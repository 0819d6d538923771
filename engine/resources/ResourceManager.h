#pragma once
// The resource manager: creates resources by type name, mounts sources
// (packs, folders, resource lists) and writes them back as packs.

#include "core/Singleton.h"
#include "engine/resources/Resource.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class cResourceFile;
class cStream;

// Pack modes: compress with the default archiver, keep the smallest result, store.
enum ePackMode { PACK_MODE_DEFAULT = 0, PACK_MODE_SMALLEST = 1, PACK_MODE_STORE = 2 };

class cResourceManager : public cSingleton<cResourceManager> {
public:
    using Creator = std::function<cResource*(const std::string& name, const cResourceSource& source)>;

    cResourceManager();
    ~cResourceManager() override;

    // Mounts a pack file or a folder under its path (once); always true.
    bool AddFile(const std::string& path);
    // An empty source under the name; null when the name is taken.
    cResourceFile* NewFile(const std::string& name);
    // Unmounts the source: its resources leave their registries at once and
    // are deleted, except those still held, which live on until their last
    // release (with the pack file they read from).
    void RemoveFile(const std::string& name);
    cResourceFile* GetFile(const std::string& name) const;
    // Writes the named source as one pack.
    void SaveFile(const std::string& name, cStream& output, int mode);
    // Writes the named source as packs path, path1, path2, ... of at most
    // `limit` source bytes each.
    void PackFile(const std::string& name, const std::string& outputPath, int64_t limit, int mode);

    // A new, unloaded, unregistered resource; unknown types give "data".
    cResource* CreateResource(const std::string& typeName, const std::string& name,
                              const cResourceSource& source);
    cResource* CreateResourceByExtension(const std::string& extension, const std::string& name,
                                         const cResourceSource& source);
    std::string GetTypeForExtension(const std::string& extension) const;
    void RegisterType(const std::string& typeName, Creator creator);
    void RegisterExtension(const std::string& extension, const std::string& typeName);

    // Declares the resources of a resource-list file into `out`.
    void LoadResourceList(const std::string& path, std::vector<cResource*>& out);

    // Drops one reference; -1 for null or once the manager is gone.
    int ReleaseResource(cResource* resource);

    // Resources whose source was removed while they were held (cResource::
    // Orphan). Each deletes itself at its last release; those still held
    // when the manager goes are deleted with it. Under the resource lock.
    void AdoptOrphan(cResource* resource);
    void ForgetOrphan(cResource* resource);
    size_t GetOrphanCount() const { return m_orphans.size(); }

    // The resource lock: first loads, last releases and pack reads hold it.
    std::recursive_mutex& GetLock() { return m_lock; }

    // False once the manager's destruction has begun: late releases and
    // deletions then leave everything alone.
    static bool IsAlive();

private:
    std::recursive_mutex m_lock;
    std::map<std::string, std::unique_ptr<cResourceFile>> m_files;
    std::map<std::string, Creator> m_types;
    std::map<std::string, std::string> m_extensions;
    std::vector<cResource*> m_orphans;
};

cResourceManager* GetResourceManager();
