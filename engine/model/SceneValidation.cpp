/*
 * Checks a scene already held in memory and returns the first fault as text, an empty string when
 * it finds none; it neither logs nor changes the file. FindSceneFault runs a cChecker, which goes
 * from names and buffers to the records on their own, then to the meshes, object animations and
 * hit shapes that refer to them. The order matters: later passes index arrays through ranges that
 * earlier passes have bounded, and the mesh pass reads the vertex layouts that the buffer pass
 * collects. FindVertexBufferFault judges one vertex buffer record by itself and needs only the
 * records and the declaration elements.
 */
#include "engine/model/SceneValidation.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// What the checks guard: every range a consumer walks must lie inside its
// array, every index it follows must exist, and every count it writes by
// (morph values, skin influences) must stay inside the vertices it writes
// to. A file that passes can be used without further checks.

namespace {

// The attribute has the compiler match the arguments against the format (parameter 1, values from
// parameter 2 on), so a %zu given a uint32_t draws a warning instead of printing garbage.
std::string Fault(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats one fault message. Text beyond 511 characters is cut off by vsnprintf, which still ends
// it with a NUL, so a long message loses its tail but never overruns the buffer.
std::string Fault(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Words a range that failed FitsIn. The end is printed as stored, that is excluded: 4..9 outside
// the 8 bones means elements 4 to 8 were asked for and the last one does not exist.
std::string RangeFault(const char* owner, size_t index, const char* what, const sSceneRange& range,
                       size_t count, const char* target) {
    return Fault("%s %zu: %s range %u..%u outside the %zu %s", owner, index, what, range.first, range.end,
                 count, target);
}

// The elements a vertex buffer offers, for the checks of what animations
// write into them.
bool HasElement(const std::vector<sSceneVertexElement>& elements, uint8_t usage, uint8_t usageIndex,
                uint8_t type, uint32_t* offset = nullptr) {
    // The first element with the usage and index decides the answer: if its type differs the
    // result is false, and no later element is tried. The offset is written as soon as the usage
    // matches, even when the type then fails, so callers may rely on it only after a true result.
    for (const sSceneVertexElement& e : elements)
        if (e.usage == usage && e.usageIndex == usageIndex) {
            if (offset)
                *offset = e.offset;
            return e.type == type;
        }
    return false;
}

// One pass over one file. It keeps references to the file and its arrays, so the file must outlive
// the checker. Each check returns an empty string for no fault, and Run is the only entry because
// the checks are not independent of each other.
class cChecker {
public:
    explicit cChecker(const sSceneFile& file) : m_file(file), m_a(file.arrays) {}

    std::string Run() {
        std::string fault;
        // The chain stops at the first check that returns text, so a later check never runs on
        // data an earlier one refused. Moving CheckMeshes ahead of CheckBuffers would index an
        // empty m_layouts, and ahead of CheckRecords would follow material, morph and skin ranges
        // nobody has bounded yet.
        if (!(fault = CheckNames()).empty() || !(fault = CheckBuffers()).empty() ||
            !(fault = CheckRecords()).empty() || !(fault = CheckMeshes()).empty() ||
            !(fault = CheckObjectAnimations()).empty() || !(fault = CheckHitShapes()).empty())
            return fault;
        return {};
    }

private:
    // Tests only that the entry in the offset table exists. That the offset found there leads to a
    // terminated string is the work of CheckNames, which runs first.
    bool NameOk(uint32_t index) const { return index < m_a.nameOffsets.size(); }

    std::string NameFault(const char* owner, size_t index, uint32_t name) const {
        return Fault("%s %zu: name index %u outside the %zu names", owner, index, name,
                     m_a.nameOffsets.size());
    }

    // Checks every name offset once, so that the other checks need only compare a name index with
    // the number of offsets.
    std::string CheckNames() const {
        const size_t pool = m_a.names.size();
        for (size_t i = 0; i < m_a.nameOffsets.size(); ++i) {
            const uint32_t offset = m_a.nameOffsets[i];
            // An offset equal to the pool size is refused too, since even an empty name needs its
            // NUL byte inside the pool.
            if (offset >= pool)
                return Fault("name %zu: offset %u outside the string pool of %zu bytes", i, offset, pool);
            // The search covers just the bytes from the offset to the end of the pool. In a 4-byte
            // pool holding 'a', NUL, 'b', 'c', offset 0 passes, while offset 2 finds no NUL in the
            // last two bytes and is a fault. Names may share bytes, as an offset into the middle
            // of another name is accepted.
            if (std::memchr(m_a.names.data() + offset, 0, pool - offset) == nullptr)
                return Fault("name %zu: no terminating NUL in the string pool", i);
        }
        for (size_t i = 0; i < m_a.textureNames.size(); ++i)
            if (!NameOk(m_a.textureNames[i]))
                return NameFault("texture entry", i, m_a.textureNames[i]);
        return {};
    }

    // Checks each buffer record against the data held for it and fills m_layouts, one entry per
    // vertex buffer in the same order. This is why it is not const, and why CheckMeshAnimation can
    // use a mesh's vertex buffer number directly as an index into m_layouts.
    std::string CheckBuffers() {
        m_layouts.clear();
        for (size_t v = 0; v < m_file.vertexBuffers.size(); ++v) {
            // This must come before GetSceneVertexElements, which picks its elements through the
            // declaration range that is tested here.
            std::string fault = FindVertexBufferFault(m_file, v);
            if (!fault.empty())
                return fault;
            m_layouts.push_back(GetSceneVertexElements(m_file.vertexBuffers[v], m_file.declaration));
            // The product is taken in 64 bits because a count from the file can overflow 32:
            // 0x10000000 vertices of 32 bytes make 0x200000000 bytes, which would wrap to 0 and
            // match an empty data block.
            const uint64_t bytes =
                uint64_t(m_file.vertexBuffers[v].vertexCount) * GetSceneVertexSize(m_layouts.back());
            if (v >= m_file.vertexData.size() || m_file.vertexData[v].size() != bytes)
                return Fault("vertex buffer %zu: vertex data missing", v);
        }
        // Later checks bound a mesh's index range by indexCounts but read the values from
        // indexData, so the two must agree in size for each buffer.
        for (size_t i = 0; i < m_file.indexCounts.size(); ++i)
            if (i >= m_file.indexData.size() || m_file.indexData[i].size() != m_file.indexCounts[i])
                return Fault("index buffer %zu: indices missing", i);
        return {};
    }

    // Records checked on their own, whoever refers to them.
    std::string CheckRecords() const {
        for (size_t i = 0; i < m_a.materials.size(); ++i) {
            const cSceneMaterial& m = m_a.materials[i];
            if (!m.stageAddresses.FitsIn(m_a.stageAddresses.size()))
                return RangeFault("material", i, "stage address", m.stageAddresses, m_a.stageAddresses.size(),
                                  "stage addresses");
            if (!m.textures.FitsIn(m_a.textureNames.size()))
                return RangeFault("material", i, "texture", m.textures, m_a.textureNames.size(),
                                  "texture entries");
        }
        for (size_t i = 0; i < m_a.clips.size(); ++i)
            if (!NameOk(m_a.clips[i].name))
                return NameFault("clip", i, m_a.clips[i].name);
        for (size_t i = 0; i < m_a.frameAnimations.size(); ++i)
            if (m_a.frameAnimations[i].framesPerRow == 0)
                return Fault("frame animation %zu: no frames per row", i);
        for (size_t i = 0; i < m_a.morphAnimations.size(); ++i)
            if (!m_a.morphAnimations[i].FitsIn(m_a.morphChannels.size()))
                return RangeFault("morph animation", i, "channel", m_a.morphAnimations[i],
                                  m_a.morphChannels.size(), "morph channels");
        // A channel names a range of keys, and each key is itself a range of values, so both
        // levels are bounded here. The kind picks the value array: 0 and 1 (position, normal) use
        // the float3 values, 3 to 10 (texture sets) the float2 values. Whether the key count and
        // value count suit a mesh is left to CheckMeshAnimation, as that depends on the mesh using
        // them.
        for (size_t i = 0; i < m_a.morphChannels.size(); ++i) {
            const cSceneMorphChannel& c = m_a.morphChannels[i];
            if (c.kind > 10)
                return Fault("morph channel %zu: unknown kind %u", i, c.kind);
            if (!c.keys.FitsIn(m_a.morphKeys.size()))
                return RangeFault("morph channel", i, "key", c.keys, m_a.morphKeys.size(), "morph keys");
            if (c.kind == 2)
                continue;  // colours are not animated: their values are never read
            const bool float3 = c.kind <= 1;
            const size_t values = float3 ? m_a.float3s.size() : m_a.float2s.size();
            for (uint32_t k = c.keys.first; k < c.keys.end; ++k)
                if (!m_a.morphKeys[k].FitsIn(values))
                    return RangeFault("morph key", k, "value", m_a.morphKeys[k], values,
                                      float3 ? "float3 values" : "float2 values");
        }
        for (size_t i = 0; i < m_a.skins.size(); ++i) {
            const cSceneSkin& s = m_a.skins[i];
            if (!s.skinBones.FitsIn(m_a.skinBones.size()))
                return RangeFault("skin", i, "skin bone", s.skinBones, m_a.skinBones.size(), "skin bones");
            if (!s.rootBones.FitsIn(m_a.bones.size()))
                return RangeFault("skin", i, "root bone", s.rootBones, m_a.bones.size(), "bones");
            if (!s.boneTracks.FitsIn(m_a.boneTracks.size()))
                return RangeFault("skin", i, "bone track", s.boneTracks, m_a.boneTracks.size(),
                                  "bone tracks");
        }
        for (size_t i = 0; i < m_a.boneTracks.size(); ++i) {
            const cSceneBoneTrack& t = m_a.boneTracks[i];
            if (!t.scaleKeys.FitsIn(m_a.float3s.size()))
                return RangeFault("bone track", i, "scale key", t.scaleKeys, m_a.float3s.size(),
                                  "float3 values");
            if (!t.rotationKeys.FitsIn(m_a.float4s.size()))
                return RangeFault("bone track", i, "rotation key", t.rotationKeys, m_a.float4s.size(),
                                  "float4 values");
            if (!t.positionKeys.FitsIn(m_a.float3s.size()))
                return RangeFault("bone track", i, "position key", t.positionKeys, m_a.float3s.size(),
                                  "float3 values");
        }
        // Only the bounds of the child ranges are settled here. That the bones form a tree is
        // checked from the roots of each skin in CheckSkin, which relies on these bounds when it
        // follows the children.
        for (size_t i = 0; i < m_a.bones.size(); ++i)
            if (!m_a.bones[i].children.FitsIn(m_a.bones.size()))
                return RangeFault("bone", i, "child", m_a.bones[i].children, m_a.bones.size(), "bones");
        for (size_t i = 0; i < m_a.skinBones.size(); ++i) {
            const cSceneSkinBone& b = m_a.skinBones[i];
            if (!NameOk(b.name))
                return NameFault("skin bone", i, b.name);
            if (!b.influences.FitsIn(m_a.influences.size()))
                return RangeFault("skin bone", i, "influence", b.influences, m_a.influences.size(),
                                  "influences");
        }
        return {};
    }

    // Checks each mesh against the buffers and records it uses. Each range is bounded before its
    // elements are read, and the buffer numbers are tested before the buffers' counts are looked
    // up.
    std::string CheckMeshes() const {
        for (size_t i = 0; i < m_a.meshes.size(); ++i) {
            const cSceneMesh& m = m_a.meshes[i];
            if (!NameOk(m.name))
                return NameFault("mesh", i, m.name);
            if (!m.materials.FitsIn(m_a.materials.size()))
                return RangeFault("mesh", i, "material", m.materials, m_a.materials.size(), "materials");
            if (!m.clips.FitsIn(m_a.clips.size()))
                return RangeFault("mesh", i, "clip", m.clips, m_a.clips.size(), "clips");
            if (!m.keyTimes.FitsIn(m_a.keyTimes.size()))
                return RangeFault("mesh", i, "key time", m.keyTimes, m_a.keyTimes.size(), "key times");
            if (m.vertexBuffer >= m_file.vertexBuffers.size())
                return Fault("mesh %zu: vertex buffer %u of %zu", i, m.vertexBuffer,
                             m_file.vertexBuffers.size());
            const uint32_t vertexCount = m_file.vertexBuffers[m.vertexBuffer].vertexCount;
            if (!m.vertices.FitsIn(vertexCount))
                return RangeFault("mesh", i, "vertex", m.vertices, vertexCount, "vertices of its buffer");
            if (m.indexBuffer >= m_file.indexCounts.size())
                return Fault("mesh %zu: index buffer %u of %zu", i, m.indexBuffer, m_file.indexCounts.size());
            if (!m.indices.FitsIn(m_file.indexCounts[m.indexBuffer]))
                return RangeFault("mesh", i, "index", m.indices, m_file.indexCounts[m.indexBuffer],
                                  "indices of its buffer");
            // Indices count from the mesh's first vertex.
            const std::vector<uint16_t>& indices = m_file.indexData[m.indexBuffer];
            // An index is compared with the size of the mesh's vertex range, not with the whole
            // buffer. For vertices 100..150 the allowed values are 0 to 49, and value 49 stands
            // for vertex 149 of the buffer.
            for (uint32_t k = m.indices.first; k < m.indices.end; ++k)
                if (indices[k] >= m.vertices.Size())
                    return Fault("mesh %zu: index %u is vertex %u of %u", i, k, indices[k],
                                 m.vertices.Size());
            for (uint32_t k = m.materials.first; k < m.materials.end; ++k) {
                const cSceneMaterial& material = m_a.materials[k];
                // The start index counts from the beginning of the index buffer, so it must lie
                // within the mesh's own range. With mesh indices 30..60, a start of 42 and 6
                // triangles end at 60 and pass; 7 triangles would end at 63. The sum is in 64 bits
                // because 0x55555556 triangles times 3 would wrap to 2 in 32 bits and slip
                // through.
                if (material.startIndex < m.indices.first ||
                    material.startIndex + uint64_t(material.triangleCount) * 3 > m.indices.end)
                    return Fault("mesh %zu: material %u draws indices %u..%llu outside the mesh's %u..%u", i,
                                 k, material.startIndex,
                                 static_cast<unsigned long long>(material.startIndex +
                                                                 uint64_t(material.triangleCount) * 3),
                                 m.indices.first, m.indices.end);
            }
            std::string fault = CheckMeshAnimation(i, m);
            if (!fault.empty())
                return fault;
        }
        return {};
    }

    // What every animation controller reads of its mesh: clips whose times
    // are numbers and whose length is not negative, key times that never
    // go back (the controllers walk them forward and divide by their
    // differences).
    std::string CheckClipsAndKeyTimes(size_t i, const cSceneMesh& m) const {
        for (uint32_t c = m.clips.first; c < m.clips.end; ++c) {
            const sSceneMeshClip& clip = m_a.clips[c];
            // The finite tests are needed besides the sign test, as a NaN length compares false
            // with 0 and would pass it.
            if (!std::isfinite(clip.start) || !std::isfinite(clip.end) || !std::isfinite(clip.length) ||
                clip.length < 0.0f)
                return Fault("mesh %zu: clip %u (start %g, end %g, length %g) not playable", i, c,
                             double(clip.start), double(clip.end), double(clip.length));
        }
        // Equal neighbouring times are accepted, so 0, 1, 1, 2 passes and 0, 2, 1 does not. The
        // first key has no predecessor within the mesh: key k - 1 would belong to another range,
        // or lie before the array when k is 0. NaN needs its own test since it compares false with
        // everything.
        for (uint32_t k = m.keyTimes.first; k < m.keyTimes.end; ++k)
            if (!std::isfinite(m_a.keyTimes[k]) ||
                (k > m.keyTimes.first && m_a.keyTimes[k] < m_a.keyTimes[k - 1]))
                return Fault("mesh %zu: key time %u (%g) not a number after the one before it", i, k,
                             double(m_a.keyTimes[k]));
        return {};
    }

    // Matches the animation a mesh selects with the mesh itself: its key count, its vertex count
    // and its vertex layout. These tests are made per mesh because several meshes can name the
    // same animation record and need not agree in any of the three.
    std::string CheckMeshAnimation(size_t i, const cSceneMesh& m) const {
        const std::vector<sSceneVertexElement>& layout = m_layouts[m.vertexBuffer];
        const uint32_t vertexCount = m.vertices.Size();
        const uint32_t keyCount = m.keyTimes.Size();
        if (m.animationKind >= GSCENE_ANIMATION_MORPH && m.animationKind <= GSCENE_ANIMATION_SKINNED) {
            std::string fault = CheckClipsAndKeyTimes(i, m);
            if (!fault.empty())
                return fault;
        }
        switch (m.animationKind) {
        case GSCENE_ANIMATION_MORPH: {
            if (m.animationIndex >= m_a.morphAnimations.size())
                return Fault("mesh %zu: morph animation %u of %zu", i, m.animationIndex,
                             m_a.morphAnimations.size());
            const sSceneRange channels = m_a.morphAnimations[m.animationIndex];
            for (uint32_t c = channels.first; c < channels.end; ++c) {
                const cSceneMorphChannel& channel = m_a.morphChannels[c];
                // This comes before the skip below, so colour channels need the right key count as
                // well. A channel without keys passes only when the mesh has no key times, unlike
                // a bone track, whose ranges may each be empty.
                if (channel.keys.Size() != keyCount)
                    return Fault("mesh %zu: morph channel %u has %u keys for %u key times", i, c,
                                 channel.keys.Size(), keyCount);
                if (channel.kind == 2 || channel.keys.IsEmpty())
                    continue;
                // The texture set is the kind less 3, so kind 5 needs a FLOAT2 texture coordinate
                // with usage index 2. The type must match along with the usage.
                const bool present =
                    channel.kind == 0   ? HasElement(layout, DECLUSAGE_POSITION, 0, DECLTYPE_FLOAT3)
                    : channel.kind == 1 ? HasElement(layout, DECLUSAGE_NORMAL, 0, DECLTYPE_FLOAT3)
                                        : HasElement(layout, DECLUSAGE_TEXCOORD,
                                                     static_cast<uint8_t>(channel.kind - 3), DECLTYPE_FLOAT2);
                if (!present)
                    return Fault("mesh %zu: morph channel %u animates an element its vertices lack", i, c);
                // Every key writes as many vertices as its values, from the
                // first: all keys the same size, at most the mesh's vertices.
                const uint32_t values = m_a.morphKeys[channel.keys.first].Size();
                // For a mesh of 40 vertices, keys of 30, 30 and 30 values pass and leave the last
                // 10 vertices alone; 30, 30 and 20 fail at the third key, and 50 values fail at
                // the first.
                for (uint32_t k = channel.keys.first; k < channel.keys.end; ++k)
                    if (m_a.morphKeys[k].Size() != values || values > vertexCount)
                        return Fault("mesh %zu: morph key %u holds %u values for %u vertices", i, k,
                                     m_a.morphKeys[k].Size(), vertexCount);
            }
            return {};
        }
        case GSCENE_ANIMATION_FRAMES: {
            if (m.animationIndex >= m_a.frameAnimations.size())
                return Fault("mesh %zu: frame animation %u of %zu", i, m.animationIndex,
                             m_a.frameAnimations.size());
            const cSceneFrameAnimation& sheet = m_a.frameAnimations[m.animationIndex];
            if (sheet.frameCount == 0 || !std::isfinite(sheet.stepU) || !std::isfinite(sheet.stepV))
                return Fault("mesh %zu: frame animation %u without frames or steps", i, m.animationIndex);
            return {};
        }
        case GSCENE_ANIMATION_SKINNED:
            return CheckSkin(i, m, layout, keyCount);
        default:
            return {};  // no animation controller for other kinds
        }
    }

    // Checks a skin for one mesh: where the position lies in the vertex, the key counts of the
    // bone tracks, the vertices the influences move, and the shape of the skeleton. CheckRecords
    // has already bounded the ranges walked here.
    std::string CheckSkin(size_t i, const cSceneMesh& m, const std::vector<sSceneVertexElement>& layout,
                          uint32_t keyCount) const {
        if (m.animationIndex >= m_a.skins.size())
            return Fault("mesh %zu: skin %u of %zu", i, m.animationIndex, m_a.skins.size());
        const cSceneSkin& skin = m_a.skins[m.animationIndex];
        // Skinning rewrites the position at the start of every vertex.
        uint32_t positionOffset = 1;
        if (!HasElement(layout, DECLUSAGE_POSITION, 0, DECLTYPE_FLOAT3, &positionOffset) ||
            positionOffset != 0)
            return Fault("mesh %zu: skinned vertices do not start with a position", i);
        for (uint32_t t = skin.boneTracks.first; t < skin.boneTracks.end; ++t) {
            const cSceneBoneTrack& track = m_a.boneTracks[t];
            for (const sSceneRange* keys : {&track.scaleKeys, &track.rotationKeys, &track.positionKeys})
                if (!keys->IsEmpty() && keys->Size() != keyCount)
                    return Fault("mesh %zu: bone track %u has %u keys for %u key times", i, t, keys->Size(),
                                 keyCount);
        }
        for (uint32_t b = skin.skinBones.first; b < skin.skinBones.end; ++b) {
            const sSceneRange influences = m_a.skinBones[b].influences;
            // Influence vertices count from the mesh's first vertex, so the limit is the size of
            // its range. Weights need only be finite; neither their sign nor their sum is tested.
            for (uint32_t k = influences.first; k < influences.end; ++k)
                if (m_a.influences[k].vertex >= m.vertices.Size() || !std::isfinite(m_a.influences[k].weight))
                    return Fault("mesh %zu: influence %u moves vertex %u of %u (weight %g)", i, k,
                                 m_a.influences[k].vertex, m.vertices.Size(),
                                 double(m_a.influences[k].weight));
        }
        // The skeleton must be a tree: each bone reached once from the roots,
        // so building it ends and makes each bone once.
        std::vector<bool> reached(m_a.bones.size(), false);
        std::vector<uint32_t> pending;
        for (uint32_t b = skin.rootBones.first; b < skin.rootBones.end; ++b)
            pending.push_back(b);
        // Walks the skeleton with a list instead of recursion, so a deep chain of bones uses no
        // call stack. Take root 0 with children 1..3, and bone 1 with children 2..3: bone 2 is
        // marked as a child of 0, then comes up again through bone 1 and is a fault. A cycle ends
        // the same way, since no bone is expanded twice. The marks are fresh for each call, so
        // different meshes may use the same bones.
        while (!pending.empty()) {
            const uint32_t b = pending.back();
            pending.pop_back();
            if (reached[b])
                return Fault("mesh %zu: bone %u is reached twice in the skeleton of skin %u", i, b,
                             m.animationIndex);
            reached[b] = true;
            for (uint32_t c = m_a.bones[b].children.first; c < m_a.bones[b].children.end; ++c)
                pending.push_back(c);
        }
        return {};
    }

    std::string CheckObjectAnimations() const {
        for (size_t i = 0; i < m_a.objectAnimations.size(); ++i) {
            const cSceneObjectAnimation& a = m_a.objectAnimations[i];
            if (!NameOk(a.name))
                return NameFault("object animation", i, a.name);
            if (!a.keyTimes.FitsIn(m_a.keyTimes.size()))
                return RangeFault("object animation", i, "key time", a.keyTimes, m_a.keyTimes.size(),
                                  "key times");
            // Pairs each key range with the array it points into, so one loop serves all four
            // channels. The range is held by reference into the record, which outlives this table.
            struct Channel {
                const sSceneRange& range;
                const char* what;
                size_t count;
                const char* target;
            };
            const Channel channels[] = {{a.positions, "position", m_a.float3s.size(), "float3 values"},
                                        {a.rotations, "rotation", m_a.float4s.size(), "float4 values"},
                                        {a.scales, "scale", m_a.float3s.size(), "float3 values"},
                                        {a.colours, "colour", m_a.float4s.size(), "float4 values"}};
            for (const Channel& c : channels) {
                if (!c.range.FitsIn(c.count))
                    return RangeFault("object animation", i, c.what, c.range, c.count, c.target);
                // Key i of a channel belongs to key time i.
                if (!c.range.IsEmpty() && c.range.Size() != a.keyTimes.Size())
                    return Fault("object animation %zu: %u %s keys for %u key times", i, c.range.Size(),
                                 c.what, a.keyTimes.Size());
            }
        }
        return {};
    }

    std::string CheckHitShapes() const {
        for (size_t i = 0; i < m_a.hitShapes.size(); ++i) {
            const cSceneHitShape& h = m_a.hitShapes[i];
            if (!NameOk(h.name))
                return NameFault("hit shape", i, h.name);
            if (!h.positions.FitsIn(m_a.float3s.size()))
                return RangeFault("hit shape", i, "position", h.positions, m_a.float3s.size(),
                                  "float3 values");
            if (!h.indices.FitsIn(m_a.hitIndices.size()))
                return RangeFault("hit shape", i, "index", h.indices, m_a.hitIndices.size(), "hit indices");
            // Hit indices count from the shape's first position: with positions 200..204 the
            // allowed values are 0 to 3. A shape without indices skips this loop.
            for (uint32_t k = h.indices.first; k < h.indices.end; ++k)
                if (m_a.hitIndices[k] >= h.positions.Size())
                    return Fault("hit shape %zu: index %u is position %u of %u", i, k, m_a.hitIndices[k],
                                 h.positions.Size());
            // An outline's plane comes from its first three corners.
            if (h.IsOutline() && h.positions.Size() < 3)
                return Fault("hit shape %zu: outline of %u corners", i, h.positions.Size());
        }
        return {};
    }

    // References into the caller's file; m_a is its arrays member, kept as a shorthand.
    const sSceneFile& m_file;
    const sSceneArrays& m_a;
    std::vector<std::vector<sSceneVertexElement>> m_layouts;
};

}  // namespace

// Tests one vertex buffer record without looking at its vertex data, so it gives an answer before
// those are loaded. The index must be below the number of vertex buffers; it is not tested here.
std::string FindVertexBufferFault(const sSceneFile& file, size_t index) {
    const sSceneVertexBufferRecord& record = file.vertexBuffers[index];
    if (!record.declaration.FitsIn(file.declaration.size()))
        return RangeFault("vertex buffer", index, "declaration", record.declaration, file.declaration.size(),
                          "declaration elements");
    // A declaration counts from two elements on, one real element and the end marker. A range of
    // none or one falls to the other branch, where the format code alone describes the vertex, in
    // line with GetSceneVertexElements.
    if (record.declaration.Size() >= 2) {
        if (record.fvf != FVF_DECLARATION)
            return Fault("vertex buffer %zu: format code 0x%x beside a declaration", index, record.fvf);
        const auto elements = SceneSlice(file.declaration, record.declaration);
        if (!IsVertexElementEnd(elements.back()))
            return Fault("vertex buffer %zu: declaration without its end marker", index);
        uint32_t offset = 0;
        // The loop stops before the end marker, and offset holds the sum of the sizes so far.
        // FLOAT3 at 0, FLOAT3 at 12 and FLOAT2 at 24 pass and make a 32-byte vertex; the same
        // FLOAT2 at 28 would leave a gap and is refused.
        for (size_t e = 0; e + 1 < elements.size(); ++e) {
            const sVertexElement& element = elements[e];
            const uint32_t size = GetSceneDeclTypeSize(element.type);
            // Elements lie one after the other in stream 0, as the vertex
            // size (the sum of the element sizes) assumes.
            if (size == 0 || element.stream != 0 || element.method != DECLMETHOD_DEFAULT ||
                element.usage >= kDeclUsageCount || element.usageIndex > kMaxUsageIndex ||
                element.offset != offset)
                return Fault(
                    "vertex buffer %zu: declaration element %zu (type %u, usage %u, offset %u) not usable",
                    index, e, element.type, element.usage, element.offset);
            // A usage and index pair may occur once, because HasElement takes the first match and
            // would hide a second one.
            for (size_t other = 0; other < e; ++other)
                if (elements[other].usage == element.usage &&
                    elements[other].usageIndex == element.usageIndex)
                    return Fault("vertex buffer %zu: declaration element %zu repeats a usage", index, e);
            offset += size;
        }
    } else {
        if (record.fvf == FVF_DECLARATION)
            return Fault("vertex buffer %zu: no declaration for format code -1", index);
        // The texture count is a number within its mask, not one bit per set, so after the test
        // for foreign bits it is compared as a whole with the code for eight sets.
        if ((record.fvf & ~kSceneFvfBits) != 0 || (record.fvf & FVF_TEXCOUNT_MASK) > FVF_TEX8)
            return Fault("vertex buffer %zu: format code 0x%x not usable", index, record.fvf);
    }
    // A declaration that got this far has at least one element of non-zero size, so this concerns
    // format codes that name no element. Such a code is accepted for a buffer of no vertices.
    if (record.vertexCount > 0 && GetSceneVertexSize(GetSceneVertexElements(record, file.declaration)) == 0)
        return Fault("vertex buffer %zu: %u vertices without elements", index, record.vertexCount);
    return {};
}

std::string FindSceneFault(const sSceneFile& file) {
    return cChecker(file).Run();
}
