// Lock order: the resource manager's recursive lock is taken for a first
// load and for a last release; each class registry's own lock is a leaf
// taken inside it (or alone), never the other way round.

#include "engine/resources/Resource.h"

#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "engine/resources/Archiver.h"
#include "engine/resources/DecodeBudget.h"
#include "engine/resources/DeclaredList.h"
#include "engine/resources/PackFormat.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"

#include <algorithm>
#include <sys/stat.h>

uint32_t cResourceSource::GetSize() const {
    if (m_stream)
        return m_stream->GetSize();
    if (m_filePath.empty())
        return 0;
    struct stat info {};
    if (::stat(ToNativePath(m_filePath).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<uint32_t>(std::min<long long>(info.st_size, 0xFFFFFFFFll));
}

std::shared_ptr<cStream> cResourceSource::GetStream() {
    if (!m_stream && !m_filePath.empty()) {
        auto file = OpenFileForReading(m_filePath);
        if (file->IsOpen())
            m_stream = std::move(file);
    }
    return m_stream;
}

namespace {

// The encoded entry is copied here, then decoded outside the resource lock;
// a buffer that grew beyond this for one big entry is given back afterwards.
constexpr uint32_t kKeptEntryScratch = 4u << 20;

// Decodes stored bytes that announce their decoded size no larger than
// limit, within the budget of decoded pack data in flight.
bool DecodeStored(cArchiver& archiver, cMemoryStream& stored, uint32_t limit, cMemoryStream& out,
                  std::string& error) {
    uint64_t announced = 0;
    if (archiver.PeekDecodedSize(stored.GetData(), stored.GetSize(), announced) && announced > limit) {
        error = "the data announces " + std::to_string(announced) +
                " decoded bytes, more than a resource of its " + "type takes (" + std::to_string(limit) + ")";
        return false;
    }
    // An archiver that states no size is counted for nothing: its own
    // limits bound what it makes.
    cDecodeLease lease(GetPackDecodeBudget(), announced);
    if (!lease.IsHeld()) {
        error = "the data announces more decoded bytes than may be in flight";
        return false;
    }
    return archiver.DecompressBytes(stored.GetData(), stored.GetSize(), out, &error);
}

// The data is read whole (a pack entry in one locked read) and decoded from
// memory, so loader threads decode in parallel and never share a stream
// position.
bool ReadEncoded(cStream& stream, const std::string& archiverName, uint32_t limit, cMemoryStream& out,
                 std::string& error) {
    auto* entry = dynamic_cast<cPackSubStream*>(&stream);
    if (archiverName.empty()) {
        if (entry ? entry->ReadEntry(out) : ReadWholeStream(stream, out))
            return true;
        error = entry ? "the pack gave fewer bytes than the entry holds" : "stored data could not be read";
        return false;
    }
    cArchiver* archiver = GetArchiverRegistry()->Find(archiverName);
    if (!archiver) {
        out.SetSize(0);
        error = "archiver method not found " + archiverName;
        return false;
    }
    thread_local cMemoryStream stored;
    bool ok = entry ? entry->ReadEntry(stored) : ReadWholeStream(stream, stored);
    if (ok)
        ok = DecodeStored(*archiver, stored, limit, out, error);
    else
        error =
            entry ? "the pack gave fewer bytes than the entry holds" : "the stored data could not be read";
    if (stored.GetCapacity() > kKeptEntryScratch)
        stored.Resize(0);
    if (!ok)
        out.SetSize(0);
    return ok;
}

}  // namespace

bool cResourceSource::Read(cMemoryStream& out, const std::string& owner) {
    if (m_stream) {
        std::string error;
        if (ReadEncoded(*m_stream, m_archiverName, m_decodedLimit, out, error)) {
            out.Seek(0, eSeekOrigin::Start);
            return true;
        }
        LOG_ERROR("resource \"%s\": its data could not be read: %s", owner.c_str(), error.c_str());
        return false;
    }
    out.SetSize(0);
    if (m_filePath.empty())
        return false;
    // A loose file is opened for each read rather than held: most are read
    // once, and a folder may hold thousands of them.
    cFileStream file(m_filePath, FILE_OPEN_EXISTING, FILE_ACCESS_READ, FILE_SHARE_READ_BIT);
    if (!file.IsOpen())
        return false;
    if (!ReadWholeStream(file, out)) {
        LOG_ERROR("resource \"%s\": file %s could not be read whole", owner.c_str(), m_filePath.c_str());
        return false;
    }
    return true;
}

cResourceRegistry& cResource::Registry() {
    // Never destroyed: resources deleted late at exit still find it valid.
    static auto* registry = new cResourceRegistry();
    return *registry;
}

void cResource::Register() {
    Registry().Add(this);
}

void cResource::Unregister() {
    Registry().Remove(this);
}

void cResource::Save(cStream& stream) {
    // A declared resource is its element of the list, not the whole list.
    if (m_source.IsDeclared()) {
        WithDeclaredElement(m_source.GetFilePath(), m_name,
                            [&](cXmlNode& element) { cXmlNode::Write(stream, element, ""); });
        return;
    }
    cMemoryStream data;
    if (m_source.Read(data, m_name) && data.GetSize() > 0)
        stream.Write(data.GetData(), data.GetSize());
}

void cResource::GetInfo(sResourceInfo& info) {
    info.name = m_name;
    info.size = m_source.GetSize();
}

namespace {

// A resource declared in a resource-list file is the element of its name in
// that file, read again at each first reference (DeclaredList.h).
void LoadDeclared(cResource& resource) {
    WithDeclaredElement(resource.GetSource().GetFilePath(), resource.GetName(),
                        [&](cXmlNode& element) { resource.LoadFromNode(element); });
}

}  // namespace

int cResource::AddRef() {
    int count = m_refCount.load(std::memory_order_acquire);
    while (count > 0)
        if (m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return count + 1;
    // 0 to 1 loads under the resource lock: a second first reference on
    // another thread waits here, then finds the count above 0. A last release
    // unloads under the same lock, so a load never overlaps an unload.
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    count = m_refCount.load(std::memory_order_acquire);
    if (count == 0) {
        // The manager does not use the result: a failed load is still a
        // reference, and its release still unloads.
        if (m_source.IsDeclared())
            LoadDeclared(*this);
        else
            Load();
        m_refCount.store(1, std::memory_order_release);
        return 1;
    }
    return m_refCount.fetch_add(1, std::memory_order_acq_rel) + 1;
}

int cResource::Release() {
    return ::ReleaseResource(this);
}

void cResource::Orphan(std::shared_ptr<const void> keepAlive) {
    m_orphaned = true;
    m_sourceKeepAlive = std::move(keepAlive);
}

int cResource::DecRef() {
    int count = m_refCount.load(std::memory_order_acquire);
    while (count > 1)
        if (m_refCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
            return count - 1;
    if (count < 1)
        return count;
    // Possibly the last reference: decide and unload under the resource lock.
    // Once the manager is gone there is no loader left to race with.
    std::unique_lock<std::recursive_mutex> lock;
    if (cResourceManager::IsAlive())
        lock = std::unique_lock<std::recursive_mutex>(GetResourceManager()->GetLock());
    count = m_refCount.load(std::memory_order_acquire);
    for (;;) {
        if (count < 1)
            return count;
        if (m_refCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
            if (count == 1) {
                Unload();
                // Its source is gone: nobody else owns it any more.
                if (m_orphaned && cResourceManager::IsAlive()) {
                    GetResourceManager()->ForgetOrphan(this);
                    delete this;
                }
            }
            return count - 1;
        }
    }
}

void cResourceRegistry::Add(cResource* resource) {
    if (!resource)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    auto [entry, inserted] = m_byName.try_emplace(resource->GetName(), resource);
    if (inserted || entry->second == resource)
        return;
    if (!resource->GetName().empty())
        LOG_WARNING("Duplicated: %15s  \"%s\"", resource->GetTypeName(), resource->GetName().c_str());
    entry->second = resource;
}

void cResourceRegistry::Remove(cResource* resource) {
    if (!resource)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    auto entry = m_byName.find(resource->GetName());
    // Another source's resource of the same name keeps its entry.
    if (entry != m_byName.end() && entry->second == resource)
        m_byName.erase(entry);
}

cResource* cResourceRegistry::Find(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto entry = m_byName.find(name);
    return entry == m_byName.end() ? nullptr : entry->second;
}

size_t cResourceRegistry::Size() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_byName.size();
}

std::vector<cResource*> cResourceRegistry::GetAll() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<cResource*> all;
    all.reserve(m_byName.size());
    for (const auto& [name, resource] : m_byName)
        all.push_back(resource);
    return all;
}

int ReleaseResource(cResource* resource) {
    if (!resource || !cResourceManager::IsAlive())
        return -1;
    return GetResourceManager()->ReleaseResource(resource);
}
