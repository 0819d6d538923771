/*
 * Keeps a CPU copy of a GPU buffer and tracks which bytes still have to be sent. Create allocates
 * the copy and marks all of it changed, Lock hands out a pointer into it, Unlock records the
 * written range, and Upload passes the pending range to a callback and clears it. The mutex covers
 * the bookkeeping only for the length of a call; between Lock and Unlock it is the m_locked flag
 * that keeps Upload away from the bytes. The free functions at the end fill the repeating quad
 * index pattern and cut long quad draws into batches that fit it.
 */
#include "platform/gpu/BufferStorage.h"

#include "core/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr uint32_t kKnownUsageBits = BUFFER_USAGE_WRITEONLY | BUFFER_USAGE_DYNAMIC;
constexpr uint32_t kKnownLockBits = LOCK_READONLY | LOCK_NOOVERWRITE | LOCK_DISCARD;

const char* KindName(eBufferKind kind) {
    return kind == BUFFER_INDEX16 ? "index buffer" : "vertex buffer";
}

}  // namespace

// A locked buffer is refused before anything changes, since its owner still holds the pointer. The
// other refusals come after the reset, so the earlier contents are gone by then, and m_kind
// already holds the new kind.
bool cBufferStorage::Create(eBufferKind kind, uint32_t size, uint32_t usage) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_locked) {
        LOG_ERROR("%s of %u bytes: cannot be recreated while locked", KindName(m_kind), m_size);
        return false;
    }
    ResetLocked();
    m_kind = kind;

    if (size == 0 || size > kMaxBufferBytes) {
        LOG_ERROR("%s: size %u refused (1 to %u bytes)", KindName(kind), size, kMaxBufferBytes);
        return false;
    }
    if (kind == BUFFER_INDEX16 && size % 2 != 0) {
        LOG_ERROR("index buffer: size %u is not a whole number of 16-bit indices", size);
        return false;
    }
    if (usage & ~kKnownUsageBits) {
        LOG_ERROR("%s: unknown usage bits 0x%x", KindName(kind), usage & ~kKnownUsageBits);
        return false;
    }
    // The trailing parentheses zero the bytes, and nothrow turns a failed allocation into the null
    // tested below instead of an exception.
    m_bytes.reset(new (std::nothrow) uint8_t[size]());
    if (!m_bytes) {
        LOG_ERROR("%s: out of memory for %u bytes", KindName(kind), size);
        return false;
    }
    m_size = size;
    m_usage = usage;
    // The GL buffer is made at first use and starts with the zeroed copy.
    m_reallocate = true;
    MarkChanged(0, size);
    return true;
}

void cBufferStorage::Release() {
    std::lock_guard<std::mutex> guard(m_lock);
    ResetLocked();
}

// Takes no lock itself because std::mutex is not recursive and its callers already hold it. The
// lock offset, size and flags may stay stale: they are read only while m_locked is set, and Lock
// rewrites them.
void cBufferStorage::ResetLocked() {
    m_bytes.reset();
    m_size = 0;
    m_usage = 0;
    m_locked = false;
    m_contentsLost = false;
    m_changedBegin = m_changedEnd = 0;
    m_reallocate = false;
}

