/*
 * Turns flexible-vertex-format codes and element lists into checked vertex layouts, and looks up
 * the size, name and GL format of element types in a table. A code goes through BuildFvfLayout,
 * which validates it and then lays the attributes end to end. FvfToElements rewrites that layout
 * as elements, and SetFromFvf passes these through the same checks in cVertexDeclaration::Set as a
 * stored list. FitsStride, GetStride and Find then work on a list that Set has accepted, or on an
 * empty one.
 */
#include "platform/gpu/VertexFormats.h"

#include "core/Log.h"

#include <algorithm>
#include <array>

namespace {

// The gl values below are positional: GL type, component count, then normalized, integer, bgra and
// wIsOne.
struct sDeclTypeInfo {
    const char* name;
    uint32_t size;
    sGlAttribFormat gl;
};

// Indexed by eDeclType. Signed normalised values follow the GL 4.2 rule on
// the contexts we get (c / 32767, clamped at -1), which is Direct3D's
// division; only -32768 differs (-1 here, a hair below -1 there).
const std::array<sDeclTypeInfo, kDeclTypeCount> kDeclTypes = {{
    {"FLOAT1", 4, {kGlFloat, 1, false, false, false, false}},
    {"FLOAT2", 8, {kGlFloat, 2, false, false, false, false}},
    {"FLOAT3", 12, {kGlFloat, 3, false, false, false, false}},
    {"FLOAT4", 16, {kGlFloat, 4, false, false, false, false}},
    {"D3DCOLOR", 4, {kGlUnsignedByte, 4, true, false, true, false}},
    {"UBYTE4", 4, {kGlUnsignedByte, 4, false, false, false, false}},
    {"SHORT2", 4, {kGlShort, 2, false, false, false, false}},
    {"SHORT4", 8, {kGlShort, 4, false, false, false, false}},
    {"UBYTE4N", 4, {kGlUnsignedByte, 4, true, false, false, false}},
    {"SHORT2N", 4, {kGlShort, 2, true, false, false, false}},
    {"SHORT4N", 8, {kGlShort, 4, true, false, false, false}},
    {"USHORT2N", 4, {kGlUnsignedShort, 2, true, false, false, false}},
    {"USHORT4N", 8, {kGlUnsignedShort, 4, true, false, false, false}},
    {"UDEC3", 4, {kGlUnsignedInt2101010Rev, 4, false, false, false, true}},
    {"DEC3N", 4, {kGlInt2101010Rev, 4, true, false, false, true}},
    {"FLOAT16_2", 4, {kGlHalfFloat, 2, false, false, false, false}},
    {"FLOAT16_4", 8, {kGlHalfFloat, 4, false, false, false, false}},
}};

// Indexed by eDeclUsage, so the order must follow the enum; an omitted name would shift the later
// ones and leave a null pointer at the end.
const std::array<const char*, kDeclUsageCount> kUsageNames = {
    "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT",
    "BINORMAL", "TESSFACTOR",  "POSITIONT",    "COLOR",  "FOG",   "DEPTH",    "SAMPLE",
};

// Bits with a meaning in a code; all others are refused.
constexpr uint32_t kKnownFvfBits = FVF_POSITION_MASK | FVF_NORMAL | FVF_PSIZE | FVF_DIFFUSE | FVF_SPECULAR |
                                   FVF_TEXCOUNT_MASK | FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR |
                                   0xFFFF0000u;

// Relies on FLOAT1 to FLOAT4 being consecutive codes: 3 components give 0 + 2, DECLTYPE_FLOAT3.
// The count must be 1 to 4, as 5 would land on D3DCOLOR.
uint8_t FloatType(uint32_t components) {
    return static_cast<uint8_t>(DECLTYPE_FLOAT1 + (components - 1));
}

// Components of texture set `set`, from its two size bits.
uint32_t TexCoordComponents(uint32_t fvf, uint32_t set) {
    // The size codes do not equal the counts: in 0x00040000 set 1 reads code 1, three floats,
    // while the other sets read code 0, two floats.
    switch ((fvf >> (16 + 2 * set)) & 3) {
    case FVF_TEXSIZE_3:
        return 3;
    case FVF_TEXSIZE_4:
        return 4;
    case FVF_TEXSIZE_1:
        return 1;
    default:
        return 2;
    }
}

bool RefuseFvf(uint32_t fvf, const char* why, sFvfLayout& layout) {
    LOG_ERROR("vertex format 0x%x refused: %s", fvf, why);
    layout = sFvfLayout{};
    return false;
}

bool RefuseDeclaration(size_t index, const sVertexElement& e, const char* why) {
    LOG_ERROR("vertex declaration refused: element %zu (stream %u, offset %u, %s, %s %u): %s", index,
              e.stream, e.offset, GetDeclTypeName(e.type), GetDeclUsageName(e.usage), e.usageIndex, why);
    return false;
}

}  // namespace

