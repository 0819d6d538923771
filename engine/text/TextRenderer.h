#pragma once
// The text renderer: the one engine service that lays out and draws text.
// cGraphicsTextBase keeps the fonts by small integer id (from
// "game_config.xml"), turns a UTF-16 string into a cTextMesh and draws such
// a mesh with a colour; cTextRenderer is the process-wide instance
// (GetTextRenderer, created on first use).
//
// Drawing: one draw per font texture, each texture times the colour, alpha
// blended, without depth writes. Meshes with alignment flags are moved into
// the renderer's box by a translation before the current world matrix.
//
// Threads: BuildText changes only the mesh it is given and reads the two
// switches, so a form loader may build meshes; drawing, Printf, the own mesh
// and the box belong to the main thread.

#include "engine/app/BuildInfo.h"
#include "core/Singleton.h"
#include "engine/graphics/RenderPass.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextMesh.h"

#include <map>
#include <string>
#include <string_view>

class cFontResource;

struct sTextColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

class cGraphicsTextBase {
public:
    // Empty font table, the own mesh, the render pass; both switches off.
    cGraphicsTextBase();
    virtual ~cGraphicsTextBase();
    cGraphicsTextBase(const cGraphicsTextBase&) = delete;
    cGraphicsTextBase& operator=(const cGraphicsTextBase&) = delete;

    // Binds the id to the registered font of that name (no reference is
    // held); an unknown name binds nothing.
    void AddFont(int id, const std::string& fontName);
    // The font draws unfiltered when noFilter is set; unknown ids are ignored.
    void SetFontNoFilter(int id, bool noFilter);
    // The font of the id; an unknown id logs "Font : %i , wasn't found" and
    // gives the font of the smallest id (null when there is none).
    cFontResource* GetFont(int id) const;
    // The own mesh takes a reference to the font of the id (an unknown id
    // reads as -1 in the log line and gives the smallest-id font).
    void SetFont(int id);
    // The own mesh holds this font (one reference; null: none).
    void SetDefaultFont(cFontResource* font);
    bool HasGlyph(int id, char16_t c) const;

    // Lays the text out into the mesh, for a box of the given width (only
    // right - left counts). The mesh's own flags give the alignment and the
    // fallback glyphs; layoutFlags are kTextLayoutCut and
    // kTextLayoutSingleLine. A mesh that ends up without glyphs (no font,
    // empty text, a font texture missing) has zero bounds.
    void BuildText(const sIntRect& box, cTextMesh& mesh, std::u16string_view text, int layoutFlags);
    // Draws a built mesh with the colour; false without a device.
    virtual bool Draw(cTextMesh& mesh, const sTextColor& color);
    // Formats (printf rules, UTF-8 format and arguments, at most 999 UTF-16
    // units), makes the layout flags the own mesh's flags, builds the text
    // in the box and draws it. The result is Draw's.
    bool Printf(int layoutFlags, const sTextColor& color, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    void SetBox(const sIntRect& box) { m_box = box; }
    const sIntRect& GetBox() const { return m_box; }
    void SetInvertHorizontal(bool invert) { m_invertHorizontal = invert; }
    bool GetInvertHorizontal() const { return m_invertHorizontal; }
    void SetSkipWrap(bool skip) { m_skipWrap = skip; }
    cTextMesh& GetMesh() { return m_mesh; }
    const std::map<int, cFontResource*>& GetFonts() const { return m_fonts; }
    cRenderPass& GetRenderPass() { return *m_pass; }

private:
    // One stage: texture x colour for colour and alpha; alpha blending.
    static cRenderPassHandle CreateRenderPass();

    std::map<int, cFontResource*> m_fonts;
    sIntRect m_box;
    bool m_invertHorizontal = false;
    bool m_skipWrap = false;
    cTextMesh m_mesh;
    cRenderPassHandle m_pass;
};

class cTextRenderer : public cGraphicsTextBase, public cSingleton<cTextRenderer> {
public:
    cTextRenderer() = default;
    ~cTextRenderer() override = default;
};

// Makes the renderer (when it does not exist yet) and returns it.
cTextRenderer* CreateTextRenderer();
cTextRenderer* GetTextRenderer();
