/*
 * Turns a string into glyph positions and an extent. Multi-line text takes three passes in a fixed
 * order: splitting into measured tokens, assigning token indices to lines, then placing glyphs
 * line by line, because alignment needs a line's full width before its first glyph. Single-line
 * text skips all three and is placed in one walk. Tokens point into the caller's characters, so
 * the text must stay alive throughout Build, and the placed glyphs keep the pointers the font
 * handed out.
 */
#include "engine/text/TextLayout.h"

#include "engine/resources/TextManager.h"
#include "engine/text/FontResource.h"
#include "engine/text/TextMesh.h"

#include <algorithm>

namespace {

constexpr char16_t kEllipsis[] = u"...";

bool IsLineEnd(char16_t c) {
    return c == 10 || c == 13;
}

bool IsBlank(char16_t c) {
    return c == 9 || c == 32;
}

// Only the quad's width is scaled; both advances are already in output units. A glyph from 10 to
// 18 at scale 0.5 with advances 1 and 2 moves the pen by 4 + 3 = 7.
float GlyphAdvance(const sFontGlyph& glyph, float scale) {
    return static_cast<float>(glyph.right - glyph.left) * scale + glyph.advanceLeft + glyph.advanceRight;
}

}  // namespace

float MeasureWord(const cFontResource& font, std::u16string_view word) {
    float width = 0.0f;
    for (char16_t c : word)
        if (const sFontGlyph* glyph = font.FindGlyph(c))
            width += GlyphAdvance(*glyph, font.GetScale());
    return width;
}

// Moves the pen by the same sum as GlyphAdvance, so a glyph takes up the width it was measured
// with. Change the two together.
void cTextLayout::Place(const sFontGlyph& glyph, float scale, float y, float& pen) {
    const float x = pen + glyph.advanceLeft;
    m_glyphs.push_back(sPlacedGlyph{x, y, &glyph});
    pen = x + static_cast<float>(glyph.right - glyph.left) * scale + glyph.advanceRight;
}

void cTextLayout::Build(const cFontResource& font, std::u16string_view text,
                        const sTextLayoutParams& params) {
    m_glyphs.clear();
    m_tokens.clear();
    m_items.clear();
    m_lines.clear();
    m_lineHeight = 0.0f;
    m_singleLine = (params.layoutFlags & kTextLayoutSingleLine) != 0;
    if (m_singleLine) {
        BuildSingleLine(font, text);
        return;
    }
    Tokenize(font, text);
    BreakLines(font, params);
    PlaceLines(font, params);
}

void cTextLayout::BuildSingleLine(const cFontResource& font, std::u16string_view text) {
    const float scale = font.GetScale();
    float pen = 0.0f;
    for (char16_t c : text) {
        // Only code 32 is treated as a space here; tabs and line ends are looked up as glyphs like
        // any other character. No sLine is made, so the line count stays 0.
        if (c == 32) {
            pen += static_cast<float>(font.GetSpace());
            continue;
        }
        if (const sFontGlyph* glyph = font.FindGlyph(c))
            Place(*glyph, scale, 0.0f, pen);
    }
    m_bounds = cBox(cVector3(0.0f, 0.0f, 0.0f),
                    cVector3(std::max(pen, 0.0f), static_cast<float>(font.GetCellHeight()) * scale, 0.0f));
}

void cTextLayout::Tokenize(const cFontResource& font, std::u16string_view text) {
    const char16_t* chars = text.data();
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const char16_t c = chars[i];
        // Each code is its own token, so the pair 13, 10 starts two lines. "ab  c" followed by 10
        // gives a word of 2, blanks of 2, a word of 1 and a line end.
        if (IsLineEnd(c)) {
            m_tokens.push_back(sToken{chars + i, 1, 0.0f, TOKEN_LINE_END});
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (IsBlank(c)) {
            while (end < n && IsBlank(chars[end]))
                ++end;
            // Blanks are not scaled: the space value is in output units.
            const float width = static_cast<float>(font.GetSpace()) * static_cast<float>(end - i);
            m_tokens.push_back(sToken{chars + i, uint32_t(end - i), width, TOKEN_BLANKS});
        } else {
            while (end < n && !IsBlank(chars[end]) && !IsLineEnd(chars[end]))
                ++end;
            const float width = MeasureWord(font, std::u16string_view(chars + i, end - i));
            m_tokens.push_back(sToken{chars + i, uint32_t(end - i), width, TOKEN_WORD});
        }
        i = end;
    }
}

