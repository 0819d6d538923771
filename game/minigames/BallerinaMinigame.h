#pragma once
// The ballerinas ("l2_2_minigame_balerine"): eight figures stand on eight
// marked places in a scrambled order. The player selects one figure, then
// another, and the two glide past each other (0.4 s) and trade places; a
// second click on the selected figure, or a click beside every figure,
// drops the selection. Once a swap ends with every figure on its own place
// the game is won.
//
// The model's direct children: "b_" + id (a figure; its direct children
// are its hit shapes), its direct child "light_" + id (shown while the
// figure is selected), and "place_" + id (where figure id belongs). Each
// place goes to the nearest figure that has none yet. Sounds: "plastic_put"
// on every click that selects or drops, "l2_2_balerine_start" on show, the
// win sound "l2_2_balerine_end" with the win animation "fin". The scramble
// is fixed and made for eight figures: a model with another count, or a
// figure left without a place, is reported and left as it stands (the game
// can then only be skipped). Nothing is saved: every new form starts
// scrambled the same way.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

class cBallerinaMinigame : public cHardcodeForm {
public:
    static constexpr int kFigureCount = 8;
    static constexpr float kSwapSeconds = 0.4f;

    cBallerinaMinigame(const std::string& name, cGameObject* parent);
    ~cBallerinaMinigame() override;

    void Update(float dt) override;
    void Show() override;

    // A click on the figure of the slot (index in child order), or with
    // slot -1 a click beside every figure. Ignored while a swap glides or
    // once the game has finished; true when the click was taken.
    bool ClickFigure(int slot);

    int GetFigureCount() const { return static_cast<int>(m_slots.size()); }
    const std::string& GetFigureId(int slot) const { return m_slots[slot].id; }
    // The id of the place the figure stands on now; empty without one.
    std::string GetPlaceIdOf(int slot) const;
    int GetSelected() const { return m_selected; }
    bool IsSwapping() const { return m_swapping; }
    bool IsSolved() const;
    // Whether the fixed scramble could be laid out on this model.
    bool IsScrambled() const { return m_scrambled; }

private:
    std::string HandleBoardInput() override;

    struct sBallerinaSlot {
        cGameObject* figure = nullptr;
        cGameObject* light = nullptr;
        cGameObject* place = nullptr;
        std::string id;
    };

    void BindBallerinas();
    void ScrambleBallerinas();
    int HoveredSlot() const;
    void ShowLight(int slot, bool shown);
    void StartMove(cAnimationTrack& track, cGameObject* object, float x, float y, float z);
    void SwapBallerinas(int a, int b);

    std::vector<sBallerinaSlot> m_slots;
    std::vector<cGameObject*> m_places;
    cAnimationTrack m_moveA;
    cAnimationTrack m_moveB;
    cSoundHandle m_clickSound;
    cSoundHandle m_startSound;
    int m_selected = -1;
    bool m_swapping = false;
    bool m_scrambled = false;
};
