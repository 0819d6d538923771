/*
 * Builds text meshes from a font and draws them with one shared render pass. BuildText lays the
 * string out, sorts the glyph quads by font texture and writes them into the mesh's vertex buffer
 * together with one range per texture used. Draw then walks those ranges, so a mesh must be built
 * before it shows anything, and it can be drawn again without rebuilding. Printf does both steps
 * on the renderer's own mesh, replacing the text that mesh held before. Alignment is split:
 * horizontal placement of lines happens in the layout, while Draw shifts the whole block inside
 * the renderer's current box.
 */
#include "engine/text/TextRenderer.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/image/TextureResource.h"
#include "engine/text/FontResource.h"
#include "engine/text/TextFit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// BuildText writes these structs straight into the locked buffer, whose format is a position of
// three floats and one texture coordinate pair: 5 x 4 = 20 bytes.
static_assert(sizeof(sTextVertex) == 20, "the glyph vertex is x, y, z, u, v as floats");

// Printf keeps at most this many UTF-16 units (a 1000-unit buffer with its terminator).
constexpr size_t kPrintfUnits = 999;

const cBox kZeroBounds(cVector3(0.0f, 0.0f, 0.0f), cVector3(0.0f, 0.0f, 0.0f));

// The decoded texture of a font's texture entry, or null.
cDirectXTexture* TextureOf(cTextureResource* resource) {
    cDirectXTexture* texture = resource ? resource->GetTexture() : nullptr;
    // The size test matters to BuildText, which divides by the width and height.
    return texture && !texture->IsEmpty() && texture->GetWidth() > 0 && texture->GetHeight() > 0 ? texture
                                                                                                 : nullptr;
}

}  // namespace

// ---- the renderer ---------------------------------------------------------------

cTextRenderer* CreateTextRenderer() {
    return cTextRenderer::Get();
}

cTextRenderer* GetTextRenderer() {
    return cTextRenderer::Get();
}

cGraphicsTextBase::cGraphicsTextBase() : m_pass(CreateRenderPass()) {}

cGraphicsTextBase::~cGraphicsTextBase() = default;

cRenderPassHandle cGraphicsTextBase::CreateRenderPass() {
    auto pass = std::make_shared<cRenderPass>(nullptr);
    pass->SetBlendMode(eBlendMode::Alpha);
    return pass;
}

// ---- fonts ------------------------------------------------------------------------

void cGraphicsTextBase::AddFont(int id, const std::string& fontName) {
    // The cast is unchecked and relies on this registry holding nothing but fonts. An unknown name
    // leaves an earlier binding of the id in place.
    if (cResource* font = cFontResource::Registry().Find(fontName))
        m_fonts[id] = static_cast<cFontResource*>(font);
}

void cGraphicsTextBase::SetFontNoFilter(int id, bool noFilter) {
    auto it = m_fonts.find(id);
    // The switch is stored on the font, not on the id: two ids bound to one font change together,
    // and Draw reads it from the mesh's font.
    if (it != m_fonts.end())
        it->second->SetFilter(!noFilter);
}

cFontResource* cGraphicsTextBase::GetFont(int id) const {
    auto it = m_fonts.find(id);
    if (it != m_fonts.end())
        return it->second;
    LOG_INFO("Font : %i , wasn't found\n", id);
    // The map is ordered by id, so begin() is the smallest: with ids 3 and 7 bound, asking for 5
    // gives the font of 3.
    return m_fonts.empty() ? nullptr : m_fonts.begin()->second;
}

void cGraphicsTextBase::SetFont(int id) {
    if (m_fonts.find(id) == m_fonts.end())
        id = -1;
    m_mesh.SetFont(GetFont(id));
}

void cGraphicsTextBase::SetDefaultFont(cFontResource* font) {
    m_mesh.SetFont(font);
}

bool cGraphicsTextBase::HasGlyph(int id, char16_t c) const {
    auto it = m_fonts.find(id);
    // Unlike GetFont, an unknown id neither logs nor falls back to another font; the answer is
    // simply false.
    return it != m_fonts.end() && it->second->HasGlyph(c);
}

// ---- building -------------------------------------------------------------------------