void cTextLayout::BreakLines(const cFontResource& font, const sTextLayoutParams& params) {
    const bool cut = (params.layoutFlags & kTextLayoutCut) != 0;
    const float boxWidth = static_cast<float>(params.boxWidth);
    auto newLine = [this] { m_lines.push_back(sLine{uint32_t(m_items.size()), 0.0f}); };
    // There is a line from the start, even for a text without tokens, so m_lines.back() is valid
    // and PlaceLines can subtract 1 from the line count.
    newLine();

    bool cutHere = false;
    for (size_t i = 0; i < m_tokens.size();) {
        const sToken& token = m_tokens[i];
        sLine& line = m_lines.back();
        if (token.kind == TOKEN_LINE_END) {
            if (cut) {
                cutHere = true;
                break;
            }
            newLine();
            ++i;
            continue;
        }
        // The comparison is strict: a token that would fill the box exactly does not fit. In a box
        // of 100, a word of 60 and blanks of 10 make 70; a word of 50 would reach 120, so it opens
        // the next line.
        if (params.skipWrap || boxWidth > line.width + token.width) {
            m_items.push_back(uint32_t(i));
            line.width += token.width;
            ++i;
            continue;
        }
        // The token does not fit.
        bool retry = false;
        if (line.width > 0.0f) {
            retry = token.kind == TOKEN_WORD;  // tried again on the next line; blanks are dropped
        } else {
            m_items.push_back(uint32_t(i));  // alone on its line, counting no width
        }
        if (cut) {
            cutHere = true;
            break;
        }
        // This may reallocate m_lines and leave the reference line dangling, so nothing below may
        // use it.
        newLine();
        if (!retry)
            ++i;
    }
    if (cutHere) {
        float width = 0.0f;
        if (const sFontGlyph* dot = font.FindGlyph(u'.'))
            width = 3.0f * GlyphAdvance(*dot, font.GetScale());
        // The index is taken before the push, so it names the ellipsis token added next. Adding it
        // after the loop also keeps the token references used there valid.
        m_items.push_back(uint32_t(m_tokens.size()));
        m_tokens.push_back(sToken{kEllipsis, 3, width, TOKEN_WORD});
        m_lines.back().width += width;
    }
}

void cTextLayout::PlaceLines(const cFontResource& font, const sTextLayoutParams& params) {
    const float scale = font.GetScale();
    m_lineHeight = static_cast<float>(font.GetHeight()) * scale;
    const float boxWidth = static_cast<float>(params.boxWidth);
    const int horizontal = params.meshFlags & 3;
    const bool centre = (horizontal & kTextAlignRight) == 0 && (horizontal & kTextAlignCentre) != 0;
    const bool right = (horizontal & kTextAlignRight) != 0;
    const bool fallback = (params.meshFlags & kTextFallbackGlyphs) != 0;
    const auto hasGlyph = [&font](char16_t c) { return font.HasGlyph(c); };

    const size_t lineCount = m_lines.size();
    float minX = 0.0f, maxX = 0.0f;
    for (size_t k = 0; k < lineCount; ++k) {
        const sLine& line = m_lines[k];
        const uint32_t end = k + 1 < lineCount ? m_lines[k + 1].firstItem : uint32_t(m_items.size());
        // Lines count down to 0: with three lines of height 20, y is 40, 20 and 0.
        const float y = m_lineHeight * static_cast<float>(lineCount - 1 - k);
        float start = 0.0f;
        // Inversion swaps left and right but leaves centred text centred.
        if (centre)
            start = (boxWidth - line.width) / 2.0f;
        else if (right != params.invertHorizontal)
            start = boxWidth - line.width;
        // The first line sets the minimum outright; comparing with the initial 0 would stretch the
        // bounds to the box's left edge for text starting further right.
        minX = k == 0 ? start : std::min(minX, start);

        float pen = start;
        for (uint32_t item = line.firstItem; item < end; ++item) {
            const sToken& token = m_tokens[m_items[item]];
            if (token.kind == TOKEN_BLANKS) {
                pen += token.width;
                continue;
            }
            for (uint32_t c = 0; c < token.length; ++c) {
                char16_t code = token.chars[c];
                if (fallback)
                    code = GetFallbackGlyph(code, hasGlyph);
                if (const sFontGlyph* glyph = font.FindGlyph(code))
                    Place(*glyph, scale, y, pen);
            }
        }
        // The pen is used rather than the line's width, because a word too wide for the box added
        // no width to its line but still takes up room.
        maxX = std::max(maxX, pen);
    }
    // The top line counts its whole cell, the others a line height: cell 24, height 20, scale 1
    // and three lines give 24 + 40 = 64.
    const float top =
        static_cast<float>(font.GetCellHeight()) * scale + static_cast<float>(lineCount - 1) * m_lineHeight;
    m_bounds = cBox(cVector3(minX, 0.0f, 0.0f), cVector3(std::max(maxX, 0.0f), top, 0.0f));
}
