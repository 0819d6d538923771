#pragma once
// cWebmReader: random access to the bytes of a movie through an engine
// stream, for the container parse and for the later frame reads.
//
// Not locked itself: callers hold the resource lock around every use, since
// the stream may read from a pack file other resources share.

#include <cstdint>

class cStream;

class cWebmReader {
public:
    cWebmReader() = default;
    virtual ~cWebmReader() = default;

    // The stream is not owned; clear it (null) before the stream goes.
    void SetStream(cStream* stream) { m_stream = stream; }
    cStream* GetStream() const { return m_stream; }

    // 0 when all `length` bytes at `position` were read into buffer, else -1
    // (no stream, negative arguments, a position at or past the end, or a
    // short read). A length of 0 always succeeds.
    virtual int Read(int64_t position, int32_t length, uint8_t* buffer);
    // 0 with both set to the stream size; -1 without stream.
    virtual int Length(int64_t* total, int64_t* available);

private:
    cStream* m_stream = nullptr;
};
