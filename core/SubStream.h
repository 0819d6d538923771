#pragma once
// A read-only window on part of another stream: a pack entry seen as a
// stream of its own. The base stream is not owned and must outlive the
// window. Windows on one shared base each seek it before every read, so their
// owner serialises them.

#include "core/Stream.h"

#include <cstdint>

class cSubStream : public cStream {
public:
    // The window of size bytes starting at offset in base; position 0.
    cSubStream(cStream& base, uint32_t offset, uint32_t size);
    ~cSubStream() override = default;

    bool IsEof() override { return m_position == m_size; }
    uint32_t GetSize() override { return m_size; }
    uint32_t GetBaseOffset() override { return m_offset; }
    // Windows are read-only: setting the size does nothing, writes return 0.
    void SetSize(uint32_t) override {}
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // Reads what is left of the window, at most count bytes. Nothing left
    // means the base is not touched at all.
    uint32_t Read(void* buffer, uint32_t count) override;
    // Clamped to [0, size]; from the end the position is size + offset.
    uint32_t Seek(int32_t offset, eSeekOrigin origin) override;

protected:
    cStream& GetBase() { return m_base; }

private:
    uint32_t m_offset;
    uint32_t m_position = 0;
    uint32_t m_size;
    cStream& m_base;
};
