/*
 * Turns a pack file or a folder tree into registered resources, and writes such resources back out
 * as packs. Load picks the pack reader or the folder scan, and both end in AddResource, which
 * fills the list that the destructor and the pack writers walk. Scanning works through the current
 * folder, which it changes and restores as it goes. Creating resources, and the lock shared by
 * pack reads and teardown, come from the resource manager, so it must exist before anything is
 * loaded.
 */
#include "engine/resources/ResourceFile.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/TextConvert.h"
#include "engine/resources/Archiver.h"
#include "engine/resources/DeclaredList.h"
#include "engine/resources/PackFormat.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"

#include <limits>
#include <unordered_map>

namespace {

// Deeper folder trees than this are not content but a link loop.
constexpr int kMaxScanDepth = 64;

}  // namespace

cResourceFile::cResourceFile(const std::string& path) {
    Load(path);
}

// Pack streams that are not handed to orphans close after this body, as members, so the resources
// reading through them are deleted first.
cResourceFile::~cResourceFile() {
    for (const std::string& list : m_declaredLists)
        UnmountDeclaredList(list);
    if (!cResourceManager::IsAlive()) {
        // Shutdown: every release from now on is ignored, so nothing held
        // could ever delete itself.
        for (cResource* resource : m_resources) {
            resource->Unregister();
            delete resource;
        }
        return;
    }
    cResourceManager* manager = GetResourceManager();
    // Under the resource lock a count cannot reach 0 (or leave it through a
    // first load) while it is being decided whether the resource goes now.
    std::lock_guard<std::recursive_mutex> lock(manager->GetLock());
    // Stays null until the first held resource, so with none held the packs close with this
    // source. Made only once, because the move empties m_packStreams: a second move would give
    // later orphans an empty vector. All orphans share this one, and its last owner closes the
    // files.
    std::shared_ptr<const void> packs;
    for (cResource* resource : m_resources) {
        // Comes before the delete and before orphaning, so a lookup by name cannot return a
        // resource that is gone or has lost its source.
        resource->Unregister();
        if (resource->GetRefCount() < 1) {
            delete resource;
            continue;
        }
        // Held: it outlives its source, and so do the pack files its entry
        // stream reads through.
        if (!packs)
            packs = std::make_shared<std::vector<std::unique_ptr<cStream>>>(std::move(m_packStreams));
        resource->Orphan(packs);
        manager->AdoptOrphan(resource);
    }
}

// The listing is of the path itself: a file shows up among the files, a folder among the folders,
// and a missing path in neither, which leaves the source empty.
void cResourceFile::Load(const std::string& path) {
    cDirectoryListing listing(path, false);
    if (!listing.GetFiles().empty()) {
        ReadPack(path);
    } else if (!listing.GetFolders().empty()) {
        const std::string before = GetCurrentFolder();
        if (!SetCurrentFolder(path)) {
            LOG_WARNING("resource scan: cannot enter folder %s", path.c_str());
            return;
        }
        ScanDirectory("");
        SetCurrentFolder(before);
    }
}

