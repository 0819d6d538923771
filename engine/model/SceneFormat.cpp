/*
 * Defines how each gscene record maps to bytes, and the byte-order layer beneath it. cSceneInput
 * and cSceneOutput swap 16-bit and 32-bit values where needed, and the records' Read and Write
 * functions pass their fields through them one at a time, so memory padding never reaches the
 * file. Each Read and Write pair must keep the same field order, and their byte total must equal
 * the entry in the element size table, which the table layout and bounds checks use. The rest
 * looks up array counts and names and derives vertex layouts from a declaration or a flexible
 * vertex format.
 */
#include "engine/model/SceneFormat.h"

#include "core/BinaryEncoding.h"
#include "core/Stream.h"

#include <bit>
#include <cstring>

namespace {

// Sizes in file bytes, in array number order; they are not sizeof values. Adding a field to a
// record means changing its entry. The 88 of a mesh is slot 4, name 4, box 24, materials 8,
// animation kind and index 8, clips 8, key times 8, vertex buffer 4, vertices 8, index buffer 4
// and indices 8.
constexpr uint32_t kArrayElementSizes[kGSceneArrayCount] = {1,  4,  4,  88, 48, 56, 2,  4,  24, 8,  8, 12,
                                                            16, 20, 16, 8,  32, 8,  12, 28, 56, 76, 8};
// A vertex buffer record is 4 + 8 + 4 = 16 bytes, an index count 4, and a declaration element two
// 16-bit values and four single bytes, 8 in all.
constexpr uint32_t kBufferElementSizes[kGSceneBufferArrayCount] = {16, 4, 8};

// 0x1234 becomes 0x3412. The shifts work on int, so the cast drops the bits above the low 16.
uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}
uint32_t Swap32(uint32_t v) {
    return __builtin_bswap32(v);
}

}  // namespace

// Gives 0 for an unknown array number, so a caller that divides by the size must pass a valid one.
uint32_t GetSceneArrayElementSize(uint32_t array) {
    return array < kGSceneArrayCount ? kArrayElementSizes[array] : 0;
}

uint32_t GetSceneBufferElementSize(uint32_t bufferArray) {
    return bufferArray < kGSceneBufferArrayCount ? kBufferElementSizes[bufferArray] : 0;
}

// ---- cSceneInput / cSceneOutput ----------------------------------------------

cSceneInput::cSceneInput(std::span<const uint8_t> bytes, std::string name, bool bigEndian)
    : m_reader(bytes, std::move(name)), m_bigEndian(bigEndian) {}

// A failed read returns before the swap. The bytes 12 34 of a big-endian file arrive as 0x3412 and
// are turned into 0x1234.
bool cSceneInput::ReadU16(uint16_t& value) {
    if (!m_reader.ReadU16(value))
        return false;
    if (m_bigEndian)
        value = Swap16(value);
    return true;
}

bool cSceneInput::ReadU32(uint32_t& value) {
    if (!m_reader.ReadU32(value))
        return false;
    if (m_bigEndian)
        value = Swap32(value);
    return true;
}

// Goes through the integer read so that the swap happens on the bit pattern; a float with its
// bytes still reversed could be a NaN whose bits change when it is copied. The value is assigned
// even when the read fails, so only the result tells whether it counts.
bool cSceneInput::ReadFloat(float& value) {
    uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    value = std::bit_cast<float>(bits);
    return ok;
}

// Takes the byte order from the global IsByteSwap setting at construction; the other constructor
// lets the caller choose it.
cSceneOutput::cSceneOutput(cStream& stream) : cSceneOutput(stream, IsByteSwap()) {}

cSceneOutput::cSceneOutput(cStream& stream, bool swap) : m_stream(stream), m_swap(swap) {}

// Shifts make the low byte come first whatever the host's byte order is, and swapping puts the
// high byte first.
void cSceneOutput::WriteU16(uint16_t value) {
    uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    if (m_swap)
        std::swap(bytes[0], bytes[1]);
    WriteRaw(bytes, 2);
}

