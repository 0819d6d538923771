/*
 * Builds flip-book data in memory and writes it as a binary texture animation. cFlipBookBuilder
 * gathers textures, quads and sequences in one sTextureAnimationData, in which frames refer to
 * textures and indices by number; WriteTextureAnimation then puts that data out in a fixed order.
 * Textures are added before the frames that use them, since AddQuadFrame takes the number
 * AddTexture returns.
 */
#include "tools/texanim_writer/TextureAnimationWriter.h"

#include "core/BinaryEncoding.h"
#include "core/Stream.h"

namespace {

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
bool WriteU16(cStream& out, uint16_t value) {
    const uint8_t bytes[2] = {uint8_t(value & 0xFF), uint8_t(value >> 8)};
    return out.Write(bytes, 2) == 2;
}

bool WriteBox(cStream& out, const cBox& box) {
    return WriteFloat(out, box.m_min.x) && WriteFloat(out, box.m_min.y) && WriteFloat(out, box.m_min.z) &&
           WriteFloat(out, box.m_max.x) && WriteFloat(out, box.m_max.y) && WriteFloat(out, box.m_max.z);
}

}  // namespace

bool WriteTextureAnimation(const sTextureAnimationData& data, cStream& out) {
    // 16-bit indices reach 65536 vertices.
    if (data.vertices.size() > 0x10000)
        return false;
    // From here on ok gates each write: after the first failure the loops still run but nothing
    // more is written. The order of the fields is the file layout, with a count ahead of each
    // list, so it cannot be changed without changing the readers.
    bool ok = WriteU16(out, kTextureAnimationVersion) && WriteU32(out, uint32_t(data.vertices.size()));
    for (const sTextureAnimationVertex& v : data.vertices)
        ok = ok && WriteFloat(out, v.x) && WriteFloat(out, v.y) && WriteFloat(out, v.z) &&
             WriteFloat(out, v.u) && WriteFloat(out, v.v);
    ok = ok && WriteU32(out, uint32_t(data.indices.size()));
    for (uint16_t index : data.indices)
        ok = ok && WriteU16(out, index);
    ok = ok && WriteU32(out, uint32_t(data.frames.size()));
    for (const sTextureAnimationFrame& frame : data.frames)
        ok = ok && WriteU32(out, frame.unused[0]) && WriteU32(out, frame.unused[1]) &&
             WriteU32(out, frame.firstIndex) && WriteU32(out, frame.indexCount) &&
             WriteU32(out, frame.textureIndex) && WriteBox(out, frame.box);
    ok = ok && WriteU32(out, uint32_t(data.sequences.size()));
    for (const auto& [name, sequence] : data.sequences) {
        ok = ok && WriteString(out, name) && WriteBool(out, sequence.loop) &&
             WriteU32(out, uint32_t(sequence.entries.size()));
        for (const sTextureAnimationEntry& entry : sequence.entries)
            ok = ok && WriteU32(out, uint32_t(entry.frame)) && WriteFloat(out, entry.duration);
    }
    return ok && WriteStringTable(out, data.textureNames);
}

// Names are compared one by one and new ones go to the end, so numbers already handed out stay
// valid and a repeated name gets its first number again.
uint32_t cFlipBookBuilder::AddTexture(const std::string& name) {
    for (size_t i = 0; i < m_data.textureNames.size(); ++i)
        if (m_data.textureNames[i] == name)
            return uint32_t(i);
    m_data.textureNames.push_back(name);
    return uint32_t(m_data.textureNames.size() - 1);
}

int cFlipBookBuilder::AddQuadFrame(uint32_t textureIndex, float x, float y, float width, float height) {
    // Each quad adds four vertices, so 16384 quads fill the 16-bit range. Beyond that base would
    // wrap to 0, but WriteTextureAnimation refuses such data, so wrapped indices do not reach a
    // file.
    const uint16_t base = uint16_t(m_data.vertices.size());
    // Lower left, upper left, upper right, lower right with v growing
    // downwards: clockwise seen with y up, the front face of the device.
    m_data.vertices.push_back({x, y, 0, 0, 1});
    m_data.vertices.push_back({x, y + height, 0, 0, 0});
    m_data.vertices.push_back({x + width, y + height, 0, 1, 0});
    m_data.vertices.push_back({x + width, y, 0, 1, 1});
    sTextureAnimationFrame frame;
    frame.firstIndex = uint32_t(m_data.indices.size());
    frame.indexCount = 6;
    frame.textureIndex = textureIndex;
    frame.box = cBox({x, y, 0}, {x + width, y + height, 0});
    // Two triangles sharing the diagonal from lower left to upper right. The second quad has base
    // 4 and gets 4, 5, 6, 6, 7, 4, starting at index 6.
    for (uint16_t corner : {0, 1, 2, 2, 3, 0})
        m_data.indices.push_back(uint16_t(base + corner));
    m_data.frames.push_back(frame);
    return int(m_data.frames.size() - 1);
}

void cFlipBookBuilder::AddSequence(const std::string& name, bool loop,
                                   const std::vector<std::pair<int, float>>& entries) {
    sTextureAnimationSequence sequence;
    sequence.loop = loop;
    for (const auto& [frame, duration] : entries)
        sequence.entries.push_back({frame, duration, 0});
    // Runs after the last entry is in, as it works on the whole sequence; the third member of each
    // entry is 0 until then and is not written to the file.
    SumSequenceTimes(sequence);
    // A sequence of the same name is replaced.
    m_data.sequences[name] = std::move(sequence);
}