void cResourceFile::ReadPack(const std::string& path) {
    auto stream =
        std::make_unique<cFileStream>(path, FILE_OPEN_EXISTING, FILE_ACCESS_READ, FILE_SHARE_READ_BIT);
    if (!stream->IsOpen()) {
        LOG_ERROR("cResourceFile::Load MAKE_ID dont match: \"%s\" cannot be opened", path.c_str());
        return;
    }
    sPackHeader header;
    std::string error;
    bool badMagic = false;
    if (!ReadPackHeader(*stream, header, error, badMagic)) {
        if (badMagic)
            LOG_ERROR("cResourceFile::Load MAKE_ID dont match: \"%s\" is not a resource pack", path.c_str());
        else
            LOG_ERROR("cResourceFile::Load: damaged resource pack \"%s\" refused (%s)", path.c_str(),
                      error.c_str());
        // Returns before any resource is created, so a refused pack adds nothing and its stream
        // closes here.
        return;
    }
    cResourceManager* manager = GetResourceManager();
    // Each entry stream gets this lock because all of them read through the one file stream and
    // would otherwise disturb each other's position.
    std::recursive_mutex& lock = manager->GetLock();
    for (const sPackEntry& e : header.entries) {
        auto entry = std::make_shared<cPackSubStream>(*stream, e.offset, e.size, lock);
        cResourceSource source(std::move(entry), header.tables.archivers[e.archiverIndex]);
        cResource* resource = manager->CreateResource(header.tables.types[e.typeIndex],
                                                      header.tables.names[e.nameIndex], source);
        // An entry for which no resource is created is skipped, and the rest of the pack still
        // loads.
        if (resource) {
            // An entry is decoded whole into memory: it may announce no more
            // than a resource of its type can need.
            resource->GetSource().SetDecodedLimit(resource->GetMaxDataSize());
            AddResource(resource);
        }
    }
    // Moves only the owning pointer. The stream object keeps its address, so the entry streams
    // made above stay valid. This also makes IsPack true for a pack without entries.
    m_packStreams.push_back(std::move(stream));
}

void cResourceFile::AddResource(cResource* resource) {
    if (!resource)
        return;
    // The list keeps duplicates: when a later resource takes over a name in the registry, the
    // earlier one is still owned, deleted and packed from here.
    m_resources.push_back(resource);
    resource->Register();
}

void cResourceFile::ScanDirectory(const std::string& folder) {
    if (folder == ".svn")
        return;
    // Load's own call runs at depth 0 and its direct subfolders at depth 1, so folders down to
    // level 63 are scanned and those at level 64 are skipped. The check returns before the
    // increment, which keeps the counter balanced.
    if (m_scanDepth >= kMaxScanDepth) {
        LOG_WARNING("resource scan: folder \"%s\" in %s is nested too deep; skipped", folder.c_str(),
                    GetCurrentFolder().c_str());
        return;
    }
    std::string before;
    if (!folder.empty()) {
        before = GetCurrentFolder();
        // A folder that cannot be entered must not rescan the one we are in.
        if (!SetCurrentFolder(folder)) {
            LOG_WARNING("resource scan: cannot enter folder %s in %s", folder.c_str(), before.c_str());
            return;
        }
    }
    ++m_scanDepth;
    cDirectoryListing listing("*.*", false);
    // Subfolders go first, so where the later entry wins a name, a file in an outer folder
    // replaces one of the same class and name from a folder below it.
    for (const std::string& subfolder : listing.GetFolders())
        ScanDirectory(subfolder);
    for (const cDirectoryEntry& file : listing.GetFiles())
        AddFromDisk(file, "");
    --m_scanDepth;
    if (!folder.empty())
        SetCurrentFolder(before);
}

