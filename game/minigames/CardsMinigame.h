#pragma once
// The matching cards ("vx_l2_2_minigame"): a game of pairs. The cards lie
// face down; the player turns them up one at a time, and each two turned in
// succession form a pair. Once both have finished turning, a pair of equal
// ids stays face up as found and the form's progress moves on; a pair that
// differs pauses ("stop") and turns back face down. All pairs found wins.
// The player may turn several pairs quickly: each pair settles by itself.
//
// The model: the direct children named "card_..." (in child order) with
// their "id" property (equal ids make a pair) and their hit shape, the
// descendant "button"; a card's clips "inverted" (turn face up), "stop"
// (the pause before turning back), "inverse" (turn face down) and "true"
// (found). The form's clips "first_inverse" (the cards' first pose),
// "progress_1" to "progress_" + (pairs + 1) (the k-th pair found plays
// "progress_" + (k + 1)), "stop" and the win animation "end". Sounds:
// "click" on every card turned, the win sound the form's name + "_win".
// Nothing is saved; the found pairs stay while the form lives.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

class cCardsMinigame : public cHardcodeForm {
public:
    cCardsMinigame(const std::string& name, cGameObject* parent);
    ~cCardsMinigame() override;

    void Update(float dt) override;
    void Show() override;

    // A click on the card (index in child order): turns it face up unless
    // it is face up or still turning; true when it turned.
    bool TurnCard(int index);

    int GetCardCount() const { return static_cast<int>(m_cards.size()); }
    int GetPairsFound() const { return m_pairsFound; }
    int GetCardId(int index) const { return m_cards[index].id; }
    bool IsFaceUp(int index) const { return m_cards[index].faceUp; }
    bool IsFound(int index) const { return m_cards[index].found; }
    // The cards turned and not yet settled, in click order.
    const std::vector<int>& GetTurned() const { return m_turned; }

private:
    std::string HandleBoardInput() override;

    struct sCardEntry {
        cGameObject* card = nullptr;
        cGameObject* button = nullptr;
        bool faceUp = false;
        bool found = false;
        bool turningBack = false;
        int id = 0;
    };

    bool IsCardAnimating(const sCardEntry& card) const;
    // Turns the card up or down; whether it has settled in that side.
    bool SetFaceUp(sCardEntry& card, bool up);
    void MarkFound(sCardEntry& card);
    void SettlePairs();
    void JumpOwnClipToEnd(const std::string& name);

    std::vector<sCardEntry> m_cards;
    std::vector<int> m_turned;
    cSoundHandle m_clickSound;
    int m_pairsFound = 0;
    bool m_won = false;
};
