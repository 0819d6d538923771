#pragma once
// The stored layout of a "gscene" file, the binary scene of 3D models, and
// the records it is made of. The loader (SceneData.h), the byte-order
// converter (SceneConvert.h) and the scene writer tool all read and write
// the file through the functions here, so they cannot disagree on a field.
//
// Layout (all numbers little-endian; a file converted for a big-endian
// reader has every 2- and 4-byte field reversed):
//
//   0    u32 tag (not interpreted; kept)
//   4    23 x {u32 offset, u32 count}: the array table; offsets count from
//        byte 220, counts are elements
//   188  3 x {u32 offset, u32 count}: the buffer table; offsets count from the
//        end of the array area
//   212  u32 reserved, 216 u32 reserved (not interpreted; kept)
//   220  the array area: arrays 0..22, each at 220 + its offset, one after the
//        other in array order; an array of count 0 takes no bytes
//   ...  the buffer area, starting right after the last non-empty array:
//        buffer arrays 0..2 at (area start) + offset, then the vertex data of
//        every vertex buffer in order (count x vertex size bytes each), then
//        the u16 indices of every index buffer in order.
//
// A range is {u32 first, u32 end} into a named array (end excluded). A name
// index selects an entry of array 1, the byte offset in array 0 of a
// NUL-terminated name. A runtime slot is 4 stored bytes that the loader
// replaces by a pointer to the owning cSceneData (8 bytes in memory here);
// the stored bytes are kept so that a converted file keeps them.
//
// Nothing read from a file is trusted: ReadSceneFile checks every offset,
// count, range and index against the file and against what the consumers of
// the records index with them, and refuses a damaged file with one logged
// error.

#include "core/BinaryReader.h"
#include "core/Matrix.h"
#include "core/Vector.h"
#include "platform/gpu/VertexFormats.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class cDirectXIndexBuffer;
class cDirectXVertexBuffer;
enum class eBufferLockKind : int;  // engine/graphics/DeviceBuffer.h
class cSceneData;
class cStream;

constexpr uint32_t kGSceneArrayCount = 23;
constexpr uint32_t kGSceneBufferArrayCount = 3;
constexpr uint32_t kGSceneHeaderSize = 220;

// The 23 arrays by number.
enum eSceneArray : uint32_t {
    GSCENE_NAMES = 0,              // u8: the string pool
    GSCENE_NAME_OFFSETS = 1,       // u32: offset of a name in the pool
    GSCENE_TEXTURE_NAMES = 2,      // u32: name index of a texture (material stages)
    GSCENE_MESHES = 3,             // cSceneMesh
    GSCENE_OBJECT_ANIMATIONS = 4,  // cSceneObjectAnimation
    GSCENE_HIT_SHAPES = 5,         // cSceneHitShape
    GSCENE_HIT_INDICES = 6,        // u16: hit-shape triangle corners
    GSCENE_KEY_TIMES = 7,          // f32
    GSCENE_MATERIALS = 8,          // cSceneMaterial
    GSCENE_STAGE_ADDRESSES = 9,    // cSceneStageAddress
    GSCENE_FLOAT2S = 10,           // two floats: morph texture coordinates
    GSCENE_FLOAT3S = 11,           // three floats: positions, normals, scales
    GSCENE_FLOAT4S = 12,           // four floats: rotations (x, y, z, w), colours
    GSCENE_CLIPS = 13,             // sSceneMeshClip
    GSCENE_FRAME_ANIMATIONS = 14,  // cSceneFrameAnimation
    GSCENE_MORPH_ANIMATIONS = 15,  // sSceneRange into the morph channels
    GSCENE_SKINS = 16,             // cSceneSkin
    GSCENE_MORPH_KEYS = 17,        // sSceneRange into array 11 or 10
    GSCENE_MORPH_CHANNELS = 18,    // cSceneMorphChannel
    GSCENE_BONE_TRACKS = 19,       // cSceneBoneTrack
    GSCENE_BONES = 20,             // cSceneBone
    GSCENE_SKIN_BONES = 21,        // cSceneSkinBone
    GSCENE_INFLUENCES = 22,        // cSceneInfluence
};