// 0x12345678 is written as 78 56 34 12, or as 12 34 56 78 when swapping.
void cSceneOutput::WriteU32(uint32_t value) {
    if (m_swap)
        value = Swap32(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WriteRaw(bytes, 4);
}

void cSceneOutput::WriteFloat(float value) {
    WriteU32(std::bit_cast<uint32_t>(value));
}

void cSceneOutput::WriteVector3(const cVector3& value) {
    WriteFloat(value.x);
    WriteFloat(value.y);
    WriteFloat(value.z);
}

void cSceneOutput::WriteVector4(const sVector4& value) {
    WriteVector3(value.XYZ());
    WriteFloat(value.w);
}

// Every write of this class ends here. A failure clears m_good and nothing in these functions sets
// it again, so a caller can write a whole file and ask once at the end. Bytes are passed on
// unswapped. The count must fit the stream's 32-bit length; a larger one is marked as failed
// instead of being cut short.
void cSceneOutput::WriteRaw(const void* bytes, size_t count) {
    if (count == 0)
        return;
    if (count > 0xFFFFFFFFu || m_stream.Write(bytes, static_cast<uint32_t>(count)) != count)
        m_good = false;
}

// ---- records -------------------------------------------------------------------

bool sSceneRange::Read(cSceneInput& in) {
    return in.ReadU32(first) && in.ReadU32(end);
}

void sSceneRange::Write(cSceneOutput& out) const {
    out.WriteU32(first);
    out.WriteU32(end);
}

// The chained reads fix the field order and stop at the first failure, leaving the later fields
// unread. The scene pointer is not part of the file and is cleared here, so it must be set after
// loading. The stored slot is taken as four raw bytes, with no swap, so that Write can give back
// exactly what was there.
bool cSceneMesh::Read(cSceneInput& in) {
    scene = nullptr;
    return in.ReadBytes(&storedSlot, 4) && in.ReadU32(name) && in.ReadVector3(boxMin) &&
           in.ReadVector3(boxMax) && materials.Read(in) && in.ReadU32(animationKind) &&
           in.ReadU32(animationIndex) && clips.Read(in) && keyTimes.Read(in) && in.ReadU32(vertexBuffer) &&
           vertices.Read(in) && in.ReadU32(indexBuffer) && indices.Read(in);
}

void cSceneMesh::Write(cSceneOutput& out) const {
    out.WriteRaw(&storedSlot, 4);
    out.WriteU32(name);
    out.WriteVector3(boxMin);
    out.WriteVector3(boxMax);
    materials.Write(out);
    out.WriteU32(animationKind);
    out.WriteU32(animationIndex);
    clips.Write(out);
    keyTimes.Write(out);
    out.WriteU32(vertexBuffer);
    vertices.Write(out);
    out.WriteU32(indexBuffer);
    indices.Write(out);
}

// Holds two 4-byte fields and five ranges of 8 bytes, 48 in total. Slot and scene pointer are
// treated as in a mesh.
bool cSceneObjectAnimation::Read(cSceneInput& in) {
    scene = nullptr;
    return in.ReadBytes(&storedSlot, 4) && in.ReadU32(name) && keyTimes.Read(in) && positions.Read(in) &&
           rotations.Read(in) && scales.Read(in) && colours.Read(in);
}

void cSceneObjectAnimation::Write(cSceneOutput& out) const {
    out.WriteRaw(&storedSlot, 4);
    out.WriteU32(name);
    keyTimes.Write(out);
    positions.Write(out);
    rotations.Write(out);
    scales.Write(out);
    colours.Write(out);
}

// The reserved field is carried as raw bytes like the slot, so it comes out unchanged in either
// byte order. The total is 4 * 4 + 2 * 12 + 2 * 8 = 56 bytes.
bool cSceneHitShape::Read(cSceneInput& in) {
    scene = nullptr;
    return in.ReadBytes(&storedSlot, 4) && in.ReadBytes(&reserved, 4) && in.ReadU32(name) &&
           in.ReadU32(kind) && in.ReadVector3(boxMin) && in.ReadVector3(boxMax) && positions.Read(in) &&
           indices.Read(in);
}

void cSceneHitShape::Write(cSceneOutput& out) const {
    out.WriteRaw(&storedSlot, 4);
    out.WriteRaw(&reserved, 4);
    out.WriteU32(name);
    out.WriteU32(kind);
    out.WriteVector3(boxMin);
    out.WriteVector3(boxMax);
    positions.Write(out);
    indices.Write(out);
}

bool cSceneMaterial::Read(cSceneInput& in) {
    return in.ReadU32(startIndex) && in.ReadU32(triangleCount) && stageAddresses.Read(in) &&
           textures.Read(in);
}

void cSceneMaterial::Write(cSceneOutput& out) const {
    out.WriteU32(startIndex);
    out.WriteU32(triangleCount);
    stageAddresses.Write(out);
    textures.Write(out);
}

bool cSceneStageAddress::Read(cSceneInput& in) {
    return in.ReadU32(addressU) && in.ReadU32(addressV);
}

void cSceneStageAddress::Write(cSceneOutput& out) const {
    out.WriteU32(addressU);
    out.WriteU32(addressV);
}

bool sSceneMeshClip::Read(cSceneInput& in) {
    return in.ReadU32(name) && in.ReadFloat(start) && in.ReadFloat(end) && in.ReadFloat(length) &&
           in.ReadU32(flags);
}

void sSceneMeshClip::Write(cSceneOutput& out) const {
    out.WriteU32(name);
    out.WriteFloat(start);
    out.WriteFloat(end);
    out.WriteFloat(length);
    out.WriteU32(flags);
}

bool cSceneFrameAnimation::Read(cSceneInput& in) {
    return in.ReadFloat(stepU) && in.ReadFloat(stepV) && in.ReadU32(frameCount) && in.ReadU32(framesPerRow);
}

void cSceneFrameAnimation::Write(cSceneOutput& out) const {
    out.WriteFloat(stepU);
    out.WriteFloat(stepV);
    out.WriteU32(frameCount);
    out.WriteU32(framesPerRow);
}

bool cSceneMorphChannel::Read(cSceneInput& in) {
    return in.ReadU32(kind) && keys.Read(in);
}

void cSceneMorphChannel::Write(cSceneOutput& out) const {
    out.WriteU32(kind);
    keys.Write(out);
}

// The reserved range is read and written like the others, so its content survives a round trip.
bool cSceneSkin::Read(cSceneInput& in) {
    return reserved.Read(in) && skinBones.Read(in) && rootBones.Read(in) && boneTracks.Read(in);
}

void cSceneSkin::Write(cSceneOutput& out) const {
    reserved.Write(out);
    skinBones.Write(out);
    rootBones.Write(out);
    boneTracks.Write(out);
}

bool cSceneBoneTrack::Read(cSceneInput& in) {
    return in.ReadU32(boneId) && scaleKeys.Read(in) && rotationKeys.Read(in) && positionKeys.Read(in);
}

void cSceneBoneTrack::Write(cSceneOutput& out) const {
    out.WriteU32(boneId);
    scaleKeys.Write(out);
    rotationKeys.Write(out);
    positionKeys.Write(out);
}

// Scale and position come before the rotation in the file: 4 + 4 + 12 + 12 + 16 + 8 = 56 bytes.
bool cSceneBone::Read(cSceneInput& in) {
    return in.ReadU32(boneId) && in.ReadU32(paletteIndex) && in.ReadVector3(bindScale) &&
           in.ReadVector3(bindPosition) && in.ReadVector4(bindRotation) && children.Read(in);
}

void cSceneBone::Write(cSceneOutput& out) const {
    out.WriteU32(boneId);
    out.WriteU32(paletteIndex);
    out.WriteVector3(bindScale);
    out.WriteVector3(bindPosition);
    out.WriteVector4(bindRotation);
    children.Write(out);
}

// The matrix follows as 16 floats in the order of its m array, each swapped on its own, which
// gives 4 + 8 + 64 = 76 bytes.
bool cSceneSkinBone::Read(cSceneInput& in) {
    if (!in.ReadU32(name) || !influences.Read(in))
        return false;
    for (float& value : inverseBind.m)
        if (!in.ReadFloat(value))
            return false;
    return true;
}

void cSceneSkinBone::Write(cSceneOutput& out) const {
    out.WriteU32(name);
    influences.Write(out);
    for (float value : inverseBind.m)
        out.WriteFloat(value);
}

bool cSceneInfluence::Read(cSceneInput& in) {
    return in.ReadU32(vertex) && in.ReadFloat(weight);
}

void cSceneInfluence::Write(cSceneOutput& out) const {
    out.WriteU32(vertex);
    out.WriteFloat(weight);
}

bool sSceneVertexBufferRecord::Read(cSceneInput& in) {
    return in.ReadU32(fvf) && declaration.Read(in) && in.ReadU32(vertexCount);
}

void sSceneVertexBufferRecord::Write(cSceneOutput& out) const {
    out.WriteU32(fvf);
    declaration.Write(out);
    out.WriteU32(vertexCount);
}

// Only the stream and offset fields depend on the byte order; the other four are single bytes.
bool ReadSceneVertexElement(cSceneInput& in, sVertexElement& element) {
    return in.ReadU16(element.stream) && in.ReadU16(element.offset) && in.ReadU8(element.type) &&
           in.ReadU8(element.method) && in.ReadU8(element.usage) && in.ReadU8(element.usageIndex);
}

void WriteSceneVertexElement(cSceneOutput& out, const sVertexElement& element) {
    out.WriteU16(element.stream);
    out.WriteU16(element.offset);
    out.WriteU8(element.type);
    out.WriteU8(element.method);
    out.WriteU8(element.usage);
    out.WriteU8(element.usageIndex);
}

// ---- arrays ----------------------------------------------------------------------

size_t sSceneArrays::Count(uint32_t array) const {
    switch (array) {
    case GSCENE_NAMES:
        return names.size();
    case GSCENE_NAME_OFFSETS:
        return nameOffsets.size();
    case GSCENE_TEXTURE_NAMES:
        return textureNames.size();
    case GSCENE_MESHES:
        return meshes.size();
    case GSCENE_OBJECT_ANIMATIONS:
        return objectAnimations.size();
    case GSCENE_HIT_SHAPES:
        return hitShapes.size();
    case GSCENE_HIT_INDICES:
        return hitIndices.size();
    case GSCENE_KEY_TIMES:
        return keyTimes.size();
    case GSCENE_MATERIALS:
        return materials.size();
    case GSCENE_STAGE_ADDRESSES:
        return stageAddresses.size();
    case GSCENE_FLOAT2S:
        return float2s.size();
    case GSCENE_FLOAT3S:
        return float3s.size();
    case GSCENE_FLOAT4S:
        return float4s.size();
    case GSCENE_CLIPS:
        return clips.size();
    case GSCENE_FRAME_ANIMATIONS:
        return frameAnimations.size();
    case GSCENE_MORPH_ANIMATIONS:
        return morphAnimations.size();
    case GSCENE_SKINS:
        return skins.size();
    case GSCENE_MORPH_KEYS:
        return morphKeys.size();
    case GSCENE_MORPH_CHANNELS:
        return morphChannels.size();
    case GSCENE_BONE_TRACKS:
        return boneTracks.size();
    case GSCENE_BONES:
        return bones.size();
    case GSCENE_SKIN_BONES:
        return skinBones.size();
    case GSCENE_INFLUENCES:
        return influences.size();
    default:
        return 0;
    }
}

// Looks up twice: the index selects an offset, and the offset a place in the string pool. With the
// pool "a", 0, "bc", 0 and offsets 0 and 2, index 1 gives "bc". The result points into the pool,
// so it holds only while the names array is unchanged.
const char* sSceneArrays::GetName(uint32_t nameIndex) const {
    if (nameIndex >= nameOffsets.size())
        return "";
    const uint32_t offset = nameOffsets[nameIndex];
    // The search for a zero byte ensures that the string ends inside the pool; without it a caller
    // could read past the array.
    if (offset >= names.size() || std::memchr(names.data() + offset, 0, names.size() - offset) == nullptr)
        return "";
    return names.data() + offset;
}

// ---- vertex layouts ----------------------------------------------------------

uint32_t GetSceneDeclTypeSize(uint8_t type) {
    switch (type) {
    case DECLTYPE_FLOAT2:
        return 8;
    case DECLTYPE_FLOAT3:
        return 12;
    case DECLTYPE_FLOAT4:
        return 16;
    // A packed colour and four bytes both take four bytes.
    case DECLTYPE_D3DCOLOR:
    case DECLTYPE_UBYTE4:
        return 4;
    default:
        return 0;
    }
}

// A usable declaration takes precedence over the fvf bits. Its range must hold at least two
// entries, because the last one is left out as the end marker, and must fit in the declaration
// array; otherwise the layout comes from the fvf.
std::vector<sSceneVertexElement> GetSceneVertexElements(const sSceneVertexBufferRecord& record,
                                                        std::span<const sVertexElement> declaration) {
    std::vector<sSceneVertexElement> elements;
    if (record.declaration.Size() >= 2 && record.declaration.FitsIn(declaration.size())) {
        uint32_t offset = 0;
        const auto range = declaration.subspan(record.declaration.first, record.declaration.Size() - 1);
        for (const sVertexElement& e : range) {
            elements.push_back({e.type, e.usage, e.usageIndex, offset});
            // Offsets are summed from the type sizes, and the offset stored in the declaration
            // element is not used. FLOAT3, FLOAT3, FLOAT2 give 0, 12 and 24.
            offset += GetSceneDeclTypeSize(e.type);
        }
        return elements;
    }
    uint32_t offset = 0;
    auto add = [&](uint8_t type, uint8_t usage, uint8_t usageIndex) {
        elements.push_back({type, usage, usageIndex, offset});
        offset += GetSceneDeclTypeSize(type);
    };
    // The order of these tests is the order of the elements in a vertex and must not change. An
    // fvf of 0x152 has position at 0, normal at 12, colour at 24 and one texture set at 28, 36
    // bytes together.
    if (record.fvf & FVF_XYZ)
        add(DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0);
    if (record.fvf & FVF_NORMAL)
        add(DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0);
    if (record.fvf & FVF_DIFFUSE)
        add(DECLTYPE_D3DCOLOR, DECLUSAGE_COLOR, 0);
    const uint32_t sets = (record.fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
    for (uint32_t i = 0; i < sets; ++i)
        add(DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, static_cast<uint8_t>(i));
    return elements;
}

// Equals the offset at which one more element would start, as the layouts have no padding. An
// empty layout gives 0.
uint32_t GetSceneVertexSize(std::span<const sSceneVertexElement> elements) {
    uint32_t size = 0;
    for (const sSceneVertexElement& e : elements)
        size += GetSceneDeclTypeSize(e.type);
    return size;
}
