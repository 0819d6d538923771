/*
 * A click only records a pick and starts an animation; whether two picks match is judged later, in
 * Update, once neither row is animating. The two busy flags join these halves: HandleMouse raises
 * a row's flag when that row takes a click, Update lowers it when the animations are over, and a
 * busy row takes no click. Ends, marks and connected flags share one index per pair, which OnEnter
 * ensures by cutting the rows to one length before saved state is read. The saved text carries the
 * connected flags alone, never the picks.
 */
#include "game/puzzles/WirePuzzle.h"

#include "engine/scene/Animator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/MoveHint.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>

HcL2Wire::HcL2Wire(const std::string& name, cGameObject* parent) : cHardcodeObject(name, parent) {
    m_pickSound.SetByName("take_plastic2");
    m_matchSound.SetByName("electro");
    m_mismatchSound.SetByName("shot2");
}

HcL2Wire::~HcL2Wire() = default;

cGameObject* HcL2Wire::Root() {
    return PuzzleSearchRoot(this, m_location);
}

// Pairs count from 0 here, so pair 0 is "bottom_1"; a negative or too large index reads as not
// connected.
bool HcL2Wire::IsConnected(int pair) const {
    return pair >= 0 && pair < static_cast<int>(m_connected.size()) && m_connected[static_cast<size_t>(pair)];
}

void HcL2Wire::OnEnter() {
    m_pickedBottom = -1;
    m_pickedTop = -1;
    m_bottomBusy = false;
    m_topBusy = false;
    m_bottom.clear();
    m_top.clear();
    m_marks.clear();
    if (cGameObject* root = Root()) {
        root->GetNode().CollectNumberedDescendants(m_bottom, "bottom_", 1);
        root->GetNode().CollectNumberedDescendants(m_top, "top_", 1);
        root->GetNode().CollectNumberedDescendants(m_marks, "connected_", 1);
    }
    // Every pair needs its top end and mark; a bottom end without them is
    // no pair.
    const size_t pairs = std::min({m_bottom.size(), m_top.size(), m_marks.size()});
    m_bottom.resize(pairs);
    m_top.resize(pairs);
    m_marks.resize(pairs);
    // LoadState takes the board's size from m_connected, so the flags need their final length
    // before the saved state is restored.
    m_connected.assign(pairs, false);
    RestoreStateVariable();
}

// Connected ends count here too, unlike for the finger cursor. One index reads both rows, which
// relies on OnEnter having made them equally long.
bool HcL2Wire::IsMouseOver() {
    if (m_solved)
        return false;
    for (size_t i = 0; i < m_bottom.size(); ++i) {
        if (m_bottom[i]->HitTestOwnModel() || m_top[i]->HitTestOwnModel())
            return true;
    }
    return false;
}

bool HcL2Wire::IsUnconnectedEndUnderMouse() {
    for (size_t i = 0; i < m_bottom.size(); ++i) {
        if (!m_connected[i] && (m_bottom[i]->HitTestOwnModel() || m_top[i]->HitTestOwnModel()))
            return true;
    }
    return false;
}

void HcL2Wire::GetCursorName(std::string& cursor) {
    cursor = IsUnconnectedEndUnderMouse() ? "finger" : "cursor";
}

bool HcL2Wire::PickInRow(std::vector<cGameObject*>& row, int& picked, int otherPicked,
                         const cSoundHandle*& sound) {
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        if (m_connected[static_cast<size_t>(i)] || !row[static_cast<size_t>(i)]->HitTestOwnModel())
            continue;
        if (i != picked) {
            if (picked >= 0)
                PlayPartAnimation(row[static_cast<size_t>(picked)], "light_off");
            PlayPartAnimation(row[static_cast<size_t>(i)], "light_on");
            picked = i;
            // The other row's pick chooses the sound at once, before Update judges the pair: with
            // index 2 picked there, taking 2 here gives the match sound and taking 0 the mismatch
            // sound.
            sound = otherPicked < 0 ? &m_pickSound : (otherPicked == i ? &m_matchSound : &m_mismatchSound);
            return true;
        }
        // Clicking the picked end again drops it, but only while the other row has no pick. With
        // both rows picked the click is not taken and the pair waits for Update.
        if (otherPicked < 0) {
            picked = -1;
            PlayPartAnimation(row[static_cast<size_t>(i)], "light_off");
            sound = &m_pickSound;
            return true;
        }
    }
    return false;
}

