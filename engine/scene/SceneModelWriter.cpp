/*
 * Flattens a model into one byte vector. SceneModelToBytes reserves the header as zeros, then
 * appends the arrays in turn while begin fills in the offset and count of each; WriteSceneModel
 * sends the result to a stream. The order of arrays and fields has to match what cSceneBlobReader
 * reads, which tells them apart by position only.
 */
#include "engine/scene/SceneModelWriter.h"

#include "core/Log.h"
#include "core/Stream.h"
#include "engine/scene/SceneModel.h"

#include <bit>
#include <cstring>

// Put copies values as they lie in memory, so a big-endian build would write reversed bytes.
static_assert(std::endian::native == std::endian::little,
              "compiled scene models are stored as a little-endian machine holds them");

namespace {

class cBlobBuilder {
public:
    void U32(uint32_t value) { Put(&value, 4); }
    void I32(int32_t value) { Put(&value, 4); }
    void Float(float value) { Put(&value, 4); }
    void U8(uint8_t value) { m_bytes.push_back(value); }
    void Zeros(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    void Put(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    // Overwrites four bytes that must already be there; nothing grows.
    void PatchU32(size_t at, uint32_t value) { std::memcpy(m_bytes.data() + at, &value, 4); }
    size_t Size() const { return m_bytes.size(); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace

std::vector<uint8_t> SceneModelToBytes(const cSceneModel& model) {
    cBlobBuilder out;
    out.Zeros(kSceneHeaderSize);
    int word = 0;
    // Each array starts where the previous one ended; offsets count from
    // the end of the header.
    auto begin = [&](size_t count) {
        // The word index moves on by two per call, so eight calls in header order fill all sixteen
        // words. With 10 string bytes and 3 strings the pairs are 0, 10 and 10, 3, and the nodes
        // start at 10 + 12 = 22: there is no padding between arrays.
        out.PatchU32(4 * word++, static_cast<uint32_t>(out.Size() - kSceneHeaderSize));
        out.PatchU32(4 * word++, static_cast<uint32_t>(count));
    };

    begin(model.stringBytes.size());
    out.Put(model.stringBytes.data(), model.stringBytes.size());

    begin(model.stringOffsets.size());
    for (uint32_t offset : model.stringOffsets)
        out.U32(offset);

    begin(model.nodes.size());
    for (const cSceneNode& node : model.nodes) {
        out.Zeros(8);
        for (uint32_t value : {node.firstChild, node.endChild, node.firstMotion, node.endMotion,
                               node.firstProperty, node.endProperty, node.firstClip, node.endClip})
            out.U32(value);
        for (int32_t value : {node.name, node.type, node.modelName, node.motion})
            out.I32(value);
        out.U32(node.matrix);
        out.U32(node.colour);
        out.U32(node.condition);
        // Written as exactly 0 or 1, since the reader refuses other values.
        out.U8(node.visible ? 1 : 0);
        out.U8(node.enable ? 1 : 0);
        out.Zeros(2);
    }

    begin(model.matrices.size());
    for (const cMatrix& matrix : model.matrices)
        for (float value : matrix.m)
            out.Float(value);

    begin(model.colours.size());
    for (const sSceneColour& colour : model.colours)
        for (float value : {colour.r, colour.g, colour.b, colour.a})
            out.Float(value);

    begin(model.motions.size());
    for (const cSceneMotion& motion : model.motions) {
        out.I32(motion.name);
        out.Float(motion.speed);
    }

    begin(model.properties.size());
    for (const cSceneProperty& property : model.properties) {
        out.I32(property.name);
        out.I32(property.value);
    }

    begin(model.clips.size());
    for (const cSceneClip& clip : model.clips) {
        // Model link slot and zero word; the record is 8 + 4 + 12 + 1 + 7 = 32 bytes in all.
        out.Zeros(8);
        out.I32(clip.name);
        out.Float(clip.first);
        out.Float(clip.last);
        out.Float(clip.length);
        out.U8(clip.loop ? 1 : 0);
        out.Zeros(7);
    }
    // Bytes returns a reference, so without the move the whole vector would be copied.
    return std::move(out.Bytes());
}

bool WriteSceneModel(cStream& stream, const cSceneModel& model, const char* name) {
    const std::vector<uint8_t> bytes = SceneModelToBytes(model);
    if (stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
        LOG_ERROR("scene model \"%s\": the stream took fewer bytes than its %zu", name, bytes.size());
        return false;
    }
    return true;
}