// The three buffer arrays by number.
enum eSceneBufferArray : uint32_t {
    GSCENE_VERTEX_BUFFERS = 0,  // sSceneVertexBufferRecord
    GSCENE_INDEX_COUNTS = 1,    // u32: indices of each index buffer
    GSCENE_DECLARATION = 2,     // sVertexElement
};

// Stored bytes of one element of the array / buffer array.
uint32_t GetSceneArrayElementSize(uint32_t array);
uint32_t GetSceneBufferElementSize(uint32_t bufferArray);

// Mesh animation kinds.
enum eSceneAnimationKind : uint32_t {
    GSCENE_ANIMATION_NONE = 0,
    GSCENE_ANIMATION_MORPH = 1,    // animation index into array 15
    GSCENE_ANIMATION_FRAMES = 2,   // into array 14
    GSCENE_ANIMATION_SKINNED = 3,  // into array 16
};

// Hit-shape kind of a planar polygon outline; every other kind is a triangle
// list.
constexpr uint32_t kSceneHitOutline = 3;
// Stage address value that means clamp; every other value wraps.
constexpr uint32_t kSceneAddressClamp = 3;
// Clip flags.
constexpr uint32_t kSceneClipLoop = 1;
constexpr uint32_t kSceneClipStep = 2;
// The flexible-vertex-format bits a gscene vertex buffer may use.
constexpr uint32_t kSceneFvfBits = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEXCOUNT_MASK;

// ---- reading and writing fields ----------------------------------------------

// The bounds-checked reader of a file's bytes in the file's byte order.
// Little-endian unless told otherwise (only the converter reads a file made
// for the other byte order).
class cSceneInput {
public:
    cSceneInput(std::span<const uint8_t> bytes, std::string name, bool bigEndian = false);

    bool ReadU8(uint8_t& value) { return m_reader.ReadU8(value); }
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadFloat(float& value);
    bool ReadVector3(cVector3& value) {
        return ReadFloat(value.x) && ReadFloat(value.y) && ReadFloat(value.z);
    }
    bool ReadVector4(sVector4& value) {
        return ReadFloat(value.x) && ReadFloat(value.y) && ReadFloat(value.z) && ReadFloat(value.w);
    }
    // Raw bytes, never reordered.
    bool ReadBytes(void* out, size_t count) { return m_reader.ReadBytes(out, count); }
    bool Seek(size_t position) { return m_reader.Seek(position); }
    size_t Position() const { return m_reader.Position(); }
    size_t Size() const { return m_reader.Size(); }
    size_t Remaining() const { return m_reader.Remaining(); }
    bool IsBigEndian() const { return m_bigEndian; }
    const std::string& GetName() const { return m_reader.GetName(); }
    // "<name>: bad <what> at 0x<position>" at error level, the first time.
    bool Fail(const char* what) { return m_reader.Fail(what); }
    bool IsFailed() const { return m_reader.IsFailed(); }

private:
    cBinaryReader m_reader;
    bool m_bigEndian;
};

// Writes fields to a stream, reversing every 2- and 4-byte field when swap
// is set (by default when the process-wide byte-swap flag is). Every write
// is checked: IsGood turns false once the stream takes fewer bytes than
// given.
class cSceneOutput {
public:
    explicit cSceneOutput(cStream& stream);
    cSceneOutput(cStream& stream, bool swap);

    void WriteU8(uint8_t value) { WriteRaw(&value, 1); }
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteFloat(float value);
    void WriteVector3(const cVector3& value);
    void WriteVector4(const sVector4& value);
    // Bytes as they are.
    void WriteRaw(const void* bytes, size_t count);
    bool IsSwapping() const { return m_swap; }
    bool IsGood() const { return m_good; }

private:
    cStream& m_stream;
    bool m_swap;
    bool m_good = true;
};

// ---- records -----------------------------------------------------------------

// {first, end} into a named array; first == end is empty.
struct sSceneRange {
    uint32_t first = 0;
    uint32_t end = 0;

    uint32_t Size() const { return end > first ? end - first : 0; }
    bool IsEmpty() const { return end <= first; }
    // first <= end <= count.
    bool FitsIn(size_t count) const { return first <= end && end <= count; }
    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
    bool operator==(const sSceneRange&) const = default;
};