void HcL2Wire::HandleMouse() {
    if (m_solved || !LeftButtonWentDown())
        return;
    const cSoundHandle* sound = nullptr;
    if (!m_bottomBusy && PickInRow(m_bottom, m_pickedBottom, m_pickedTop, sound))
        m_bottomBusy = true;
    if (sound)
        PlayPuzzleSound(*sound);
    // Cleared so that a click the top row does not take cannot play the bottom row's sound a
    // second time.
    sound = nullptr;
    if (!m_topBusy && PickInRow(m_top, m_pickedTop, m_pickedBottom, sound))
        m_topBusy = true;
    if (sound)
        PlayPuzzleSound(*sound);
}

bool HcL2Wire::IsRowAnimating(const std::vector<cGameObject*>& row) const {
    for (cGameObject* end : row) {
        if (IsAnyAnimationPlaying(end))
            return true;
    }
    return false;
}

void HcL2Wire::Update(float /*dt*/) {
    if (m_solved)
        return;
    // An animating mark holds back both rows: neither flag is lowered until the marks are still,
    // even if the ends have finished.
    const bool marksAnimating = IsRowAnimating(m_marks);
    if (m_bottomBusy && !marksAnimating)
        m_bottomBusy = IsRowAnimating(m_bottom);
    if (m_topBusy && !marksAnimating)
        m_topBusy = IsRowAnimating(m_top);
    if (m_bottomBusy || m_topBusy)
        return;
    // Connecting the last pair raises the busy flags again, so this test first succeeds in a later
    // update, after the "connect" animations. The check for an empty board is needed because
    // all_of is true for no elements.
    if (!m_connected.empty() &&
        std::all_of(m_connected.begin(), m_connected.end(), [](bool c) { return c; })) {
        m_solved = true;
        SaveStateVariable();
        RaiseLocationEvent(m_location, kDoneEvent);
        return;
    }
    if (m_pickedBottom >= 0 && m_pickedTop >= 0) {
        const auto bottom = static_cast<size_t>(m_pickedBottom);
        const auto top = static_cast<size_t>(m_pickedTop);
        if (bottom == top) {
            PlayPartAnimation(m_top[top], "connect");
            PlayPartAnimation(m_bottom[bottom], "connect");
            PlayPartAnimation(m_marks[bottom], "connect");
            m_connected[bottom] = true;
            SaveStateVariable();
        } else {
            PlayPartAnimation(m_bottom[bottom], "light_off");
            PlayPartAnimation(m_top[top], "light_off");
        }
        // Both rows stay closed to clicks until the animations just started are over. The picks
        // are dropped in the same step, or the next free update would judge this pair again.
        m_bottomBusy = true;
        m_topBusy = true;
        m_pickedBottom = -1;
        m_pickedTop = -1;
    }
}

bool HcL2Wire::ShowHint() {
    if (m_solved)
        return false;
    cGameObject* target = nullptr;
    cGameObject* second = nullptr;
    // The partner of a picked end has the same index in the other row; the bottom pick goes first
    // if both rows have one. With no pick, both ends of the first open pair are shown.
    if (m_pickedBottom >= 0) {
        target = m_top[static_cast<size_t>(m_pickedBottom)];
    } else if (m_pickedTop >= 0) {
        target = m_bottom[static_cast<size_t>(m_pickedTop)];
    } else {
        for (size_t i = 0; i < m_connected.size() && !target; ++i) {
            if (!m_connected[i]) {
                target = m_top[i];
                second = m_bottom[i];
            }
        }
    }
    if (!target)
        return false;
    ShowMoveHint(target, second, 1.0f);
    return true;
}

// Three pairs with the first and last connected give "101".
void HcL2Wire::SaveState(std::string& out) {
    out.clear();
    for (bool connected : m_connected)
        out += connected ? '1' : '0';
}

void HcL2Wire::LoadState(const std::string& text) {
    // Solved only when every pair of the board is connected: a text with
    // pairs still open leaves them to play.
    const sSavedFields saved = ReadSavedCharacters(GetName(), text, m_connected.size());
    bool all = !m_connected.empty();
    for (size_t i = 0; i < m_connected.size(); ++i) {
        // A missing field, or one other than "1", leaves the pair open.
        const bool connected = i < saved.fields.size() && saved.fields[i] == "1";
        m_connected[i] = connected;
        if (connected) {
            PosePartAtEnd(m_top[i], "connect");
            PosePartAtEnd(m_bottom[i], "connect");
            PosePartAtEnd(m_marks[i], "connect");
        } else {
            PosePartAtEnd(m_top[i], "light_off");
            PosePartAtEnd(m_bottom[i], "light_off");
            all = false;
        }
    }
    m_solved = all;
}
