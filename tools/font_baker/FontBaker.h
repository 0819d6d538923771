#pragma once
// Bakes a TrueType font into the engine's bitmap font: glyph pages (8-bit
// coverage, written as white PNG images with the coverage as alpha) and the
// font's description as a resource-list file declaring one "font" resource
// with its "texture" and "symbol" children.
//
// Every glyph gets a cell of the same height (from the highest glyph top to
// the lowest glyph bottom of the set, at least the font's ascender and
// descender) with its bitmap placed on a common baseline, because the text
// layout puts all glyph rectangles of a line on one bottom line. The
// rectangle's right and bottom are exclusive; the layout samples one row
// below the bottom, so at least one empty row (the padding) follows every
// cell. "left" is the pen's move before the bitmap, "right" the move after
// it, so left + width + right is the glyph's advance.

#include <cstdint>
#include <string>
#include <vector>

class cXmlDocument;

struct sFontBakeSettings {
    std::string fontPath;
    int pixelSize = 18;
    std::vector<uint32_t> codePoints;  // ascending, each once
    int pageSize = 256;                // square pages of this side
    int padding = 1;                   // empty texels around every cell, at least 1
};

struct sBakedSymbol {
    uint32_t code = 0;
    int page = 0;  // "tex_id"
    int left = 0, top = 0, right = 0, bottom = 0;
    float advanceBefore = 0;  // "left"
    float advanceAfter = 0;   // "right"
};

struct sBakedPage {
    int size = 0;
    std::vector<uint8_t> coverage;  // size x size, top row first
};

struct sBakedFont {
    int height = 0;                     // line height
    int space = 0;                      // advance of a space
    int cellHeight = 0;                 // height of every glyph rectangle
    std::vector<sBakedSymbol> symbols;  // in code order
    std::vector<sBakedPage> pages;
    std::vector<uint32_t> missing;  // asked for but not in the font
};

constexpr int kMinBakePixelSize = 4, kMaxBakePixelSize = 256;
constexpr int kMinBakePageSize = 16, kMaxBakePageSize = 4096;
constexpr int kMinBakePadding = 1, kMaxBakePadding = 16;

// False with a message in error when the settings are out of range, the font
// cannot be read or a glyph cell does not fit a page.
bool BakeFont(const sFontBakeSettings& settings, sBakedFont& out, std::string& error);

// Font names become file and resource names: lower-case letters, digits and
// '_' only, 1 to 64 of them.
bool IsValidFontName(const std::string& name);
// The texture resource name (and file name without ".png") of a page.
std::string FontPageName(const std::string& fontName, size_t page);

// The resource list declaring the font: root "resources", one "resource"
// element of type "font" with "height", "space", the page textures and the
// symbols.
void BuildFontResourceList(const sBakedFont& font, const std::string& fontName, cXmlDocument& out);
// A page as an RGBA PNG: white, coverage as alpha.
bool EncodePagePng(const sBakedPage& page, std::vector<uint8_t>& out);

// Writes "<name>_page<N>.png" for every page and "<name>.resource" into the
// folder (each file written safely). False with a message in error.
bool WriteBakedFont(const sBakedFont& font, const std::string& folder, const std::string& fontName,
                    std::string& error);