// Both fields must match: UNUSED in another stream does not end the list, and Set then refuses it
// as a type.
bool IsVertexElementEnd(const sVertexElement& element) {
    return element.stream == 0xFF && element.type == DECLTYPE_UNUSED;
}

// UNUSED is 17, equal to kDeclTypeCount, so it fails the range test just as unknown types do.
uint32_t GetDeclTypeSize(uint8_t type) {
    return type < kDeclTypeCount ? kDeclTypes[type].size : 0;
}

const char* GetDeclTypeName(uint8_t type) {
    if (type == DECLTYPE_UNUSED)
        return "UNUSED";
    return type < kDeclTypeCount ? kDeclTypes[type].name : "unknown";
}

const char* GetDeclUsageName(uint8_t usage) {
    return usage < kDeclUsageCount ? kUsageNames[usage] : "unknown";
}

sGlAttribFormat GetGlAttribFormat(uint8_t type) {
    return type < kDeclTypeCount ? kDeclTypes[type].gl : sGlAttribFormat{};
}

const sVertexAttribute* sFvfLayout::Find(eVertexSemantic semantic, int index) const {
    for (const auto& a : attributes)
        if (a.semantic == semantic && a.index == index)
            return &a;
    return nullptr;
}

// Validates the whole code first, then appends the fields without gaps, so the order of the add
// calls is the memory layout. For 0x152 that puts the position at 0, normal at 12, diffuse at 24
// and texture set 0 at 28, with stride 36. Code 0 is accepted and yields no attributes.
bool BuildFvfLayout(uint32_t fvf, sFvfLayout& layout) {
    layout = sFvfLayout{};
    // FVF_DECLARATION is refused here too, since it sets bits 0 and 13, which belong to no known
    // field.
    if (fvf & ~kKnownFvfBits)
        return RefuseFvf(fvf, "unknown bits", layout);

    const uint32_t position = fvf & FVF_POSITION_MASK;
    const uint32_t lastBeta = fvf & (FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR);
    const uint32_t texCount = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
    if (texCount > kMaxTextureCoordinateSets)
        return RefuseFvf(fvf, "more than 8 texture-coordinate sets", layout);
    if (lastBeta == (FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR))
        return RefuseFvf(fvf, "two kinds of last blend value", layout);

    // Betas: the blend values after an XYZBn position (n = 1..5).
    uint32_t betas = 0;
    // XYZB1 to XYZB5 lie 2 apart, so 0x00A gives (0x00A - 0x006) / 2 + 1 = 3 betas. With the
    // four-float bit set the value is above this range and reaches the next test.
    if (position >= FVF_XYZB1 && position <= FVF_XYZB5)
        betas = (position - FVF_XYZB1) / 2 + 1;
    else if (position & 0x4000 && position != FVF_XYZW)
        return RefuseFvf(fvf, "four-float position bit on a position other than XYZ", layout);
    if (lastBeta && betas == 0)
        return RefuseFvf(fvf, "last blend value flag without blend values", layout);
    // With a last-beta flag the final beta holds the indices: XYZB3 with FVF_LASTBETA_UBYTE4 has
    // two weights at offset 12 and the index bytes at 20, while XYZB1 has indices only.
    const uint32_t weights = lastBeta ? betas - 1 : betas;
    // An attribute has at most four components, so XYZB5 passes only with a last-beta flag.
    if (weights > 4)
        return RefuseFvf(fvf, "five blend weights without blend indices", layout);

    layout.fvf = fvf;
    uint32_t offset = 0;
    auto add = [&](eVertexSemantic semantic, uint8_t index, uint8_t type, uint8_t count) {
        const bool normalized = type == DECLTYPE_D3DCOLOR;
        layout.attributes.push_back({semantic, index, type, count, offset, normalized});
        offset += GetDeclTypeSize(type);
    };

    if (position == FVF_XYZRHW || position == FVF_XYZW) {
        add(SEMANTIC_POSITION, 0, DECLTYPE_FLOAT4, 4);
        layout.transformed = position == FVF_XYZRHW;
    } else if (position != 0) {
        add(SEMANTIC_POSITION, 0, DECLTYPE_FLOAT3, 3);
    }
    if (weights > 0)
        add(SEMANTIC_BLENDWEIGHTS, 0, FloatType(weights), static_cast<uint8_t>(weights));
    if (lastBeta == FVF_LASTBETA_UBYTE4)
        add(SEMANTIC_BLENDINDICES, 0, DECLTYPE_UBYTE4, 4);
    else if (lastBeta == FVF_LASTBETA_D3DCOLOR)
        add(SEMANTIC_BLENDINDICES, 0, DECLTYPE_D3DCOLOR, 4);
    if (fvf & FVF_NORMAL)
        add(SEMANTIC_NORMAL, 0, DECLTYPE_FLOAT3, 3);
    if (fvf & FVF_PSIZE)
        add(SEMANTIC_POINTSIZE, 0, DECLTYPE_FLOAT1, 1);
    if (fvf & FVF_DIFFUSE)
        add(SEMANTIC_DIFFUSE, 0, DECLTYPE_D3DCOLOR, 4);
    if (fvf & FVF_SPECULAR)
        add(SEMANTIC_SPECULAR, 0, DECLTYPE_D3DCOLOR, 4);
    // Size bits of sets beyond the count mean nothing and are ignored, as the
    // vertex-size rule of the codes does.
    for (uint32_t set = 0; set < texCount; ++set) {
        const uint32_t components = TexCoordComponents(fvf, set);
        add(SEMANTIC_TEXCOORD, static_cast<uint8_t>(set), FloatType(components),
            static_cast<uint8_t>(components));
    }
    layout.stride = offset;
    return true;
}