// The elements of a range of an array (the range must fit: ranges of a loaded
// scene always do).
template <class T>
std::span<const T> SceneSlice(const std::vector<T>& array, sSceneRange range) {
    return std::span<const T>(array).subspan(range.first, range.Size());
}

// Array 10: one texture coordinate.
struct sSceneFloat2 {
    float x = 0.0f, y = 0.0f;
    bool operator==(const sSceneFloat2&) const = default;
};

// One drawable mesh object (88 stored bytes).
struct cSceneMesh {
    cSceneData* scene = nullptr;  // runtime slot: the scene data that owns this record
    uint32_t storedSlot = 0;      // the slot's stored bytes, written back unchanged
    uint32_t name = 0;            // name index
    cVector3 boxMin, boxMax;
    sSceneRange materials;  // array 8
    uint32_t animationKind = GSCENE_ANIMATION_NONE;
    uint32_t animationIndex = 0;  // into array 15, 14 or 16 by kind
    sSceneRange clips;            // array 13
    sSceneRange keyTimes;         // array 7
    uint32_t vertexBuffer = 0;    // index of the scene's vertex buffer
    sSceneRange vertices;         // in that vertex buffer
    uint32_t indexBuffer = 0;     // index of the scene's index buffer
    sSceneRange indices;          // in that index buffer; values count from vertices.first

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;

    // Operations of a loaded mesh (SceneData.cpp); they reach the buffers
    // through the runtime slot.
    const char* GetName() const;
    cDirectXVertexBuffer* GetVertexBuffer() const;
    cDirectXIndexBuffer* GetIndexBuffer() const;
    uint32_t GetVertexCount() const { return vertices.Size(); }
    // The first vertex of the mesh's range, that range locked (lock kinds of
    // VertexBuffer.h); null for an empty range or when the lock fails.
    void* LockVertices(eBufferLockKind lockKind) const;
    void UnlockVertices() const;
    // The first index of the mesh's index range; null for an empty range or
    // when the lock fails. Unlock with UnlockIndices.
    uint16_t* LockIndices(eBufferLockKind lockKind) const;
    void UnlockIndices() const;
    // A new, caller-owned buffer of the same format holding a copy of the
    // mesh's vertices; null without a scene.
    std::unique_ptr<cDirectXVertexBuffer> CloneVertices(bool dynamic) const;
};

// The keyframe animation of one scene object (48 stored bytes). Key i of
// every non-empty channel belongs to key time i.
struct cSceneObjectAnimation {
    cSceneData* scene = nullptr;  // runtime slot
    uint32_t storedSlot = 0;
    uint32_t name = 0;
    sSceneRange keyTimes;   // array 7
    sSceneRange positions;  // array 11
    sSceneRange rotations;  // array 12, quaternions x, y, z, w
    sSceneRange scales;     // array 11
    sSceneRange colours;    // array 12

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
    const char* GetName() const;
};

// The picking shape of one object (56 stored bytes): a polygon outline (kind
// 3, corners in order, in the plane of the first three) or a triangle list
// (index triples relative to the first position, or position triples when
// there are no indices).
struct cSceneHitShape {
    cSceneData* scene = nullptr;  // runtime slot
    uint32_t storedSlot = 0;
    uint32_t reserved = 0;  // stored bytes, written back unchanged (never reordered)
    uint32_t name = 0;
    uint32_t kind = 0;
    cVector3 boxMin, boxMax;
    sSceneRange positions;  // array 11
    sSceneRange indices;    // array 6

    bool IsOutline() const { return kind == kSceneHitOutline; }
    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
    const char* GetName() const;
};

