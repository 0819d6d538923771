#pragma once
// A mounted source of resources: a resource pack read from one file, or a
// folder whose files become resources. The source owns its resources and,
// for a pack, the open pack file every entry reads through.

#include "core/FileSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cResource;
class cStream;

class cResourceFile {
public:
    cResourceFile() = default;
    // Mounts the pack or folder at path at once (see Load).
    explicit cResourceFile(const std::string& path);
    // Unregisters and deletes every resource, then closes the pack.
    virtual ~cResourceFile();
    cResourceFile(const cResourceFile&) = delete;
    cResourceFile& operator=(const cResourceFile&) = delete;

    // A file at path is read as a pack, a folder is scanned, a missing path
    // leaves the source empty. A damaged pack is refused whole with one
    // logged error naming the file.
    void Load(const std::string& path);
    // Takes ownership and registers the resource by name.
    void AddResource(cResource* resource);
    // Adds every file below the folder (relative to the current folder; the
    // current folder itself for an empty name), subfolders first. ".svn"
    // folders are skipped.
    void ScanDirectory(const std::string& folder);
    // Adds the resources of one file of the current folder: a resource list
    // declares its resources (only the one named filter, when given), any
    // other file becomes one resource typed by its extension.
    void AddFromDisk(const cDirectoryEntry& file, const std::string& filter);

    // Writes every resource as one pack (mode: ePackMode); false (logged)
    // when the output did not take the data.
    bool WritePack(cStream& output, int mode);
    // Writes packs path, path1, path2, ... each holding resources whose
    // stored sizes sum to at most limit (no limit when it is 0 or less). A
    // resource larger than the limit is reported and written alone.
    void WriteMultiPack(const std::string& path, int64_t limit, int mode);

    const std::vector<cResource*>& GetResources() const { return m_resources; }
    bool IsPack() const { return !m_packStreams.empty(); }

private:
    void ReadPack(const std::string& path);
    static bool WriteResources(const std::vector<cResource*>& resources, cStream& output, int mode);

    std::vector<cResource*> m_resources;
    // Every pack read into this source; entries read through them.
    std::vector<std::unique_ptr<cStream>> m_packStreams;
    // The resource lists this source declares resources from, once per
    // mount (DeclaredList.h).
    std::vector<std::string> m_declaredLists;
    // Folder levels entered by the running scan; a link loop stops it.
    int m_scanDepth = 0;
};
