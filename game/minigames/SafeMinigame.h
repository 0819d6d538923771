#pragma once
// The birds and cats ("l9_3_minigame_safe"): twelve plates joined by lines,
// three cats and three birds on six of them (the rules in SafeBoard.h). The
// player selects an animal (it and the free plates it may go to light up)
// and clicks a free neighbour: the animal flies there in 0.5 s. Next to an
// animal of the other kind, both sides attack ("attack") with a hiss and
// the moved animal flies back. A move that stands and leaves the cats where
// the birds started and the birds where the cats started wins.
//
// The model's objects, NN from 00 to 11: "plateNN", its click area
// "clickNN" and its lamp "lightNN"; the animals "cat00" to "cat02" and
// "bird00" to "bird02". Lamps and animals switch between "light_off" and
// "light_on". Sounds "murr" (a cat moves), "flap3" (a bird moves),
// "cat_hissing" (an attack), the win sound "show_score". A skip leaves the
// animals where they stand. Nothing is saved: every new form starts from
// the fixed layout.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/SafeBoard.h"

#include <array>
#include <string>

// Where the safe stands: waiting, an animal moving, the animals that
// threaten it attacking, the animal moving back, solved.
enum class eSafePhase { Idle, Moving, Attack, MovingBack, Solved };

class cSafeMinigame : public cHardcodeForm {
public:
    static constexpr float kMoveSeconds = 0.5f;

    cSafeMinigame(const std::string& name, cGameObject* parent);
    ~cSafeMinigame() override;

    void Update(float dt) override;

    // A press on the plate: selects or drops its animal, or sends the
    // selected animal to it when it is a free neighbour. Only while idle;
    // true when the press did something.
    bool ClickPlate(int plate);

    const cSafeBoard& GetBoard() const { return m_board; }
    eSafePhase GetPlayState() const { return m_state; }
    int GetSelected() const { return m_selected; }
    // The plate's object ("plateNN").
    cGameObject* GetPlate(int plate) const { return m_plates[static_cast<size_t>(plate)].plate; }
    cGameObject* GetClickArea(int plate) const { return m_plates[static_cast<size_t>(plate)].click; }

private:
    std::string HandleBoardInput() override;

    struct sPlateEntry {
        cGameObject* plate = nullptr;
        cGameObject* click = nullptr;
        cGameObject* light = nullptr;
    };

    void SwitchSelection(bool on);
    void StartMove(int from, int to);
    cGameObject* AnimalObjectAt(int plate) const;

    cSafeBoard m_board;
    std::array<sPlateEntry, cSafeBoard::kPlateCount> m_plates;
    std::array<cGameObject*, cSafeBoard::kAnimalCount> m_animals{};
    cAnimationTrack m_move;
    cSoundHandle m_catSound;
    cSoundHandle m_birdSound;
    cSoundHandle m_hissSound;
    eSafePhase m_state = eSafePhase::Idle;
    int m_selected = cSafeBoard::kNone;
    int m_from = cSafeBoard::kNone;
    int m_to = cSafeBoard::kNone;
};
