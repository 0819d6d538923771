/*
 * Checks how fixed-function vertex codes (FVF) and explicit element lists are turned into
 * attribute layouts, strides and GL attribute formats. One table of codes with layouts worked out
 * by hand drives two tests: the first compares it with BuildFvfLayout, the second compares the
 * resulting layout with the declaration that cVertexDeclaration makes from the same code. The
 * other tests bring their own small tables. Refusals follow one pattern: the output is filled or
 * freshly made, the call must fail and leave it empty, and a log capture must hold exactly one
 * error.
 */
#include "platform/gpu/VertexFormats.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The parts of an attribute that have to be written out by hand; the component count and the
// normalized flag are derived from the type in the test.
struct sAttr {
    eVertexSemantic semantic;
    int index;
    uint8_t type;
    uint32_t offset;
};

// Attributes are listed in the order they lie in the vertex, because the tests compare them by
// position in the list.
struct sFvfCase {
    const char* name;
    uint32_t fvf;
    uint32_t stride;
    std::vector<sAttr> attributes;
};

// The table is a function-local static, built on the first call and then shared by the tests that
// walk it, so a code added here is checked as a layout and as a declaration.
const std::vector<sFvfCase>& FvfCases() {
    // Offsets are running sums of the sizes before them: 0x142 is position (12), colour (4) and
    // one texture set (8), so 24. A last-beta flag turns the last blend value into 4 bytes of
    // indices: XYZB2 keeps one weight at 12 and has indices at 16, and XYZB1 keeps no weight at
    // all. A texture set has two floats unless size bits say otherwise, so TEX8 with a wide last
    // set takes 12 + 7 * 8 + 16 = 84.
    static const std::vector<sFvfCase> kCases = {
        {"XYZ", FVF_XYZ, 12, {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0}}},
        {"XYZ|TEX1 (screen quad, glyphs)",
         0x102,
         20,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0}, {SEMANTIC_TEXCOORD, 0, DECLTYPE_FLOAT2, 12}}},
        {"XYZ|DIFFUSE|TEX1 (particles, targets)",
         0x142,
         24,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0},
          {SEMANTIC_DIFFUSE, 0, DECLTYPE_D3DCOLOR, 12},
          {SEMANTIC_TEXCOORD, 0, DECLTYPE_FLOAT2, 16}}},
        {"XYZ|NORMAL|DIFFUSE|TEX2",
         FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX2,
         44,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0},
          {SEMANTIC_NORMAL, 0, DECLTYPE_FLOAT3, 12},
          {SEMANTIC_DIFFUSE, 0, DECLTYPE_D3DCOLOR, 24},
          {SEMANTIC_TEXCOORD, 0, DECLTYPE_FLOAT2, 28},
          {SEMANTIC_TEXCOORD, 1, DECLTYPE_FLOAT2, 36}}},
        {"XYZRHW|DIFFUSE|SPECULAR",
         FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR,
         24,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT4, 0},
          {SEMANTIC_DIFFUSE, 0, DECLTYPE_D3DCOLOR, 16},
          {SEMANTIC_SPECULAR, 0, DECLTYPE_D3DCOLOR, 20}}},
        {"XYZW", FVF_XYZW, 16, {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT4, 0}}},
        {"XYZ|PSIZE",
         FVF_XYZ | FVF_PSIZE,
         16,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0}, {SEMANTIC_POINTSIZE, 0, DECLTYPE_FLOAT1, 12}}},
        {"XYZB3 (three weights)",
         FVF_XYZB3,
         24,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0}, {SEMANTIC_BLENDWEIGHTS, 0, DECLTYPE_FLOAT3, 12}}},
        {"XYZB1|LASTBETA_UBYTE4|NORMAL (indices only)",
         FVF_XYZB1 | FVF_LASTBETA_UBYTE4 | FVF_NORMAL,
         28,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0},
          {SEMANTIC_BLENDINDICES, 0, DECLTYPE_UBYTE4, 12},
          {SEMANTIC_NORMAL, 0, DECLTYPE_FLOAT3, 16}}},
        {"XYZB2|LASTBETA_D3DCOLOR",
         FVF_XYZB2 | FVF_LASTBETA_D3DCOLOR,
         20,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0},
          {SEMANTIC_BLENDWEIGHTS, 0, DECLTYPE_FLOAT1, 12},
          {SEMANTIC_BLENDINDICES, 0, DECLTYPE_D3DCOLOR, 16}}},
        {"XYZB5|LASTBETA_UBYTE4",
         FVF_XYZB5 | FVF_LASTBETA_UBYTE4,
         32,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0},
          {SEMANTIC_BLENDWEIGHTS, 0, DECLTYPE_FLOAT4, 12},
          {SEMANTIC_BLENDINDICES, 0, DECLTYPE_UBYTE4, 28}}},
        {"TEX4 with sizes 1, 4, 2, 3",
         FVF_XYZ | FVF_TEX4 | FvfTexCoordSize(FVF_TEXSIZE_1, 0) | FvfTexCoordSize(FVF_TEXSIZE_4, 1) |
             FvfTexCoordSize(FVF_TEXSIZE_2, 2) | FvfTexCoordSize(FVF_TEXSIZE_3, 3),
         52,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0},
          {SEMANTIC_TEXCOORD, 0, DECLTYPE_FLOAT1, 12},
          {SEMANTIC_TEXCOORD, 1, DECLTYPE_FLOAT4, 16},
          {SEMANTIC_TEXCOORD, 2, DECLTYPE_FLOAT2, 32},
          {SEMANTIC_TEXCOORD, 3, DECLTYPE_FLOAT3, 40}}},
        {"size bits of an absent set are ignored",
         0x102 | FvfTexCoordSize(FVF_TEXSIZE_4, 5),
         20,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0}, {SEMANTIC_TEXCOORD, 0, DECLTYPE_FLOAT2, 12}}},
        {"TEX8, last set 4 floats",
         FVF_XYZ | FVF_TEX8 | FvfTexCoordSize(FVF_TEXSIZE_4, 7),
         12 + 7 * 8 + 16,
         {{SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 0},
          {SEMANTIC_TEXCOORD, 0, DECLTYPE_FLOAT2, 12},
          {SEMANTIC_TEXCOORD, 1, DECLTYPE_FLOAT2, 20},
          {SEMANTIC_TEXCOORD, 2, DECLTYPE_FLOAT2, 28},
          {SEMANTIC_TEXCOORD, 3, DECLTYPE_FLOAT2, 36},
          {SEMANTIC_TEXCOORD, 4, DECLTYPE_FLOAT2, 44},
          {SEMANTIC_TEXCOORD, 5, DECLTYPE_FLOAT2, 52},
          {SEMANTIC_TEXCOORD, 6, DECLTYPE_FLOAT2, 60},
          {SEMANTIC_TEXCOORD, 7, DECLTYPE_FLOAT4, 68}}},
        {"no position (stream of colours)", FVF_DIFFUSE, 4, {{SEMANTIC_DIFFUSE, 0, DECLTYPE_D3DCOLOR, 0}}},
    };
    return kCases;
}

