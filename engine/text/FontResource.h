#pragma once
// Bitmap fonts: the resource type "font" (no file extension). A font is a set
// of glyph rectangles on one or more texture resources with the metrics the
// text layout needs. It is declared in a resource list, or stored in a pack
// in the binary form its Save writes.
//
// Declared form (an element of a ".resource" list):
//
//   <resource name="default" type="font" space="3" scale="1.0" upper="0" height="22">
//     <texture name="default_page0"/>                 tex_id 0, 1, ... in this order
//     <symbol char="65" rect="0 0 12 22" left="0.5" right="1" tex_id="0"/>
//   </resource>
//
// "height" defaults to the tallest symbol rectangle; "space" to 3 and
// "scale" to 1.0. A symbol for a code already given replaces it; a "rect"
// with fewer than four numbers keeps the missing ones. Other children are
// skipped.
//
// In both forms a glyph rectangle must lie on a font page: an edge below 0
// or beyond the largest texture side refuses that glyph (logged), the
// rest of the font stays.
//
// Binary form (little-endian; every u32 and float big-endian under the pack
// command's byte-swap flag, which the reader never undoes):
//
//   u32 texture name count, each name as u32 byte length + bytes
//   u32 height
//   u32 glyph count, per glyph: u32 character code, i32 rect left, top,
//       right, bottom, i32 texture index, f32 left advance, f32 right advance
//   u32 space
//   f32 scale
//   u8  upper (0 or 1)
//
// Textures: a loaded font holds one reference to each of its textures, in
// name order; a name that is not registered leaves an empty entry, so the
// texture indices of the glyphs keep their meaning. Glyphs, names and
// metrics survive an unload; the textures follow the font's load state.
// Textures live on the device: whether one exists the font reads from the
// texture defaults its maker handed it (TextureDefaults.h), never from the
// graphics service.

#include "engine/graphics/TextureDefaults.h"
#include "engine/resources/Resource.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class cResourceManager;
class cTextureResource;

struct sFontGlyph {
    // Texel rectangle of the glyph in the image of its texture.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // Index into the font's texture list.
    int32_t textureIndex = 0;
    // Pen advance before and after the glyph, in output units.
    float advanceLeft = 0.0f;
    float advanceRight = 0.0f;

    bool operator==(const sFontGlyph&) const = default;
};

class cFontResource : public cRegisteredResource<cFontResource> {
public:
    // defaults: where each resolve reads whether a device exists; null (a
    // machine without a device) keeps the textures unresolved.
    cFontResource(std::string name, cResourceSource source, tTextureDefaultsSource defaults = nullptr);
    ~cFontResource() override;

    // Reads the binary form from the source, then resolves the textures. A
    // damaged form is refused whole (logged, false): the fields keep what
    // they held.
    bool Load() override;
    // Releases the textures; names, glyphs and metrics stay.
    bool Unload() override;
    // Writes the binary form. A font that holds nothing yet and has stored
    // bytes of its own (a pack entry) passes those bytes on unchanged.
    void Save(cStream& stream) override;
    // Reads the declared form, then resolves the textures.
    void LoadFromNode(cXmlNode& node) override;
    const char* GetTypeName() const override { return "font"; }
    // The binary form of a glyph for every 16-bit code comes to 2 MiB; the
    // names of the pages add little.
    uint32_t GetMaxDataSize() const override { return 16u << 20; }

    // Reads the binary form (nothing else); false for a damaged one, logged
    // with the resource's name, leaving the font as it was.
    bool ReadBinary(const uint8_t* bytes, size_t size);
    // Writes the binary form of what the font holds now.
    bool WriteBinary(cStream& stream) const;

    bool HasGlyph(uint32_t code) const { return m_glyphs.find(code) != m_glyphs.end(); }
    // The glyph of a character, or null.
    const sFontGlyph* FindGlyph(uint32_t code) const {
        auto it = m_glyphs.find(code);
        return it == m_glyphs.end() ? nullptr : &it->second;
    }
    const std::unordered_map<uint32_t, sFontGlyph>& GetGlyphs() const { return m_glyphs; }
    // Height of the glyph rectangles: that of the glyph with the lowest code
    // (the line height when the font has no glyphs).
    int GetCellHeight() const;

    // One entry per texture name; null where the name is not registered.
    const std::vector<cTextureResource*>& GetTextures() const { return m_textures; }
    const std::vector<std::string>& GetTextureNames() const { return m_textureNames; }

    int GetHeight() const { return m_height; }
    int GetSpace() const { return m_space; }
    float GetScale() const { return m_scale; }
    bool IsUpper() const { return m_upper; }
    bool GetFilter() const { return m_filter; }
    void SetFilter(bool filter) { m_filter = filter; }

private:
    // Releases the texture references and looks every name up again.
    void ResolveTextures();
    void ReleaseTextures();
    void ReadSymbol(const cXmlNode& symbol);

    tTextureDefaultsSource m_defaults = nullptr;
    std::vector<cTextureResource*> m_textures;
    std::vector<std::string> m_textureNames;
    std::unordered_map<uint32_t, sFontGlyph> m_glyphs;
    int m_height = 0;
    int m_space = 3;
    float m_scale = 1.0f;
    bool m_upper = false;
    bool m_filter = true;
};

// The registered font of that name with one reference for the caller, or null.
cFontResource* FindFontResource(const std::string& name);

// Registers the type "font" with the manager; every font it makes reads the
// defaults given (null: a machine without a device).
void RegisterFontType(cResourceManager& manager, tTextureDefaultsSource defaults);
