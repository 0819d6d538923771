/*
 * Holds bytes in one heap buffer and reads, writes and copies them at a shared position.
 * Reallocate replaces the buffer and capacity but leaves size and position to its callers, which
 * update them after it succeeds. That order is what keeps the stream intact when memory runs out.
 * SetSize grows with spare room for Write, while CopyFrom, LoadFrom and Assign allocate exactly
 * what they need.
 */
#include "core/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Log.h"

namespace {

// Positions and sizes are 32-bit: a stream can never hold more than this.
constexpr uint64_t kMaxSize = 0xFFFFFFFFu;

}  // namespace

cMemoryStream::cMemoryStream(cStream& source) {
    LoadFrom(source);
}

cMemoryStream::cMemoryStream(const cMemoryStream& other) : cStream() {
    Assign(other);
}

cMemoryStream& cMemoryStream::operator=(const cMemoryStream& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

void cMemoryStream::Clear() {
    m_buffer.reset();
    m_position = m_capacity = m_size = 0;
}

bool cMemoryStream::Reallocate(uint32_t capacity, bool keep) {
    if (capacity == 0) {
        m_buffer.reset();
        m_capacity = 0;
        return true;
    }
    // The nothrow form reports failure as null, and the old buffer stays in place until the new
    // one is filled.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
    if (!buffer) {
        LOG_ERROR("memory stream: no memory for %u bytes", capacity);
        return false;
    }
    // Keeps bytes up to the old capacity, not just up to m_size.
    const uint32_t kept = keep ? std::min(m_capacity, capacity) : 0;
    if (kept > 0)
        std::memcpy(buffer.get(), m_buffer.get(), kept);
    m_buffer = std::move(buffer);
    m_capacity = capacity;
    return true;
}

void cMemoryStream::SetSize(uint32_t size) {
    if (m_capacity < size) {
        // Computed in 64 bits because one and a half times a large capacity can exceed 32. From
        // capacity 100, size 101 allocates 150 and size 400 allocates 400.
        const uint64_t grown = std::min<uint64_t>(uint64_t(m_capacity) + m_capacity / 2, kMaxSize);
        if (!Reallocate(static_cast<uint32_t>(std::max<uint64_t>(grown, size))))
            return;
    }
    // Shrinking keeps the allocation; Resize is the call that gives memory back.
    m_size = size;
    m_position = std::min(m_position, m_size);
}

void cMemoryStream::Resize(uint32_t size) {
    if (!Reallocate(size))
        return;
    m_size = std::min(m_size, size);
    m_position = std::min(m_position, m_size);
}

uint32_t cMemoryStream::Read(void* buffer, uint32_t count) {
    // Position never exceeds size, so the subtraction cannot wrap. At the end n is 0, and the
    // return avoids touching a null buffer.
    const uint32_t n = std::min(count, m_size - m_position);
    if (n == 0)
        return 0;
    std::memcpy(buffer, m_buffer.get() + m_position, n);
    m_position += n;
    return n;
}

uint32_t cMemoryStream::Write(const void* buffer, uint32_t count) {
    // A write that would run past the 32-bit size limit is cut there.
    count = static_cast<uint32_t>(std::min<uint64_t>(count, kMaxSize - m_position));
    if (count == 0)
        return 0;
    // Just the part past the end needs growth: at position 90 of 100, writing 30 bytes sets the
    // size to 120. If that fails, the 10 bytes that fit are still written.
    if (m_size - m_position < count) {
        SetSize(m_position + count);
        count = std::min(count, m_size - m_position);  // what fits if growing failed
    }
    if (count == 0)
        return 0;
    std::memcpy(m_buffer.get() + m_position, buffer, count);
    m_position += count;
    return count;
}

uint32_t cMemoryStream::Seek(int32_t offset, eSeekOrigin origin) {
    m_position = ResolveSeek(offset, origin, m_position, m_size, "memory stream");
    return m_position;
}

void cMemoryStream::CopyFrom(cStream& source, uint32_t count) {
    // Reading from itself would move m_position, which the loop below uses as a fixed base.
    if (&source == this) {
        LOG_ERROR("memory stream: copy from itself refused");
        return;
    }
    uint32_t bytes = BytesToCopy(source, count);
    // Cut to the 32-bit limit so that end cannot wrap around.
    bytes = static_cast<uint32_t>(std::min<uint64_t>(bytes, kMaxSize - m_position));
    if (bytes == 0)
        return;
    // Needed when the source runs short: at position 4 of 10, asking for 20 bytes and getting 3
    // must restore size 10, not cut it to 7.
    const uint32_t oldSize = m_size;
    const uint32_t end = m_position + bytes;
    if (end > m_size) {
        // One allocation of exactly what the copy needs, not the usual growth.
        if (end > m_capacity && !Reallocate(end))
            return;
        m_size = end;
    }
    uint32_t done = 0;
    while (done < bytes) {
        // A source may deliver less than asked, so reading goes on until it returns 0.
        const uint32_t got = source.Read(m_buffer.get() + m_position + done, bytes - done);
        if (got == 0)
            break;
        done += got;
    }
    // A short source leaves no unread bytes behind as content.
    if (done < bytes)
        m_size = std::max(oldSize, m_position + done);
    m_position += done;
}

void cMemoryStream::LoadFrom(cStream& source) {
    if (&source == this)
        return;
    const uint32_t size = source.GetSize();
    if (size == 0) {
        Clear();
        return;
    }
    // A buffer of the exact size is reused; otherwise the old content is not copied, since all of
    // it is about to be replaced.
    if (m_capacity != size && !Reallocate(size, false))
        return;
    m_size = size;
    // The source's own position is not restored afterwards.
    source.Seek(0, eSeekOrigin::Start);
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = source.Read(m_buffer.get() + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    if (done < size) {
        LOG_WARNING("memory stream: source gave %u of its %u bytes", done, size);
        m_size = done;
    }
    m_position = 0;
}

void cMemoryStream::Assign(const cMemoryStream& other) {
    if (&other == this)
        return;
    // An empty stream may have no buffer, so it is handled before the memcpy.
    if (other.m_size == 0) {
        Clear();
        return;
    }
    if (m_capacity != other.m_size && !Reallocate(other.m_size, false))
        return;
    std::memcpy(m_buffer.get(), other.m_buffer.get(), other.m_size);
    m_size = other.m_size;
    m_position = other.m_position;
}
