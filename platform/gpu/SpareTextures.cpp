/*
 * Keeps a pool of texture names ordered by age: Keep appends at the back and evicts from the
 * front, while Take searches from the back. m_bytes must stay the sum of the sizes in m_spares, so
 * whatever adds or removes an entry adjusts both.
 */
#include "platform/gpu/SpareTextures.h"

uint32_t cSpareTextures::Take(int width, int height) {
    // The newest first: the likeliest to be still in the processor's caches.
    for (size_t i = m_spares.size(); i-- > 0;) {
        // Copied, because the name is still needed after the erase.
        const sSpare spare = m_spares[i];
        if (spare.width != width || spare.height != height)
            continue;
        m_spares.erase(m_spares.begin() + static_cast<std::ptrdiff_t>(i));
        m_bytes -= Bytes(width, height);
        return spare.name;
    }
    return 0;
}

std::vector<uint32_t> cSpareTextures::Keep(uint32_t name, int width, int height) {
    std::vector<uint32_t> deleted;
    const size_t bytes = Bytes(width, height);
    if (name == 0 || width <= 0 || height <= 0 || bytes > m_byteLimit) {
        if (name)
            deleted.push_back(name);
        return deleted;
    }
    m_spares.push_back({name, width, height});
    m_bytes += bytes;
    size_t dropped = 0;
    // Stops before the list runs out, since the new texture alone fits the limit and is the last
    // in line.
    while (m_bytes > m_byteLimit) {
        const sSpare& oldest = m_spares[dropped++];
        m_bytes -= Bytes(oldest.width, oldest.height);
        deleted.push_back(oldest.name);
    }
    m_spares.erase(m_spares.begin(), m_spares.begin() + static_cast<std::ptrdiff_t>(dropped));
    return deleted;
}

std::vector<uint32_t> cSpareTextures::TakeAll() {
    std::vector<uint32_t> names;
    names.reserve(m_spares.size());
    for (const sSpare& spare : m_spares)
        names.push_back(spare.name);
    m_spares.clear();
    m_bytes = 0;
    return names;
}
