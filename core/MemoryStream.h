#pragma once
// A growable byte stream in memory: the scratch buffer of every writer and the
// in-memory copy of whatever a reader wants to hold whole.
//
// Invariant: position <= size <= capacity. Growth is by half the capacity so
// that many small writes stay cheap; Resize reserves room exactly before bulk
// writes. Running out of memory is logged and leaves the stream as it was
// (a Write then reports fewer bytes).

#include "core/Stream.h"

#include <cstdint>
#include <memory>

class cMemoryStream : public cStream {
public:
    cMemoryStream() = default;
    // A copy of the whole source (see LoadFrom).
    explicit cMemoryStream(cStream& source);
    // A copy of the other's content and position (see Assign).
    cMemoryStream(const cMemoryStream& other);
    cMemoryStream& operator=(const cMemoryStream& other);
    ~cMemoryStream() override = default;

    bool IsEof() override { return m_position == m_size; }
    uint32_t GetSize() override { return m_size; }
    // Grows the buffer when needed (to at least half again its capacity); a
    // position past the new size moves to it. Grown bytes are unspecified.
    void SetSize(uint32_t size) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    // Writes all count bytes at the position, growing the stream as needed.
    uint32_t Write(const void* buffer, uint32_t count) override;
    // Clamped to [0, size]; from the end the position is size + offset.
    uint32_t Seek(int32_t offset, eSeekOrigin origin) override;
    // Reads the bytes straight from the source into the buffer at the
    // position, sizing the buffer once. At the end this appends; before the
    // end it overwrites like Write and grows only as far as it must.
    void CopyFrom(cStream& source, uint32_t count) override;
    // Reallocates the buffer to exactly size bytes (0 frees it), keeping what
    // fits; size and position shrink to fit.
    virtual void Resize(uint32_t size);

    // Replaces the content by the whole source read from its start; position 0.
    void LoadFrom(cStream& source);
    // Replaces the content and position by the other's.
    void Assign(const cMemoryStream& other);

    // The content: GetSize() bytes (null when nothing was ever allocated).
    const uint8_t* GetData() const { return m_buffer.get(); }
    uint8_t* GetData() { return m_buffer.get(); }
    uint32_t GetCapacity() const { return m_capacity; }

private:
    void Clear();
    // Reallocates to exactly capacity bytes, keeping the content that fits
    // when keep is set.
    bool Reallocate(uint32_t capacity, bool keep = true);

    uint32_t m_position = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
};