uint8_t* cBufferStorage::Lock(uint32_t offset, uint32_t size, uint32_t flags) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bytes)
        return nullptr;
    if (m_locked) {
        LOG_ERROR("%s of %u bytes: locked again before unlock", KindName(m_kind), m_size);
        return nullptr;
    }
    if (flags & ~kKnownLockBits) {
        LOG_ERROR("%s: unknown lock flags 0x%x", KindName(m_kind), flags & ~kKnownLockBits);
        return nullptr;
    }
    const bool readOnly = (flags & LOCK_READONLY) != 0;
    if ((readOnly && (flags & (LOCK_DISCARD | LOCK_NOOVERWRITE))) ||
        ((flags & LOCK_DISCARD) && (flags & LOCK_NOOVERWRITE))) {
        LOG_ERROR("%s: contradicting lock flags 0x%x", KindName(m_kind), flags);
        return nullptr;
    }
    // Size 0 is resolved to a real length here, so Unlock can use m_lockSize directly: offset 100
    // in a 256-byte buffer gives 156. An explicit size is added to the offset in 64 bits, because
    // a 32-bit sum could wrap and pass the range test.
    if (size == 0) {
        if (offset >= m_size) {
            LOG_ERROR("%s: lock at %u is beyond its %u bytes", KindName(m_kind), offset, m_size);
            return nullptr;
        }
        size = m_size - offset;
    } else if (static_cast<uint64_t>(offset) + size > m_size) {
        LOG_ERROR("%s: lock of %u bytes at %u is beyond its %u bytes", KindName(m_kind), size, offset,
                  m_size);
        return nullptr;
    }
    // Dropping these flags on a static buffer makes Unlock treat it as a plain lock; a discard
    // kept here would throw away pending changes outside the range.
    if (!(m_usage & BUFFER_USAGE_DYNAMIC))
        flags &= ~(LOCK_DISCARD | LOCK_NOOVERWRITE);
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = size;
    m_lockFlags = flags;
    return m_bytes.get() + offset;
}

bool cBufferStorage::Unlock() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_locked) {
        LOG_ERROR("%s of %u bytes: unlock without lock", KindName(m_kind), m_size);
        return false;
    }
    m_locked = false;
    if (m_lockFlags & LOCK_READONLY)
        return true;
    // The pending range is emptied before MarkChanged runs, so afterwards it is exactly the locked
    // range rather than a union with older changes.
    if (m_lockFlags & LOCK_DISCARD) {
        // Whatever was pending outside the new range is dropped with the rest.
        m_changedBegin = m_changedEnd = 0;
        m_reallocate = true;
        m_contentsLost = false;
    }
    if (m_lockOffset == 0 && m_lockSize == m_size)
        m_contentsLost = false;
    MarkChanged(m_lockOffset, m_lockOffset + m_lockSize);
    return true;
}

// Keeps a single range that spans all pending changes: [0, 16) and [64, 80) become [0, 80). The
// bytes between are sent again, which is harmless because the CPU copy holds them too. An empty
// range is replaced, not merged, or its begin of 0 would stretch each new range to the buffer's
// start. The caller holds m_lock.
void cBufferStorage::MarkChanged(uint32_t begin, uint32_t end) {
    if (m_changedBegin == m_changedEnd) {
        m_changedBegin = begin;
        m_changedEnd = end;
    } else {
        m_changedBegin = std::min(m_changedBegin, begin);
        m_changedEnd = std::max(m_changedEnd, end);
    }
}

bool cBufferStorage::MarkContentsLost() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bytes || !(m_usage & BUFFER_USAGE_DYNAMIC))
        return false;
    // A buffer left locked across a reset keeps its bytes: its owner still
    // holds the pointer.
    if (!m_locked)
        std::memset(m_bytes.get(), 0, m_size);
    // The GL storage is to be allocated anew, so the whole copy is marked for sending along with
    // it.
    m_contentsLost = true;
    m_reallocate = true;
    MarkChanged(0, m_size);
    return true;
}

bool cBufferStorage::IsContentsLost() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_contentsLost;
}

// The callback runs with m_lock held, so it must not call this buffer's methods, which would lock
// the same mutex again. The pointer it receives is the start of the buffer, so the changed bytes
// begin at upload.offset from it.
bool cBufferStorage::Upload(cFunctionRef<void(const sBufferUpload&, const uint8_t*)> send) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bytes || m_locked || (m_changedBegin == m_changedEnd && !m_reallocate))
        return false;
    sBufferUpload upload;
    upload.offset = m_changedBegin;
    upload.size = m_changedEnd - m_changedBegin;
    upload.bufferSize = m_size;
    upload.reallocate = m_reallocate;
    upload.dynamic = (m_usage & BUFFER_USAGE_DYNAMIC) != 0;
    send(upload, m_bytes.get());
    m_changedBegin = m_changedEnd = 0;
    m_reallocate = false;
    return true;
}

