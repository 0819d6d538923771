/*
 * Treats the cards turned up as a queue: TurnCard appends to m_turned, and SettlePairs reads that
 * list two by two as updates go by. Equal cards are marked found at once, while unequal ones need
 * several updates, pausing before they turn down, with the stage kept in the card's flags. Update
 * checks for the win before it settles further pairs.
 */
#include "game/minigames/CardsMinigame.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"

namespace {

constexpr const char* kCardPrefix = "card_";
constexpr const char* kTurnUp = "inverted";
constexpr const char* kPause = "stop";
constexpr const char* kTurnDown = "inverse";
constexpr const char* kFound = "true";
constexpr const char* kCardWinAnimation = "end";

std::string ProgressClip(int step) {
    return "progress_" + std::to_string(step);
}

}  // namespace

cCardsMinigame::cCardsMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_clickSound("click") {
    GetProperties().SetByName("3d", "true");
    for (cGameObject* child : GetNode().GetChildren()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "card_7" passes, "my_card_7" does not.
        if (child->GetName().rfind(kCardPrefix, 0) != 0)
            continue;
        sCardEntry entry;
        entry.card = child;
        entry.button = child->GetNode().FindDescendant("button");
        entry.id = ReadLeadingInt(child->GetProperties().GetByName("id"));
        if (!entry.button)
            LOG_WARNING("mini-game %s: %s has no \"button\"; it cannot be turned", name.c_str(),
                        child->GetName().c_str());
        // A card without a button still joins the list, so indexes and the pair count include it
        // although no click can reach it.
        m_cards.push_back(entry);
    }
    if (m_cards.empty())
        LOG_WARNING("mini-game %s: no cards; it can only be skipped", name.c_str());
    if (m_cards.size() % 2 != 0)
        LOG_WARNING("mini-game %s: %zu cards leave one without a partner", name.c_str(), m_cards.size());
    SetWinAnimation(kCardWinAnimation);
    m_winSound.SetByName(name + "_win");
}

cCardsMinigame::~cCardsMinigame() = default;

void cCardsMinigame::Show() {
    cHardcodeForm::Show();
    m_won = false;
    SetAnimation(this, "first_inverse");
    SetAnimation(this, ProgressClip(1));
}

// The pause clip does not count as animating: SettlePairs has to keep calling SetFaceUp during it,
// as that call is what notices its end.
bool cCardsMinigame::IsCardAnimating(const sCardEntry& card) const {
    return IsAnimationPlaying(card.card, kTurnUp) || IsAnimationPlaying(card.card, kTurnDown) ||
           IsAnimationPlaying(card.card, kFound);
}

bool cCardsMinigame::SetFaceUp(sCardEntry& card, bool up) {
    // A card already on the wanted side counts as settled, so one card of a pair can wait for the
    // other when their pauses differ in length.
    if (up == card.faceUp)
        return true;
    if (up) {
        card.faceUp = true;
        card.turningBack = false;
        SetAnimation(card.card, kTurnUp);
        return true;
    }
    // Turning down takes at least two calls: the first starts the pause and returns false, and the
    // first one after the pause starts the turn and returns true.
    if (!card.turningBack) {
        card.turningBack = true;
        SetAnimation(card.card, kPause);
        return false;
    }
    if (IsAnimationPlaying(card.card, kPause))
        return false;
    SetAnimation(card.card, kTurnDown);
    card.faceUp = false;
    return true;
}

void cCardsMinigame::MarkFound(sCardEntry& card) {
    card.found = true;
    SetAnimation(card.card, kFound);
}

void cCardsMinigame::JumpOwnClipToEnd(const std::string& name) {
    if (cKeyframeClipPlayer* player = GetKeyframeAnimator().GetPlayer())
        if (player->GetCurrentName() == name)
            player->SetTime(player->GetLengthOf(name));
    if (cAnimatedVisual* visual = GetAnimatedVisual())
        if (visual->IsCurrent(name))
            visual->SetTime(visual->GetLength());
}

bool cCardsMinigame::TurnCard(int index) {
    if (index < 0 || index >= GetCardCount())
        return false;
    sCardEntry& card = m_cards[index];
    if (card.faceUp || IsCardAnimating(card))
        return false;
    PlaySound(m_clickSound);
    SetFaceUp(card, true);
    // This is the form's own "stop" clip, not the card's pause of the same name.
    JumpOwnClipToEnd(kPause);
    m_turned.push_back(index);
    return true;
}

std::string cCardsMinigame::HandleBoardInput() {
    if (WidgetInputWentDown(kInputCodeMouseLeft)) {
        for (int i = 0; i < GetCardCount(); ++i) {
            cGameObject* button = m_cards[i].button;
            if (button && button->HitTestModel()) {
                // The first card under the pointer takes the click, turned
                // or not.
                TurnCard(i);
                break;
            }
        }
    }
    return {};
}

// Pairs are read by position: with cards 4, 9 and 2 in the list, 4 and 9 form pair 0 and 2 waits
// for a partner.
void cCardsMinigame::SettlePairs() {
    size_t pair = 0;
    while (m_turned.size() >= 2 && pair < m_turned.size() / 2) {
        sCardEntry& a = m_cards[m_turned[2 * pair]];
        sCardEntry& b = m_cards[m_turned[2 * pair + 1]];
        if (IsCardAnimating(a) || IsCardAnimating(b)) {
            ++pair;
            continue;
        }
        bool settled = false;
        if (a.id == b.id) {
            MarkFound(a);
            MarkFound(b);
            ++m_pairsFound;
            SetAnimation(this, ProgressClip(m_pairsFound + 1));
            settled = true;
        } else {
            const bool aDown = SetFaceUp(a, false);
            const bool bDown = SetFaceUp(b, false);
            settled = aDown && bDown;
        }
        // Erasing shifts the later pairs down, so the index moves on only when nothing was erased;
        // otherwise the following pair would be skipped.
        if (settled)
            m_turned.erase(m_turned.begin() + static_cast<std::ptrdiff_t>(2 * pair),
                           m_turned.begin() + static_cast<std::ptrdiff_t>(2 * pair + 2));
        else
            ++pair;
    }
}

void cCardsMinigame::Update(float dt) {
    cHardcodeForm::Update(dt);
    // The division drops an odd card: 7 cards need 3 pairs.
    const int pairs = GetCardCount() / 2;
    // A board without cards is broken, not solved.
    if (pairs > 0 && m_pairsFound == pairs && !m_won && !IsAnimationPlaying(this, ProgressClip(pairs))) {
        Win();
        m_won = true;
    }
    if (!GetResult().empty())
        return;
    SettlePairs();
}
