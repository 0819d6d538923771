#pragma once
// Byte streams: the one interface through which all binary data of the engine
// is read and written. Positions and sizes are unsigned 32-bit byte counts.

#include <cstddef>
#include <cstdint>
#include <memory>

// Where a seek counts its offset from.
enum class eSeekOrigin { Start = 0, Current = 1, End = 2 };

class cStream {
public:
    virtual bool IsEof() { return false; }
    virtual uint32_t GetSize() = 0;
    // The whole stream from its start; the caller owns the array. Holds
    // GetSize() bytes, of which only those actually read are meaningful.
    virtual std::unique_ptr<uint8_t[]> ReadAll();
    // Position of the stream's first byte inside the file it comes from.
    virtual uint32_t GetBaseOffset() { return 0; }
    virtual ~cStream() = default;
    virtual void SetSize(uint32_t size) = 0;
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    // Returns the new position.
    virtual uint32_t Seek(int32_t offset, eSeekOrigin origin) = 0;
    // Copies count bytes from the source's position (0xFFFFFFFF: the whole
    // source from its start), at most 1 MiB at a time.
    virtual void CopyFrom(cStream& source, uint32_t count);

    uint32_t GetPosition() { return Seek(0, eSeekOrigin::Current); }
    // Bytes between the position and the end.
    uint32_t Remaining() {
        uint32_t size = GetSize(), pos = GetPosition();
        return pos < size ? size - pos : 0;
    }

protected:
    // The number of bytes a CopyFrom of count takes from source: none for 0,
    // the whole source (moved to its start) for 0xFFFFFFFF, else at most
    // what lies after the source's position.
    static uint32_t BytesToCopy(cStream& source, uint32_t count);
    // The position a seek of a stream of the given size reaches, clamped to
    // [0, size]; an unknown origin is logged and keeps the position.
    static uint32_t ResolveSeek(int32_t offset, eSeekOrigin origin, uint32_t position, uint32_t size,
                                const char* what);
};
