#pragma once
// The gate rings ("l3_1_gate"): a round gate with three rings of eight
// numbered stones, each ring's stones scrambled over that ring's eight
// slots. The player selects a stone, then another stone of the same ring,
// and the two swap places along arcs around the gate's centre (0.3 s). The
// three stones of one number (one per ring) back in their home slots light
// their column's lamp and lock: they take no more clicks. Once all eight
// columns are lit the centre lamp lights and the game is won.
//
// The model: the stones "ring_" + s + "_" + r (number s 1 to 8, ring r 1
// outer to 3 inner) placed on their home slots, each with its light
// "light_ring_" + s + "_" + r ("light_ring_1" selected, "light_ring_off"
// dropped, "light_ring_2" locked, played on the stone); the column lamps
// "light_1" to "light_8" and the centre lamp "light9" ("light"), whose
// place is the centre of every arc. Sounds: "coin02" on every click taken,
// the win sound "l3_1_gate_end" with the win animation "end". A moving
// stone already counts as standing in its new slot, but a column only
// lights once its stones have stopped. Nothing is saved: every new form
// starts from the same scramble.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Vector.h"
#include "engine/scene/RotationAnimator.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <list>
#include <string>
#include <vector>

class cGateMinigame : public cHardcodeForm {
public:
    static constexpr int kRings = 3;
    static constexpr int kSlots = 8;
    static constexpr int kSegments = kRings * kSlots;
    static constexpr float kSwapSeconds = 0.3f;

    cGateMinigame(const std::string& name, cGameObject* parent);
    ~cGateMinigame() override;

    void Update(float dt) override;

    // The index of the stone of ring r (1 to 3) and number s (1 to 8).
    static int IndexOf(int ring, int number) { return (ring - 1) * kSlots + (number - 1); }
    // A click on the stone of that index. Ignored once the game has
    // finished, for a missing stone or one of a lit column; true when taken.
    bool ClickSegment(int index);

    // The slot (1 to 8) the stone stands in now; 0 for a missing stone.
    int GetSlot(int index) const;
    bool IsColumnLit(int column) const { return (m_columnLit >> (column - 1)) & 1u; }
    int GetSelected() const { return m_hasSelection ? m_selected : -1; }
    bool IsMoving() const { return !m_arcs.empty(); }
    cGameObject* GetSegmentObject(int index) const { return m_segments[static_cast<size_t>(index)].segment; }

private:
    std::string HandleBoardInput() override;

    struct sGateSegment {
        cGameObject* segment = nullptr;
        cGameObject* light = nullptr;
        int slot = 0;
        int ring = 0;
        int home = 0;
        bool isHome = false;
        bool moving = false;
        cVector3 position;
    };

    void BindSegments();
    void ScrambleSegments();
    void SetMoving(sGateSegment& entry, bool moving);
    void StartArc(sGateSegment& entry, const cVector3& from, const cVector3& to);
    void SwapSegments(int clicked);
    bool CheckColumns();
    int HoveredSegment() const;
    bool ColumnOfSlotLit(const sGateSegment& entry) const { return IsColumnLit(entry.slot); }

    std::vector<sGateSegment> m_segments;
    // Home positions by ring and slot.
    std::vector<cVector3> m_slotPositions;
    std::vector<cGameObject*> m_columnLights;
    cGameObject* m_centerLight = nullptr;
    cVector3 m_centre;
    std::list<cRotationAnimator> m_arcs;
    cSoundHandle m_clickSound;
    int m_selected = 0;
    bool m_hasSelection = false;
    unsigned m_columnLit = 0;
};
