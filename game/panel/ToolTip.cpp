#include "game/panel/ToolTip.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/text/FontResource.h"
#include "engine/text/TextFit.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The dark rim around a caption's letters: the text drawn shifted this much
// each way in a deep brown first.
constexpr std::pair<float, float> kRimOffsets[] = {{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, -1.5f}, {0.0f, 1.5f}};
constexpr sTextColor kRimColour{0.12f, 0.08f, 0.04f, 0.9f};

// Shifts of a caption near the bottom of the screen: beside and above the
// pointer, clear of the item pictures that hang at it.
constexpr float kBottomShiftX = 40.0f;
constexpr float kBottomShiftY = -50.0f;
// Below the point (and the pointer's picture) elsewhere.
constexpr float kBelowShiftY = 4.0f;
// How far under its object's origin a caption hangs.
constexpr float kUnderObjectY = 45.0f;
// Between a slot's top edge (or the board's) and its caption.
constexpr float kOverSlotGap = 2.0f;

// A word of a slot's caption with its width in the caption font; a line end
// of the text is a word of its own that starts a new line.
struct sCaptionWord {
    std::u16string_view text;
    float width = 0.0f;
    bool lineEnd = false;
};

bool IsCaptionBlank(char16_t c) {
    return c == 9 || c == 13 || c == 32;
}

std::vector<sCaptionWord> SplitCaptionWords(const cFontResource& font, std::u16string_view text) {
    std::vector<sCaptionWord> words;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == 10) {
            words.push_back(sCaptionWord{text.substr(i, 1), 0.0f, true});
            ++i;
            continue;
        }
        if (IsCaptionBlank(text[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && text[end] != 10 && !IsCaptionBlank(text[end]))
            ++end;
        const std::u16string_view word = text.substr(i, end - i);
        words.push_back(sCaptionWord{word, MeasureWord(font, word), false});
        i = end;
    }
    return words;
}

// The words in lines of at most the width (a wider word stands alone), one
// blank between the words of a line and none at its ends, so that each line
// centres on its own letters.
std::u16string WrapCaptionWords(const std::vector<sCaptionWord>& words, float width, float blank) {
    std::u16string wrapped;
    float line = 0.0f;
    bool lineEmpty = true;
    for (const sCaptionWord& word : words) {
        if (word.lineEnd || (!lineEmpty && line + blank + word.width > width)) {
            wrapped += u'\n';
            lineEmpty = true;
            if (word.lineEnd)
                continue;
        }
        if (lineEmpty) {
            line = 0.0f;
        } else {
            wrapped += u' ';
            line += blank;
        }
        wrapped += word.text;
        line += word.width;
        lineEmpty = false;
    }
    return wrapped;
}

}  // namespace

// The logical screen (the graphics screen rectangle: pixels, y down) shows
// what the window's game viewport shows, and the camera that is drawing
// maps world space onto it. Through this one mapping a caption lands under
// the pointer whatever the window's size, letterbox or camera.
struct cToolTip::sScreenMapping {
    sGpuViewport window;
    sGpuViewport logical;
    const cViewTransform* view = nullptr;

    sScreenMapping() {
        cGraphics* graphics = GetGraphics();
        window = graphics->GetViewport();
        logical = window;
        const sIntRect& rect = graphics->GetScreenRect();
        if (rect.right > rect.left && rect.bottom > rect.top)
            logical =
                sGpuViewport{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0.0f, 1.0f};
        view = graphics->GetCurrentViewTransform();
    }
    cVector3 WindowToScreen(const cVector3& point) const {
        if (window.width <= 0 || window.height <= 0)
            return cVector3(point.x, point.y, 0.0f);
        const float x = static_cast<float>(logical.x) + (point.x - static_cast<float>(window.x)) *
                                                            static_cast<float>(logical.width) /
                                                            static_cast<float>(window.width);
        const float y = static_cast<float>(logical.y) + (point.y - static_cast<float>(window.y)) *
                                                            static_cast<float>(logical.height) /
                                                            static_cast<float>(window.height);
        return cVector3(x, y, 0.0f);
    }
    bool WorldToScreen(const cVector3& world, cVector3& out) const {
        return view && view->WorldToScreen(world, cMatrix::Identity(), logical, out);
    }
    bool ScreenToWorld(const cVector3& screen, cVector3& out) const {
        sRay ray;
        if (!view || !view->ScreenToRay(screen.x, screen.y, cMatrix::Identity(), logical, ray))
            return false;
        out = cVector3(ray.origin.x, ray.origin.y, 0.0f);
        return true;
    }
};

