#pragma once
// The ".texanim" file: one mesh shared by every frame of a flip-book, the
// frame table and the named sequences. All numbers little-endian; texts are
// a u32 byte length and the bytes.
//
//   version          u16, 0
//   vertex count     u32, then per vertex x, y, z, u, v (floats, 20 bytes)
//   index count      u32, then the 16-bit indices
//   frame count      u32, then 44-byte frame records:
//                      two u32 kept but not used, u32 first index,
//                      u32 index count, u32 texture index,
//                      box: min x, y, z, max x, y, z (floats)
//   sequence count   u32, then per sequence: name (text), loop (1 byte,
//                      non-zero = true), entry count (u32), entries of
//                      {u32 frame number, float duration in seconds}
//   texture names    u32 count, then the names (texts)
//
// The reader trusts nothing: every count is checked against the bytes left,
// every index must name a vertex, and every frame's index range must lie in
// the index table. A texture index or a sequence's frame number may point
// past its table: such a frame is not drawn. A later sequence of a name
// replaces an earlier one.

#include "core/Box.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

constexpr uint16_t kTextureAnimationVersion = 0;
constexpr uint32_t kTextureAnimationVertexSize = 20;
constexpr uint32_t kTextureAnimationFrameSize = 44;

struct sTextureAnimationVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

struct sTextureAnimationFrame {
    uint32_t unused[2] = {0, 0};  // stored and written back, never read
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t textureIndex = 0;
    cBox box;
};

struct sTextureAnimationEntry {
    int frame = 0;
    float duration = 0;  // seconds
    float endTime = 0;   // running sum of the durations up to and including this entry
};

struct sTextureAnimationSequence {
    bool loop = false;
    float totalDuration = 0;  // sum of the entries' durations
    std::vector<sTextureAnimationEntry> entries;
};

struct sTextureAnimationData {
    std::vector<sTextureAnimationVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<sTextureAnimationFrame> frames;
    std::map<std::string, sTextureAnimationSequence> sequences;
    std::vector<std::string> textureNames;
};

// Recomputes the total and the end times from the entries' durations.
void SumSequenceTimes(sTextureAnimationSequence& sequence);

// Reads a whole file. False after one logged error naming `name` (the data
// is then left empty).
bool ReadTextureAnimationFile(std::span<const uint8_t> bytes, const std::string& name,
                              sTextureAnimationData& out);
