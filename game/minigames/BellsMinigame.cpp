/*
 * Ties the chains, arrows and lamps of the model to a cBellBoard, which holds the heights and
 * decides what is right. Clicks move chains or set m_ringing; Update then rings one bell per
 * interval and asks the board for the result after the last one. Moves by click are refused during
 * a ring, so the heights judged at the end are the ones the player heard rung.
 */
#include "game/minigames/BellsMinigame.h"

#include "core/Log.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"

namespace {

constexpr const char* kChainSound = "chain";
constexpr const char* kBellSound = "bell_1";
constexpr const char* kRingClip = "dzin";
constexpr const char* kFingerCursor = "finger";

const char* FeedbackClip(eBellFeedback feedback) {
    switch (feedback) {
    case eBellFeedback::Right:
        return "right";
    case eBellFeedback::Near:
        return "near";
    case eBellFeedback::NotRight:
        break;
    }
    // Reached by NotRight through its break; keeping the return outside the switch gives every
    // path a clip.
    return "not_right";
}

}  // namespace

cBellsMinigame::cBellsMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_chainSound(kChainSound), m_bellSound(kBellSound) {
    const cObjectNode& node = GetNode();
    for (int i = 0; i < cBellBoard::kBellCount; ++i) {
        const std::string n = std::to_string(i + 1);
        sBellEntry& bell = m_bells[i];
        bell.chain = node.FindDescendant("chain_" + n);
        bell.upArrow = node.FindDescendant("arrow_up_" + n);
        bell.downArrow = node.FindDescendant("arrow_down_" + n);
        bell.indicator = node.FindDescendant("indicator_" + n);
        if (!bell.chain || !bell.upArrow || !bell.downArrow || !bell.indicator)
            LOG_WARNING("mini-game %s: bell %d lacks its chain, arrows or indicator", name.c_str(), i + 1);
    }
    m_button = node.FindDescendant("button");
    if (!m_button)
        LOG_WARNING("mini-game %s: no ring button; the bells cannot ring", name.c_str());
    ShowStartHeights();
}

cBellsMinigame::~cBellsMinigame() = default;

// Shows each chain at the end of a clip that arrives at its height. No step down ends at the
// highest height, so that one takes "up_3"; the others use "down_", as height 2 does with
// "down_2".
void cBellsMinigame::ShowStartHeights() {
    for (int i = 0; i < cBellBoard::kBellCount; ++i) {
        const int height = m_board.GetHeight(i);
        const std::string clip = height == cBellBoard::kHighest ? "up_" + std::to_string(height)
                                                                : "down_" + std::to_string(height);
        ShowAnimationAt(m_bells[i].chain, clip, 1.0f);
    }
}

void cBellsMinigame::MoveChain(int bell, int direction) {
    if (!m_board.CanMove(bell, direction))
        return;
    sBellEntry& entry = m_bells[bell];
    // A click during the chain's last move is dropped, not queued, so board and picture advance
    // together.
    if (!entry.lastMove.empty() && IsAnimationPlaying(entry.chain, entry.lastMove))
        return;
    const int height = m_board.GetHeight(bell);
    // The clip is named after the height it arrives at, so it is built before the board moves:
    // from height 1, up plays "up_2" and down plays "down_0".
    const std::string clip =
        direction > 0 ? "up_" + std::to_string(height + 1) : "down_" + std::to_string(height - 1);
    SetAnimation(entry.chain, clip);
    PlaySound(m_chainSound);
    entry.lastMove = clip;
    m_board.Move(bell, direction);
}

std::string cBellsMinigame::HandleBoardInput() {
    const bool pressed = WidgetInputWentDown(kInputCodeMouseLeft);
    // The first arrow hit ends the search, so one click moves one chain at most.
    if (pressed && !m_ringing) {
        for (int i = 0; i < cBellBoard::kBellCount; ++i) {
            sBellEntry& entry = m_bells[i];
            if (entry.upArrow && entry.upArrow->HitTestModel()) {
                MoveChain(i, +1);
                break;
            }
            if (entry.downArrow && entry.downArrow->HitTestModel()) {
                MoveChain(i, -1);
                break;
            }
        }
    }
    if (m_button && m_button->HitTestModel()) {
        if (pressed)
            StartRing();
        return kFingerCursor;
    }
    return {};
}

void cBellsMinigame::RingBell(int bell) {
    sBellEntry& entry = m_bells[bell];
    SetAnimation(entry.chain, kRingClip);
    PlaySound(m_bellSound);
    entry.shown = FeedbackClip(m_board.Feedback(bell));
    SetAnimation(entry.indicator, entry.shown);
}

void cBellsMinigame::Update(float dt) {
    if (GetResult().empty()) {
        if (m_ringing) {
            // The wait also comes before the first bell. The timer restarts from zero after each
            // bell, so a long frame rings one bell and never several.
            if (m_ringTimer < kRingInterval) {
                m_ringTimer += dt;
            } else {
                RingBell(m_ringIndex);
                if (m_ringIndex == cBellBoard::kBellCount - 1) {
                    m_ringIndex = 0;
                    m_ringing = false;
                    // Judged only after the fifth bell, so the player sees every lamp before the
                    // win that follows in this same update.
                    m_solved = m_board.AllRight();
                } else {
                    ++m_ringIndex;
                }
                m_ringTimer = 0.0f;
            }
        }
        if (m_solved)
            Win();
    }
    cHardcodeForm::Update(dt);
}
