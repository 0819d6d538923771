#pragma once
// The tube slider ("vx_l1_2_minigame"): numbered tubes lie in a column of
// slots in a wrong order, one slot empty. A carriage on a zipper track runs
// along the slots one at a time ("up", "down"); "change" lifts the tube of
// the carriage's slot into the carriage, or sets the carried tube down into
// the slot when it is empty. Clicking the tube concerned does what "change"
// does. Sorted (slot k holds tube k, the last slot empty) wins; the test
// runs only after a tube was lifted or set down.
//
// The model: the descendants "up", "down", "change" (clips "up_button",
// "down_button", "change_button"), "slider" and "zipper" (clips "a_b",
// moving from slot a to slot b, both from 1), the tubes "button1", ...
// (each with its hit shape "click") and the slots "point1", .... A scene
// with fewer than six slots or five tubes cannot hold the start layout: the
// game is then disabled (a log line says so) and only the hint button's
// skip ends it. Sounds "zipper" (a carriage move) and "mg_tube" (a tube
// lifted or set down). A skip leaves the tubes where they are; the board
// is not reset by Show, and nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/TubeRack.h"

#include <string>
#include <vector>

// Where the tube slider stands: waiting, the carriage moving, a tube
// moving, solved.
enum class eZipperPhase { Idle, CarriageMoving, TubeMoving, Solved };

class cZipperMinigame : public cHardcodeForm {
public:
    static constexpr float kGlideSeconds = 0.5f;
    static constexpr float kTubeDepth = -100.0f;

    cZipperMinigame(const std::string& name, cGameObject* parent);
    ~cZipperMinigame() override;

    void Update(float dt) override;
    const char* GetTypeName() const override { return "vx_l1_2_minigame"; }

    // The controls' actions, as their clicks do them.
    void MoveCarriage(bool up);
    // "change": lifts a tube when none is carried, else sets it down.
    void Change();

    const cTubeRack& GetRack() const { return m_rack; }
    eZipperPhase GetPlayState() const { return m_state; }
    bool IsDisabled() const { return !m_rack.IsBound(); }
    cGameObject* GetTube(int tube) const { return m_tubes[static_cast<size_t>(tube)].tube; }

private:
    std::string HandleBoardInput() override;

    struct sTube {
        cGameObject* tube = nullptr;
        cGameObject* click = nullptr;
    };

    void TakeTube();
    void PutTube();
    void GlideTube(cGameObject* tube, float x, float y);
    // The tube a click on a tube would move: the carried one over an empty
    // slot, or the slot's own when nothing is carried; null otherwise.
    cGameObject* TubeConcerned() const;

    cGameObject* m_up = nullptr;
    cGameObject* m_down = nullptr;
    cGameObject* m_change = nullptr;
    cGameObject* m_slider = nullptr;
    cGameObject* m_zipper = nullptr;
    std::vector<sTube> m_tubes;
    std::vector<cGameObject*> m_slots;
    cTubeRack m_rack;
    cAnimationTrack m_tubeTrack;
    cSoundHandle m_moveSound;
    cSoundHandle m_tubeSound;
    eZipperPhase m_state = eZipperPhase::Idle;
};
