#pragma once
// The GL textures a backend keeps after their owners are gone, for the next
// texture of the same size. Making a texture's storage costs a rasteriser on
// the processor a page fault for every page (a 1024 x 768 texture took 9-12
// ms on the machines measured), and at a location switch the screen-sized
// pictures of the place left go just as those of the new place come.
// Holds names and sizes only (plain 32-bit textures of one level); the
// caller deletes the names handed back. The oldest go first when the kept
// bytes would pass the limit.

#include <cstddef>
#include <cstdint>
#include <vector>

class cSpareTextures {
public:
    explicit cSpareTextures(size_t byteLimit) : m_byteLimit(byteLimit) {}

    // The name of a kept texture of this size, no longer kept; 0 when none.
    uint32_t Take(int width, int height);
    // Keeps a texture. Returns the names to delete now: the oldest kept,
    // or this one when it alone passes the limit.
    std::vector<uint32_t> Keep(uint32_t name, int width, int height);
    // Keeps nothing more; returns every name kept.
    std::vector<uint32_t> TakeAll();

    size_t GetBytes() const { return m_bytes; }
    size_t GetCount() const { return m_spares.size(); }

private:
    struct sSpare {
        uint32_t name;
        int width;
        int height;
    };
    static size_t Bytes(int width, int height) { return size_t(width) * size_t(height) * 4u; }

    std::vector<sSpare> m_spares;  // oldest first
    size_t m_byteLimit;
    size_t m_bytes = 0;
};