TEST(VertexFormatsTest, FvfCodesGiveStridesAndOffsets) {
    for (const auto& c : FvfCases()) {
        SCOPED_TRACE(c.name);
        sFvfLayout layout;
        ASSERT_TRUE(BuildFvfLayout(c.fvf, layout));
        EXPECT_EQ(layout.stride, c.stride);
        // The stride can also be asked for without building a layout, and both ways have to agree.
        EXPECT_EQ(GetFvfStride(c.fvf), c.stride);
        // Fatal, because the loop below indexes both lists with the same i.
        ASSERT_EQ(layout.attributes.size(), c.attributes.size());
        for (size_t i = 0; i < c.attributes.size(); ++i) {
            const sVertexAttribute& a = layout.attributes[i];
            EXPECT_EQ(a.semantic, c.attributes[i].semantic) << i;
            EXPECT_EQ(a.index, c.attributes[i].index) << i;
            EXPECT_EQ(a.type, c.attributes[i].type) << i;
            EXPECT_EQ(a.offset, c.attributes[i].offset) << i;
            // Ties the component count to the byte size: a FLOAT3 has 3 components of 4 bytes, 12,
            // while colours and byte indices have 4 components of one byte. The shortcut holds for
            // the types in this table only; a SHORT2 would need 2 bytes a component.
            EXPECT_EQ(a.count * (a.type == DECLTYPE_D3DCOLOR || a.type == DECLTYPE_UBYTE4 ? 1u : 4u),
                      GetDeclTypeSize(a.type))
                << i;
            // Colour bytes are scaled to the range 0 to 1, while blend indices must keep their
            // whole values to be usable as indices.
            EXPECT_EQ(a.normalized, a.type == DECLTYPE_D3DCOLOR) << i;
        }
    }
}

