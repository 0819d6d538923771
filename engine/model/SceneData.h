#pragma once
// The in-memory form of one gscene file (format in SceneFormat.h): its 23
// arrays as they are, the vertex and index buffers built from its buffer
// area, and maps from object name to mesh, object animation and hit shape.
// The "gscene" resource (GSceneResource.h) builds it when it is loaded and
// deletes it when it is unloaded.
//
// Every mesh, object-animation and hit-shape record points back at its
// scene data (its runtime slot), so a record alone reaches the arrays, names
// and buffers. Records never move once loaded: pointers to them stay valid
// while the scene data lives, which its resource reference guarantees.
//
// Loading runs under the resource manager's lock on whichever thread first
// references the resource; it creates the buffers on that thread (they keep
// a processor copy; the device upload happens on the main thread). Lookups
// only read.

#include "engine/model/SceneFormat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class cDirectXIndexBuffer;
class cDirectXVertexBuffer;
class cStream;

class cSceneData {
public:
    cSceneData();
    ~cSceneData();
    cSceneData(const cSceneData&) = delete;
    cSceneData& operator=(const cSceneData&) = delete;

    // Builds the scene data from the stream's position to its end (a whole
    // gscene file). A file that is short or damaged is refused with one
    // logged error naming `name` and what is wrong: the result is false and
    // the scene data is left empty. Replaces what was loaded before.
    bool Load(cStream& stream, const std::string& name);
    bool Load(std::span<const uint8_t> bytes, const std::string& name);
    // Frees the arrays and buffers and clears the maps.
    void Clear();

    // Exact, case-sensitive names; null when absent. A later record of the
    // same name hides an earlier one.
    cSceneMesh* FindMesh(std::string_view name) const;
    cSceneHitShape* FindHitShape(std::string_view name) const;
    cSceneObjectAnimation* FindObjectAnimation(std::string_view name) const;

    // The name of a name index (array 0 through array 1); "" when out of range.
    const char* GetName(uint32_t nameIndex) const { return m_arrays.GetName(nameIndex); }

    // The 23 arrays ("array 11 of the scene" is GetArrays().float3s).
    const sSceneArrays& GetArrays() const { return m_arrays; }

    // The buffers, one per vertex-buffer record / index count, in file order.
    // Meshes index these lists.
    size_t GetVertexBufferCount() const { return m_vertexBuffers.size(); }
    cDirectXVertexBuffer* GetVertexBuffer(size_t index) const;
    cDirectXIndexBuffer* GetIndexBuffer(size_t index) const;

private:
    bool BuildBuffers(const sSceneFile& file, const std::string& name);
    void BuildMaps();

    sSceneArrays m_arrays;
    std::map<std::string, cSceneMesh*, std::less<>> m_meshes;
    std::map<std::string, cSceneObjectAnimation*, std::less<>> m_objectAnimations;
    std::map<std::string, cSceneHitShape*, std::less<>> m_hitShapes;
    std::vector<std::unique_ptr<cDirectXVertexBuffer>> m_vertexBuffers;
    std::vector<std::unique_ptr<cDirectXIndexBuffer>> m_indexBuffers;
};

// Element selectors of GetVertexElementOffset: flexible-vertex-format bits.
constexpr uint32_t kSelectPosition = 0x2;
constexpr uint32_t kSelectNormal = 0x10;
constexpr uint32_t kSelectDiffuse = 0x40;
// Texture-coordinate set n (from 1).
constexpr uint32_t SelectTextureSet(uint32_t n) {
    return n * 0x100;
}

// Byte offset of an element within one vertex of the buffer.
//  - Declaration: the sizes of the elements before the first match (position:
//    usage 0, normal: usage 3, texture set n: usage 5 with usage index n - 1;
//    diffuse matches nothing); the full vertex size without a match.
//  - Code: position at 0 (12 bytes), then normal (12), diffuse (4) and the
//    texture sets (8 each); texture set n lies after n - 1 sets (after all of
//    them when n exceeds their number); a missing position, normal or diffuse
//    element gives the full vertex size.
uint32_t GetVertexElementOffset(const cDirectXVertexBuffer& buffer, uint32_t selector);
