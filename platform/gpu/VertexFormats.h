#pragma once
// Vertex formats as the graphics code names them: flexible-vertex-format codes
// (one bit word per layout, with the Direct3D 9 bit values, since those words
// are stored in scene files and passed around as plain integers) and vertex
// declarations (element lists with the Direct3D 9 type and usage numbers,
// stored the same way). Both turn into an ordered list of attributes with
// offsets and a stride, and every element type maps onto one OpenGL vertex
// attribute format for glVertexAttribPointer.
//
// Nothing here touches OpenGL; the GL enumerants are spelled out as numbers so
// the CPU side builds and tests without a context.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// ---- Flexible-vertex-format codes --------------------------------------------

// Position kind (bits 1..3 form one field, not independent flags).
constexpr uint32_t FVF_POSITION_MASK = 0x400E;
constexpr uint32_t FVF_XYZ = 0x002;
constexpr uint32_t FVF_XYZRHW = 0x004;  // already transformed: x, y in pixels, z, 1/w
constexpr uint32_t FVF_XYZB1 = 0x006;   // position and 1..5 blend values ("betas")
constexpr uint32_t FVF_XYZB2 = 0x008;
constexpr uint32_t FVF_XYZB3 = 0x00A;
constexpr uint32_t FVF_XYZB4 = 0x00C;
constexpr uint32_t FVF_XYZB5 = 0x00E;
constexpr uint32_t FVF_XYZW = 0x4002;  // four-float position
constexpr uint32_t FVF_NORMAL = 0x010;
constexpr uint32_t FVF_PSIZE = 0x020;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_SPECULAR = 0x080;
// Number of texture-coordinate sets, 0..8, in bits 8..11.
constexpr uint32_t FVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t FVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t FVF_TEX0 = 0x000;
constexpr uint32_t FVF_TEX1 = 0x100;
constexpr uint32_t FVF_TEX2 = 0x200;
constexpr uint32_t FVF_TEX3 = 0x300;
constexpr uint32_t FVF_TEX4 = 0x400;
constexpr uint32_t FVF_TEX5 = 0x500;
constexpr uint32_t FVF_TEX6 = 0x600;
constexpr uint32_t FVF_TEX7 = 0x700;
constexpr uint32_t FVF_TEX8 = 0x800;
// The last blend value holds four blend indices instead of a weight.
constexpr uint32_t FVF_LASTBETA_UBYTE4 = 0x1000;
constexpr uint32_t FVF_LASTBETA_D3DCOLOR = 0x8000;
// Size of texture-coordinate set i: two bits at 16 + 2 * i.
constexpr uint32_t FVF_TEXSIZE_2 = 0;  // two floats (the default)
constexpr uint32_t FVF_TEXSIZE_3 = 1;
constexpr uint32_t FVF_TEXSIZE_4 = 2;
constexpr uint32_t FVF_TEXSIZE_1 = 3;
constexpr uint32_t FvfTexCoordSize(uint32_t sizeCode, uint32_t set) {
    return sizeCode << (16 + 2 * set);
}
constexpr uint32_t FvfTexCount(uint32_t count) {
    return count << FVF_TEXCOUNT_SHIFT;
}

// The word a vertex buffer stores instead of a code when its format is a
// declaration.
constexpr uint32_t FVF_DECLARATION = 0xFFFFFFFF;

constexpr int kMaxTextureCoordinateSets = 8;

// ---- Declaration element types, methods and usages ---------------------------

enum eDeclType : uint8_t {
    DECLTYPE_FLOAT1 = 0,
    DECLTYPE_FLOAT2 = 1,
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLTYPE_D3DCOLOR = 4,  // 4 bytes B, G, R, A in memory; read as normalised R, G, B, A
    DECLTYPE_UBYTE4 = 5,    // 4 unsigned bytes read as 0..255
    DECLTYPE_SHORT2 = 6,
    DECLTYPE_SHORT4 = 7,
    DECLTYPE_UBYTE4N = 8,
    DECLTYPE_SHORT2N = 9,
    DECLTYPE_SHORT4N = 10,
    DECLTYPE_USHORT2N = 11,
    DECLTYPE_USHORT4N = 12,
    DECLTYPE_UDEC3 = 13,  // 3 x 10-bit unsigned, read as (x, y, z, 1)
    DECLTYPE_DEC3N = 14,  // 3 x 10-bit signed normalised, read as (x, y, z, 1)
    DECLTYPE_FLOAT16_2 = 15,
    DECLTYPE_FLOAT16_4 = 16,
    DECLTYPE_UNUSED = 17,  // only in the end marker
};

