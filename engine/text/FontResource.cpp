#include "engine/text/FontResource.h"

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "platform/gpu/TextureFormats.h"

#include <algorithm>

namespace {

// Stored size of one glyph after its code: rectangle, texture index and the
// two advances.
constexpr size_t kStoredGlyphSize = 28;

float ReadFloatAttribute(const cXmlNode& node, std::string_view name, float defaultValue) {
    const cXmlNode* attribute = node.FindAttribute(name);
    if (!attribute)
        return defaultValue;
    // The leading number, as atof reads it (no number gives 0).
    return ReadLeadingFloat(attribute->GetValue());
}

// Up to four decimal integers separated by blanks, as "%i %i %i %i" reads
// them; the values that are missing stay as they were.
void ReadRect(const std::string& text, int32_t* out[4]) {
    std::string_view left(text);
    for (int i = 0; i < 4; ++i) {
        size_t length = 0;
        const int32_t value = ReadLeadingInt(left, &length);
        if (length == 0)
            return;
        *out[i] = value;
        left.remove_prefix(length);
    }
}

// A glyph rectangle lies on one font page: every edge between 0 and the
// largest texture side. The order of the edges is not checked (a symbol may
// give fewer than four numbers), but with the edges bounded their
// differences, the glyph's width and height, can never overflow.
bool IsOnFontPage(const sFontGlyph& glyph) {
    const auto inside = [](int32_t edge) { return edge >= 0 && edge <= int32_t(kMaxTextureSide); };
    return inside(glyph.left) && inside(glyph.top) && inside(glyph.right) && inside(glyph.bottom);
}

void LogGlyphOffPage(const std::string& font, uint32_t code, const sFontGlyph& glyph) {
    LOG_ERROR("font %s: glyph %u refused: its rectangle %d %d %d %d is not on a font page (0 to %u)",
              font.c_str(), code, glyph.left, glyph.top, glyph.right, glyph.bottom, kMaxTextureSide);
}

}  // namespace

cFontResource::cFontResource(std::string name, cResourceSource source, tTextureDefaultsSource defaults)
    : cRegisteredResource(std::move(name), std::move(source)), m_defaults(defaults) {}

cFontResource::~cFontResource() {
    ReleaseTextures();
}

bool cFontResource::Load() {
    cMemoryStream bytes;
    bool ok = GetSource().Read(bytes, GetName()) && ReadBinary(bytes.GetData(), bytes.GetSize());
    ResolveTextures();
    return ok;
}

bool cFontResource::Unload() {
    ReleaseTextures();
    return true;
}

bool cFontResource::ReadBinary(const uint8_t* bytes, size_t size) {
    cBinaryReader in(bytes, size, GetName());
    // Read whole into locals first: a damaged form changes nothing.
    std::vector<std::string> names;
    uint32_t count = 0;
    if (!in.ReadU32(count) || count > in.Remaining() / 4)
        return in.Fail("font texture name count");
    names.resize(count);
    for (std::string& name : names)
        if (!in.ReadString(name))
            return in.Fail("font texture name");

    uint32_t height = 0;
    if (!in.ReadU32(height))
        return in.Fail("font height");
    if (!in.ReadU32(count) || count > in.Remaining() / (4 + kStoredGlyphSize))
        return in.Fail("font glyph count");
    std::vector<std::pair<uint32_t, sFontGlyph>> glyphs(count);
    for (auto& [code, glyph] : glyphs) {
        if (!in.ReadU32(code) || !in.ReadI32(glyph.left) || !in.ReadI32(glyph.top) ||
            !in.ReadI32(glyph.right) || !in.ReadI32(glyph.bottom) || !in.ReadI32(glyph.textureIndex) ||
            !in.ReadFloat(glyph.advanceLeft) || !in.ReadFloat(glyph.advanceRight))
            return in.Fail("font glyph");
    }
    uint32_t space = 0;
    float scale = 1.0f;
    bool upper = false;
    if (!in.ReadU32(space) || !in.ReadFloat(scale) || !in.ReadBool(upper))
        return in.Fail("font metrics");

    m_textureNames = std::move(names);
    m_height = static_cast<int32_t>(height);
    for (auto& [code, glyph] : glyphs) {
        if (IsOnFontPage(glyph))
            m_glyphs[code] = glyph;
        else
            LogGlyphOffPage(GetName(), code, glyph);
    }
    m_space = static_cast<int32_t>(space);
    m_scale = scale;
    m_upper = upper;
    return true;
}