cToolTip::~cToolTip() {
    m_mesh.Clear();
    m_text.clear();
}

void cToolTip::TakeFont() {
    if (m_mesh.GetFont())
        return;
    cTextRenderer* renderer = GetTextRenderer();
    const bool hasCaptionFont = renderer->GetFonts().count(kFontId) != 0;
    m_mesh.SetFont(renderer->GetFont(hasCaptionFont ? kFontId : kFallbackFontId));
}

void cToolTip::SetText(const std::u16string& text, cGameObject* owner) {
    m_owner = owner;
    if (text == m_text && !text.empty() && m_slotWidth == 0.0f)
        return;
    m_text = text;
    m_slotWidth = 0.0f;
    m_clearance = 0.0f;
    m_scale = 1.0f;
    TakeFont();
    sIntRect box{0, 0, 1024, 768};
    if (cGraphics::IsCreated()) {
        const sIntRect& screen = GetGraphics()->GetScreenRect();
        if (screen.right > 0 && screen.bottom > 0)
            box = sIntRect{0, 0, screen.right, screen.bottom};
    }
    m_mesh.SetFlags(0);
    GetTextRenderer()->BuildText(box, m_mesh, m_text, 0);
}

void cToolTip::SetSlotText(const std::u16string& text, cGameObject* slot, float slotWidth, float clearance) {
    const int width = static_cast<int>(slotWidth);
    if (!slot || width <= 0 || text.empty()) {
        SetText(text, nullptr);
        return;
    }
    m_owner = slot;
    if (text == m_text && slotWidth == m_slotWidth && clearance == m_clearance)
        return;
    m_text = text;
    m_slotWidth = slotWidth;
    m_clearance = clearance;
    m_scale = 1.0f;
    TakeFont();
    const sIntRect box{0, 0, width, 0};
    cFontResource* font = m_mesh.GetFont();
    if (!font) {
        m_mesh.SetFlags(0);
        GetTextRenderer()->BuildText(box, m_mesh, m_text, 0);
        return;
    }
    // The whole caption keeps one letter size: the size of the pointer's
    // captions unless a word is wider than the column, and then the size at
    // which that word just fits. The lines are wrapped at the column's width
    // in letters of that size.
    const std::vector<sCaptionWord> words = SplitCaptionWords(*font, m_text);
    float widest = 0.0f;
    for (const sCaptionWord& word : words)
        widest = std::max(widest, word.width);
    if (widest > slotWidth)
        m_scale = slotWidth / widest;
    const float wrapWidth = slotWidth / m_scale;
    const std::u16string wrapped = WrapCaptionWords(words, wrapWidth, static_cast<float>(font->GetSpace()));
    // Laid out in a box a little wider than every line, so that no line
    // breaks again, each centred on the box's middle; the caption is then
    // drawn without the renderer's own alignment.
    const sIntRect layoutBox{0, 0, static_cast<int>(std::ceil(wrapWidth)) + 1, 0};
    m_mesh.SetFlags(kTextAlignCentre);
    GetTextRenderer()->BuildText(layoutBox, m_mesh, wrapped, 0);
    m_mesh.SetFlags(0);
    const float textWidth = GetTextWidth();
    const cBox& bounds = m_mesh.GetBounds();
    if (bounds.IsEmpty())
        return;
    // As DrawOverSlot places it, in the column's own space.
    const float half = 0.5f * m_scale * textWidth;
    const cBox placed(cVector3(0.5f * slotWidth - half, 0.0f, 0.0f),
                      cVector3(0.5f * slotWidth + half, m_scale * (bounds.m_max.y - bounds.m_min.y), 0.0f));
    CheckTextFits("item caption", m_text, box, placed);
}