// Tessellator methods. Only the default one is drawn here: the others feed a
// tessellation unit that OpenGL 3.3 does not have.
enum eDeclMethod : uint8_t {
    DECLMETHOD_DEFAULT = 0,
    DECLMETHOD_PARTIALU = 1,
    DECLMETHOD_PARTIALV = 2,
    DECLMETHOD_CROSSUV = 3,
    DECLMETHOD_UV = 4,
    DECLMETHOD_LOOKUP = 5,
    DECLMETHOD_LOOKUPPRESAMPLED = 6,
};

enum eDeclUsage : uint8_t {
    DECLUSAGE_POSITION = 0,
    DECLUSAGE_BLENDWEIGHT = 1,
    DECLUSAGE_BLENDINDICES = 2,
    DECLUSAGE_NORMAL = 3,
    DECLUSAGE_PSIZE = 4,
    DECLUSAGE_TEXCOORD = 5,
    DECLUSAGE_TANGENT = 6,
    DECLUSAGE_BINORMAL = 7,
    DECLUSAGE_TESSFACTOR = 8,
    DECLUSAGE_POSITIONT = 9,
    DECLUSAGE_COLOR = 10,
    DECLUSAGE_FOG = 11,
    DECLUSAGE_DEPTH = 12,
    DECLUSAGE_SAMPLE = 13,
};

constexpr int kDeclTypeCount = 17;   // FLOAT1 .. FLOAT16_4
constexpr int kDeclUsageCount = 14;  // POSITION .. SAMPLE
constexpr int kMaxVertexStreams = 16;
constexpr int kMaxUsageIndex = 15;
// Elements start on 4-byte boundaries, as the Direct3D runtime demands; every
// type's size is a multiple of 4.
constexpr uint32_t kElementAlignment = 4;

// One element of a declaration, 8 bytes in the stored layout (u16 stream, u16
// offset, u8 type, u8 method, u8 usage, u8 usage index).
struct sVertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = DECLTYPE_UNUSED;
    uint8_t method = DECLMETHOD_DEFAULT;
    uint8_t usage = DECLUSAGE_POSITION;
    uint8_t usageIndex = 0;

    bool operator==(const sVertexElement&) const = default;
};

// The element that ends a stored element list.
constexpr sVertexElement kVertexElementEnd{0xFF, 0, DECLTYPE_UNUSED, 0, 0, 0};
bool IsVertexElementEnd(const sVertexElement& element);

// Bytes of one element of the type; 0 for UNUSED and unknown types.
uint32_t GetDeclTypeSize(uint8_t type);
// For messages: "FLOAT3", "D3DCOLOR", ...; "unknown" beyond the table.
const char* GetDeclTypeName(uint8_t type);
const char* GetDeclUsageName(uint8_t usage);

// ---- OpenGL attribute formats -------------------------------------------------

// GL enumerants used below (values from the OpenGL registry).
constexpr uint32_t kGlByte = 0x1400;
constexpr uint32_t kGlUnsignedByte = 0x1401;
constexpr uint32_t kGlShort = 0x1402;
constexpr uint32_t kGlUnsignedShort = 0x1403;
constexpr uint32_t kGlFloat = 0x1406;
constexpr uint32_t kGlHalfFloat = 0x140B;
constexpr uint32_t kGlBgra = 0x80E1;
constexpr uint32_t kGlUnsignedInt2101010Rev = 0x8368;
constexpr uint32_t kGlInt2101010Rev = 0x8D9F;

// How one element type feeds a GL vertex attribute:
//   if (integer) glVertexAttribIPointer(loc, size, glType, stride, offset);
//   else glVertexAttribPointer(loc, bgra ? GL_BGRA : size, glType, normalized, stride, offset);
// Every Direct3D 9 type reaches the shader as floats, so integer is false for
// all of them (blend indices arrive as 0.0 .. 255.0). Missing components read
// as 0, 0, 1 in both APIs. GL_BGRA as the size swaps red and blue in the
// fetch (core since 3.2), which turns the B, G, R, A bytes of a D3DCOLOR into
// R, G, B, A without touching the data. The 10-bit packed types need a size
// of 4 in GL, so their fourth component comes from the top two bits: when
// wIsOne is set the shader must use 1 there (or read only .xyz).
struct sGlAttribFormat {
    uint32_t glType = 0;  // 0 for UNUSED and unknown types
    int size = 0;         // components, 1..4
    bool normalized = false;
    bool integer = false;
    bool bgra = false;
    bool wIsOne = false;
};

