/*
 * Parses a scene model blob into vectors of its own and refuses it whole at the first failed test.
 * MapSceneModel runs one cSceneBlobReader, which works in three steps: the header gives the place
 * of each array and bounds it by the blob's size, the arrays are then copied field by field, and
 * the references between the finished arrays are checked last. The steps share m_places, m_flags
 * and m_badLoop, so their order is fixed. Only a model that passed is linked and handed out.
 */
#include "engine/scene/SceneModelReader.h"

#include "core/BinaryReader.h"
#include "engine/scene/SceneModel.h"

#include <vector>

namespace {

struct sArrayPlace {
    uint32_t offset = 0;
    uint32_t count = 0;
};

// Follows the order of the header's word pairs: the values index m_places, kRecordSizes and
// kArrayNames alike, so a new array needs an entry at the same position in each table.
enum {
    ARRAY_STRING_BYTES,
    ARRAY_STRING_OFFSETS,
    ARRAY_NODES,
    ARRAY_MATRICES,
    ARRAY_COLOURS,
    ARRAY_MOTIONS,
    ARRAY_PROPERTIES,
    ARRAY_CLIPS,
    ARRAY_COUNT
};

constexpr uint32_t kRecordSizes[ARRAY_COUNT] = {1,
                                                4,
                                                kSceneNodeSize,
                                                kSceneMatrixSize,
                                                kSceneColourSize,
                                                kSceneMotionSize,
                                                kScenePropertySize,
                                                kSceneClipSize};
const char* const kArrayNames[ARRAY_COUNT] = {"string bytes",   "string offsets", "node array",
                                              "matrix array",   "colour array",   "motion array",
                                              "property array", "clip array"};

class cSceneBlobReader {
public:
    cSceneBlobReader(std::span<const uint8_t> blob, const std::string& name)
        : m_in(blob, "scene model \"" + name + "\"") {}

    // Check reads the flags that ReadArrays gathers, so it must come after it. Linking stores the
    // model's address in its records; returning the unique_ptr moves only the pointer, so the
    // links stay good.
    std::unique_ptr<cSceneModel> Read() {
        auto model = std::make_unique<cSceneModel>();
        if (!ReadHeader() || !ReadArrays(*model) || !Check(*model))
            return nullptr;
        model->LinkRecords();
        return model;
    }

private:
    bool ReadHeader() {
        for (sArrayPlace& place : m_places)
            if (!m_in.ReadU32(place.offset) || !m_in.ReadU32(place.count))
                return m_in.Fail("header (shorter than 64 bytes)");
        const uint64_t base = kSceneHeaderSize;
        for (int i = 0; i < ARRAY_COUNT; ++i) {
            // An empty array is never read, wherever its offset points.
            if (m_places[i].count == 0)
                continue;
            // The sum is taken in 64 bits because 32 would wrap: 59652324 nodes of 72 bytes are
            // 4294967328 bytes, which would come out as 32 and pass. Once the test is passed,
            // count times record size is at most the blob's size, which also bounds the resizes in
            // ReadArrays.
            const uint64_t end = base + m_places[i].offset + uint64_t(m_places[i].count) * kRecordSizes[i];
            if (end > m_in.Size())
                return Fail(std::string(kArrayNames[i]) + ": offset " + std::to_string(m_places[i].offset) +
                            " and count " + std::to_string(m_places[i].count) +
                            " reach past the end of its " + std::to_string(m_in.Size()) + " bytes");
        }
        return true;
    }

    // Positions the reader at an array whose place the header check allowed.
    bool SeekTo(int array) {
        // The offset of an empty array was not checked, so it is not sought; reading the array
        // then takes no bytes.
        return m_places[array].count == 0 || m_in.Seek(size_t(kSceneHeaderSize) + m_places[array].offset);
    }

