#pragma once
// The visual that shows one text in a font: it lays the text out into glyph
// quads with the text renderer (a cTextMesh) and draws them in its owner's
// world space, inside its layout box. The "text" object shows it; the edit
// box, the text button and the menu item embed it as well.
//
// Layout is lazy: the text operations only mark the text changed, and the
// next Render lays it out again (also after a device loss emptied the glyph
// buffer). While the font id is negative nothing is laid out, so a text
// written before "font_id" waits for it.
//
// The layout box is the current viewport at construction; SetModel makes it
// the box of a gscene mesh ("scene.object"), whose model is used for nothing
// else. The glyphs are placed from the box's min corner, aligned inside it
// by the alignment code (bits 0-1: 1 right, 2 centre; bits 2-3: 4 top,
// 12 middle; y up).
//
// The visual is also its owner's pick shape: the layout box bounds it, and
// the owner's local bounds (the laid-out text's extent) answer the tests.
//
// The appear timer: while appear_text (and, when dt is not 0, anim_text) is
// set, every 0.05 seconds counts two more glyph vertices; IsPlaying answers
// true until the count reaches the text's vertex count. It decides only how
// long the text reports playing, never what is drawn.
//
// Ownership: the embedding object owns the visual; the visual owns its text
// mesh (holding one font reference) and its model instance, and binds its
// attributes into the owner's property table. Main thread only.

#include "engine/app/BuildInfo.h"
#include "engine/model/ModelInstanceHolder.h"
#include "engine/model/ModelRef.h"
#include "engine/scene/Visual.h"
#include "engine/text/TextMesh.h"

#include <string>

class cPropertyTable;

class cAnimatedTextVisual : public cStillVisual, public cCustomHitShape {
public:
    // Seconds between two steps of the appear timer.
    static constexpr float kAppearStep = 0.05f;

    // Layout box: the graphics device's viewport box; no font (id -1).
    cAnimatedTextVisual();
    ~cAnimatedTextVisual() override;

    // The text has no animations of its own (cStillVisual answers them
    // with nothing), but it plays while anim_text and appear_text are set
    // and the appear count is below the text's vertex count.
    bool IsPlaying() const override;
    // Stores the owner, becomes its pick shape and binds "appear_text",
    // "anim_text", "anim_restart" and "short_text" on it.
    void SetOwner(cGameObject* owner) override;
    cTextMesh* GetTextMesh() override { return &m_mesh; }
    // Translation to the layout box's min corner.
    const cMatrix& GetMatrix() const override { return m_placement; }
    // The x of that translation: the edit box moves its text by the caret's
    // width for a draw (the next SetModel puts it back on the box).
    float GetOffsetX() const { return m_placement.m[12]; }
    void SetOffsetX(float x) { m_placement.m[12] = x; }
    // The layout box.
    const cBox& GetBounds() const override { return m_layoutBox; }
    // The text id's text again (a language change), or an empty text when
    // the text was given literally; the font is looked up again.
    void ReloadResources() override;
    // Lays the text out when it changed, then draws it with the owner's
    // world colour.
    void Render() override;
    // The appear timer.
    void Update(float dt) override;
    // The layout box becomes the box of the named gscene mesh (also the
    // owner's local bounds) and the text is laid out again; a name without
    // a mesh leaves the box.
    void SetModel(const std::string& name) override;

    // The hit shape: the layout box bounds it; the owner's local bounds
    // answer the tests. RayTest gives the unit ray direction times the hit
    // distance.
    cBox GetBoundingBox() override { return m_layoutBox; }
    bool HitTest(const sRay& ray) override;
    bool RayTest(const sRay& ray, cVector3& hitPoint) override;

    // Text operations; each marks the text changed only while the font id
    // is not negative.
    void SetText(const std::u16string& text);
    // UTF-8 form of SetText (the "text" attribute).
    void SetTextUtf8(const std::string& text);
    // The text manager's text of the path ("group/name", ...); the id is
    // kept for reloads. An id without a text gives the empty text (logged).
    void SetTextId(const std::string& id);
    // The text renderer's font of the id (an unknown id falls back to the
    // first font, as the renderer does; no font at all reads as id 0).
    void SetFont(int id);
    // "l"/"c"/"r" then "b"/"c"/"t": "c" is 2, "lt" 4, "cc" 14, "rb" 1.
    void SetAlignment(const std::string& text);
    void SetShortText(bool shortText);
    bool IsShortText() const { return m_shortText; }
    // Used at the next layout; does not mark the text changed.
    void SetReplaceMissingCharacters(bool replace) { m_replaceMissing = replace; }
    // Starts the appear count over.
    void RestartAppear();

    // Binds "alignment", "text_id", "font_id", "text" and
    // "replaceMissingCharacters" (write-only) of the embedding object's
    // table to this visual.
    void BindTextAttributes(cPropertyTable& properties);

    const std::u16string& GetText() const { return m_text; }
    const std::string& GetTextId() const { return m_textId; }
    int GetFontId() const { return m_fontId; }
    int GetAlignment() const { return m_alignment; }
    bool IsChanged() const { return m_changed; }
    int GetAppearCount() const { return m_appearCount; }

private:
    // "anim_restart": any value restarts.
    void OnAnimRestart(bool) { RestartAppear(); }
    void MarkChanged() {
        if (m_fontId >= 0)
            m_changed = true;
    }
    // The layout: mesh flags, the renderer's layout, the owner's bounds and
    // the appear restart.
    void Layout();
    // The layout box's width and height, truncated.
    sIntRect LayoutRect() const;

    cModelInstanceHolder m_model;
    cBox m_layoutBox;
    cMatrix m_placement;
    int m_fontId = -1;
    std::u16string m_text;
    cTextMesh m_mesh;
    int m_alignment = 0;
    bool m_changed = false;
    bool m_appearText = false;
    bool m_animText = false;
    int m_appearCount = 0;
    float m_appearTimer = 0.0f;
    bool m_shortText = false;
    bool m_replaceMissing = false;
    std::string m_textId;
};
