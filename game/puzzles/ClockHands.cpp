/*
 * Lets the player drag clock hands around a centre until the first shows twelve and the second
 * ten. HandleMouse turns the pointer's position into an hour, poses the hand and tests for the
 * solution after each move; Solve then fixes the result, raises the event and saves. Each hand's
 * value in hours is the state that posing, testing, hinting and saving all share.
 */
#include "game/puzzles/ClockHands.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/scene/Animator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/MoveHint.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr float kStartFirst = 9.0f;
constexpr float kStartSecond = 4.0f;
constexpr float kSolvedFirst = 0.0f;
constexpr float kSolvedSecond = 10.0f;

// Twelve lies at both ends of the range, so a hand just before it (near 12) and one just past it
// (near 0) both count.
bool IsTwelve(float value) {
    return std::fabs(value - 12.0f) <= HcL4Clock::kTolerance || std::fabs(value) <= HcL4Clock::kTolerance;
}

// The finite test turns away NaN and infinities that a saved text might yield.
bool IsHourValue(float value) {
    return std::isfinite(value) && value >= 0.0f && value <= 12.0f;
}

}  // namespace

// Maps a direction to hours clockwise from +y. For (1, 0) acos gives 0, so a is a quarter turn and
// the result 3; for (0, 1) a is pi, mirrored to 0, which is 0 hours. Upper left directions come
// out negative after the mirroring and gain a full turn. The centre itself has no direction and
// gives 0.
float HcL4Clock::HoursAt(float x, float y) {
    const float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f)
        return 0.0f;
    const float nx = x / length;
    // Rounding can push the quotient slightly past 1, where acos would return NaN, hence the clamp
    // below.
    const float ny = y / length;
    constexpr float kPi = std::numbers::pi_v<float>;
    float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, nx))) + kPi / 2.0f;
    if (ny > 0.0f)
        a = kPi - a;
    if (a < 0.0f)
        a += 2.0f * kPi;
    return a * 12.0f / (2.0f * kPi);
}

void HcL4Clock::OnEnter() {
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    std::vector<cGameObject*> arrows;
    root->GetNode().CollectNumberedDescendants(arrows, "arrow_", 1);
    m_hintTargets.clear();
    root->GetNode().CollectNumberedDescendants(m_hintTargets, "hint_", 1);
    m_center = root->GetNode().FindDescendant("center");
    if (!m_center)
        LOG_WARNING("clock %s: no \"center\"; its hands cannot be dragged", GetName().c_str());
    // The hands must exist before the state is restored, since LoadState does nothing with fewer
    // than two.
    m_hands.resize(arrows.size());
    for (size_t i = 0; i < arrows.size(); ++i) {
        m_hands[i].object = arrows[i];
        cGameObject* tip = arrows[i]->GetNode().FindDescendant("point");
        // A hand without a "point" serves as its own tip, so the hint has an object to start from.
        m_hands[i].tip = tip ? tip : arrows[i];
    }
    m_dragged = -1;
    RestoreStateVariable();
    SetWorkingPart(root->GetNode().FindDescendant("skip"));
}

void HcL4Clock::ShowHand(sHand& hand) {
    // The animation covers one turn of the dial, so hour 3 is posed at 0.25.
    ShowAnimationAt(hand.object, "spin", hand.value / 12.0f);
}

bool HcL4Clock::IsSolved() const {
    return m_hands.size() >= 2 && std::fabs(m_hands[1].value - kSolvedSecond) <= kTolerance &&
           IsTwelve(m_hands[0].value);
}

void HcL4Clock::Solve() {
    if (m_done)
        return;
    // Set first, so that a repeated call returns early and the event is raised once.
    m_done = true;
    m_dragged = -1;
    if (m_hands.size() >= 2) {
        // Snaps both hands from within the tolerance to the exact hours, which are then what gets
        // saved.
        m_hands[0].value = kSolvedFirst;
        m_hands[1].value = kSolvedSecond;
        ShowHand(m_hands[0]);
        ShowHand(m_hands[1]);
    }
    CloseWorkingPart();
    RaiseLocationEvent(m_location, kDoneEvent);
    SaveStateVariable();
}

void HcL4Clock::HandleMouse() {
    if (LeftButtonWentDown() && !m_done) {
        for (size_t i = 0; i < m_hands.size(); ++i) {
            if (IsPartHit(m_hands[i].object)) {
                m_dragged = static_cast<int>(i);
                break;
            }
        }
        // A press only chooses the hand, the first one hit; it starts to turn on a later call with
        // the button still held.
        return;
    }
    if (!LeftButtonHeld() || m_done || !m_center || m_dragged < 0) {
        m_dragged = -1;
        return;
    }
    const cVector3 pointer = PointerIn(*m_center);
    sHand& hand = m_hands[static_cast<size_t>(m_dragged)];
    hand.value = HoursAt(pointer.x, pointer.y);
    ShowHand(hand);
    if (IsSolved())
        Solve();
}

bool HcL4Clock::IsMouseOver() {
    if (m_done)
        return false;
    if (m_dragged >= 0)
        return true;
    return IsAnyPartHit(m_hands, &sHand::object);
}

bool HcL4Clock::ShowHint() {
    if (m_done || m_hands.size() < 2 || m_hintTargets.size() < 2)
        return false;
    // The first hand is hinted until it stands at twelve, then the second.
    const size_t k = IsTwelve(m_hands[0].value) ? 1 : 0;
    return ShowMoveHint(m_hands[k].tip, m_hintTargets[k], 1.0f);
}

void HcL4Clock::SaveState(std::string& out) {
    out.clear();
    if (m_hands.size() < 2)
        return;
    char text[96];
    std::snprintf(text, sizeof(text), "%f %f", static_cast<double>(m_hands[0].value),
                  static_cast<double>(m_hands[1].value));
    out = text;
}

void HcL4Clock::LoadState(const std::string& text) {
    if (m_hands.size() < 2)
        return;
    // Two hands are saved, whatever the clock has.
    const sSavedFields saved = ReadSavedList(GetName(), text, 2, ' ');
    if (saved.fields.size() < 2) {
        m_hands[0].value = kStartFirst;
        m_hands[1].value = kStartSecond;
    } else {
        // Minus one lies outside the valid hours, so a cut or unreadable text falls through to the
        // starting position below.
        float first = -1.0f;
        float second = -1.0f;
        if (saved.cut || !ParseWholeNumber(saved.fields[0], first) ||
            !ParseWholeNumber(saved.fields[1], second))
            first = -1.0f;
        if (IsHourValue(first) && IsHourValue(second)) {
            m_hands[0].value = first;
            m_hands[1].value = second;
        } else {
            LOG_WARNING("clock %s: saved hands \"%s\" are not two hours from 0 to 12; they start at 9 and 4",
                        GetName().c_str(), text.c_str());
            m_hands[0].value = kStartFirst;
            m_hands[1].value = kStartSecond;
        }
    }
    for (sHand& hand : m_hands)
        ShowHand(hand);
    // Solved is not stored separately but follows from the hands: 0 and 10 restore a finished
    // clock without raising the event again.
    m_done = IsSolved();
}