float cToolTip::GetTextWidth() const {
    const cBox& bounds = m_mesh.GetBounds();
    if (bounds.IsEmpty())
        return 0.0f;
    return bounds.m_max.x - bounds.m_min.x;
}

cVector3 cToolTip::PlaceCaption(const cVector3& point, float textWidth, float pointerExtent) {
    cVector3 placed = point.y > kBottomZoneY
                          ? cVector3(point.x + kBottomShiftX, point.y + kBottomShiftY, 0.0f)
                          : cVector3(point.x, point.y + std::max(0.0f, pointerExtent) + kBelowShiftY, 0.0f);
    placed.x = std::min(placed.x, kRightEdge - textWidth);
    return placed;
}

void cToolTip::DrawAt(const cVector3& windowPoint, float pointerExtent) {
    if (m_text.empty() || !cGraphics::IsCreated())
        return;
    if (m_slotWidth > 0.0f && m_owner) {
        DrawOverSlot();
        return;
    }
    const sScreenMapping mapping;
    DrawCaption(mapping, PlaceCaption(mapping.WindowToScreen(windowPoint), GetTextWidth(), pointerExtent));
}

void cToolTip::PlaceUnderObject() {
    if (!m_owner || m_text.empty() || !cGraphics::IsCreated())
        return;
    const sScreenMapping mapping;
    cVector3 point;
    if (!mapping.WorldToScreen(m_owner->GetTransform().GetWorldMatrix().GetTranslation(), point))
        return;
    point.x -= 0.5f * GetTextWidth();
    point.y += kUnderObjectY;
    DrawCaption(mapping, PlaceCaption(point, GetTextWidth()));
}

void cToolTip::DrawOverSlot() {
    const cBox& bounds = m_mesh.GetBounds();
    if (bounds.IsEmpty())
        return;
    // The slot is as high as its column is wide; world y is up. The caption
    // stands on the higher of the slot's top and the clearance.
    const cVector3 centre = m_owner->GetTransform().GetWorldMatrix().GetTranslation();
    const float width = m_scale * (bounds.m_max.x - bounds.m_min.x);
    const float height = m_scale * (bounds.m_max.y - bounds.m_min.y);
    const float foot = std::max(0.5f * m_slotWidth, m_clearance) + kOverSlotGap;
    const cVector3 corner(centre.x - 0.5f * width, centre.y + foot + height, 0.0f);
    DrawAtWorldCorner(corner, m_scale);
}

void cToolTip::DrawCaption(const sScreenMapping& mapping, const cVector3& screenPoint) {
    cVector3 corner;
    if (!mapping.ScreenToWorld(screenPoint, corner))
        return;
    DrawAtWorldCorner(corner, 1.0f);
}

void cToolTip::DrawAtWorldCorner(const cVector3& corner, float scale) {
    const cBox& bounds = m_mesh.GetBounds();
    if (m_mesh.GetRanges().empty() || bounds.IsEmpty())
        return;
    // The layout grows upwards from its last line: its top edge goes to the
    // point.
    const float x = corner.x - scale * bounds.m_min.x;
    const float y = corner.y - scale * bounds.m_max.y;
    m_drawnBounds = cBox(cVector3(x + scale * bounds.m_min.x, y + scale * bounds.m_min.y, 0.0f),
                         cVector3(x + scale * bounds.m_max.x, y + scale * bounds.m_max.y, 0.0f));
    cGraphics* graphics = GetGraphics();
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    // A dark rim first, so that the light letters read on pale paper and
    // sky as well as on the dark rooms.
    cMatrix world;
    world.SetScaleTranslation(cVector3(x, y, 0.0f), cVector3(scale, scale, 1.0f));
    for (const auto& [dx, dy] : kRimOffsets) {
        world.PutTranslation(cVector3(x + dx, y + dy, 0.0f));
        graphics->SetWorldMatrix(world);
        GetTextRenderer()->Draw(m_mesh, kRimColour);
    }
    world.PutTranslation(cVector3(x, y, 0.0f));
    graphics->SetWorldMatrix(world);
    GetTextRenderer()->Draw(m_mesh, sTextColor{});
    graphics->SetDepthTest(depthTest);
}