// XYZRHW and XYZW both store four floats, so the type cannot tell them apart; only the flag says
// that a position is already in screen space.
TEST(VertexFormatsTest, TransformedPositionsAreMarked) {
    sFvfLayout layout;
    ASSERT_TRUE(BuildFvfLayout(FVF_XYZRHW | FVF_TEX1, layout));
    EXPECT_TRUE(layout.transformed);
    // The same layout object is used again on purpose: the flag set by the first build has to be
    // cleared by the second.
    ASSERT_TRUE(BuildFvfLayout(FVF_XYZW | FVF_TEX1, layout));
    EXPECT_FALSE(layout.transformed);
    // Fatal, since the next line follows the pointer. The texture set lies at 16, behind the four
    // floats of the position.
    ASSERT_NE(layout.Find(SEMANTIC_TEXCOORD, 0), nullptr);
    EXPECT_EQ(layout.Find(SEMANTIC_TEXCOORD, 0)->offset, 16u);
    EXPECT_EQ(layout.Find(SEMANTIC_TEXCOORD, 1), nullptr);
}

TEST(VertexFormatsTest, UnknownOrContradictoryCodesAreRefused) {
    struct sCase {
        const char* name;
        uint32_t fvf;
    };
    // The number of texture sets sits in bits 8 to 11 and may not exceed 8, so 0x900 and 0xF00 ask
    // for 9 and 15. Bit 0x4000 makes sense only together with FVF_XYZ. Five weights do not fit one
    // attribute of at most four floats, so XYZB5 needs a flag that turns the fifth value into
    // indices.
    const sCase kCases[] = {
        {"reserved bit 0", FVF_XYZ | 0x001},
        {"reserved bit 13", FVF_XYZ | 0x2000},
        {"four-float bit on a transformed position", 0x4000 | FVF_XYZRHW},
        {"four-float bit alone", 0x4000},
        {"nine texture sets", FVF_XYZ | 0x900},
        {"fifteen texture sets", FVF_XYZ | 0xF00},
        {"last beta without blend values", FVF_XYZ | FVF_LASTBETA_UBYTE4},
        {"both last-beta kinds", FVF_XYZB2 | FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR},
        {"five weights without indices", FVF_XYZB5},
        {"the declaration marker", FVF_DECLARATION},
    };
    for (const auto& c : kCases) {
        // A new capture for each code keeps the error count from carrying over to the next one.
        cLogCapture log;
        sFvfLayout layout;
        EXPECT_FALSE(BuildFvfLayout(c.fvf, layout)) << c.name;
        EXPECT_TRUE(layout.attributes.empty()) << c.name;
        EXPECT_EQ(layout.stride, 0u) << c.name;
        // Counted before FvfToElements runs, so the one error belongs to BuildFvfLayout alone.
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
        // The list starts with an element in it, so finding it empty shows that the failed call
        // cleared it and did not merely leave it alone.
        std::vector<sVertexElement> elements{kVertexElementEnd};
        EXPECT_FALSE(FvfToElements(c.fvf, elements)) << c.name;
        EXPECT_TRUE(elements.empty()) << c.name;
    }
}

