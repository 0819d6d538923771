#pragma once
// A compiled scene model: a flat tree of nodes from which screens, forms and
// scenes are built, plus the strings, matrices, colours, motions, properties
// and clips the nodes refer to by index. Node 0 is the root; the children of
// a node are a contiguous range of later nodes.
//
// The stored form (a "blob"; SceneModelWriter.h writes it, SceneModelReader.h
// reads and checks it) is a 64-byte header of sixteen u32 words, then the
// arrays. Offsets count from the first byte after the header:
//
//   word  0, 1   string bytes: offset, size in bytes (each string ends in 0)
//   word  2, 3   string offsets (u32 each, from the first string byte): offset, count
//   word  4, 5   nodes, 72 bytes each: offset, count
//   word  6, 7   matrices, 64 bytes each (16 floats, row by row)
//   word  8, 9   colours, 16 bytes each (floats r, g, b, a)
//   word 10, 11  motions, 8 bytes each (i32 name, float speed)
//   word 12, 13  properties, 8 bytes each (i32 name, i32 value)
//   word 14, 15  clips, 32 bytes each
//
// Node record: u32 0 (model link slot), u32 0, then u32 pairs first/end of
// children, motions, properties and clips, i32 name, type, model and motion
// string indexes, u32 matrix and colour indexes, u32 condition, u8 visible,
// u8 enable, 2 zero bytes. Clip record: u32 0 (model link slot), u32 0, i32
// name, floats first, last, length, u8 loop, 7 zero bytes.
//
// Everything is little-endian and never byte-swapped, not even under the
// pack command's "-reorder": our targets are little-endian, and a model with
// only some fields swapped could not be read by anyone.

#include "core/Matrix.h"
#include "engine/scene/SceneNode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kSceneHeaderSize = 64;
constexpr uint32_t kSceneNodeSize = 72;
constexpr uint32_t kSceneMatrixSize = 64;
constexpr uint32_t kSceneColourSize = 16;
constexpr uint32_t kSceneMotionSize = 8;
constexpr uint32_t kScenePropertySize = 8;
constexpr uint32_t kSceneClipSize = 32;

class cSceneModel {
public:
    cSceneModel() = default;
    // Nodes and clips point at their model: a model stays where it was made.
    cSceneModel(const cSceneModel&) = delete;
    cSceneModel& operator=(const cSceneModel&) = delete;

    // The string of that index: "" for -1 and for any index, offset or
    // string that is not wholly inside the string bytes.
    const char* GetString(int32_t index) const;
    uint32_t GetStringCount() const { return static_cast<uint32_t>(stringOffsets.size()); }

    // Node 0, or null for a model without nodes.
    const cSceneNode* GetRootNode() const { return nodes.empty() ? nullptr : &nodes[0]; }
    // The node at a "/"-separated path of node names, or null. The first
    // part is compared with each child's name (exactly; no name is "") and
    // the first child of that name decides: later namesakes are not tried.
    // Without a start node the first part must be the root's own name, so
    // "menu/ok" finds child "ok" of root "menu". A start node of another
    // model gives null.
    const cSceneNode* FindNode(std::string_view path, const cSceneNode* start = nullptr) const;

    // Points every node and clip at this model.
    void LinkRecords();
    bool IsEmpty() const { return nodes.empty(); }

    std::string stringBytes;
    std::vector<uint32_t> stringOffsets;
    std::vector<cSceneNode> nodes;
    std::vector<cMatrix> matrices;
    std::vector<sSceneColour> colours;
    std::vector<cSceneMotion> motions;
    std::vector<cSceneProperty> properties;
    std::vector<cSceneClip> clips;
};