bool cBufferStorage::HasPendingUpload() const {
    std::lock_guard<std::mutex> guard(m_lock);
    // The lock state is not considered, so this can be true while Upload still declines because
    // the buffer is locked.
    return m_bytes && (m_changedBegin != m_changedEnd || m_reallocate);
}

bool cBufferStorage::IsCreated() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bytes != nullptr;
}

bool cBufferStorage::IsLocked() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_locked;
}

eBufferKind cBufferStorage::GetKind() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_kind;
}

uint32_t cBufferStorage::GetSize() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_size;
}

void FillQuadIndices(std::span<uint16_t> indices) {
    static constexpr uint16_t kCorner[6] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < indices.size(); ++i) {
        // The 16-bit wrap is the point: quad 16384 starts again at vertex 0
        // and is reached through a base vertex of 65536.
        const uint16_t base = static_cast<uint16_t>((i / 6) * 4);
        // For i = 8 the quad is 1, base is 4 and the corner entry is 2, giving index 6.
        indices[i] = static_cast<uint16_t>(base + kCorner[i % 6]);
    }
}

bool FillQuadIndexBuffer(cBufferStorage& buffer) {
    if (buffer.GetKind() != BUFFER_INDEX16) {
        LOG_ERROR("quad indices need an index buffer");
        return false;
    }
    const uint32_t count = buffer.GetIndexCount();
    // Size 0 locks the buffer from its start to its end.
    uint8_t* bytes = buffer.Lock(0, 0, LOCK_PLAIN);
    if (!bytes)
        return false;
    std::vector<uint16_t> indices(count);
    FillQuadIndices(indices);
    // Through memcpy: the locked bytes carry no alignment promise.
    std::memcpy(bytes, indices.data(), static_cast<size_t>(count) * 2);
    return buffer.Unlock();
}

bool SplitQuadDraw(int32_t baseVertex, uint32_t quadCount, uint32_t indexCount,
                   std::vector<sQuadBatch>& batches) {
    batches.clear();
    // With 180000 indices the buffer holds 30000 quads and the cap of 16384 applies; with 600
    // indices a batch is 100 quads.
    const uint32_t perBatch = std::min(kMaxQuadsPerBatch, indexCount / 6);
    if (quadCount == 0)
        return true;
    if (perBatch == 0) {
        LOG_ERROR("quad draw of %u quads: the index buffer of %u indices holds no quad", quadCount,
                  indexCount);
        return false;
    }
    // Batches step by whole periods of the index pattern, so each starts at
    // index 0; a short index buffer (fewer quads than one period) steps by
    // its own quad count instead.
    const int64_t lastBase = static_cast<int64_t>(baseVertex) + (static_cast<int64_t>(quadCount) - 1) * 4;
    // lastBase is the first vertex of the last quad and lastBase + 3 its last vertex. Both are
    // computed in 64 bits, so the test itself can not overflow, and passing it makes the narrowing
    // of each batch's base vertex below lossless.
    if (lastBase + 3 > std::numeric_limits<int32_t>::max()) {
        LOG_ERROR("quad draw of %u quads from vertex %d: vertex numbers beyond 32 bits", quadCount,
                  baseVertex);
        return false;
    }
    // 20000 quads from vertex 0 with a full index buffer give two batches: 16384 quads at base 0,
    // then 3616 quads at base 65536 with 14464 vertices and 7232 triangles.
    for (uint32_t first = 0; first < quadCount; first += perBatch) {
        const uint32_t n = std::min(perBatch, quadCount - first);
        sQuadBatch batch;
        batch.baseVertex = static_cast<int32_t>(baseVertex + static_cast<int64_t>(first) * 4);
        batch.vertexCount = n * 4;
        batch.startIndex = 0;
        batch.triangleCount = n * 2;
        batches.push_back(batch);
    }
    return true;
}
