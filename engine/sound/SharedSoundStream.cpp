/*
 * Gives several users random access to part of one stream. ReadAt turns a window position into a
 * stream position, then seeks and reads as one step under m_lock, so another reader cannot move
 * the stream in between. A cursor keeps its own position and passes it to ReadAt on each read.
 */
#include "engine/sound/SharedSoundStream.h"

#include <algorithm>

cSharedSoundStream::cSharedSoundStream(std::shared_ptr<cStream> stream, uint32_t offset, uint32_t size)
    : m_stream(std::move(stream)) {
    const uint32_t total = m_stream ? m_stream->GetSize() : 0;
    m_offset = std::min(offset, total);
    // m_offset is already at most total, so the subtraction cannot wrap; an offset past the end
    // leaves an empty window.
    m_size = std::min(size, total - m_offset);
}

cSharedSoundStream::cSharedSoundStream(std::shared_ptr<cStream> stream) : m_stream(std::move(stream)) {
    if (m_stream) {
        m_offset = m_stream->GetPosition();
        m_size = m_stream->Remaining();
    }
}

uint32_t cSharedSoundStream::ReadAt(uint64_t position, void* buffer, uint32_t count) {
    if (!m_stream || position >= m_size || count == 0)
        return 0;
    count = static_cast<uint32_t>(std::min<uint64_t>(count, m_size - position));
    const uint64_t target = m_offset + position;
    std::lock_guard<std::mutex> lock(m_lock);
    // Seek takes a signed offset: windows beyond 2 GiB take two steps.
    constexpr uint64_t kStep = 0x7FFFFFFF;
    uint64_t reached = m_stream->Seek(static_cast<int32_t>(std::min(target, kStep)), eSeekOrigin::Start);
    // A target of 3000000000 seeks to 2147483647, then 852516353 further. Two steps reach every
    // position a 32-bit size allows.
    if (target > kStep && reached == kStep)
        reached = m_stream->Seek(static_cast<int32_t>(std::min(target - kStep, kStep)), eSeekOrigin::Current);
    // A seek that stopped short would deliver bytes from the wrong place.
    if (reached != target)
        return 0;
    return m_stream->Read(buffer, count);
}

void cSharedSoundStream::SeekStream(uint32_t byteOffset) {
    if (!m_stream)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_stream->Seek(static_cast<int32_t>(std::min<uint32_t>(byteOffset, 0x7FFFFFFF)), eSeekOrigin::Start);
}

uint32_t cSoundStreamCursor::Read(void* buffer, uint32_t count) {
    const uint32_t done = m_window->ReadAt(m_position, buffer, count);
    m_position += done;
    return done;
}

uint32_t cSoundStreamCursor::Seek(int32_t offset, eSeekOrigin origin) {
    m_position = ResolveSeek(offset, origin, m_position, m_window->GetSize(), "sound stream");
    return m_position;
}
