/*
 * Reads the size runs and checks them against the block in a first pass and cuts the packets in a
 * second, so a failure leaves out empty; the packets point into data and hold no copy.
 */
#include "engine/video/XiphLacing.h"

bool ParseXiphLacing(const uint8_t* data, size_t size, size_t expectedCount, std::vector<sLacedPacket>& out) {
    out.clear();
    if (!data || size < 1)
        return false;
    size_t count = static_cast<size_t>(data[0]) + 1;
    if (expectedCount != 0 && count != expectedCount)
        return false;
    size_t pos = 1;
    std::vector<size_t> sizes;
    sizes.reserve(count);
    size_t laced = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        size_t packet = 0;
        for (;;) {
            if (pos >= size)
                return false;
            uint8_t byte = data[pos++];
            packet += byte;
            if (byte != 255)
                break;
        }
        // Every packet lies inside the data, so the sum never exceeds it.
        if (packet > size)
            return false;
        laced += packet;
        if (laced > size)
            return false;
        sizes.push_back(packet);
    }
    if (laced > size - pos)
        return false;
    // With size 10 and size bytes 3 and 2, pos is 3 and the last packet gets 10 - 3 - 5 = 2 bytes.
    sizes.push_back(size - pos - laced);
    for (size_t packet : sizes) {
        out.push_back({data + pos, packet});
        pos += packet;
    }
    return true;
}