    bool ReadArrays(cSceneModel& model) {
        // Once ok is false the && chains skip the remaining reads, while the resizes and loops
        // still run to the end on default values.
        bool ok = SeekTo(ARRAY_STRING_BYTES);
        model.stringBytes.resize(m_places[ARRAY_STRING_BYTES].count);
        ok = ok && m_in.ReadBytes(model.stringBytes.data(), model.stringBytes.size());

        ok = ok && SeekTo(ARRAY_STRING_OFFSETS);
        model.stringOffsets.resize(m_places[ARRAY_STRING_OFFSETS].count);
        for (uint32_t& offset : model.stringOffsets)
            ok = ok && m_in.ReadU32(offset);

        ok = ok && SeekTo(ARRAY_NODES);
        model.nodes.resize(m_places[ARRAY_NODES].count);
        for (cSceneNode& node : model.nodes) {
            uint8_t visible = 0, enable = 0;
            // The 8 skipped bytes are the model link slot and the zero word after it; LinkRecords
            // sets the link later. The fields must be read in the order SceneModelToBytes writes
            // them: 8 + 32 + 16 + 12 + 2 + 2 makes the 72 bytes of a record.
            ok = ok && m_in.Skip(8) && m_in.ReadU32(node.firstChild) && m_in.ReadU32(node.endChild) &&
                 m_in.ReadU32(node.firstMotion) && m_in.ReadU32(node.endMotion) &&
                 m_in.ReadU32(node.firstProperty) && m_in.ReadU32(node.endProperty) &&
                 m_in.ReadU32(node.firstClip) && m_in.ReadU32(node.endClip) && m_in.ReadI32(node.name) &&
                 m_in.ReadI32(node.type) && m_in.ReadI32(node.modelName) && m_in.ReadI32(node.motion) &&
                 m_in.ReadU32(node.matrix) && m_in.ReadU32(node.colour) && m_in.ReadU32(node.condition) &&
                 m_in.ReadU8(visible) && m_in.ReadU8(enable) && m_in.Skip(2);
            // Any value but 0 and 1 is refused below.
            m_flags.push_back(static_cast<uint8_t>(visible | enable));
            node.visible = visible != 0;
            node.enable = enable != 0;
        }

        ok = ok && SeekTo(ARRAY_MATRICES);
        model.matrices.resize(m_places[ARRAY_MATRICES].count);
        for (cMatrix& matrix : model.matrices)
            for (float& value : matrix.m)
                ok = ok && m_in.ReadFloat(value);

        ok = ok && SeekTo(ARRAY_COLOURS);
        model.colours.resize(m_places[ARRAY_COLOURS].count);
        for (sSceneColour& colour : model.colours)
            ok = ok && m_in.ReadFloat(colour.r) && m_in.ReadFloat(colour.g) && m_in.ReadFloat(colour.b) &&
                 m_in.ReadFloat(colour.a);

        ok = ok && SeekTo(ARRAY_MOTIONS);
        model.motions.resize(m_places[ARRAY_MOTIONS].count);
        for (cSceneMotion& motion : model.motions)
            ok = ok && m_in.ReadI32(motion.name) && m_in.ReadFloat(motion.speed);

        ok = ok && SeekTo(ARRAY_PROPERTIES);
        model.properties.resize(m_places[ARRAY_PROPERTIES].count);
        for (cSceneProperty& property : model.properties)
            ok = ok && m_in.ReadI32(property.name) && m_in.ReadI32(property.value);

        ok = ok && SeekTo(ARRAY_CLIPS);
        model.clips.resize(m_places[ARRAY_CLIPS].count);
        for (cSceneClip& clip : model.clips) {
            uint8_t loop = 0;
            ok = ok && m_in.Skip(8) && m_in.ReadI32(clip.name) && m_in.ReadFloat(clip.first) &&
                 m_in.ReadFloat(clip.last) && m_in.ReadFloat(clip.length) && m_in.ReadU8(loop) &&
                 m_in.Skip(7);
            // A bool no longer tells 1 from 7, so a bad byte is noted in m_badLoop for Check.
            clip.loop = loop != 0;
            if (loop > 1)
                m_badLoop = true;
        }
        // The header check made room for every array, so this only fails
        // when that check is wrong.
        return ok || m_in.Fail("arrays");
    }

    // Accepts -1 as no string and otherwise needs an index below the string count. The sign is
    // tested before the cast, so -2 is refused as negative rather than compared as 4294967294.
    bool CheckString(const cSceneModel& model, int32_t index, const char* what, size_t record) {
        if (index == -1 || (index >= 0 && static_cast<uint32_t>(index) < model.stringOffsets.size()))
            return true;
        return Fail(std::string(what) + " " + std::to_string(record) + ": string index " +
                    std::to_string(index) + " outside the " + std::to_string(model.stringOffsets.size()) +
                    " strings");
    }

    bool CheckRange(uint32_t first, uint32_t end, size_t size, const char* what, size_t node) {
        if (first <= end && end <= size)
            return true;
        return Fail("node " + std::to_string(node) + ": " + what + " " + std::to_string(first) + ".." +
                    std::to_string(end) + " outside the " + std::to_string(size) + " records");
    }

