#pragma once
// The colouring picture ("vx_l3_1_minigame"): six pencils beside a canvas
// cut into areas, each area belonging to one of the six colours. The player
// takes the brush from the table, dips it into a pencil's colour and paints
// areas by holding the left button over them. Once every area has been
// painted, the wrongly coloured ones show an error mark (and the heroine
// remarks on it the first time); repainting while all are painted hides the
// marks and shows the remaining wrong ones again. Every area in its own
// colour: the score sound, and the win 0.8 s later.
//
// The model: the pencils "red", "blue", "yellow", "green", "purple",
// "brown", each with the property "pencil_color" (alpha, red, green, blue;
// a missing number is 1); the areas COLOUR + "_1", "_2", ... (up to the
// first number missing) with their "paint_over" animation (it fades the
// colour in: an area whose animation ends transparent is unpainted again);
// an area's error mark "n_" + the area's name with "show_error" and
// "hide_error"; the "canvas"; the brush on the table "brush" and the brush
// in hand "bruch_draws", each with its tip "paint" that takes the colour.
// A right click, or a click beside the canvas that hits no pencil, puts the
// brush down. Sounds: "brush_flip" (a pencil chosen), "shur-shur" (a
// stroke), "show_score" (solved). A skip leaves the picture as it is.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/MathUtils.h"
#include "core/Matrix.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <array>
#include <string>
#include <vector>

class cColoringMinigame : public cHardcodeForm {
public:
    static constexpr int kColourCount = 6;
    static constexpr int kNoColour = -1;
    static constexpr float kWinDelay = 0.8f;
    // The brush in hand hangs this far in front of its parent's plane.
    static constexpr float kHandBrushDepth = -200.0f;

    cColoringMinigame(const std::string& name, cGameObject* parent);
    ~cColoringMinigame() override;

    void Update(float dt) override;
    const char* GetTypeName() const override { return "vx_l3_1_minigame"; }

    // The moves as the clicks make them. The brush taken with a colour (a
    // pencil index, or kNoColour for a clean brush), and put down.
    void TakeBrush(int colour);
    void PutBrushDown();
    // A pencil chosen with the brush in hand: its colour on the brush.
    bool ChoosePencil(int colour);
    // A stroke over the area (bound order); false when nothing changed: no
    // brush or colour, the area still painting, or already that colour.
    bool PaintArea(int area);

    int GetAreaCount() const { return static_cast<int>(m_areas.size()); }
    int GetAreaColour(int area) const { return m_areas[static_cast<size_t>(area)].current; }
    int GetAreaOwnColour(int area) const { return m_areas[static_cast<size_t>(area)].own; }
    bool IsAreaPainting(int area) const { return m_areas[static_cast<size_t>(area)].painting; }
    cGameObject* GetArea(int area) const { return m_areas[static_cast<size_t>(area)].object; }
    cGameObject* GetErrorMark(int area) const { return m_areas[static_cast<size_t>(area)].mark; }
    // The area's error mark was last told to show.
    bool IsErrorShown(int area) const { return m_areas[static_cast<size_t>(area)].errorShown; }
    cGameObject* GetPencil(int colour) const { return m_pencils[static_cast<size_t>(colour)].object; }
    const cColor& GetPencilColour(int colour) const { return m_pencils[static_cast<size_t>(colour)].colour; }
    cGameObject* GetBrush() const { return m_brush; }
    cGameObject* GetCanvas() const { return m_canvas; }
    bool IsBrushInHand() const { return m_brushInHand; }
    int GetSelectedColour() const { return m_selected; }
    int GetPaintedCount() const { return m_painted; }
    bool IsSolved() const { return m_solved; }
    bool WasErrorRemarkMade() const { return m_remarkMade; }

private:
    struct sPencil {
        cGameObject* object = nullptr;
        cColor colour{1.0f, 1.0f, 1.0f, 1.0f};
    };
    struct sArea {
        cGameObject* object = nullptr;
        cGameObject* mark = nullptr;
        int current = kNoColour;
        int own = 0;
        bool painting = false;
        bool errorShown = false;
    };

    void ShowErrors();
    void HideErrors();
    void SetPaintColour(const cColor& colour);
    // The cursor a pass asks for, and the clicks it takes.
    std::string HandleBoardInput() override;

    std::array<sPencil, kColourCount> m_pencils;
    std::vector<sArea> m_areas;
    cGameObject* m_canvas = nullptr;
    cGameObject* m_brush = nullptr;
    cGameObject* m_brushPaint = nullptr;
    cGameObject* m_handBrush = nullptr;
    cGameObject* m_handBrushPaint = nullptr;
    cMatrix m_handBrushRest;
    bool m_brushInHand = false;
    int m_selected = kNoColour;
    int m_painted = 0;
    bool m_solved = false;
    bool m_remarkMade = false;
    float m_winDelay = kWinDelay;
    cSoundHandle m_pencilSound;
    cSoundHandle m_paintSound;
    cSoundHandle m_scoreSound;
};
