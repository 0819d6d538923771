#pragma once
// A laid-out text: one textured quad per glyph in a vertex buffer of
// positions and texture coordinates, grouped by font texture, with the
// extent of the text. Owned by whoever lays text out; built by
// cGraphicsTextBase::BuildText and drawn by cGraphicsTextBase::Draw.
//
// The quads of one texture are consecutive in the buffer; a range names
// them as the triangles of the shared quad index buffer starting at quad
// firstIndex / 6 (Draw splits long ranges so that every draw stays inside
// the index buffer and its 16-bit indices).
//
// The buffer is a static one: a built text survives device resets.

#include "core/Box.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstdint>
#include <vector>

class cFontResource;
class cTextureResource;

// Mesh flags: bits 0-1 horizontal alignment, bits 2-3 vertical alignment,
// 0x40 or 0x80 draw characters the font lacks through their fallback.
constexpr int kTextAlignRight = 0x01;
constexpr int kTextAlignCentre = 0x02;
constexpr int kTextAlignBottom = 0x04;
constexpr int kTextAlignMiddle = 0x0C;
constexpr int kTextFallbackGlyphs = 0x40 | 0x80;

// Layout flags of BuildText.
constexpr int kTextLayoutCut = 0x10;  // stop at the first line end or word that does not fit, add "..."
constexpr int kTextLayoutSingleLine = 0x40;  // no words, no wrapping, no alignment

struct sTextVertex {
    float x, y, z;
    float u, v;
};

struct sTextRange {
    int firstIndex = 0;  // in the shared quad index buffer: 6 x the first quad
    int triangleCount = 0;
    cTextureResource* texture = nullptr;  // the font's texture; the font holds the reference
};

class cTextMesh {
public:
    // No font, an empty buffer, no ranges, empty bounds.
    cTextMesh();
    ~cTextMesh();
    cTextMesh(const cTextMesh&) = delete;
    cTextMesh& operator=(const cTextMesh&) = delete;

    // Holds one reference to the font (the new one is taken before the old
    // one goes, so setting the same font never unloads it). Null: no font.
    void SetFont(cFontResource* font);
    cFontResource* GetFont() const { return m_font; }

    // Back to an empty text: no ranges, no vertices (the device buffer is
    // freed), empty bounds, and the font reference released.
    void Clear();

    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }

    cDirectXVertexBuffer& GetVertices() { return m_vertices; }
    const cDirectXVertexBuffer& GetVertices() const { return m_vertices; }
    std::vector<sTextRange>& GetRanges() { return m_ranges; }
    const std::vector<sTextRange>& GetRanges() const { return m_ranges; }
    cBox& GetBounds() { return m_bounds; }
    const cBox& GetBounds() const { return m_bounds; }
    float GetLineHeight() const { return m_lineHeight; }
    void SetLineHeight(float height) { m_lineHeight = height; }

private:
    cFontResource* m_font = nullptr;
    cDirectXVertexBuffer m_vertices;
    std::vector<sTextRange> m_ranges;
    cBox m_bounds;
    float m_lineHeight = 0.0f;
    int m_flags = 0;
};