void cGraphicsTextBase::BuildText(const sIntRect& box, cTextMesh& mesh, std::u16string_view text,
                                  int layoutFlags) {
    // The ranges go first, so that each early return below leaves a mesh that draws nothing.
    mesh.GetRanges().clear();
    cDirectXVertexBuffer& vertices = mesh.GetVertices();
    // A mesh that shows nothing claims no room: stale bounds would place and
    // size whatever is laid out around it as if the old text were still there.
    auto leaveEmpty = [&] {
        vertices.SetCount(0);
        mesh.GetBounds() = kZeroBounds;
    };
    cFontResource* font = mesh.GetFont();
    if (!font || text.empty()) {
        leaveEmpty();
        return;
    }
    const std::vector<cTextureResource*>& textures = font->GetTextures();
    // A single unusable texture rejects the whole text. Passing this test is what lets the write
    // loop below use each texture and its size without checking again.
    bool missing = textures.size() != font->GetTextureNames().size();
    for (cTextureResource* texture : textures)
        missing = missing || !TextureOf(texture);
    if (missing) {
        LOG_ERROR("font texture missing in font: %s", font->GetName().c_str());
        leaveEmpty();
        return;
    }

    // Scratch kept per thread: meshes are built every frame (Printf) and on loaders.
    thread_local cTextLayout layout;
    thread_local std::vector<uint32_t> firstQuad, cursor;
    sTextLayoutParams params;
    params.layoutFlags = layoutFlags;
    params.meshFlags = mesh.GetFlags();
    params.boxWidth = box.right - box.left;
    params.skipWrap = m_skipWrap;
    params.invertHorizontal = m_invertHorizontal;
    layout.Build(*font, text, params);
    // Single-line layout reports a line height of 0, so the mesh keeps the value it had.
    if (!layout.IsSingleLine())
        mesh.SetLineHeight(layout.GetLineHeight());
    mesh.GetBounds() = layout.GetBounds();

    // The quads of each texture go together, and the buffer holds exactly
    // the glyphs drawn: count them per texture first.
    const size_t textureCount = textures.size();
    // Counts are stored one slot up, so that the running sum turns them into start positions. Five
    // glyphs on the first texture and three on the second give 0, 5, 8: each texture's first quad,
    // then the total.
    firstQuad.assign(textureCount + 1, 0);
    for (const sPlacedGlyph& placed : layout.GetGlyphs()) {
        const int t = placed.glyph->textureIndex;
        if (t >= 0 && static_cast<size_t>(t) < textureCount)
            ++firstQuad[t + 1];
    }
    for (size_t t = 0; t < textureCount; ++t)
        firstQuad[t + 1] += firstQuad[t];
    const uint32_t total = firstQuad[textureCount];
    vertices.SetCount(total * 4);
    if (total == 0)
        return;
    // The ranges are filled only after the vertices are written, so a failed lock leaves none that
    // point at unwritten quads.
    auto* out = static_cast<sTextVertex*>(vertices.Lock(0, 0, eBufferLockKind::Discard));
    if (!out) {
        vertices.SetCount(0);
        return;
    }

    const float scale = font->GetScale();
    // Outside single-line layout the lower texture edge reaches one texel row further while the
    // quad keeps its height.
    const float bottomRow = layout.IsSingleLine() ? 0.0f : 1.0f;
    // Each texture gets its own write position, starting at its first quad; the last entry, the
    // total, is left out.
    cursor.assign(firstQuad.begin(), firstQuad.end() - 1);
    for (const sPlacedGlyph& placed : layout.GetGlyphs()) {
        const sFontGlyph& g = *placed.glyph;
        // This must skip exactly the glyphs the counting loop skipped, or a cursor would run into
        // the next texture's quads or past the buffer.
        if (g.textureIndex < 0 || static_cast<size_t>(g.textureIndex) >= textureCount)
            continue;
        const cDirectXTexture* texture = textures[g.textureIndex]->GetTexture();
        const float invWidth = 1.0f / static_cast<float>(texture->GetWidth());
        const float invHeight = 1.0f / static_cast<float>(texture->GetHeight());
        const float w = static_cast<float>(g.right - g.left) * scale;
        const float h = static_cast<float>(g.bottom - g.top) * scale;
        // Texel edges become fractions of the texture: 64 to 80 in a width of 256 gives 0.25 to
        // 0.3125.
        const float uLeft = static_cast<float>(g.left) * invWidth;
        const float uRight = static_cast<float>(g.right) * invWidth;
        const float vTop = static_cast<float>(g.top) * invHeight;
        const float vBottom = (static_cast<float>(g.bottom) + bottomRow) * invHeight;
        const float x = placed.x, y = placed.y;
        sTextVertex* q = out + 4 * size_t(cursor[g.textureIndex]++);
        // The corners run bottom left, top left, top right, bottom right, and the shared quad
        // indices depend on that order. Texture rows count downwards while y points up, so the
        // lower v goes with y.
        q[0] = sTextVertex{x, y, 0.0f, uLeft, vBottom};
        q[1] = sTextVertex{x, y + h, 0.0f, uLeft, vTop};
        q[2] = sTextVertex{x + w, y + h, 0.0f, uRight, vTop};
        q[3] = sTextVertex{x + w, y, 0.0f, uRight, vBottom};
    }
    vertices.Unlock();

    for (size_t t = 0; t < textureCount; ++t) {
        const uint32_t quads = firstQuad[t + 1] - firstQuad[t];
        // With starts 0, 5, 8 the second texture gets first index 30 and 6 triangles.
        if (quads > 0)
            mesh.GetRanges().push_back(sTextRange{int(firstQuad[t] * 6), int(quads * 2), textures[t]});
    }
}