void cResourceFile::AddFromDisk(const cDirectoryEntry& file, const std::string& filter) {
    const std::string current = GetCurrentFolder();
    if (!file.m_folder.empty())
        LOG_WARNING(
            "File path ignored while loading resource from a different directory: \"%s\", current directory "
            "is \"%s\"",
            file.GetFullPath().c_str(), current.c_str());
    // The full path is fixed now because a loose file is opened on first use, when the scan has
    // already moved to another folder.
    const std::string fullPath = JoinPath(current, ToNativePath(file.m_path));
    // Registries compare names exactly, so a resource made from a plain file is found only under
    // its lower-case name.
    const std::string name = ToLower(file.m_name);
    cResourceManager* manager = GetResourceManager();
    std::vector<cResource*> found;
    if (file.m_extension == "resource") {
        manager->LoadResourceList(file.m_path, found);
        // A ".resource" file that declares nothing is not dropped: it becomes one "data" resource
        // under the file's name, and the filter is not applied to it.
        if (found.empty()) {
            found.push_back(manager->CreateResource("data", name, cResourceSource(fullPath, 0)));
        } else if (!filter.empty()) {
            // Resources the filter rejects have not reached AddResource, so no source owns them
            // yet and they must be deleted here.
            std::vector<cResource*> kept;
            for (cResource* resource : found) {
                if (resource->GetName() == filter)
                    kept.push_back(resource);
                else
                    delete resource;
            }
            found.swap(kept);
        }
        // The declared resources read their elements from the list while
        // this source lives: its parse is kept that long.
        if (!found.empty() && found.front()->GetSource().IsDeclared()) {
            // Kept as the resource's own source path, so the destructor unmounts with the same
            // string that is mounted here, once per mount.
            m_declaredLists.push_back(found.front()->GetSource().GetFilePath());
            MountDeclaredList(m_declaredLists.back());
        }
    } else {
        found.push_back(
            manager->CreateResourceByExtension(file.m_extension, name, cResourceSource(fullPath, 0)));
    }
    for (cResource* resource : found)
        AddResource(resource);
}

bool cResourceFile::WritePack(cStream& output, int mode) {
    // Declared resources are loaded to be saved: each list is parsed once.
    cDeclaredListScope lists;
    return WriteResources(m_resources, output, mode);
}

namespace {

uint32_t IndexOf(std::vector<std::string>& table, std::unordered_map<std::string, uint32_t>& index,
                 const std::string& text) {
    // The table size before the push is the index a new text will get. For "a", "b", "a" the
    // results are 0, 1, 0 and the table holds two strings.
    auto [entry, inserted] = index.try_emplace(text, static_cast<uint32_t>(table.size()));
    if (inserted)
        table.push_back(text);
    return entry->second;
}

// Empty data counts as written without touching the output; a short write counts as failure.
bool WriteAll(cStream& output, cMemoryStream& data) {
    return data.GetSize() == 0 || output.Write(data.GetData(), data.GetSize()) == data.GetSize();
}

}  // namespace

