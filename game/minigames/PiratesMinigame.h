#pragma once
// The pirates on barrels ("l7_2_minigame_pirates"): three numbered pirates
// stand on three barrels. The player selects a pirate and makes it jump onto
// a free barrel or onto another pirate: only a pirate that carries nobody
// moves, and a pirate stands only on one with a lower number (pirate 1 is
// the stoutest). All three stacked on barrel 1 cut one rope and light one
// lamp, all three on barrel 3 the other; once both have happened and both
// ropes have fallen the game ends with "1" when the last stack stood on
// barrel 3 and "2" when it stood on barrel 1. A skip ends it with "1".
//
// The model: "pirate" + n with its parent "pirate" + n + "_parent" (what
// jumps and shows the selection: "light_on", "light_off") and its click area
// "pirate" + n + "_click"; the pirate's own place in its parent is where the
// next pirate stands. "barrel" + n (its place is where a pirate stands),
// "lamp1", "lamp2" ("lamp"), the ropes "rope02" ("cut1") and "rope01"
// ("cut2"), played by the form. A jump flies 0.5 s along a parabola in
// front of the scene, its top 100 below "lamp1"; a jump with no horizontal
// distance has no parabola and goes straight. Sounds: "plastic_put" on a
// pirate's click, "take_wood" when a jump lands, "rope_cut2" when a rope is
// cut, the win sound "show_score". Nothing is saved: every new form starts
// with pirate 1 on barrel 2, pirate 2 on barrel 3 and pirate 3 on barrel 1.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

// Where the pirates stand: both stacks done, a pirate jumping, ready for
// the next click.
enum class ePiratesPhase { Finished, Jumping, Ready };

class cPiratesMinigame : public cHardcodeForm {
public:
    static constexpr const char* kLastStackOnLast = "1";
    static constexpr const char* kLastStackOnFirst = "2";
    static constexpr float kJumpSeconds = 0.5f;

    cPiratesMinigame(const std::string& name, cGameObject* parent);
    ~cPiratesMinigame() override;

    void Update(float dt) override;
    void OnSkip() override;
    const char* GetTypeName() const override { return "l7_2_minigame_pirates"; }

    // A press on the pirate's click area, or on the barrel (indexes from 0).
    // Ignored while a pirate flies and once finished; true when the press
    // did something.
    bool ClickPirate(int pirate);
    bool ClickBarrel(int barrel);

    int GetPirateCount() const { return static_cast<int>(m_pirates.size()); }
    int GetBarrelCount() const { return static_cast<int>(m_barrels.size()); }
    // The number of the barrel at the bottom of the pirate's stack.
    int GetSeat(int pirate) const { return m_pirates[static_cast<size_t>(pirate)].seat; }
    // The pirate (index + 1) standing on the pirate, or directly on the
    // barrel; 0 for none.
    int GetCarried(int pirate) const { return m_pirates[static_cast<size_t>(pirate)].carried; }
    int GetOccupant(int barrel) const { return m_barrels[static_cast<size_t>(barrel)].occupant; }
    int GetSelected() const { return m_selected; }
    ePiratesPhase GetPlayState() const { return m_state; }
    bool IsJumping() const { return m_jump.IsPlaying(); }
    cGameObject* GetPirateParent(int pirate) const { return m_pirates[static_cast<size_t>(pirate)].parent; }
    cGameObject* GetClickArea(int pirate) const { return m_pirates[static_cast<size_t>(pirate)].click; }
    cGameObject* GetBarrel(int barrel) const { return m_barrels[static_cast<size_t>(barrel)].barrel; }

private:
    std::string HandleBoardInput() override;

    struct sPirate {
        cGameObject* pirate = nullptr;
        cGameObject* parent = nullptr;
        cGameObject* click = nullptr;
        int seat = 0;
        int carried = 0;
    };
    struct sBarrel {
        cGameObject* barrel = nullptr;
        int occupant = 0;
        int number = 0;
    };

    void BindPirates();
    void Select(int pirate, bool selected);
    void StartJump(float x, float y, int seat);
    void BuildJumpArc(cGameObject* object, float tx, float ty);
    void CheckStacks();
    void Finish();
    bool IsInputOpen() const { return !m_jump.IsPlaying() && m_state != ePiratesPhase::Finished; }

    std::vector<sPirate> m_pirates;
    std::vector<sBarrel> m_barrels;
    cGameObject* m_lamp1 = nullptr;
    cGameObject* m_lamp2 = nullptr;
    cGameObject* m_rope2 = nullptr;
    cGameObject* m_rope1 = nullptr;
    int m_selected = -1;
    ePiratesPhase m_state = ePiratesPhase::Ready;
    cSoundHandle m_ropeSound;
    cSoundHandle m_landSound;
    cSoundHandle m_clickSound;
    // 0 not yet built, 1 just built, 2 its rope cut.
    int m_stackOnFirst = 0;
    int m_stackOnLast = 0;
    cAnimationTrack m_jump;
};
