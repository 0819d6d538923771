/*
 * Keeps for each area its present colour, the colour it belongs to and whether a stroke is still
 * fading in. Input chooses a brush colour and hands areas to PaintArea, which starts the stroke;
 * Update ends it when the animation stops. The painted count links the two: it rises as a first
 * stroke starts, falls if a stroke ends transparent, and decides when error marks may show. Once
 * the picture is solved, board input is ignored and a countdown leads to Win.
 */
#include "game/minigames/ColoringMinigame.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/SceneTreeUtils.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/minigames/BoardMoves.h"

#include <algorithm>

namespace {

constexpr const char* kColouringNames[cColoringMinigame::kColourCount] = {"red",   "blue",   "yellow",
                                                                          "green", "purple", "brown"};
constexpr const char* kColouringPaintOver = "paint_over";
constexpr const char* kColouringShowError = "show_error";
constexpr const char* kColouringHideError = "hide_error";
constexpr float kColouringClearAlpha = 0.0001f;
const cColor kColouringClean(1.0f, 1.0f, 1.0f, 0.0f);

// "alpha red green blue"; a number missing keeps 1.
cColor ReadPencilColour(const std::string& text) {
    // The text puts alpha first while cColor takes it last: "1 0.5 0" gives red 0.5, green 0, blue
    // 1 and alpha 1.
    float argb[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ReadLeadingFloats(text, argb, 4);
    return cColor(argb[1], argb[2], argb[3], argb[0]);
}

}  // namespace

cColoringMinigame::cColoringMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_pencilSound("brush_flip"),
      m_paintSound("shur-shur"),
      m_scoreSound("show_score") {
    const cObjectNode& node = GetNode();
    for (int i = 0; i < kColourCount; ++i) {
        sPencil& pencil = m_pencils[static_cast<size_t>(i)];
        pencil.object = node.FindDescendant(kColouringNames[i]);
        if (pencil.object)
            pencil.colour = ReadPencilColour(pencil.object->GetProperties().GetByName("pencil_color"));
        // Areas are stored colour by colour, red ones before blue ones, and that order is the
        // index PaintArea takes.
        for (cGameObject* area : FindNumberedRun(this, std::string(kColouringNames[i]) + "_")) {
            sArea entry;
            entry.object = area;
            entry.own = i;
            entry.mark = node.FindDescendant("n_" + area->GetName());
            // The marks start hidden.
            ShowAnimationAt(entry.mark, kColouringHideError, 1.0f);
            m_areas.push_back(entry);
        }
    }
    if (m_areas.empty())
        LOG_WARNING("mini-game %s: the picture has no colour areas; only a skip ends it", name.c_str());
    m_canvas = node.FindDescendant("canvas");
    m_handBrush = node.FindDescendant("bruch_draws");
    m_handBrushPaint = m_handBrush ? m_handBrush->GetNode().FindDescendant("paint") : nullptr;
    m_brush = node.FindDescendant("brush");
    m_brushPaint = m_brush ? m_brush->GetNode().FindDescendant("paint") : nullptr;
    if (m_handBrush) {
        // Taken before the brush first follows the pointer, since PutBrushDown restores this pose.
        m_handBrushRest = m_handBrush->GetTransform().GetLocalMatrix();
        m_handBrush->GetProperties().SetVisible(false);
    }
    SetPaintColour(kColouringClean);
}

cColoringMinigame::~cColoringMinigame() = default;

void cColoringMinigame::SetPaintColour(const cColor& colour) {
    for (cGameObject* paint : {m_brushPaint, m_handBrushPaint})
        if (paint)
            paint->GetTransform().SetColor(colour);
}

// Leaves m_selected alone: ChoosePencil sets it beforehand, and a brush picked up from the table
// gets the last selection passed in, so its colour survives being put down.
void cColoringMinigame::TakeBrush(int colour) {
    SetVisibleFlag(m_brush, false);
    SetVisibleFlag(m_handBrush, true);
    SetPaintColour(colour == kNoColour ? kColouringClean : m_pencils[static_cast<size_t>(colour)].colour);
    m_brushInHand = true;
}

void cColoringMinigame::PutBrushDown() {
    SetVisibleFlag(m_brush, true);
    SetVisibleFlag(m_handBrush, false);
    if (m_handBrush)
        m_handBrush->GetTransform().SetLocalMatrix(m_handBrushRest);
    m_brushInHand = false;
}

bool cColoringMinigame::ChoosePencil(int colour) {
    if (!m_brushInHand || colour < 0 || colour >= kColourCount)
        return false;
    m_selected = colour;
    TakeBrush(colour);
    PlaySound(m_pencilSound);
    return true;
}

bool cColoringMinigame::PaintArea(int area) {
    if (!m_brushInHand || m_selected == kNoColour || area < 0 || area >= GetAreaCount())
        return false;
    sArea& entry = m_areas[static_cast<size_t>(area)];
    // A stroke under way cannot be replaced, so holding the button over an area does not restart
    // its animation on each pass.
    if (entry.painting || entry.current == m_selected)
        return false;
    const bool first = entry.current == kNoColour;
    entry.current = m_selected;
    entry.object->GetTransform().SetColor(m_pencils[static_cast<size_t>(m_selected)].colour);
    SetAnimation(entry.object, kColouringPaintOver);
    entry.painting = true;
    // The count rises when the stroke starts, not when it ends: with 12 areas, the first stroke on
    // the twelfth already brings up the marks.
    if (first) {
        ++m_painted;
        ShowErrors();
    } else if (m_painted == GetAreaCount()) {
        // The order matters: hiding clears the flag of every area, and showing then sets it again
        // for those still wrong.
        HideErrors();
        ShowErrors();
    }
    PlaySound(m_paintSound);
    return true;
}

void cColoringMinigame::ShowErrors() {
    if (m_painted != GetAreaCount())
        return;
    for (sArea& area : m_areas) {
        if (area.current == area.own || !area.mark)
            continue;
        area.errorShown = true;
        area.mark->GetKeyframeAnimator().Play(kColouringShowError);
        area.mark->GetVisualAnimator().Play(kColouringShowError);
        if (!m_remarkMade) {
            m_remarkMade = true;
            Say("special", "wrong6");
        }
    }
}

void cColoringMinigame::HideErrors() {
    for (sArea& area : m_areas)
        area.errorShown = false;
    GetKeyframeAnimator().Play(kColouringHideError);
    GetVisualAnimator().Play(kColouringHideError);
}

std::string cColoringMinigame::HandleBoardInput() {
    if (m_solved)
        return "cursor";
    if (WidgetInputWentDown(kInputCodeMouseRight)) {
        if (m_brushInHand)
            PutBrushDown();
    } else if (WidgetInputWentDown(kInputCodeMouseLeft)) {
        if (m_brushInHand) {
            // Pencils are tried before the canvas, so one lying beside it gives its colour instead
            // of sending the brush back. The early return also keeps this press from painting.
            for (int i = 0; i < kColourCount; ++i) {
                cGameObject* pencil = m_pencils[static_cast<size_t>(i)].object;
                if (pencil && pencil->HitTestModel()) {
                    ChoosePencil(i);
                    return "empty";
                }
            }
            if (!m_canvas || !PickSegmentHitsBox(*m_canvas, m_canvas->GetTransform().GetLocalBounds()))
                PutBrushDown();
        } else if (m_brush && m_brush->HitTestModel()) {
            TakeBrush(m_selected);
        }
    }
    // Reads the held state rather than the press, so dragging paints area after area, at most one
    // per pass. An area still painting is passed over and does not block another under the
    // pointer.
    if (WidgetInputIsDown(kInputCodeMouseLeft) && m_brushInHand && m_selected != kNoColour) {
        for (int i = 0; i < GetAreaCount(); ++i) {
            const sArea& area = m_areas[static_cast<size_t>(i)];
            if (!area.painting && area.object->HitTestModel()) {
                PaintArea(i);
                break;
            }
        }
    }
    if (m_brushInHand)
        return "empty";
    return m_brush && m_brush->HitTestModel() ? "finger" : "cursor";
}

void cColoringMinigame::Update(float dt) {
    // Stands before the solved check, so the countdown starts with the update after the solving
    // one. At a dt of 0.25 the 0.8 s run out on the fourth update; a dt of zero neither counts nor
    // wins.
    if (m_solved && dt > 0.0f) {
        m_winDelay -= dt;
        if (m_winDelay <= 0.0f)
            Win();
    }
    if (m_brushInHand && m_handBrush && m_handBrush->GetParent()) {
        const cVector3 at = PointerIn(*m_handBrush->GetParent());
        MoveLocalTo(*m_handBrush, cVector3(at.x, at.y, kHandBrushDepth));
    }
    cHardcodeForm::Update(dt);
    int right = 0;
    for (sArea& area : m_areas) {
        if (area.painting && area.current != kNoColour) {
            const cColor& pencil = m_pencils[static_cast<size_t>(area.current)].colour;
            // The alpha comes from the animation and the rest from the pencil, so the fade goes on
            // while the hue stays that of the chosen colour.
            const float alpha = area.object->GetTransform().GetLocalColor().a;
            area.object->GetTransform().SetColor(cColor(pencil.r, pencil.g, pencil.b, alpha));
            if (!IsAnyAnimationPlaying(area.object)) {
                area.painting = false;
                // A stroke that faded out leaves the area unpainted.
                if (alpha < kColouringClearAlpha) {
                    // The next stroke here counts as a first one again, and the error marks wait
                    // until the count is back at the full number.
                    area.current = kNoColour;
                    --m_painted;
                }
            }
        }
        // A stroke in progress does not count as right, so the picture is solved after the last
        // fade, not at the click.
        if (!area.painting && area.current == area.own)
            ++right;
    }
    if (!m_solved && !m_areas.empty() && right == GetAreaCount()) {
        PlaySound(m_scoreSound);
        m_solved = true;
        if (m_brushInHand)
            PutBrushDown();
        m_selected = kNoColour;
    }
}