bool cFontResource::WriteBinary(cStream& stream) const {
    // Glyphs in code order: the same font always gives the same bytes.
    std::vector<uint32_t> codes;
    codes.reserve(m_glyphs.size());
    for (const auto& entry : m_glyphs)
        codes.push_back(entry.first);
    std::sort(codes.begin(), codes.end());

    bool ok = WriteStringTable(stream, m_textureNames) && WriteU32(stream, static_cast<uint32_t>(m_height)) &&
              WriteU32(stream, static_cast<uint32_t>(codes.size()));
    for (size_t i = 0; ok && i < codes.size(); ++i) {
        const sFontGlyph& g = m_glyphs.at(codes[i]);
        ok = WriteU32(stream, codes[i]) && WriteU32(stream, static_cast<uint32_t>(g.left)) &&
             WriteU32(stream, static_cast<uint32_t>(g.top)) &&
             WriteU32(stream, static_cast<uint32_t>(g.right)) &&
             WriteU32(stream, static_cast<uint32_t>(g.bottom)) &&
             WriteU32(stream, static_cast<uint32_t>(g.textureIndex)) && WriteFloat(stream, g.advanceLeft) &&
             WriteFloat(stream, g.advanceRight);
    }
    return ok && WriteU32(stream, static_cast<uint32_t>(m_space)) && WriteFloat(stream, m_scale) &&
           WriteBool(stream, m_upper);
}

void cFontResource::Save(cStream& stream) {
    if (m_glyphs.empty() && m_textureNames.empty() && !GetSource().IsDeclared()) {
        cResource::Save(stream);
        return;
    }
    if (!WriteBinary(stream))
        LOG_ERROR("font %s: the binary form could not be written", GetName().c_str());
}

void cFontResource::LoadFromNode(cXmlNode& node) {
    m_space = GetXmlAttributeInt(&node, "space", 3);
    m_scale = ReadFloatAttribute(node, "scale", 1.0f);
    m_upper = GetXmlAttributeBool(&node, "upper");
    m_height = 0;
    // A reload reads the same names again: they replace the list, never add to it.
    m_textureNames.clear();
    for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
        if (child->GetName() == "texture")
            m_textureNames.push_back(GetXmlAttribute(child, "name", ""));
        else if (child->GetName() == "symbol")
            ReadSymbol(*child);
    }
    if (node.FindAttribute("height"))
        m_height = GetXmlAttributeInt(&node, "height", 0);
    ResolveTextures();
}

void cFontResource::ReadSymbol(const cXmlNode& symbol) {
    const uint32_t code = static_cast<uint32_t>(GetXmlAttributeInt(&symbol, "char", 0));
    // Built aside: a refused symbol leaves the glyph of its code as it was.
    auto existing = m_glyphs.find(code);
    sFontGlyph glyph = existing == m_glyphs.end() ? sFontGlyph() : existing->second;
    int32_t* rect[4] = {&glyph.left, &glyph.top, &glyph.right, &glyph.bottom};
    ReadRect(GetXmlAttribute(&symbol, "rect", ""), rect);
    if (!IsOnFontPage(glyph)) {
        LogGlyphOffPage(GetName(), code, glyph);
        return;
    }
    glyph.advanceLeft = ReadFloatAttribute(symbol, "left", 0.0f);
    glyph.advanceRight = ReadFloatAttribute(symbol, "right", 0.0f);
    glyph.textureIndex = GetXmlAttributeInt(&symbol, "tex_id", 0);
    m_glyphs[code] = glyph;
    m_height = std::max(m_height, glyph.bottom - glyph.top);
}

int cFontResource::GetCellHeight() const {
    if (m_glyphs.empty())
        return m_height;
    auto lowest = std::min_element(m_glyphs.begin(), m_glyphs.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
    return lowest->second.bottom - lowest->second.top;
}

void cFontResource::ResolveTextures() {
    ReleaseTextures();
    // Textures live on the graphics device. Without one (the pack command
    // loads declared fonts only to write them) they could not be made, so
    // the font keeps its names and resolves them at its next load.
    if (!m_defaults || !m_defaults().hasDevice)
        return;
    m_textures.reserve(m_textureNames.size());
    // The glyph pages decode in parallel; each reference below takes its own.
    DecodeTexturesAhead(m_textureNames);
    for (const std::string& name : m_textureNames)
        m_textures.push_back(FindResource<cTextureResource>(name));
}

void cFontResource::ReleaseTextures() {
    for (cTextureResource* texture : m_textures)
        if (texture)
            ReleaseResource(texture);
    m_textures.clear();
}

cFontResource* FindFontResource(const std::string& name) {
    return FindResource<cFontResource>(name);
}

void RegisterFontType(cResourceManager& manager, tTextureDefaultsSource defaults) {
    manager.RegisterType("font",
                         [defaults](const std::string& name, const cResourceSource& source) -> cResource* {
                             return new cFontResource(name, source, defaults);
                         });
}
