/*
 * Wraps one FreeType library and one face, held as opaque pointers. Open must succeed before
 * Render can work; it drops any earlier font, then loads the face, sets its size and caches the
 * line metrics in whole pixels. Render copies FreeType's shared glyph slot into the caller's own
 * struct, so the result outlives the next call.
 */
#include "tools/font_baker/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <cstdlib>

namespace {

// 26.6 fixed point to whole pixels, rounded.
int Pixels(FT_Pos value) {
    // Adding 32, half of 64, makes the shift round to the nearest pixel: 100 (1.56 pixels) gives
    // 132 >> 6 = 2.
    return int((value + 32) >> 6);
}

std::string FreeTypeError(const char* what, FT_Error code) {
    // FT_Error_String returns null when FreeType is built without its message table, hence the
    // fallback to the number.
    const char* text = FT_Error_String(code);
    return std::string(what) + ": " + (text ? text : "FreeType error " + std::to_string(code));
}

}  // namespace

cGlyphRasterizer::cGlyphRasterizer() = default;

cGlyphRasterizer::~cGlyphRasterizer() {
    Close();
}

void cGlyphRasterizer::Close() {
    // The face goes first, since FT_Done_FreeType also destroys the library's faces. Nulling both
    // pointers makes a repeated Close harmless.
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
    m_face = nullptr;
    m_library = nullptr;
}

bool cGlyphRasterizer::Open(const std::string& path, int pixelSize, std::string& error) {
    Close();
    FT_Library library = nullptr;
    if (FT_Error code = FT_Init_FreeType(&library)) {
        error = FreeTypeError("cannot start FreeType", code);
        return false;
    }
    // Stored at once, so that Close can release the library if a later step fails.
    m_library = library;
    FT_Face face = nullptr;
    if (FT_Error code = FT_New_Face(library, path.c_str(), 0, &face)) {
        error = FreeTypeError(("cannot open font " + path).c_str(), code);
        Close();
        return false;
    }
    m_face = face;
    if (FT_Error code = FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize))) {
        error = FreeTypeError("cannot set the pixel size", code);
        Close();
        return false;
    }
    m_ascender = Pixels(face->size->metrics.ascender);
    m_descender = Pixels(face->size->metrics.descender);
    m_lineHeight = Pixels(face->size->metrics.height);
    return true;
}

bool cGlyphRasterizer::HasGlyph(uint32_t code) const {
    // Index 0 is the font's "missing glyph". Render would draw that shape without an error, so ask
    // here first.
    return m_face && FT_Get_Char_Index(static_cast<FT_Face>(m_face), code) != 0;
}

bool cGlyphRasterizer::Render(uint32_t code, sRasterGlyph& out, std::string& error) const {
    out = sRasterGlyph();
    auto face = static_cast<FT_Face>(m_face);
    if (!face) {
        error = "no font open";
        return false;
    }
    if (FT_Error result = FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
        error = FreeTypeError(("cannot render U+" + std::to_string(code)).c_str(), result);
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as a space has no pixels, so its format does not matter and only its
    // advance counts.
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        error = "glyph U+" + std::to_string(code) + " is not a grey bitmap";
        return false;
    }
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    out.advance = Pixels(slot->advance.x);
    out.coverage.resize(size_t(out.width) * size_t(out.rows));
    // A negative pitch stores the rows bottom first.
    const size_t stride = size_t(std::abs(bitmap.pitch));
    for (int row = 0; row < out.rows; ++row) {
        const size_t stored = bitmap.pitch >= 0 ? size_t(row) : size_t(out.rows - 1 - row);
        // Rows are copied singly because the pitch may include padding: with width 5 and pitch 8,
        // stored row 2 starts at byte 16 but lands at byte 10 when it is also output row 2.
        std::memcpy(out.coverage.data() + size_t(row) * size_t(out.width), bitmap.buffer + stored * stride,
                    size_t(out.width));
    }
    return true;
}
