/*
 * Turns a 64-bit positioned read into a seek and a read on a 32-bit engine stream, with anything
 * short of the full length reported as failure. Each read that reaches the stream seeks first, so
 * it does not depend on where the last one ended.
 */
#include "engine/video/WebmReader.h"

#include "core/Stream.h"

int cWebmReader::Read(int64_t position, int32_t length, uint8_t* buffer) {
    if (!m_stream || position < 0 || length < 0)
        return -1;
    // Tested before the buffer, so a null buffer is accepted when nothing is asked for.
    if (length == 0)
        return 0;
    if (!buffer)
        return -1;
    // Streams address 32 bits; anything above counts as past the end.
    if ((static_cast<uint64_t>(position) >> 32) != 0)
        return -1;
    uint32_t size = m_stream->GetSize();
    uint32_t start = static_cast<uint32_t>(position);
    if (start >= size)
        return -1;
    if (start > 0x7FFFFFFFu)
        return -1;  // beyond what a seek can reach
    if (m_stream->Seek(static_cast<int32_t>(start), eSeekOrigin::Start) != start)
        return -1;
    uint32_t got = m_stream->Read(buffer, static_cast<uint32_t>(length));
    return got == static_cast<uint32_t>(length) ? 0 : -1;
}

int cWebmReader::Length(int64_t* total, int64_t* available) {
    if (!m_stream)
        return -1;
    int64_t size = m_stream->GetSize();
    if (total)
        *total = size;
    if (available)
        *available = size;
    return 0;
}
