#pragma once
// The CPU copy behind every vertex buffer and 16-bit index buffer, and the
// shared quad index pattern.
//
// Threads: loader threads create buffers and fill them through Lock/Unlock;
// GL objects belong to the main thread, which calls Upload at the buffer's
// first use after a change and sends the changed bytes to its GL buffer. The
// bookkeeping (lock state, changed range, lost flag) is guarded by one mutex
// per buffer, and Upload runs its callback while holding it and skips a
// locked buffer, so an upload never sees half-written bytes as long as
// writers only write between Lock and Unlock. One buffer is never locked by
// two threads at once (a second lock is refused).

#include "core/FunctionRef.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

enum eBufferKind : uint8_t {
    BUFFER_VERTEX,
    BUFFER_INDEX16,
};

// Usage bits (Direct3D 9 values). Static buffers are filled once; dynamic ones
// are refilled often, honour discard and no-overwrite locks, and lose their
// contents when the device is reset. Write-only is a promise not to read back.
constexpr uint32_t BUFFER_USAGE_STATIC = 0;
constexpr uint32_t BUFFER_USAGE_WRITEONLY = 0x008;
constexpr uint32_t BUFFER_USAGE_DYNAMIC = 0x200;

// Lock flags (Direct3D 9 values).
constexpr uint32_t LOCK_PLAIN = 0;
constexpr uint32_t LOCK_READONLY = 0x0010;
// Dynamic buffers only: the caller overwrites only bytes no pending draw uses.
constexpr uint32_t LOCK_NOOVERWRITE = 0x1000;
// Dynamic buffers only: everything outside the locked range becomes undefined,
// so the GL side may orphan its storage instead of waiting for the GPU.
constexpr uint32_t LOCK_DISCARD = 0x2000;

// Larger requests are refused rather than allocated: no vertex or index
// buffer of this engine comes near it.
constexpr uint32_t kMaxBufferBytes = 256u * 1024u * 1024u;

// What the main thread sends to the GL buffer.
struct sBufferUpload {
    uint32_t offset = 0;  // changed range
    uint32_t size = 0;
    uint32_t bufferSize = 0;  // the whole buffer
    // (Re)allocate the GL storage at bufferSize before sending the range
    // (glBufferData with null data): set after Create, after a device reset
    // and after a discard lock. Bytes outside the range are then undefined,
    // as a discard leaves them.
    bool reallocate = false;
    bool dynamic = false;  // GL_DYNAMIC_DRAW rather than GL_STATIC_DRAW
};

class cBufferStorage {
public:
    cBufferStorage() = default;
    cBufferStorage(const cBufferStorage&) = delete;
    cBufferStorage& operator=(const cBufferStorage&) = delete;

    // Allocates size bytes (zeroed); earlier contents are not kept. Refused
    // with a logged error: size 0 or above kMaxBufferBytes, an odd size for
    // index buffers, unknown usage bits, a locked buffer, a failed allocation.
    // A refused Create leaves the buffer empty (not created).
    bool Create(eBufferKind kind, uint32_t size, uint32_t usage);
    void Release();

    // size 0 means from offset to the end (the whole buffer for offset 0).
    // Returns a pointer to byte offset, valid until Unlock, or null with a
    // logged error when the range is outside the buffer, the flags are
    // unknown or contradict each other (read-only with discard or
    // no-overwrite, discard with no-overwrite), or the buffer is already
    // locked. A buffer that was never created returns null silently: its
    // owner reports the failed creation in its own words. Discard and
    // no-overwrite are honoured by dynamic buffers only and mean a plain lock
    // on the others.
    uint8_t* Lock(uint32_t offset, uint32_t size, uint32_t flags);
    // A lock that may write marks its range changed; a discard lock or a
    // write over the whole buffer clears the lost-contents flag. False (and a
    // logged error) when the buffer is not locked.
    bool Unlock();

    // Called by the device after a reset for every buffer: dynamic buffers
    // come back zeroed, wholly changed and with the lost-contents flag set
    // (true returned); static buffers keep their contents (false).
    bool MarkContentsLost();
    bool IsContentsLost() const;

    // Main thread: when something changed and the buffer is not locked, calls
    // send with the range and the buffer's bytes, forgets the change and
    // returns true. Returns false without calling when there is nothing to
    // send or the buffer is locked (the change waits for the next use).
    bool Upload(cFunctionRef<void(const sBufferUpload& upload, const uint8_t* bytes)> send);
    bool HasPendingUpload() const;

    bool IsCreated() const;
    bool IsLocked() const;
    eBufferKind GetKind() const;
    uint32_t GetSize() const;
    // Index buffers: number of 16-bit indices.
    uint32_t GetIndexCount() const { return GetSize() / 2; }

private:
    // Back to the empty, unlocked state; the caller holds m_lock.
    void ResetLocked();
    void MarkChanged(uint32_t begin, uint32_t end);

    mutable std::mutex m_lock;
    std::unique_ptr<uint8_t[]> m_bytes;
    uint32_t m_size = 0;
    uint32_t m_usage = 0;
    eBufferKind m_kind = BUFFER_VERTEX;
    bool m_locked = false;
    uint32_t m_lockOffset = 0;
    uint32_t m_lockSize = 0;
    uint32_t m_lockFlags = 0;
    bool m_contentsLost = false;
    // Changed range [m_changedBegin, m_changedEnd), empty when equal.
    uint32_t m_changedBegin = 0;
    uint32_t m_changedEnd = 0;
    bool m_reallocate = false;
};

// ---- The shared quad index pattern --------------------------------------------

// Quads are drawn as two triangles over four vertices through one shared
// index buffer whose pattern repeats every 65536 vertices, so the 16-bit
// indices never overflow; one draw can therefore reach at most 16384 quads
// and longer runs are split into batches with a growing base vertex.
constexpr uint32_t kQuadIndexPeriodVertices = 65536;
constexpr uint32_t kMaxQuadsPerBatch = kQuadIndexPeriodVertices / 4;  // 16384
constexpr uint32_t kSharedQuadIndexCount = 180000;

// Index i belongs to quad k = i / 6 and is b, b+1, b+2, b+2, b+3, b (by i % 6)
// with b = 4k modulo 65536. A count that is not a multiple of 6 ends with a
// partial quad.
void FillQuadIndices(std::span<uint16_t> indices);
// Locks the whole index buffer, fills it with the pattern and unlocks it.
bool FillQuadIndexBuffer(cBufferStorage& buffer);

// One indexed triangle-list draw over the shared quad indices.
struct sQuadBatch {
    int32_t baseVertex = 0;
    uint32_t vertexCount = 0;  // vertices the batch reads from baseVertex on
    uint32_t startIndex = 0;
    uint32_t triangleCount = 0;

    bool operator==(const sQuadBatch&) const = default;
};

// Splits a draw of quadCount quads whose vertices start at baseVertex into
// batches of at most 16384 quads (fewer when the index buffer holds fewer
// than 16384 quads' indices). Empty for 0 quads. Refused with a logged error
// (false, batches empty) when the index buffer holds less than one quad or
// the base vertices would not fit 32 bits.
bool SplitQuadDraw(int32_t baseVertex, uint32_t quadCount, uint32_t indexCount,
                   std::vector<sQuadBatch>& batches);