// One drawn part of a mesh (24 stored bytes).
struct cSceneMaterial {
    uint32_t startIndex = 0;  // in the mesh's index buffer
    uint32_t triangleCount = 0;
    sSceneRange stageAddresses;  // array 9, one per texture stage
    sSceneRange textures;        // array 2, one per texture stage

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// Address modes of one texture stage (8 stored bytes); 3 clamps, any other
// value wraps.
struct cSceneStageAddress {
    uint32_t addressU = 0;
    uint32_t addressV = 0;

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// A named cut of a mesh's animation (20 stored bytes). Start and end are key
// times (morph and skinned meshes) or frame numbers (frame meshes). (The
// clips of compiled scene models are cSceneClip, engine/scene/SceneNode.h.)
struct sSceneMeshClip {
    uint32_t name = 0;
    float start = 0.0f;
    float end = 0.0f;
    float length = 0.0f;  // seconds
    uint32_t flags = 0;   // kSceneClipLoop, kSceneClipStep

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// Texture frames laid out in rows (16 stored bytes).
struct cSceneFrameAnimation {
    float stepU = 0.0f;
    float stepV = 0.0f;
    uint32_t frameCount = 0;
    uint32_t framesPerRow = 0;

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// One animated vertex element of a morph (12 stored bytes): kind 0 position,
// 1 normal (values in array 11), 2 diffuse colour (not animated), 3..10
// texture set kind - 3 (values in array 10); one key range (array 17) per
// key time of the mesh.
struct cSceneMorphChannel {
    uint32_t kind = 0;
    sSceneRange keys;  // array 17

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// A skeleton and its palette (32 stored bytes).
struct cSceneSkin {
    sSceneRange reserved;    // not read
    sSceneRange skinBones;   // array 21
    sSceneRange rootBones;   // array 20
    sSceneRange boneTracks;  // array 19

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// The keys of one bone (28 stored bytes); every non-empty range holds one key
// per key time of the mesh.
struct cSceneBoneTrack {
    uint32_t boneId = 0;
    sSceneRange scaleKeys;     // array 11
    sSceneRange rotationKeys;  // array 12
    sSceneRange positionKeys;  // array 11

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// One node of a skeleton (56 stored bytes).
struct cSceneBone {
    uint32_t boneId = 0;
    // The skin bone (within the skin's range) whose matrix this bone drives;
    // a value past the range drives none.
    uint32_t paletteIndex = 0;
    cVector3 bindScale;
    cVector3 bindPosition;
    sVector4 bindRotation;  // quaternion x, y, z, w
    sSceneRange children;   // array 20

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// One entry of a skinning palette (76 stored bytes).
struct cSceneSkinBone {
    uint32_t name = 0;
    sSceneRange influences;  // array 22
    cMatrix inverseBind;     // mesh space -> bone space, row-major

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// One vertex a skin bone moves (8 stored bytes).
struct cSceneInfluence {
    uint32_t vertex = 0;  // relative to the mesh's first vertex
    float weight = 0.0f;

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

// A vertex buffer of the buffer area (16 stored bytes): a format code, or
// FVF_DECLARATION with a declaration range of at least two elements, the
// last of which is the end marker.
struct sSceneVertexBufferRecord {
    uint32_t fvf = 0;
    sSceneRange declaration;  // buffer array 2
    uint32_t vertexCount = 0;

    bool Read(cSceneInput& in);
    void Write(cSceneOutput& out) const;
};

bool ReadSceneVertexElement(cSceneInput& in, sVertexElement& element);
void WriteSceneVertexElement(cSceneOutput& out, const sVertexElement& element);

// ---- the whole file ----------------------------------------------------------

struct sSceneTableEntry {
    uint32_t offset = 0;
    uint32_t count = 0;
};

struct cSceneHeader {
    uint32_t tag = 0;
    sSceneTableEntry arrays[kGSceneArrayCount];
    sSceneTableEntry buffers[kGSceneBufferArrayCount];
    uint32_t reserved0 = 0;
    uint32_t reserved1 = 0;
};

// The 23 arrays, in memory.
struct sSceneArrays {
    std::vector<char> names;                              // 0
    std::vector<uint32_t> nameOffsets;                    // 1
    std::vector<uint32_t> textureNames;                   // 2
    std::vector<cSceneMesh> meshes;                       // 3
    std::vector<cSceneObjectAnimation> objectAnimations;  // 4
    std::vector<cSceneHitShape> hitShapes;                // 5
    std::vector<uint16_t> hitIndices;                     // 6
    std::vector<float> keyTimes;                          // 7
    std::vector<cSceneMaterial> materials;                // 8
    std::vector<cSceneStageAddress> stageAddresses;       // 9
    std::vector<sSceneFloat2> float2s;                    // 10
    std::vector<cVector3> float3s;                        // 11
    std::vector<sVector4> float4s;                        // 12
    std::vector<sSceneMeshClip> clips;                    // 13
    std::vector<cSceneFrameAnimation> frameAnimations;    // 14
    std::vector<sSceneRange> morphAnimations;             // 15
    std::vector<cSceneSkin> skins;                        // 16
    std::vector<sSceneRange> morphKeys;                   // 17
    std::vector<cSceneMorphChannel> morphChannels;        // 18
    std::vector<cSceneBoneTrack> boneTracks;              // 19
    std::vector<cSceneBone> bones;                        // 20
    std::vector<cSceneSkinBone> skinBones;                // 21
    std::vector<cSceneInfluence> influences;              // 22