// Size and name are looked up by the same type number, and a number outside the known types must
// give 0 and "unknown" rather than read past a table.
TEST(VertexFormatsTest, DeclarationTypeSizes) {
    struct sCase {
        uint8_t type;
        const char* name;
        uint32_t size;
    };
    // UNUSED is a known type with a size of 0, so a size of 0 alone does not mean that the number
    // is unknown. 18 is the first number after it, and 255 is the largest a uint8_t can hold.
    const sCase kCases[] = {
        {DECLTYPE_FLOAT1, "FLOAT1", 4},
        {DECLTYPE_FLOAT2, "FLOAT2", 8},
        {DECLTYPE_FLOAT3, "FLOAT3", 12},
        {DECLTYPE_FLOAT4, "FLOAT4", 16},
        {DECLTYPE_D3DCOLOR, "D3DCOLOR", 4},
        {DECLTYPE_UBYTE4, "UBYTE4", 4},
        {DECLTYPE_SHORT2, "SHORT2", 4},
        {DECLTYPE_SHORT4, "SHORT4", 8},
        {DECLTYPE_UBYTE4N, "UBYTE4N", 4},
        {DECLTYPE_SHORT2N, "SHORT2N", 4},
        {DECLTYPE_SHORT4N, "SHORT4N", 8},
        {DECLTYPE_USHORT2N, "USHORT2N", 4},
        {DECLTYPE_USHORT4N, "USHORT4N", 8},
        {DECLTYPE_UDEC3, "UDEC3", 4},
        {DECLTYPE_DEC3N, "DEC3N", 4},
        {DECLTYPE_FLOAT16_2, "FLOAT16_2", 4},
        {DECLTYPE_FLOAT16_4, "FLOAT16_4", 8},
        {DECLTYPE_UNUSED, "UNUSED", 0},
        {18, "unknown", 0},
        {255, "unknown", 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(GetDeclTypeSize(c.type), c.size) << c.name;
        EXPECT_STREQ(GetDeclTypeName(c.type), c.name);
    }
    // The numbers stored in scene files.
    EXPECT_EQ(GetDeclTypeSize(1), 8u);
    // Plain numbers are used here instead of the constants. The table above would still pass if
    // the constants were renumbered, while stored data would then be read with wrong sizes: 2 has
    // to remain three floats and 3 four floats.
    EXPECT_EQ(GetDeclTypeSize(2), 12u);
    EXPECT_EQ(GetDeclTypeSize(3), 16u);
    EXPECT_EQ(GetDeclTypeSize(5), 4u);
}

TEST(VertexFormatsTest, GlAttributeFormats) {
    struct sCase {
        uint8_t type;
        uint32_t glType;
        int size;
        bool normalized;
        bool bgra;
        bool wIsOne;
    };
    // D3DCOLOR lies in memory as blue, green, red, alpha, so it needs the bgra flag where UBYTE4N,
    // with the same type and size, does not. The packed 10-10-10-2 types are described to GL with
    // 4 components though they carry three values; wIsOne tells that the fourth has to be taken as
    // 1 and not from the two spare bits.
    const sCase kCases[] = {
        {DECLTYPE_FLOAT1, kGlFloat, 1, false, false, false},
        {DECLTYPE_FLOAT4, kGlFloat, 4, false, false, false},
        {DECLTYPE_D3DCOLOR, kGlUnsignedByte, 4, true, true, false},
        {DECLTYPE_UBYTE4, kGlUnsignedByte, 4, false, false, false},
        {DECLTYPE_UBYTE4N, kGlUnsignedByte, 4, true, false, false},
        {DECLTYPE_SHORT2, kGlShort, 2, false, false, false},
        {DECLTYPE_SHORT4N, kGlShort, 4, true, false, false},
        {DECLTYPE_USHORT2N, kGlUnsignedShort, 2, true, false, false},
        {DECLTYPE_UDEC3, kGlUnsignedInt2101010Rev, 4, false, false, true},
        {DECLTYPE_DEC3N, kGlInt2101010Rev, 4, true, false, true},
        {DECLTYPE_FLOAT16_2, kGlHalfFloat, 2, false, false, false},
        {DECLTYPE_FLOAT16_4, kGlHalfFloat, 4, false, false, false},
    };
    for (const auto& c : kCases) {
        const sGlAttribFormat f = GetGlAttribFormat(c.type);
        SCOPED_TRACE(GetDeclTypeName(c.type));
        EXPECT_EQ(f.glType, c.glType);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.normalized, c.normalized);
        EXPECT_EQ(f.bgra, c.bgra);
        EXPECT_EQ(f.wIsOne, c.wIsOne);
        // None of the types in the table reaches the shader as an integer attribute: unnormalized
        // bytes and shorts are converted to floats of the same value, so a byte 7 arrives as 7.0.
        EXPECT_FALSE(f.integer);
    }
    // A type without a GL counterpart gives an empty format, with a GL type and a size of zero,
    // for UNUSED as well as for a number that is no type at all.
    EXPECT_EQ(GetGlAttribFormat(DECLTYPE_UNUSED).glType, 0u);
    EXPECT_EQ(GetGlAttribFormat(40).size, 0);
}