// The accepted code 0 also gives 0, so a zero stride alone does not prove a refusal.
uint32_t GetFvfStride(uint32_t fvf) {
    sFvfLayout layout;
    return BuildFvfLayout(fvf, layout) ? layout.stride : 0;
}

bool FvfToElements(uint32_t fvf, std::vector<sVertexElement>& elements) {
    elements.clear();
    sFvfLayout layout;
    if (!BuildFvfLayout(fvf, layout))
        return false;
    for (const auto& a : layout.attributes) {
        sVertexElement e;
        e.stream = 0;
        // The narrowing loses nothing: the largest accepted layout, with five betas and eight
        // four-float texture sets, takes 184 bytes.
        e.offset = static_cast<uint16_t>(a.offset);
        e.type = a.type;
        e.method = DECLMETHOD_DEFAULT;
        e.usageIndex = 0;
        switch (a.semantic) {
        case SEMANTIC_POSITION:
            e.usage = layout.transformed ? DECLUSAGE_POSITIONT : DECLUSAGE_POSITION;
            break;
        case SEMANTIC_BLENDWEIGHTS:
            e.usage = DECLUSAGE_BLENDWEIGHT;
            break;
        case SEMANTIC_BLENDINDICES:
            e.usage = DECLUSAGE_BLENDINDICES;
            break;
        case SEMANTIC_NORMAL:
            e.usage = DECLUSAGE_NORMAL;
            break;
        case SEMANTIC_POINTSIZE:
            e.usage = DECLUSAGE_PSIZE;
            break;
        case SEMANTIC_DIFFUSE:
            e.usage = DECLUSAGE_COLOR;
            break;
        case SEMANTIC_SPECULAR:
            e.usage = DECLUSAGE_COLOR;
            e.usageIndex = 1;
            break;
        case SEMANTIC_TEXCOORD:
            e.usage = DECLUSAGE_TEXCOORD;
            e.usageIndex = a.index;
            break;
        }
        elements.push_back(e);
    }
    return true;
}

