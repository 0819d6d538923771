#pragma once
// Between memory streams and plain bytes, for tests of the binary readers
// and writers. Header only: the support library stays free of engine types.

#include "core/MemoryStream.h"

#include <cstdint>
#include <string>
#include <vector>

// Everything written to the stream, wherever its position is.
inline std::vector<uint8_t> StreamBytes(cMemoryStream& stream) {
    if (stream.GetSize() == 0)
        return {};
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// A stream holding the bytes, positioned at its start.
inline cMemoryStream StreamOf(const std::string& bytes) {
    cMemoryStream stream;
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, eSeekOrigin::Start);
    return stream;
}