    // Elements of the array by number.
    size_t Count(uint32_t array) const;
    // The name of a name index; "" when the index or its offset is out of
    // range (never for a validated file).
    const char* GetName(uint32_t nameIndex) const;
};

// Everything a gscene file holds.
struct sSceneFile {
    // Tag and reserved words are kept; so are the stored offsets of empty
    // arrays (they are not used). Counts and the offsets of non-empty arrays
    // follow from the content when the file is written.
    cSceneHeader header;
    sSceneArrays arrays;
    std::vector<sSceneVertexBufferRecord> vertexBuffers;  // buffer array 0
    std::vector<uint32_t> indexCounts;                    // buffer array 1
    std::vector<sVertexElement> declaration;              // buffer array 2
    // The vertex data of each vertex buffer (little-endian, whatever order
    // the file was read in) and the indices of each index buffer.
    std::vector<std::vector<uint8_t>> vertexData;
    std::vector<std::vector<uint16_t>> indexData;
};

// The bytes of a stream from its position to its end. False (one logged
// error naming `name`) when the stream gives fewer bytes than it holds.
bool ReadSceneStream(cStream& stream, std::vector<uint8_t>& bytes, const std::string& name);

// Reads and validates a whole file from the reader's position. On failure
// exactly one error is logged (naming the reader's name and what is wrong)
// and the result is false.
bool ReadSceneFile(cSceneInput& in, sSceneFile& file);
// Checks the cross references of a file read whole; one logged error and
// false when something points outside what it refers to. name is for the
// message. (ReadSceneFile calls it; writers can call it before writing.)
bool ValidateSceneFile(const sSceneFile& file, const std::string& name);

// Writes the file in the packed layout: arrays one after the other in order,
// the buffer arrays behind the last non-empty array, then the vertex data and
// the indices. The table gets the actual counts and offsets (empty arrays
// keep the header's offset). Vertex data are reversed element by element when
// the output swaps. False when the stream took less than given.
bool WriteSceneFile(cSceneOutput& out, const sSceneFile& file);
// Sets every table entry of the header from the content, giving empty arrays
// the offset at which they would start (what a new file stores).
void LayOutSceneFile(sSceneFile& file);

// ---- vertex layouts ----------------------------------------------------------

// One element of a vertex as the file sees it.
struct sSceneVertexElement {
    uint8_t type = DECLTYPE_FLOAT3;
    uint8_t usage = DECLUSAGE_POSITION;
    uint8_t usageIndex = 0;
    uint32_t offset = 0;
};

// Bytes of a declaration type in a gscene vertex: FLOAT2 8, FLOAT3 12,
// FLOAT4 16, D3DCOLOR and UBYTE4 4; 0 for any other type.
uint32_t GetSceneDeclTypeSize(uint8_t type);
// The elements of a vertex buffer record: those of its declaration range but
// the end marker when the range holds at least two, else made from its code
// (position, normal, diffuse colour, texture sets, offsets accumulating).
std::vector<sSceneVertexElement> GetSceneVertexElements(const sSceneVertexBufferRecord& record,
                                                        std::span<const sVertexElement> declaration);
// Sum of the element sizes.
uint32_t GetSceneVertexSize(std::span<const sSceneVertexElement> elements);