// The old list is cleared first and the new one stored only after the last check, so a refusal
// leaves the declaration empty, not half filled.
bool cVertexDeclaration::Set(std::span<const sVertexElement> elements) {
    m_elements.clear();
    size_t count = 0;
    while (count < elements.size() && !IsVertexElementEnd(elements[count]))
        ++count;

    for (size_t i = 0; i < count; ++i) {
        const sVertexElement& e = elements[i];
        if (e.type >= kDeclTypeCount)
            return RefuseDeclaration(i, e, "unknown or unused type");
        if (e.method != DECLMETHOD_DEFAULT)
            return RefuseDeclaration(i, e, "tessellator methods are not supported");
        if (e.usage >= kDeclUsageCount)
            return RefuseDeclaration(i, e, "unknown usage");
        if (e.usageIndex > kMaxUsageIndex)
            return RefuseDeclaration(i, e, "usage index above 15");
        if (e.stream >= kMaxVertexStreams)
            return RefuseDeclaration(i, e, "stream above 15");
        if (e.offset % kElementAlignment != 0)
            return RefuseDeclaration(i, e, "offset not a multiple of 4");
        const uint32_t end = e.offset + GetDeclTypeSize(e.type);
        // Usage and index must be unique across all streams, not just within one. There are only
        // 14 * 16 = 224 such pairs, so a 225th element is refused at the latest, which bounds this
        // quadratic scan.
        for (size_t j = 0; j < i; ++j) {
            const sVertexElement& o = elements[j];
            if (o.usage == e.usage && o.usageIndex == e.usageIndex)
                return RefuseDeclaration(i, e, "usage and index given twice");
            const uint32_t otherEnd = o.offset + GetDeclTypeSize(o.type);
            // The ranges are half open: a FLOAT3 at 0 and another at 12 may touch, while a FLOAT3
            // at 0 and a FLOAT1 at 8 overlap. The test works in either order, so elements need not
            // be sorted by offset.
            if (o.stream == e.stream && e.offset < otherEnd && o.offset < end)
                return RefuseDeclaration(i, e, "overlaps an earlier element");
        }
    }
    m_elements.assign(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
}

// Clears here as well, because a refused code returns before Set is reached.
bool cVertexDeclaration::SetFromFvf(uint32_t fvf) {
    m_elements.clear();
    std::vector<sVertexElement> elements;
    return FvfToElements(fvf, elements) && Set(elements);
}

void cVertexDeclaration::Clear() {
    m_elements.clear();
}

// Stops at the first element that sticks out. A stream without elements fits any stride, even 0.
bool cVertexDeclaration::FitsStride(uint32_t stride, int stream) const {
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const sVertexElement& e = m_elements[i];
        if (e.stream == stream && e.offset + GetDeclTypeSize(e.type) > stride) {
            LOG_ERROR("vertex declaration element %zu (%s at offset %u) ends beyond the vertex size %u", i,
                      GetDeclTypeName(e.type), e.offset, stride);
            return false;
        }
    }
    return true;
}

// Takes the maximum because Set does not demand offset order. Padding that a buffer has after the
// last element is not included.
uint32_t cVertexDeclaration::GetStride(int stream) const {
    uint32_t stride = 0;
    for (const auto& e : m_elements)
        if (e.stream == stream)
            stride = std::max(stride, static_cast<uint32_t>(e.offset + GetDeclTypeSize(e.type)));
    return stride;
}

// Set admits each usage and index pair once, so the first match is the only one. The pointer leads
// into m_elements and must not be kept across Set, SetFromFvf or Clear.
const sVertexElement* cVertexDeclaration::Find(uint8_t usage, uint8_t usageIndex) const {
    for (const auto& e : m_elements)
        if (e.usage == usage && e.usageIndex == usageIndex)
            return &e;
    return nullptr;
}