// The expected values come from BuildFvfLayout, which the first test holds against the table, so a
// mistake in the conversion to elements shows here on its own.
TEST(VertexFormatsTest, FvfDeclarationMatchesLayout) {
    for (const auto& c : FvfCases()) {
        SCOPED_TRACE(c.name);
        sFvfLayout layout;
        ASSERT_TRUE(BuildFvfLayout(c.fvf, layout));
        cVertexDeclaration declaration;
        ASSERT_TRUE(declaration.SetFromFvf(c.fvf));
        EXPECT_EQ(declaration.GetStride(), c.stride);
        // The boundary case: a vertex exactly as large as the elements need is accepted.
        EXPECT_TRUE(declaration.FitsStride(c.stride));
        ASSERT_EQ(declaration.GetElements().size(), layout.attributes.size());
        for (size_t i = 0; i < layout.attributes.size(); ++i) {
            const sVertexElement& e = declaration.GetElements()[i];
            // An FVF code describes a single vertex buffer, so every element made from it belongs
            // to stream 0.
            EXPECT_EQ(e.stream, 0);
            EXPECT_EQ(e.offset, layout.attributes[i].offset);
            EXPECT_EQ(e.type, layout.attributes[i].type);
            EXPECT_EQ(e.method, DECLMETHOD_DEFAULT);
        }
    }
}

