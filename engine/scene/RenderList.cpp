#include "engine/scene/RenderList.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// The comparison DrawsBefore makes.
inline bool Before(const sRenderEntry& a, const sRenderEntry& b) {
    const int sortA = a.object->GetSort();
    const int sortB = b.object->GetSort();
    if (sortA != sortB)
        return sortA < sortB;
    if (a.key != b.key)
        return a.key > b.key;
    // The translation z of the world matrix: depth grows away from the
    // viewer, so the larger value is the farther object.
    return a.object->GetTransform().GetWorldMatrix().m[14] > b.object->GetTransform().GetWorldMatrix().m[14];
}

// A float's bits as an unsigned number that orders as the float does (both
// zeros alike).
inline uint32_t OrderedBits(float value) {
    if (value == 0.0f)
        value = 0.0f;
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// An entry's place in the draw order as one 128-bit number: the draw-order
// value, the key (inverted: larger first), the depth (inverted: farther
// first) and last the entry's index, which keeps entries equal in all else
// in the walk's order. Unsigned comparison of (high, low) is the order.
struct sWideRenderKey {
    uint64_t high;
    uint64_t low;
};

inline bool WideBefore(const sWideRenderKey& a, const sWideRenderKey& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// The scratch of the sort, kept from frame to frame so that a frame
// allocates nothing once the lists have reached their size.
struct sSortScratch {
    std::vector<sWideRenderKey> wide;
    std::vector<uint64_t> narrow;
    std::vector<uint64_t> narrowBuffer;
    std::vector<sRenderEntry> entries;
};

// Narrow keys hold the same fields in 64 bits, which works when the list's
// draw-order values span few enough bits and its keys are only opaque or
// not: (value - smallest) | translucent | inverted depth | index.
bool FitsNarrowKeys(int smallest, int largest, uint32_t keyBits, size_t count, int& indexBits) {
    if ((keyBits & ~kOpaqueRenderKey) != 0)
        return false;
    const int valueBits = std::bit_width(uint64_t(int64_t(largest) - int64_t(smallest)));
    indexBits = std::bit_width(uint64_t(count));
    return indexBits <= 30 && valueBits + 1 + 32 + indexBits <= 64;
}

// Sorts keys by their bits from lowBit up, a byte at a time from the lowest
// (a least-significant-digit radix sort). Each pass is stable, so keys equal
// in those bits keep their order: the bits below lowBit are never looked at.
// A byte that all keys share costs no pass. Returns the sorted keys, which
// are in keys or in buffer.
const uint64_t* RadixSortFrom(std::vector<uint64_t>& keys, std::vector<uint64_t>& buffer, int lowBit) {
    constexpr int kMaxPasses = 8;
    const size_t count = keys.size();
    const int passes = (64 - lowBit + 7) / 8;
    uint32_t counts[kMaxPasses][256] = {};
    for (const uint64_t key : keys) {
        const uint64_t digits = key >> lowBit;
        for (int pass = 0; pass < passes; ++pass)
            ++counts[pass][(digits >> (8 * pass)) & 0xFF];
    }
    buffer.resize(count);
    uint64_t* from = keys.data();
    uint64_t* to = buffer.data();
    for (int pass = 0; pass < passes; ++pass) {
        uint32_t* bucket = counts[pass];
        const int shift = lowBit + 8 * pass;
        if (bucket[(from[0] >> shift) & 0xFF] == count)
            continue;
        uint32_t next = 0;
        for (int digit = 0; digit < 256; ++digit) {
            const uint32_t size = bucket[digit];
            bucket[digit] = next;
            next += size;
        }
        for (size_t i = 0; i < count; ++i) {
            const uint64_t key = from[i];
            to[bucket[(key >> shift) & 0xFF]++] = key;
        }
        std::swap(from, to);
    }
    return from;
}

}  // namespace

bool DrawsBefore(const sRenderEntry& a, const sRenderEntry& b) {
    return Before(a, b);
}

void SortRenderList(RenderList& list) {
    const size_t count = list.size();
    if (count < 2)
        return;
    // The target objects sort their own lists inside the screen's walk, on
    // the same thread: each thread has one scratch.
    thread_local sSortScratch scratch;

    // Each entry's fields are read once, here, instead of in every
    // comparison.
    scratch.wide.resize(count);
    int smallest = list[0].object->GetSort();
    int largest = smallest;
    uint32_t keyBits = 0;
    for (size_t i = 0; i < count; ++i) {
        const sRenderEntry& entry = list[i];
        const int sort = entry.object->GetSort();
        smallest = std::min(smallest, sort);
        largest = std::max(largest, sort);
        keyBits |= entry.key;
        const uint32_t depth = ~OrderedBits(entry.object->GetTransform().GetWorldMatrix().m[14]);
        scratch.wide[i] = {uint64_t(uint32_t(sort) ^ 0x80000000u) << 32 | uint32_t(~entry.key),
                           uint64_t(depth) << 32 | uint64_t(i)};
    }

    scratch.entries.resize(count);
    int indexBits = 0;
    if (FitsNarrowKeys(smallest, largest, keyBits, count, indexBits)) {
        scratch.narrow.resize(count);
        const uint32_t smallestBiased = uint32_t(smallest) ^ 0x80000000u;
        for (size_t i = 0; i < count; ++i) {
            const sWideRenderKey& wide = scratch.wide[i];
            const uint64_t value = uint64_t(uint32_t(wide.high >> 32) - smallestBiased);
            const uint64_t translucent = (uint32_t(wide.high) & kOpaqueRenderKey) ? 1 : 0;
            scratch.narrow[i] = value << (33 + indexBits) | translucent << (32 + indexBits) |
                                (wide.low >> 32) << indexBits | uint64_t(i);
        }
        // The indices come in ascending: the stable passes keep them so
        // among equal keys without sorting on them.
        const uint64_t* sorted = RadixSortFrom(scratch.narrow, scratch.narrowBuffer, indexBits);
        const uint64_t indexMask = (uint64_t(1) << indexBits) - 1;
        for (size_t i = 0; i < count; ++i)
            scratch.entries[i] = list[sorted[i] & indexMask];
    } else {
        std::sort(scratch.wide.begin(), scratch.wide.end(), WideBefore);
        for (size_t i = 0; i < count; ++i)
            scratch.entries[i] = list[uint32_t(scratch.wide[i].low)];
    }
    std::copy(scratch.entries.begin(), scratch.entries.end(), list.begin());
}
