#pragma once
// The bridge planks ("vx_l2_1_bridge_minigame"): a bridge with a row of
// plank positions and six wooden parts, each covering some positions of a
// stretch with gaps between. The player takes a part from the supply (its
// pattern picture) with a click, it hangs on the pointer, and a second click
// drops it on a position of the row: it fits where none of the positions it
// covers is covered already (its gaps may lie over covered ones). A click
// beside the row, or a right click, sends it back to the supply; a placed
// part is taken up again with a click or sent back with a right click. The
// first part lies at the row's start from the beginning and never moves.
// Every position covered wins.
//
// The model: the positions "pos_1", "pos_2", ... (hit shapes, in a row),
// and for N = 1, 2, ... the plank "part_N" (hidden until taken, with its
// hit shape), its point taken to the pointer "center_N" (a child of the
// part) and its picture in the supply "pattern_N". The parts' shapes are a
// fixed table: six parts covering fifteen positions together. Parts,
// positions and patterns are children of the form. Sounds: "plastic_put"
// (taken up), "wood_take" (put down or sent back); no win animation.
// Nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Vector.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

class cBridgeMinigame : public cHardcodeForm {
public:
    static constexpr int kFree = 1;
    static constexpr int kCovered = 2;
    static constexpr int kNone = -1;
    static constexpr float kHangingDepth = -421.0f;
    static constexpr float kPlacedDepth = -23.0f;
    static constexpr float kPlacedDepthStep = 0.5f;

    cBridgeMinigame(const std::string& name, cGameObject* parent);
    ~cBridgeMinigame() override;

    void Update(float dt) override;
    const char* GetTypeName() const override { return "vx_l2_1_bridge_minigame"; }

    // The moves as the clicks make them. A part taken from the supply or
    // from the row comes onto the pointer (`pointer` in the form's space).
    bool TakeFromSupply(int part, const cVector3& pointer);
    bool TakePlaced(int part, const cVector3& pointer);
    // The part on the pointer put on the position; false when it does not
    // fit there (it stays on the pointer).
    bool DropAt(int position);
    // The part back in the supply, from the pointer or from the row.
    void SendBack(int part);
    // The part on the pointer follows it.
    void Follow(const cVector3& pointer);

    bool CanPlace(int part, int position) const;
    int GetPositionCount() const { return static_cast<int>(m_positions.size()); }
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    int GetCoveredCount() const { return m_coveredCount; }
    int GetDragged() const { return m_dragged; }
    int GetPlacedAt(int part) const { return m_parts[static_cast<size_t>(part)].placedAt; }
    bool IsCovered(int position) const { return m_cells[static_cast<size_t>(position)] == kCovered; }
    cGameObject* GetPart(int part) const { return m_parts[static_cast<size_t>(part)].part; }
    cGameObject* GetPattern(int part) const { return m_parts[static_cast<size_t>(part)].pattern; }
    cGameObject* GetPosition(int position) const { return m_positions[static_cast<size_t>(position)]; }

private:
    struct sPart {
        cGameObject* part = nullptr;
        cGameObject* center = nullptr;
        cGameObject* pattern = nullptr;
        int placedAt = kNone;
        std::vector<int> shape;
    };

    // Covers or frees the cells the part covers from the position on.
    void MarkCells(int part, int position, bool cover);
    void MovePart(int part, float x, float y, bool placed);
    void PlaceFirstPart();
    // The position under the dragged part's origin, first in row order
    // that takes it; kNone when none takes it, and `anyHit` whether the
    // origin lay over any position at all.
    int FindDropPosition(bool& anyHit) const;
    std::string HandleBoardInput() override;

    std::vector<cGameObject*> m_positions;
    std::vector<int> m_cells;
    int m_coveredCount = 0;
    std::vector<sPart> m_parts;
    int m_dragged = kNone;
    cVector3 m_grabOffset;
    cSoundHandle m_placeSound;
    cSoundHandle m_takeSound;
};