// Covers what the comparison with the layout leaves out: which usage and which usage index an
// element gets.
TEST(VertexFormatsTest, FvfDeclarationUsages) {
    struct sCase {
        uint32_t fvf;
        std::vector<sVertexElement> expected;
    };
    // Diffuse and specular share one usage and differ by index, COLOR 0 and COLOR 1. A transformed
    // position becomes POSITIONT. XYZB3 with byte indices keeps two weights: FLOAT2 at 12, the
    // indices at 20, the normal at 24 and the point size at 36.
    const sCase kCases[] = {
        {0x142,
         {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
          {0, 12, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 0},
          {0, 16, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0}}},
        {FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX2,
         {{0, 0, DECLTYPE_FLOAT4, 0, DECLUSAGE_POSITIONT, 0},
          {0, 16, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 0},
          {0, 20, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 1},
          {0, 24, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
          {0, 32, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 1}}},
        {FVF_XYZB3 | FVF_LASTBETA_UBYTE4 | FVF_NORMAL | FVF_PSIZE,
         {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
          {0, 12, DECLTYPE_FLOAT2, 0, DECLUSAGE_BLENDWEIGHT, 0},
          {0, 20, DECLTYPE_UBYTE4, 0, DECLUSAGE_BLENDINDICES, 0},
          {0, 24, DECLTYPE_FLOAT3, 0, DECLUSAGE_NORMAL, 0},
          {0, 36, DECLTYPE_FLOAT1, 0, DECLUSAGE_PSIZE, 0}}},
    };
    for (const auto& c : kCases) {
        std::vector<sVertexElement> elements;
        ASSERT_TRUE(FvfToElements(c.fvf, elements));
        EXPECT_EQ(elements, c.expected) << std::hex << c.fvf;
    }
}

TEST(VertexFormatsTest, ModelDeclarationWithEndMarker) {
    // The shape a model file stores: floats of 2, 3 and 4 and a 4-byte colour,
    // ended by the marker; the elements after the marker are not part of it.
    const sVertexElement stored[] = {
        {0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
        {0, 12, DECLTYPE_FLOAT3, 0, DECLUSAGE_NORMAL, 0},
        {0, 24, DECLTYPE_UBYTE4, 0, DECLUSAGE_COLOR, 0},
        {0, 28, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
        {0, 36, DECLTYPE_FLOAT4, 0, DECLUSAGE_TANGENT, 0},
        kVertexElementEnd,
        {0, 0, 99, 0, 0, 0},
    };
    cVertexDeclaration declaration;
    // The whole array is passed, and reading has to stop at the marker: the entry behind it has
    // type 99, which would get the list refused.
    ASSERT_TRUE(declaration.Set(stored));
    EXPECT_EQ(declaration.GetElements().size(), 5u);
    // The last element starts at 36 and has four floats, so the vertex ends at 52.
    EXPECT_EQ(declaration.GetStride(), 52u);
    // A stream that no element uses has a stride of 0; asking for it is not an error.
    EXPECT_EQ(declaration.GetStride(1), 0u);
    ASSERT_NE(declaration.Find(DECLUSAGE_TEXCOORD), nullptr);
    EXPECT_EQ(declaration.Find(DECLUSAGE_TEXCOORD)->offset, 28);
    EXPECT_EQ(declaration.Find(DECLUSAGE_TEXCOORD, 1), nullptr);

    // The same list without the marker, as code builds it.
    cVertexDeclaration unmarked;
    // The span ends before the marker, so the end of the list serves as well as the marker does.
    // The two declarations can only be equal if the marker is not stored as an element.
    ASSERT_TRUE(unmarked.Set(std::span(stored, 5)));
    EXPECT_TRUE(unmarked == declaration);
}

TEST(VertexFormatsTest, BadDeclarationsAreRefused) {
    struct sCase {
        const char* name;
        std::vector<sVertexElement> elements;
    };
    // A valid first element that fills bytes 0 to 11, so in most cases the second element is the
    // only thing wrong.
    const sVertexElement pos{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0};
    // The overlaps are 8 to 15 against the position's 0 to 11, and 4 to 11 against 8 to 15. The
    // second pair is listed from high to low, so a check against only the end of the previous
    // element would miss it. A usage with the same index may not repeat even on another stream.
    // Offset 14 is not a multiple of 4, and stream 16 and usage index 16 are each one past the
    // last allowed value.
    const sCase kCases[] = {
        {"unknown type", {pos, {0, 12, 18, 0, DECLUSAGE_TEXCOORD, 0}}},
        {"unused type inside the list", {pos, {0, 12, DECLTYPE_UNUSED, 0, DECLUSAGE_TEXCOORD, 0}}},
        {"overlapping elements", {pos, {0, 8, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0}}},
        {"overlap with a later-listed lower element",
         {{0, 8, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
          {0, 4, DECLTYPE_FLOAT2, 0, DECLUSAGE_NORMAL, 0}}},
        {"same usage twice", {pos, {1, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0}}},
        {"misaligned offset", {pos, {0, 14, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0}}},
        {"stream 16", {pos, {16, 0, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0}}},
        {"unknown usage", {pos, {0, 12, DECLTYPE_FLOAT2, 0, 14, 0}}},
        {"usage index 16", {pos, {0, 12, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 16}}},
        {"tessellator method", {pos, {0, 12, DECLTYPE_FLOAT2, DECLMETHOD_UV, DECLUSAGE_TEXCOORD, 0}}},
    };
    for (const auto& c : kCases) {
        cLogCapture log;
        cVertexDeclaration declaration;
        // Starts from a filled declaration, so the check for emptiness shows that a refused Set
        // drops the old elements instead of keeping them.
        ASSERT_TRUE(declaration.SetFromFvf(0x142));
        EXPECT_FALSE(declaration.Set(c.elements)) << c.name;
        EXPECT_TRUE(declaration.IsEmpty()) << c.name;
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
    }
}

// Overlap is judged within a stream only, as each stream reads from its own buffer: both lists may
// start at offset 0.
TEST(VertexFormatsTest, ElementsMayShareOffsetsAcrossStreams) {
    const sVertexElement elements[] = {
        {0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
        {1, 0, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
        {1, 8, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 0},
    };
    cVertexDeclaration declaration;
    ASSERT_TRUE(declaration.Set(elements));
    EXPECT_EQ(declaration.GetStride(0), 12u);
    // Stream 1 ends with the colour at 8, 4 bytes long, so 12. That it equals stream 0 is a
    // coincidence of the sizes.
    EXPECT_EQ(declaration.GetStride(1), 12u);
}

TEST(VertexFormatsTest, ElementsBeyondTheVertexSizeAreRefused) {
    cVertexDeclaration declaration;
    ASSERT_TRUE(declaration.SetFromFvf(0x142));
    // 0x142 needs 24 bytes. A larger vertex, such as 32, is accepted too: the rest is simply not
    // described by any element.
    EXPECT_TRUE(declaration.FitsStride(24));
    EXPECT_TRUE(declaration.FitsStride(32));
    cLogCapture log;
    // The texture coordinates take bytes 16 to 23, so in a vertex of 20 they would run into the
    // next one.
    EXPECT_FALSE(declaration.FitsStride(20));
    EXPECT_EQ(log.ErrorCount(), 1);
    // Elements of other streams do not count against stream 0.
    EXPECT_TRUE(declaration.FitsStride(0, 1));
}

}  // namespace
