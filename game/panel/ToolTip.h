#pragma once
// A caption drawn near the pointer (the cursor manager's) or under a scene
// object (the game main form's): one line of text in the caption font of the
// text renderer, kept laid out until the text changes.
//
// Placement works in the game's logical screen space (the graphics screen
// rectangle: pixels, y down): near the bottom of the screen the caption moves
// up and to the right so that it does not sit on the inventory under the
// pointer, and it never runs past the right edge. A window point (the mouse)
// is first scaled from the game viewport into that space; drawing maps it
// into world space through the camera that is drawing at the time.
//
// The caption of a slot of the item strip is kept to the slot's column: it
// wraps at the column's width, each line centred over the slot, and keeps
// one letter size, the pointer's, unless a word is wider than the column:
// then the whole caption is drawn at the size at which that word fits. It
// stands over the slot, above the board the strip lies on, so that a long
// name never lies over the next slot or on the board's rim. The text-fit
// check (engine/text/TextFit.h) covers it.
//
// Ownership: the caption owns its mesh (and through it one reference to its
// font). The owner object is only pointed at: whoever sets it clears or
// replaces it before the object dies. Main thread only.

#include "core/Box.h"
#include "core/Vector.h"
#include "engine/text/TextMesh.h"

#include <string>

class cGameObject;

class cToolTip {
public:
    // The font id of captions; a configuration without it uses font 0.
    static constexpr int kFontId = 6;
    static constexpr int kFallbackFontId = 0;
    // Below this height (logical pixels, y down) the caption goes above the
    // point instead of under it.
    static constexpr float kBottomZoneY = 730.0f;
    static constexpr float kRightEdge = 1000.0f;

    cToolTip() = default;
    ~cToolTip();
    cToolTip(const cToolTip&) = delete;
    cToolTip& operator=(const cToolTip&) = delete;

    // Lays the text out unless it is the one shown already; the owner is
    // stored either way (null: the caption belongs to the pointer).
    void SetText(const std::u16string& text, cGameObject* owner);
    // The caption of a strip slot (the owner), for a column slotWidth world
    // units wide centred on it, its foot at least clearance world units
    // above the slot's centre (and never below the slot's top); without a
    // slot or a width it is the pointer's caption.
    void SetSlotText(const std::u16string& text, cGameObject* slot, float slotWidth, float clearance);
    // Draws at a point in window pixels (the mouse position); a caption
    // under the point also clears the pointer's picture, which reaches
    // pointerExtent logical pixels below it. A slot's caption is drawn over
    // its slot wherever the pointer is.
    void DrawAt(const cVector3& windowPoint, float pointerExtent = 0.0f);
    // Draws centred under the owner object.
    void PlaceUnderObject();
    bool IsEmpty() const { return m_text.empty(); }

    const std::u16string& GetText() const { return m_text; }
    cGameObject* GetOwner() const { return m_owner; }
    // The width of the laid-out text; 0 while nothing is laid out.
    float GetTextWidth() const;
    // Where the letters went at the last draw (world units); empty before.
    const cBox& GetDrawnBounds() const { return m_drawnBounds; }
    // The laid-out letters, in the mesh's own units: drawn scaled and moved
    // so that the mesh's bounds land on the drawn bounds.
    const cTextMesh& GetMesh() const { return m_mesh; }

    // The top-left corner of a caption of the given width shown for a point,
    // both in logical screen pixels. Under the point the caption starts below
    // the pointer's extent, so the pointer never hides its first letters;
    // near the bottom it goes right of and above the point, clear of it.
    static cVector3 PlaceCaption(const cVector3& point, float textWidth, float pointerExtent = 0.0f);

private:
    struct sScreenMapping;
    // The caption font, taken once.
    void TakeFont();
    // Draws with the top-left corner at a point of the logical screen.
    void DrawCaption(const sScreenMapping& mapping, const cVector3& screenPoint);
    // Draws a slot's caption centred above its slot.
    void DrawOverSlot();
    // Draws at this scale with the top-left corner at a world point.
    void DrawAtWorldCorner(const cVector3& corner, float scale);

    std::u16string m_text;
    cTextMesh m_mesh;
    cGameObject* m_owner = nullptr;
    // The column of a slot's caption; 0 for the pointer's caption.
    float m_slotWidth = 0.0f;
    // The least height of a slot caption's foot above the slot's centre.
    float m_clearance = 0.0f;
    // A slot's caption shrinks to its column.
    float m_scale = 1.0f;
    cBox m_drawnBounds;
};
