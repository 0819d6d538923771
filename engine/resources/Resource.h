#pragma once
// Resources: content created by type name, known by name, backed by a
// source, shared by reference count. The first reference loads a resource,
// the last release unloads it. A source owns its resources; when it is
// removed while one of them is held, that one outlives it (see Orphan) and
// its last release deletes it, so no holder is left with freed memory.
//
// Lock order: the resource manager's lock (recursive) is taken for a first
// load, for the last release and for every read of pack data; nothing else
// is held while taking it.

#include "core/MemoryStream.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class cXmlNode;
class cResourceRegistry;

// The most decoded bytes one pack entry may hold for a resource type that
// states no bound of its own: nothing in a game pack needs more (the largest
// texture level is as big). See cResource::GetMaxDataSize.
constexpr uint32_t kMaxResourceDataSize = 256u << 20;

// Where a resource's bytes come from: a pack entry stream with the name of
// the archiver that encoded it, or a loose file path.
class cResourceSource {
public:
    cResourceSource() = default;
    cResourceSource(std::shared_ptr<cStream> stream, std::string archiverName)
        : m_stream(std::move(stream)), m_archiverName(std::move(archiverName)) {}
    cResourceSource(std::string filePath, int declared)
        : m_filePath(std::move(filePath)), m_declared(declared) {}

    // Stored size of the data (the entry's bytes, or the file's size).
    uint32_t GetSize() const;
    // The stream; for a loose file, opens the file on first use.
    std::shared_ptr<cStream> GetStream();
    // Decodes the whole data into out (rewound); false (logged, naming owner
    // when given) when it cannot be read or decoded, or when encoded data
    // announces more decoded bytes than the decoded limit.
    bool Read(cMemoryStream& out, const std::string& owner = {});
    // The most decoded bytes Read takes from encoded data: set by the pack
    // reader from the resource type (cResource::GetMaxDataSize).
    void SetDecodedLimit(uint32_t limit) { m_decodedLimit = limit; }

    const std::string& GetFilePath() const { return m_filePath; }
    const std::string& GetArchiverName() const { return m_archiverName; }
    bool IsDeclared() const { return m_declared != 0; }
    bool HasStream() const { return m_stream != nullptr; }

private:
    std::shared_ptr<cStream> m_stream;
    std::string m_filePath;
    std::string m_archiverName;
    int m_declared = 0;
    uint32_t m_decodedLimit = kMaxResourceDataSize;
};

struct sResourceInfo {
    std::string name;
    uint32_t size = 0;
};

class cResource {
public:
    cResource(std::string name, cResourceSource source)
        : m_name(std::move(name)), m_source(std::move(source)) {}

    virtual bool Load() = 0;
    virtual bool Unload() = 0;
    // Enters this resource in its class's by-name registry (a later entry wins).
    virtual void Register();
    // Removes this resource's entry from its class's registry, only when the
    // entry still refers to this resource.
    virtual void Unregister();
    // Writes what the pack keeps; the base copies the decoded source bytes,
    // or for a resource declared in a list its element as text.
    virtual void Save(cStream& stream);
    // Loads from the element of the same name in a resource-list file.
    virtual void LoadFromNode(cXmlNode& node) { (void)node; }
    virtual void GetInfo(sResourceInfo& info);
    virtual bool IsCompressible() const { return true; }
    virtual bool CanSaveUnloaded() const { return true; }
    // The most decoded bytes a pack entry of this type can need; an entry
    // that announces more is refused before anything is allocated.
    virtual uint32_t GetMaxDataSize() const { return kMaxResourceDataSize; }
    virtual const char* GetTypeName() const = 0;
    virtual ~cResource() = default;

    // The registry of classes that keep the base's Register and Unregister.
    static cResourceRegistry& Registry();

    // Takes a reference; the first one loads (under the resource lock).
    int AddRef();
    // Drops a reference through the manager; the last one unloads.
    int Release();
    // Drops a reference; a count below 1 is returned unchanged.
    int DecRef();
    int GetRefCount() const { return m_refCount.load(std::memory_order_acquire); }

    // Its source was removed while the resource was held: it is already out
    // of its registry, and the last release unloads and deletes it. keepAlive
    // holds what its source's stream reads through (the open pack file), so
    // a held resource can still read its data. Called by the source under
    // the resource lock; the resource manager keeps the list of orphans.
    void Orphan(std::shared_ptr<const void> keepAlive);

    const std::string& GetName() const { return m_name; }
    cResourceSource& GetSource() { return m_source; }

private:
    std::atomic<int> m_refCount{0};
    std::string m_name;
    cResourceSource m_source;
    // Set (under the resource lock) when the source went while the resource
    // was held; read by the last release under the same lock.
    bool m_orphaned = false;
    std::shared_ptr<const void> m_sourceKeepAlive;
};

// One class's by-name registry. A resource class R that is looked up by name
// derives from cRegisteredResource<R>; FindResource<R> finds through it.
class cResourceRegistry {
public:
    // Enters the resource, replacing an entry of the same name; logs the
    // warning "Duplicated: %15s  \"%s\"" when the name was taken.
    void Add(cResource* resource);
    // Erases the entry under the resource's name only when it is this resource.
    void Remove(cResource* resource);
    // The resource of that name, or null (adds no reference).
    cResource* Find(const std::string& name) const;
    size_t Size() const;
    // Every entry, in name order.
    std::vector<cResource*> GetAll() const;

private:
    std::map<std::string, cResource*> m_byName;
    mutable std::mutex m_lock;
};

// The base of a resource class R with a by-name registry of its own: its
// Register and Unregister use R's registry instead of the shared one.
template <class R>
class cRegisteredResource : public cResource {
public:
    using cResource::cResource;
    void Register() override { Registry().Add(this); }
    void Unregister() override { Registry().Remove(this); }

    static cResourceRegistry& Registry() {
        // Never destroyed: resources deleted late at exit still find it valid.
        static auto* registry = new cResourceRegistry();
        return *registry;
    }
};

// Looks a resource of class R up by name; on a hit adds one reference, which
// belongs to the caller. Null for an empty or unknown name.
template <class R>
R* FindResource(const std::string& name) {
    if (name.empty())
        return nullptr;
    auto* resource = static_cast<R*>(R::Registry().Find(name));
    if (resource)
        resource->AddRef();
    return resource;
}

// Holds one reference to a resource of class R.
template <class R>
class cResourceRef {
public:
    cResourceRef() = default;
    explicit cResourceRef(const std::string& name) { SetByName(name); }
    ~cResourceRef() { Reset(); }
    cResourceRef(const cResourceRef&) = delete;
    cResourceRef& operator=(const cResourceRef&) = delete;

    // Holds the named resource (taking the new reference before dropping the
    // old one, so setting the held name never unloads it); empty when the
    // name is not found.
    void SetByName(const std::string& name) {
        R* found = FindResource<R>(name);
        Reset();
        m_resource = found;
    }
    void Reset();
    R* Get() const { return m_resource; }
    R* operator->() const { return m_resource; }
    explicit operator bool() const { return m_resource != nullptr; }

private:
    R* m_resource = nullptr;
};

// Releases through the manager; harmless after the manager is gone.
int ReleaseResource(cResource* resource);

template <class R>
void cResourceRef<R>::Reset() {
    if (m_resource)
        ReleaseResource(m_resource);
    m_resource = nullptr;
}
