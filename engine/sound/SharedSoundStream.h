#pragma once
// The bytes of one sound as a window on a stream that several readers and
// decoders share. The window keeps no position of its own: every read names
// its offset and seeks and reads the stream under the window's lock, so the
// read states of two channels never move each other's position. Each decoder
// that wants a cStream of its own takes a cSoundStreamCursor.
//
// Lock order: the window's lock is taken alone, last; pack entry streams take
// the resource manager's lock inside it for their own reads.

#include "core/Stream.h"

#include <cstdint>
#include <memory>
#include <mutex>

class cSharedSoundStream {
public:
    // The window of size bytes from offset in stream (clamped to the stream).
    cSharedSoundStream(std::shared_ptr<cStream> stream, uint32_t offset, uint32_t size);
    // The window from the stream's current position to its end.
    explicit cSharedSoundStream(std::shared_ptr<cStream> stream);

    // Reads at most count bytes from position in the window; 0 at or past
    // the end of the window, or when the stream gives nothing.
    uint32_t ReadAt(uint64_t position, void* buffer, uint32_t count);
    uint32_t GetSize() const { return m_size; }
    uint32_t GetOffset() const { return m_offset; }
    // Moves the underlying stream to an absolute byte offset.
    void SeekStream(uint32_t byteOffset);

private:
    std::shared_ptr<cStream> m_stream;
    uint32_t m_offset = 0;
    uint32_t m_size = 0;
    std::mutex m_lock;
};

// A read-only cStream over a shared window with a position of its own.
class cSoundStreamCursor : public cStream {
public:
    explicit cSoundStreamCursor(std::shared_ptr<cSharedSoundStream> window) : m_window(std::move(window)) {}

    bool IsEof() override { return m_position >= m_window->GetSize(); }
    uint32_t GetSize() override { return m_window->GetSize(); }
    void SetSize(uint32_t) override {}
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // Clamped to [0, size].
    uint32_t Seek(int32_t offset, eSeekOrigin origin) override;

private:
    std::shared_ptr<cSharedSoundStream> m_window;
    uint32_t m_position = 0;
};