// Replaces whatever the output held, in the order magic, header archiver name, header size,
// encoded string tables, entry table, data. The entry table comes before data whose offsets are
// not known yet, so it is written twice and the output must be able to seek. After a false result
// the output holds an incomplete pack.
bool cResourceFile::WriteResources(const std::vector<cResource*>& resources, cStream& output, int mode) {
    output.SetSize(0);
    output.Seek(0, eSeekOrigin::Start);
    cArchiverRegistry* archivers = GetArchiverRegistry();

    sPackTables tables;
    // All archiver names go in up front, because which one encodes an entry is known only after
    // the header has been written.
    archivers->GetNames(tables.archivers);
    std::unordered_map<std::string, uint32_t> typeIndex, nameIndex;
    std::vector<sPackEntry> entries(resources.size());
    for (size_t i = 0; i < resources.size(); ++i) {
        entries[i].typeIndex = IndexOf(tables.types, typeIndex, resources[i]->GetTypeName());
        entries[i].nameIndex = IndexOf(tables.names, nameIndex, resources[i]->GetName());
    }

    cMemoryStream plainHeader, header;
    WriteStringTable(plainHeader, tables.archivers);
    WriteStringTable(plainHeader, tables.types);
    WriteStringTable(plainHeader, tables.names);
    std::string headerArchiver;
    archivers->Compress(plainHeader, header, mode == PACK_MODE_STORE ? PACK_MODE_STORE : PACK_MODE_DEFAULT,
                        headerArchiver);

    bool ok = output.Write(kPackMagic, 4) == 4 && WriteString(output, headerArchiver) &&
              WriteU32(output, header.GetSize()) && WriteAll(output, header);
    const uint32_t tablePosition = output.GetPosition();
    // Reserves the table's space. The rewrite at the end must take exactly as many bytes, or it
    // would run into the first entry's data.
    ok = ok && WritePackEntries(output, entries);

    uint64_t position = output.GetPosition();
    cMemoryStream saved, encoded;
    for (size_t i = 0; ok && i < resources.size(); ++i) {
        cResource* resource = resources[i];
        // The buffer is reused, so it is emptied and rewound, or bytes of a longer previous
        // resource would remain.
        saved.SetSize(0);
        saved.Seek(0, eSeekOrigin::Start);
        // Resources that keep their content in another form than their
        // source (parsed XML, declared elements) are loaded to be saved.
        if (resource->GetSource().IsDeclared() || !resource->CanSaveUnloaded()) {
            // The reference loads the resource if nobody holds it, and the release unloads it
            // again, so saving does not keep every resource in memory.
            resource->AddRef();
            resource->Save(saved);
            ReleaseResource(resource);
        } else {
            resource->Save(saved);
        }
        std::string archiver;
        archivers->Compress(saved, encoded, resource->IsCompressible() ? mode : PACK_MODE_STORE, archiver);
        // Summed in 64 bits: 4,294,000,000 + 1,000,000 is 4,295,000,000, above the limit of
        // 4,294,967,295, while 32 bits would wrap to 32,704 and pass.
        if (position + encoded.GetSize() > std::numeric_limits<uint32_t>::max()) {
            LOG_ERROR("Packing resources: pack would exceed 4 GiB at resource \"%s\"",
                      resource->GetName().c_str());
            return false;
        }
        entries[i].offset = static_cast<uint32_t>(position);
        entries[i].size = encoded.GetSize();
        entries[i].archiverIndex = static_cast<uint32_t>(FindString(tables.archivers, archiver));
        ok = WriteAll(output, encoded);
        position += encoded.GetSize();
    }
    ok = ok && output.Seek(static_cast<int32_t>(tablePosition), eSeekOrigin::Start) == tablePosition &&
         WritePackEntries(output, entries);
    output.Seek(0, eSeekOrigin::End);
    if (!ok)
        LOG_ERROR("Packing resources: the pack could not be written");
    return ok;
}

// With limit 100 and sizes 60, 30, 20, 150, 10 the parts are 60+30, then 20, then 150 alone, then
// 10, named path, path1, path2 and path3. Order is kept and no gap is filled later. An empty
// source writes no file.
void cResourceFile::WriteMultiPack(const std::string& path, int64_t limit, int mode) {
    if (limit <= 0)
        limit = std::numeric_limits<int64_t>::max();
    cDeclaredListScope lists;
    size_t next = 0;
    for (int part = 0; next < m_resources.size(); ++part) {
        std::vector<cResource*> chosen;
        int64_t total = 0;
        while (next < m_resources.size()) {
            cResource* resource = m_resources[next];
            // The size as stored in the source now; header, tables and any change from encoding
            // again are not counted against the limit.
            const int64_t size = resource->GetSource().GetSize();
            if (size > limit) {
                // Too big for any part: it goes alone into a part of its own,
                // so packing always moves on.
                if (chosen.empty()) {
                    LOG_ERROR(
                        "Packing resources: Resource file size exceeds pack size limit (resource \"%s\", "
                        "size %ld, limit %ld)",
                        resource->GetName().c_str(), static_cast<long>(size), static_cast<long>(limit));
                    chosen.push_back(resource);
                    total = size;
                    ++next;
                }
                // With resources already chosen, next has not moved, so the oversized one is met
                // again as the first of the following part.
                break;
            }
            if (total + size > limit)
                break;
            chosen.push_back(resource);
            total += size;
            ++next;
        }
        const std::string name = part == 0 ? path : path + std::to_string(part);
        // A part that fails is logged and the loop goes on with the next one.
        if (!WriteFileSafely(name, [&](cStream& output) { return WriteResources(chosen, output, mode); }))
            LOG_ERROR("Packing resources: Can not save resource pack \"%s\", size is %ld", name.c_str(),
                      static_cast<long>(total));
    }
}
