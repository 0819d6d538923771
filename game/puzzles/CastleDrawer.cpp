/*
 * Steps four rows of picture buttons round by clicks and reports the drawer open when every row
 * stands on the goal index. FindParts builds m_rows and poses them; the other methods index a row
 * by its current value, which is only sure to be valid while m_usable is set. Clicks arrive at
 * OnButtonClick through handlers that reach the object by m_self, and ShowRowAt makes each later
 * change of a row, animated for a click and instant for a loaded state. The click objects stay
 * disabled until IsMouseOver first finds the drawer switched on.
 */
#include "game/puzzles/CastleDrawer.h"

#include "core/Log.h"
#include "engine/scene/Delegate.h"
#include "engine/scene/GameObject.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/PuzzleNames.h"

namespace {

constexpr int kGoalIndex = 2;
// Counted from 0. Row 3 starts on the goal; rows 1, 2 and 4 need 2, 1 and 1 clicks, four in all.
constexpr int kStartIndices[HcL2Castle::kRowCount] = {0, 1, 2, 1};

void EnableClick(const HcL2Castle::Button& button, bool on) {
    if (button.click)
        button.click->GetProperties().SetEnabled(on);
}

}  // namespace

HcL2Castle::HcL2Castle(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_clickSound("plastic_put"), m_self(std::make_shared<HcL2Castle*>(this)) {
    SetSwitch(kDrawerOnName, "true");
}

HcL2Castle::~HcL2Castle() {
    *m_self = nullptr;
}

void HcL2Castle::FindParts(cGameObject* root) {
    // The handlers keep only a weak pointer, so they neither prolong m_self nor reach a destroyed
    // drawer: the lock fails or yields the null the destructor stored.
    const std::weak_ptr<HcL2Castle*> self = m_self;
    m_usable = true;
    for (int r = 1; r <= kRowCount; ++r) {
        Row row;
        std::vector<cGameObject*> found;
        root->GetNode().CollectNumberedDescendants(found, "button_" + std::to_string(r) + "_", 1);
        for (cGameObject* picture : found) {
            Button button;
            button.button = picture;
            button.click = button.button->GetNode().FindDescendant("button");
            if (button.click) {
                button.click->SetEventHandler("on_click", MakeDelegate([self](cGameObject* sender) {
                                                  const auto castle = self.lock();
                                                  return castle && *castle &&
                                                         (*castle)->OnButtonClick(sender);
                                              }));
                button.click->GetProperties().SetEnabled(false);
            }
            PosePartAtEnd(button.button, "hide");
            row.buttons.push_back(button);
        }
        if (row.buttons.size() < static_cast<size_t>(kButtonsPerRow)) {
            LOG_ERROR("castle drawer %s: row %d has %zu buttons, it needs %d; the drawer does not react",
                      GetName().c_str(), r, row.buttons.size(), kButtonsPerRow);
            // A short row is still stored, with current left at 0 and possibly no buttons at all,
            // so m_usable must be tested before a row is indexed.
            m_usable = false;
        } else {
            row.current = kStartIndices[r - 1];
            PosePartAtEnd(row.buttons[row.current].button, "show");
        }
        m_rows.push_back(row);
    }
}

void HcL2Castle::EnableShown(bool on) {
    if (!m_usable)
        return;
    for (const Row& row : m_rows)
        EnableClick(row.buttons[row.current], on);
}

bool HcL2Castle::IsMouseOver() {
    if (!m_usable || m_solved || !IsSwitchedOn())
        return false;
    if (m_enablePending) {
        EnableShown(true);
        m_enablePending = false;
    }
    for (const Row& row : m_rows) {
        if (IsPartHit(row.buttons[row.current].click))
            return true;
    }
    return false;
}

void HcL2Castle::ShowRowAt(Row& row, int index, bool animate) {
    // The shown button goes, whichever it is, so that one button a row shows.
    Button& shown = row.buttons[row.current];
    EnableClick(shown, false);
    if (animate)
        PlayPartAnimation(shown.button, "hide");
    else
        PosePartAtEnd(shown.button, "hide");
    row.current = index;
    Button& next = row.buttons[row.current];
    if (animate)
        PlayPartAnimation(next.button, "show");
    else
        PosePartAtEnd(next.button, "show");
    // Before the first enabling, as when a saved state is loaded early, the new button stays
    // disabled and EnableShown turns it on later.
    EnableClick(next, !m_enablePending && !m_solved);
}

bool HcL2Castle::OnButtonClick(cGameObject* sender) {
    if (!m_usable || m_solved || !IsSwitchedOn())
        return false;
    bool clicked = false;
    for (Row& row : m_rows) {
        if (row.buttons[row.current].click != sender)
            continue;
        PlayPuzzleSound(m_clickSound);
        // Index 0 goes to 1, 1 to 2 and 2 back to 0. The >= also brings back a loaded index above
        // 2, which a row with extra buttons allows.
        ShowRowAt(row, row.current >= kButtonsPerRow - 1 ? 0 : row.current + 1, true);
        clicked = true;
    }
    // Written at once, so that a save before the location is left keeps the
    // rows.
    if (clicked)
        SaveStateVariable();
    for (const Row& row : m_rows) {
        if (row.current != kGoalIndex)
            return clicked;
    }
    // Set before the second save so that the text carries the solved mark; the save above was made
    // without it.
    m_solved = true;
    GetLocationVariable(kDrawerDoneName) = "true";
    EnableShown(false);
    SaveStateVariable();
    return true;
}

cGameObject* HcL2Castle::GetHintTarget() {
    if (!m_usable || m_solved || !IsSwitchedOn())
        return nullptr;
    for (const Row& row : m_rows) {
        if (row.current != kGoalIndex)
            return row.buttons[row.current].click;
    }
    return nullptr;
}

void HcL2Castle::SyncState(cSavedFieldsSync& state) {
    // A drawer short of buttons keeps the rows it was built with.
    if (state.IsReading() && !m_usable)
        return;
    state.Solved(m_solved);
    for (Row& row : m_rows) {
        int index = row.current;
        if (state.Number(index, 0, static_cast<int>(row.buttons.size()) - 1))
            ShowRowAt(row, index, false);
    }
    if (state.IsReading() && m_solved)
        EnableShown(false);
}

size_t HcL2Castle::SavedFieldCount() const {
    // One field for each row; the solved mark is not counted.
    return m_rows.size();
}
