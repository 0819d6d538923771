#pragma once
// The bells on chains ("l2_2_minigame_bell"): five bells hang on chains,
// each chain set to one of four heights with its up and down arrow. The
// ring button rings the bells one after the other, 0.2 s apart; with each
// bell the lamp beside it shows whether that bell hangs right ("right"),
// one step away ("near") or further ("not_right"). A ring that finds every
// bell at its height wins the game; chains that reach their heights do not
// win by themselves.
//
// The model's children, N from 1 to 5: "chain_N" (its clips "up_h" end at
// height h, "down_h" likewise; its bell plays "dzin"), "arrow_up_N",
// "arrow_down_N", "indicator_N" (clips "right", "near", "not_right"), and
// "button", the ring button. Sounds "chain" (a chain moves) and "bell_1"
// (a bell rings). A skip leaves the chains as they are. Every new form
// starts from the same heights; nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "game/minigames/BellBoard.h"
#include "game/minigames/HardcodeForm.h"

#include <array>
#include <string>

class cBellsMinigame : public cHardcodeForm {
public:
    static constexpr float kRingInterval = 0.2f;

    cBellsMinigame(const std::string& name, cGameObject* parent);
    ~cBellsMinigame() override;

    void Update(float dt) override;

    const cBellBoard& GetBoard() const { return m_board; }
    bool IsRinging() const { return m_ringing; }
    // The clip a ring played on the bell's indicator last; empty before.
    const std::string& GetIndicatorShown(int bell) const { return m_bells[bell].shown; }

    // One step of the bell's chain; nothing while the chain still moves or
    // at the end of its travel.
    void MoveChain(int bell, int direction);
    // Starts a ring; nothing while one runs.
    void StartRing() { m_ringing = true; }

private:
    std::string HandleBoardInput() override;

    struct sBellEntry {
        cGameObject* upArrow = nullptr;
        cGameObject* downArrow = nullptr;
        cGameObject* indicator = nullptr;
        cGameObject* chain = nullptr;
        std::string lastMove;
        std::string shown;
    };

    void ShowStartHeights();
    void RingBell(int bell);

    cBellBoard m_board;
    std::array<sBellEntry, cBellBoard::kBellCount> m_bells;
    cGameObject* m_button = nullptr;
    cSoundHandle m_chainSound;
    cSoundHandle m_bellSound;
    float m_ringTimer = 0.0f;
    int m_ringIndex = 0;
    bool m_ringing = false;
    bool m_solved = false;
};