// ---- drawing ---------------------------------------------------------------------------

bool cGraphicsTextBase::Draw(cTextMesh& mesh, const sTextColor& color) {
    cGraphics* graphics = GetGraphics();
    if (!graphics->HasDevice() || !graphics->GetQuadIndexBuffer())
        return false;
    // The caller's depth write setting is kept here and put back after the last range.
    const bool depthWrite = graphics->GetDepthWrite();
    graphics->SetDepthWrite(false);

    cRenderStage& stage = m_pass->GetStages()[0];
    const cFontResource* font = mesh.GetFont();
    stage.SetFilter(font && !font->GetFilter() ? eFilterKind::Point : eFilterKind::Best);
    mesh.GetVertices().Select();
    graphics->GetQuadIndexBuffer()->Select();

    const int flags = mesh.GetFlags();
    const cBox& bounds = mesh.GetBounds();
    if ((flags & 0x0F) != 0 && !bounds.IsEmpty()) {
        const cVector3 offset = TextAlignmentOffset(m_box, flags, bounds, m_invertHorizontal);
        cMatrix translation;
        translation.SetTranslation(offset.x, offset.y, 0.0f);
        // The translation stands on the left, so it acts in the text's own space and a scaling
        // world matrix scales the offset too.
        graphics->SetWorldMatrix(translation * graphics->GetWorldMatrix());
    }

    graphics->m_stageColor = sGpuColor{color.r, color.g, color.b, color.a};
    for (const sTextRange& range : mesh.GetRanges()) {
        stage.SetTextureResource(range.texture);
        m_pass->Begin();
        // Turns the range back into quads: index 30 and 6 triangles become quad 5, first vertex 20
        // and 3 quads.
        const uint32_t quad = static_cast<uint32_t>(range.firstIndex) / 6;
        graphics->DrawQuads(static_cast<int>(quad * 4), static_cast<uint32_t>(range.triangleCount) / 2);
        m_pass->End();
    }
    // The texture is the font's; the pass needs it only while drawing.
    stage.SetTextureResource(nullptr);
    graphics->SetDepthWrite(depthWrite);
    return true;
}

bool cGraphicsTextBase::Printf(int layoutFlags, const sTextColor& color, const char* format, ...) {
    // 999 UTF-16 units never take more than three UTF-8 bytes each.
    char buffer[kPrintfUnits * 3 + 1];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Only a negative result is a failure. Text too long for the buffer returns the length it
    // needed and leaves a cut, terminated string.
    if (written < 0)
        buffer[0] = '\0';
    std::u16string text = Utf8ToWideString(buffer);
    // The buffer is sized for three-byte characters, so plain ASCII can fill it with 2997 units;
    // this brings them down to 999.
    if (text.size() > kPrintfUnits)
        text.resize(kPrintfUnits);
    // One value serves as both mesh and layout flags: 0x12 centres through bit 0x02 and cuts
    // through 0x10. The flags must be set before BuildText, which reads the alignment from the
    // mesh.
    m_mesh.SetFlags(layoutFlags);
    BuildText(m_box, m_mesh, text, layoutFlags);
    return Draw(m_mesh, color);
}
