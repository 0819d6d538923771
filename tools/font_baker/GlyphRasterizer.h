#pragma once
// FreeType behind the few calls the baker makes: open a TrueType font at a
// pixel size, ask whether it has a code point, render one glyph as 8-bit
// coverage with its pixel metrics.

#include <cstdint>
#include <string>
#include <vector>

struct sRasterGlyph {
    int width = 0;                  // bitmap columns
    int rows = 0;                   // bitmap rows
    int bearingX = 0;               // pen to the bitmap's left edge
    int bearingY = 0;               // baseline to the bitmap's top row (up is positive)
    int advance = 0;                // pen advance, whole pixels
    std::vector<uint8_t> coverage;  // rows x width, top row first
};

class cGlyphRasterizer {
public:
    cGlyphRasterizer();
    ~cGlyphRasterizer();
    cGlyphRasterizer(const cGlyphRasterizer&) = delete;
    cGlyphRasterizer& operator=(const cGlyphRasterizer&) = delete;

    // False with a message in error when the font cannot be opened or sized.
    bool Open(const std::string& path, int pixelSize, std::string& error);
    bool HasGlyph(uint32_t code) const;
    // False with a message in error when the glyph cannot be rendered.
    bool Render(uint32_t code, sRasterGlyph& out, std::string& error) const;

    // Size metrics in whole pixels (descender is negative).
    int GetAscender() const { return m_ascender; }
    int GetDescender() const { return m_descender; }
    int GetLineHeight() const { return m_lineHeight; }

private:
    void Close();

    // FreeType's handles, kept opaque so users need no FreeType headers.
    void* m_library = nullptr;
    void* m_face = nullptr;
    int m_ascender = 0;
    int m_descender = 0;
    int m_lineHeight = 0;
};