sGlAttribFormat GetGlAttribFormat(uint8_t type);

// ---- Flexible-vertex-format layouts --------------------------------------------

enum eVertexSemantic : uint8_t {
    SEMANTIC_POSITION,      // 3 floats; 4 with FVF_XYZRHW (transformed) or FVF_XYZW
    SEMANTIC_BLENDWEIGHTS,  // 1..4 floats
    SEMANTIC_BLENDINDICES,  // 4 bytes (UBYTE4 or D3DCOLOR)
    SEMANTIC_NORMAL,
    SEMANTIC_POINTSIZE,
    SEMANTIC_DIFFUSE,
    SEMANTIC_SPECULAR,
    SEMANTIC_TEXCOORD,  // set number in sVertexAttribute::index
};

struct sVertexAttribute {
    eVertexSemantic semantic = SEMANTIC_POSITION;
    uint8_t index = 0;  // texture-coordinate set; 0 otherwise
    uint8_t type = DECLTYPE_FLOAT3;
    uint8_t count = 0;  // components
    uint32_t offset = 0;
    bool normalized = false;  // D3DCOLOR components (0..255 -> 0..1)

    bool operator==(const sVertexAttribute&) const = default;
};

struct sFvfLayout {
    uint32_t fvf = 0;
    std::vector<sVertexAttribute> attributes;  // in memory order
    uint32_t stride = 0;
    bool transformed = false;  // FVF_XYZRHW: positions are screen pixels already

    // The attribute of the semantic (texture set index), or null.
    const sVertexAttribute* Find(eVertexSemantic semantic, int index = 0) const;
};

// Lays out a code. Bits outside the known fields, more than 8 texture sets,
// last-beta flags without blend values (or both of them), and five blend
// weights without indices are refused with a logged error: the layout is then
// empty and the result false.
bool BuildFvfLayout(uint32_t fvf, sFvfLayout& layout);

// Bytes per vertex of a code, 0 when it is refused.
uint32_t GetFvfStride(uint32_t fvf);

// ---- Vertex declarations -------------------------------------------------------

// A checked element list. Set refuses (logged error, declaration left empty):
// unknown types, methods and usages, UNUSED outside the end marker, stream or
// usage index out of range, misaligned offsets, two elements of the same usage
// and index, and elements of one stream that overlap.
class cVertexDeclaration {
public:
    // Elements up to the first end marker, or all of them when there is none
    // (stored lists count the marker, hand-built ones often leave it out).
    bool Set(std::span<const sVertexElement> elements);
    // The declaration equivalent to a code (same offsets, same stride).
    bool SetFromFvf(uint32_t fvf);
    void Clear();

    // Also checks that every element of stream 0 ends within the stride a
    // vertex buffer gives that stream (a declaration drawn from a buffer of a
    // smaller vertex would read the next vertex).
    bool FitsStride(uint32_t stride, int stream = 0) const;

    const std::vector<sVertexElement>& GetElements() const { return m_elements; }
    bool IsEmpty() const { return m_elements.empty(); }
    // End of the last element of the stream: the vertex size its elements
    // need (0 for a stream without elements).
    uint32_t GetStride(int stream = 0) const;
    const sVertexElement* Find(uint8_t usage, uint8_t usageIndex = 0) const;

    bool operator==(const cVertexDeclaration& other) const { return m_elements == other.m_elements; }

private:
    std::vector<sVertexElement> m_elements;
};

// The elements equivalent to a code, in memory order, without end marker:
// positions as POSITION (POSITIONT when transformed), blend weights and
// indices, NORMAL, PSIZE, diffuse as COLOR 0, specular as COLOR 1, texture set
// n as TEXCOORD n. False (elements empty) when the code is refused.
bool FvfToElements(uint32_t fvf, std::vector<sVertexElement>& elements);
