/*
 * Implements cStream's shared operations on top of the Read, Write, Seek and GetSize of derived
 * streams. ReadAll and CopyFrom accept partial reads and loop until done or until Read gives 0.
 * Both move positions: ReadAll rewinds its own stream first, while CopyFrom writes from wherever
 * this stream stands.
 */
#include "core/Stream.h"

#include <algorithm>
#include <new>

#include "core/Log.h"

namespace {

// Bulk copies go through a buffer of at most this size, so copying a large
// pack entry never doubles its memory.
constexpr uint32_t kCopyChunk = 0x100000;

}  // namespace

uint32_t cStream::ResolveSeek(int32_t offset, eSeekOrigin origin, uint32_t position, uint32_t size,
                              const char* what) {
    // Signed 64 bits keep the sum from wrapping before the clamp: position 10 with offset -20
    // gives -10, hence 0.
    int64_t target;
    switch (origin) {
    case eSeekOrigin::Start:
        target = offset;
        break;
    case eSeekOrigin::Current:
        target = int64_t(position) + offset;
        break;
    case eSeekOrigin::End:
        target = int64_t(size) + offset;
        break;
    default:
        LOG_ERROR("%s: bad seek origin %d", what, static_cast<int>(origin));
        return position;
    }
    return static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
}

uint32_t cStream::BytesToCopy(cStream& source, uint32_t count) {
    if (count == 0)
        return 0;
    // Moves the source, so this must run before the first read of a copy.
    if (count == 0xFFFFFFFFu) {
        source.Seek(0, eSeekOrigin::Start);
        return source.GetSize();
    }
    return std::min(count, source.Remaining());
}

std::unique_ptr<uint8_t[]> cStream::ReadAll() {
    const uint32_t size = GetSize();
    // Zero-filled, so whatever a short read leaves behind is at least defined.
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]());
    // A size of 0 still gives a non-null array, so null means only that memory ran out.
    if (!data) {
        LOG_ERROR("stream: no memory for %u bytes", size);
        return nullptr;
    }
    Seek(0, eSeekOrigin::Start);
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = Read(data.get() + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    return data;
}

void cStream::CopyFrom(cStream& source, uint32_t count) {
    // Source and target would share one position, each read and write moving the other.
    if (&source == this) {
        LOG_ERROR("stream: copy from itself refused");
        return;
    }
    uint32_t left = BytesToCopy(source, count);
    if (left == 0)
        return;
    // Small copies allocate only what they need; 2.5 MiB goes as 1, 1 and 0.5 MiB when reads are
    // full.
    const uint32_t chunk = std::min(left, kCopyChunk);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[chunk]);
    if (!buffer) {
        LOG_ERROR("stream: no memory for a copy buffer of %u bytes", chunk);
        return;
    }
    while (left > 0) {
        const uint32_t got = source.Read(buffer.get(), std::min(left, chunk));
        // Without this stop, a source that ends early would loop forever.
        if (got == 0)
            break;
        Write(buffer.get(), got);
        left -= got;
    }
}
