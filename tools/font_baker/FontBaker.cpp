/*
 * Renders the requested glyphs of a font and packs them into square coverage pages with a symbol
 * record for each. The work takes two passes, because the common cell height is known only after
 * every glyph has been rendered: the first collects bitmaps and widens the cell, the second places
 * and copies them. The result is built in a local font and moved to the caller at the very end, so
 * a failure leaves the output empty.
 */
#include "tools/font_baker/FontBaker.h"

#include "tools/font_baker/GlyphRasterizer.h"

#include <algorithm>
#include <cstddef>

namespace {

struct sPendingGlyph {
    uint32_t code = 0;
    sRasterGlyph raster;
};

// Places equal-height cells left to right in rows, rows top to bottom, pages
// one after another, with the padding around every cell.
class cCellPacker {
public:
    // The pen starts one padding in from the left and top edges. With page size 32, cell height 14
    // and padding 1, cells 10 wide go to x 1 and 12; the third would need 23 + 10 + 1 = 34 and
    // wraps to x 1, y 16.
    cCellPacker(int pageSize, int cellHeight, int padding)
        : m_pageSize(pageSize), m_cellHeight(cellHeight), m_padding(padding), m_x(padding), m_y(padding) {}

    // Must hold before Place is called. Place moves to a new row or page at most once and does not
    // check again, so a cell too large for an empty page would run over its edge.
    bool Fits(int width) const {
        return width + 2 * m_padding <= m_pageSize && m_cellHeight + 2 * m_padding <= m_pageSize;
    }
    void Place(int width, int& page, int& x, int& y) {
        if (m_x + width + m_padding > m_pageSize) {
            m_x = m_padding;
            m_y += m_cellHeight + m_padding;
        }
        // Checked after the row break, since that break may be what pushes the cell past the
        // bottom edge.
        if (m_y + m_cellHeight + m_padding > m_pageSize) {
            ++m_page;
            m_x = m_padding;
            m_y = m_padding;
        }
        page = m_page;
        x = m_x;
        y = m_y;
        m_x += width + m_padding;
    }

private:
    int m_pageSize, m_cellHeight, m_padding;
    int m_page = 0;
    int m_x, m_y;
};

bool CheckRange(int value, int low, int high, const char* what, std::string& error) {
    if (value >= low && value <= high)
        return true;
    error = std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
            std::to_string(high);
    return false;
}

}  // namespace

bool BakeFont(const sFontBakeSettings& settings, sBakedFont& out, std::string& error) {
    out = sBakedFont();
    if (!CheckRange(settings.pixelSize, kMinBakePixelSize, kMaxBakePixelSize, "pixel size", error) ||
        !CheckRange(settings.pageSize, kMinBakePageSize, kMaxBakePageSize, "page size", error) ||
        !CheckRange(settings.padding, kMinBakePadding, kMaxBakePadding, "padding", error))
        return false;
    cGlyphRasterizer rasterizer;
    if (!rasterizer.Open(settings.fontPath, settings.pixelSize, error))
        return false;

    sBakedFont font;
    std::vector<sPendingGlyph> glyphs;
    int cellTop = rasterizer.GetAscender();
    int cellBottom = rasterizer.GetDescender();
    for (uint32_t code : settings.codePoints) {
        // A code point the font lacks is no failure: it is listed for the caller and gets no
        // symbol.
        if (!rasterizer.HasGlyph(code)) {
            font.missing.push_back(code);
            continue;
        }
        sPendingGlyph glyph;
        glyph.code = code;
        if (!rasterizer.Render(code, glyph.raster, error))
            return false;
        // Glyphs without rows, such as a blank, have no extent to add to the cell, but they are
        // kept and still get a symbol with their advance.
        if (glyph.raster.rows > 0) {
            cellTop = std::max(cellTop, glyph.raster.bearingY);
            cellBottom = std::min(cellBottom, glyph.raster.bearingY - glyph.raster.rows);
        }
        glyphs.push_back(std::move(glyph));
    }
    // Both edges are measured upwards from the baseline, so a top of 14 and a bottom of -4 give
    // 18.
    font.cellHeight = cellTop - cellBottom;
    font.height = std::max(font.cellHeight, rasterizer.GetLineHeight());
    sRasterGlyph space;
    // Failing to render the space only selects the fallback of a quarter of the pixel size (18
    // gives 4), so its message is kept out of the caller's error.
    std::string ignored;
    font.space = rasterizer.HasGlyph(' ') && rasterizer.Render(' ', space, ignored) ? space.advance
                                                                                    : settings.pixelSize / 4;

    cCellPacker packer(settings.pageSize, font.cellHeight, settings.padding);
    const size_t pageBytes = size_t(settings.pageSize) * size_t(settings.pageSize);
    for (const sPendingGlyph& glyph : glyphs) {
        const sRasterGlyph& raster = glyph.raster;
        if (!packer.Fits(raster.width)) {
            error = "glyph U+" + std::to_string(glyph.code) + " (" + std::to_string(raster.width) + " x " +
                    std::to_string(font.cellHeight) + ") does not fit a page of " +
                    std::to_string(settings.pageSize);
            return false;
        }
        sBakedSymbol symbol;
        symbol.code = glyph.code;
        int x = 0, y = 0;
        packer.Place(raster.width, symbol.page, x, y);
        symbol.left = x;
        symbol.top = y;
        symbol.right = x + raster.width;
        symbol.bottom = y + font.cellHeight;
        symbol.advanceBefore = float(raster.bearingX);
        // What remains of the advance after the bitmap: advance 9, bearing 1 and width 7 leave 1.
        // It is negative when the bitmap reaches past the advance.
        symbol.advanceAfter = float(raster.advance - raster.bearingX - raster.width);
        while (font.pages.size() <= size_t(symbol.page))
            font.pages.push_back({settings.pageSize, std::vector<uint8_t>(pageBytes, 0)});
        // Taken only after the loop above, because adding a page may move the vector's elements
        // and leave an earlier reference dangling.
        sBakedPage& page = font.pages[size_t(symbol.page)];
        // Brings the glyph's baseline onto the cell's: with cellTop 14 and bearingY 10 the bitmap
        // starts 4 rows below the cell's top.
        const int top = y + (cellTop - raster.bearingY);
        for (int row = 0; row < raster.rows; ++row)
            std::copy_n(raster.coverage.begin() + std::ptrdiff_t(row) * raster.width, raster.width,
                        page.coverage.begin() + std::ptrdiff_t(top + row) * settings.pageSize + x);
        font.symbols.push_back(symbol);
    }
    // With no glyph placed, the font still gets one blank page.
    if (font.pages.empty())
        font.pages.push_back({settings.pageSize, std::vector<uint8_t>(pageBytes, 0)});
    out = std::move(font);
    return true;
}
