/*
 * Reads a whole texture animation file into sTextureAnimationData. The helpers share one reader
 * and must run in file order, which also feeds the checks: the number of vertices bounds the
 * indices, and the number of indices bounds the frame ranges. Each helper stops at the first bad
 * value and reports it through the reader's Fail. The result is gathered in a local object and
 * moved to the caller only when every section has been read.
 */
#include "engine/image/TextureAnimationFile.h"

#include "core/BinaryReader.h"

namespace {

// The smallest stored sequence: an empty name, the loop byte and no entries.
constexpr size_t kMinSequenceSize = 4 + 1 + 4;
// Frame number and duration as stored; an entry's endTime is not in the file but computed after
// reading.
constexpr size_t kEntrySize = 8;

bool ReadBox(cBinaryReader& in, cBox& box) {
    return in.ReadFloat(box.m_min.x) && in.ReadFloat(box.m_min.y) && in.ReadFloat(box.m_min.z) &&
           in.ReadFloat(box.m_max.x) && in.ReadFloat(box.m_max.y) && in.ReadFloat(box.m_max.z);
}

bool ReadVertices(cBinaryReader& in, std::vector<sTextureAnimationVertex>& vertices) {
    uint32_t count = 0;
    // Dividing the bytes left avoids the overflow that count times size could have, and it limits
    // the resize: with 100 bytes left at most 5 vertices are accepted.
    if (!in.ReadU32(count) || count > in.Remaining() / kTextureAnimationVertexSize)
        return in.Fail("vertex count");
    vertices.resize(count);
    for (sTextureAnimationVertex& v : vertices)
        if (!in.ReadFloat(v.x) || !in.ReadFloat(v.y) || !in.ReadFloat(v.z) || !in.ReadFloat(v.u) ||
            !in.ReadFloat(v.v))
            return in.Fail("vertices");
    return true;
}

// Every index must name a vertex: the draw reads the vertices it names.
bool ReadIndices(cBinaryReader& in, size_t vertexCount, std::vector<uint16_t>& indices) {
    uint32_t count = 0;
    if (!in.ReadU32(count) || count > in.Remaining() / 2)
        return in.Fail("index count");
    indices.resize(count);
    for (uint16_t& index : indices) {
        if (!in.ReadU16(index))
            return in.Fail("indices");
        if (index >= vertexCount)
            return in.Fail("index (no such vertex)");
    }
    return true;
}

bool ReadFrames(cBinaryReader& in, size_t indexCount, std::vector<sTextureAnimationFrame>& frames) {
    uint32_t count = 0;
    if (!in.ReadU32(count) || count > in.Remaining() / kTextureAnimationFrameSize)
        return in.Fail("frame count");
    frames.resize(count);
    for (sTextureAnimationFrame& frame : frames) {
        if (!in.ReadU32(frame.unused[0]) || !in.ReadU32(frame.unused[1]) || !in.ReadU32(frame.firstIndex) ||
            !in.ReadU32(frame.indexCount) || !in.ReadU32(frame.textureIndex) || !ReadBox(in, frame.box))
            return in.Fail("frame");
        // Added in 64 bits: a first index of 0xFFFFFFFF with a count of 2 would wrap to 1 in 32
        // bits and pass. An empty range at the very end of the table is accepted.
        if (uint64_t(frame.firstIndex) + frame.indexCount > indexCount)
            return in.Fail("frame index range");
    }
    return true;
}

bool ReadSequences(cBinaryReader& in, std::map<std::string, sTextureAnimationSequence>& sequences) {
    uint32_t count = 0;
    // Sequences vary in length, so the smallest possible one sets the limit: 90 bytes left allow
    // at most 10.
    if (!in.ReadU32(count) || count > in.Remaining() / kMinSequenceSize)
        return in.Fail("sequence count");
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        sTextureAnimationSequence sequence;
        uint32_t entryCount = 0;
        if (!in.ReadString(name) || !in.ReadBool(sequence.loop))
            return in.Fail("sequence");
        if (!in.ReadU32(entryCount) || entryCount > in.Remaining() / kEntrySize)
            return in.Fail("sequence entry count");
        sequence.entries.resize(entryCount);
        for (sTextureAnimationEntry& entry : sequence.entries) {
            uint32_t frame = 0;
            if (!in.ReadU32(frame) || !in.ReadFloat(entry.duration))
                return in.Fail("sequence entry");
            // Not checked against the frame table, and a stored 0xFFFFFFFF becomes -1, so code
            // that uses the number has to test both ends of the range.
            entry.frame = static_cast<int>(frame);
        }
        // Needs all durations in place, so it follows the entry loop and comes before the sequence
        // is moved away.
        SumSequenceTimes(sequence);
        sequences[name] = std::move(sequence);
    }
    return true;
}

bool ReadTextureNames(cBinaryReader& in, std::vector<std::string>& names) {
    uint32_t count = 0;
    // Even an empty name takes the 4 bytes of its length.
    if (!in.ReadU32(count) || count > in.Remaining() / 4)
        return in.Fail("texture name count");
    names.resize(count);
    for (std::string& name : names)
        if (!in.ReadString(name))
            return in.Fail("texture name");
    return true;
}

}  // namespace

// Durations of 0.5, 0.25 and 1 give end times of 0.5, 0.75 and 1.75 and a total of 1.75; without
// entries the total is 0. Call it again after changing a duration.
void SumSequenceTimes(sTextureAnimationSequence& sequence) {
    float time = 0;
    for (sTextureAnimationEntry& entry : sequence.entries) {
        time += entry.duration;
        entry.endTime = time;
    }
    sequence.totalDuration = time;
}

bool ReadTextureAnimationFile(std::span<const uint8_t> bytes, const std::string& name,
                              sTextureAnimationData& out) {
    out = sTextureAnimationData();
    cBinaryReader in(bytes, name);
    uint16_t version = 0;
    if (!in.ReadU16(version) || version != kTextureAnimationVersion)
        return in.Fail("version");
    sTextureAnimationData data;
    // The || chain keeps the sections in file order and skips the rest after the first failure.
    if (!ReadVertices(in, data.vertices) || !ReadIndices(in, data.vertices.size(), data.indices) ||
        !ReadFrames(in, data.indices.size(), data.frames) || !ReadSequences(in, data.sequences) ||
        !ReadTextureNames(in, data.textureNames))
        return false;
    out = std::move(data);
    return true;
}
