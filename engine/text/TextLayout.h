#pragma once
// Where the glyphs of a text go: the line breaking, alignment and cut of the
// text renderer, apart from any buffer, so that it can run (and be checked)
// anywhere. cGraphicsTextBase::BuildText turns the result into quads.
//
// Space: y up. The last line has its glyph bottoms at y = 0, each line above
// is one line height (font height x scale) higher; x starts at 0 at the left
// of the layout box.
//
// Multi-line layout splits the text into line ends (each code 10 and 13),
// runs of blanks (9, 32) and words (anything else). A token joins the
// current line when the box is wider than the line with it (or skip wrap is
// on). Otherwise a word moves to the next line when the line has width
// already, and blanks there are dropped; on an empty line the token stays
// without adding width. Words break only at blanks and line ends. The cut
// flag ends the text at the first line end or token that does not fit and
// appends "...".

#include "core/Box.h"

#include <cstdint>
#include <string_view>
#include <vector>

class cFontResource;
struct sFontGlyph;

struct sTextLayoutParams {
    int layoutFlags = 0;  // kTextLayoutCut, kTextLayoutSingleLine
    int meshFlags = 0;    // alignment bits and kTextFallbackGlyphs
    int boxWidth = 0;
    bool skipWrap = false;          // only line ends start new lines
    bool invertHorizontal = false;  // left and right alignment swap
};

struct sPlacedGlyph {
    float x = 0.0f;  // left edge of the quad (the left advance included)
    float y = 0.0f;  // bottom edge
    const sFontGlyph* glyph = nullptr;
};

class cTextLayout {
public:
    // Lays the text out with the font (its glyphs and metrics; textures are
    // not looked at). Glyphs come out in drawing order.
    void Build(const cFontResource& font, std::u16string_view text, const sTextLayoutParams& params);

    const std::vector<sPlacedGlyph>& GetGlyphs() const { return m_glyphs; }
    const cBox& GetBounds() const { return m_bounds; }
    // Font height x scale; 0 in single-line layout.
    float GetLineHeight() const { return m_lineHeight; }
    bool IsSingleLine() const { return m_singleLine; }
    size_t GetLineCount() const { return m_lines.size(); }

private:
    enum eTokenKind : uint8_t { TOKEN_LINE_END, TOKEN_BLANKS, TOKEN_WORD };
    struct sToken {
        const char16_t* chars;
        uint32_t length;
        float width;
        eTokenKind kind;
    };
    struct sLine {
        uint32_t firstItem;  // into m_items
        float width;
    };

    void BuildSingleLine(const cFontResource& font, std::u16string_view text);
    void Tokenize(const cFontResource& font, std::u16string_view text);
    void BreakLines(const cFontResource& font, const sTextLayoutParams& params);
    void PlaceLines(const cFontResource& font, const sTextLayoutParams& params);
    // Emits the glyph at the pen and advances it.
    void Place(const sFontGlyph& glyph, float scale, float y, float& pen);

    std::vector<sPlacedGlyph> m_glyphs;
    std::vector<sToken> m_tokens;
    std::vector<uint32_t> m_items;  // token indices, line after line
    std::vector<sLine> m_lines;
    cBox m_bounds;
    float m_lineHeight = 0.0f;
    bool m_singleLine = false;
};

// Advance of a word: per character (right - left) x scale plus both
// advances; 0 for characters the font lacks.
float MeasureWord(const cFontResource& font, std::u16string_view word);