    bool Check(const cSceneModel& model) {
        const std::string& bytes = model.stringBytes;
        // With a zero as the last byte, a string starting at any offset inside the bytes also ends
        // inside them, so the offsets need only the bound test below.
        if (!bytes.empty() && bytes.back() != '\0')
            return Fail("string bytes: the last string has no terminating zero");
        for (size_t i = 0; i < model.stringOffsets.size(); ++i)
            if (model.stringOffsets[i] >= bytes.size())
                return Fail("string " + std::to_string(i) + ": offset " +
                            std::to_string(model.stringOffsets[i]) + " outside the " +
                            std::to_string(bytes.size()) + " string bytes");

        // Each node may be claimed as a child once; with children after their
        // parent this makes the nodes a tree (or a forest below orphans).
        std::vector<bool> claimed(model.nodes.size(), false);
        for (size_t i = 0; i < model.nodes.size(); ++i) {
            const cSceneNode& node = model.nodes[i];
            // The ranges are tested first because the child loop below indexes claimed, which has
            // one entry per node.
            if (!CheckRange(node.firstChild, node.endChild, model.nodes.size(), "children", i) ||
                !CheckRange(node.firstMotion, node.endMotion, model.motions.size(), "motions", i) ||
                !CheckRange(node.firstProperty, node.endProperty, model.properties.size(), "properties", i) ||
                !CheckRange(node.firstClip, node.endClip, model.clips.size(), "clips", i))
                return false;
            // Only the first child is compared, since the others in the range have higher indexes:
            // node 3 may have children 4..6 but not 3..5. Leaves skip the test, so a stored 0..0
            // is fine.
            if (node.firstChild < node.endChild && node.firstChild <= i)
                return Fail("node " + std::to_string(i) + ": child " + std::to_string(node.firstChild) +
                            " does not come after its parent");
            for (uint32_t child = node.firstChild; child < node.endChild; ++child) {
                // Each turn claims a new node or fails, so all the child loops together run at
                // most one turn more than there are nodes.
                if (claimed[child])
                    return Fail("node " + std::to_string(child) + ": child of two parents");
                claimed[child] = true;
            }
            for (int32_t index : {node.name, node.type, node.modelName, node.motion})
                if (!CheckString(model, index, "node", i))
                    return false;
            // Matrix and colour have no value for none, unlike the string indexes, so a model with
            // nodes needs at least one of each.
            if (node.matrix >= model.matrices.size())
                return Fail("node " + std::to_string(i) + ": matrix " + std::to_string(node.matrix) +
                            " outside the " + std::to_string(model.matrices.size()) + " matrices");
            if (node.colour >= model.colours.size())
                return Fail("node " + std::to_string(i) + ": colour " + std::to_string(node.colour) +
                            " outside the " + std::to_string(model.colours.size()) + " colours");
            if (node.condition > SCENE_MUST_NOT_BE)
                return Fail("node " + std::to_string(i) + ": condition " + std::to_string(node.condition));
            // The OR of the two bytes is above 1 exactly when one of them is: 1 and 0 give 1, 1
            // and 2 give 3.
            if (m_flags[i] > 1)
                return Fail("node " + std::to_string(i) + ": visible or enable flag other than 0 or 1");
        }
        for (size_t i = 0; i < model.motions.size(); ++i)
            if (!CheckString(model, model.motions[i].name, "motion", i))
                return false;
        for (size_t i = 0; i < model.properties.size(); ++i)
            if (!CheckString(model, model.properties[i].name, "property", i) ||
                !CheckString(model, model.properties[i].value, "property", i))
                return false;
        for (size_t i = 0; i < model.clips.size(); ++i)
            if (!CheckString(model, model.clips[i].name, "clip", i))
                return false;
        if (m_badLoop)
            return Fail("clip loop flag other than 0 or 1");
        // A header with all counts 0 also gets here, so the result for it is a model without
        // nodes, not null.
        return true;
    }

    bool Fail(const std::string& what) { return m_in.Fail(what.c_str()); }

    cBinaryReader m_in;
    sArrayPlace m_places[ARRAY_COUNT];
    std::vector<uint8_t> m_flags;
    bool m_badLoop = false;
};

}  // namespace

// The model keeps copies, so the blob may be released once this returns.
std::unique_ptr<cSceneModel> MapSceneModel(std::span<const uint8_t> blob, const std::string& name) {
    return cSceneBlobReader(blob, name).Read();
}
