#pragma once
// Xiph lacing, the packing of the three Vorbis header packets in a track's
// codec private data: one byte with the packet count minus one, then the size
// of every packet but the last as a run of 255 bytes plus a final byte below
// 255 (their sum), then the packets back to back; the last takes the rest.

#include <cstddef>
#include <cstdint>
#include <vector>

struct sLacedPacket {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Splits data into its packets. False, with out empty, when the sizes do not
// fit the data or the count is not expectedCount (0: any count).
bool ParseXiphLacing(const uint8_t* data, size_t size, size_t expectedCount, std::vector<sLacedPacket>& out);
