/*
 * Flips buttons on clicks and compares the whole panel with its goals after each click. Switch is
 * the one place that changes a button's state, used by clicks and by SyncState alike, so the flag
 * and the cover's visibility stay in step.
 */
#include "game/puzzles/ToggleButtons.h"

#include "core/Log.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleNames.h"

HcL5Buttons::HcL5Buttons(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_toggleSound("plastic_put") {
    SetSwitch(kButtonsOnName, "true");
}

void HcL5Buttons::FindParts(cGameObject* root) {
    for (const auto& parts : FindNumberedParts(root, {"button_", "c_button_"})) {
        Button button;
        button.cover = parts[0];
        button.area = parts[1];
        button.goal = button.cover->GetProperties().GetByName("goal") == "true";
        m_buttons.push_back(button);
    }
    if (m_buttons.empty())
        LOG_ERROR("toggle buttons %s: no buttons found; it cannot be solved", GetName().c_str());
}

void HcL5Buttons::Switch(Button& button, bool on) {
    button.on = on;
    button.cover->GetProperties().SetVisible(!on);
}

bool HcL5Buttons::IsMouseOver() {
    if (m_done || !IsSwitchedOn())
        return false;
    return IsAnyPartHit(m_buttons, &Button::area);
}

void HcL5Buttons::HandleMouse() {
    // The check for an empty panel is needed: without buttons the goal loop below would find no
    // mismatch and mark the puzzle solved.
    if (m_done || !IsSwitchedOn() || m_buttons.empty() || !LeftButtonWentDown())
        return;
    // The loop does not stop at the first hit, so where areas overlap one click flips every button
    // under the pointer.
    for (Button& button : m_buttons) {
        if (!IsPartHit(button.area))
            continue;
        PlayPuzzleSound(m_toggleSound);
        Switch(button, !button.on);
        SaveStateVariable();
    }
    for (const Button& button : m_buttons) {
        if (button.on != button.goal)
            return;
    }
    m_done = true;
    GetLocationVariable(kButtonsDoneName) = "true";
    SaveStateVariable();
}

cGameObject* HcL5Buttons::GetHintTarget() {
    if (m_done || !IsSwitchedOn())
        return nullptr;
    for (const Button& button : m_buttons) {
        if (button.on != button.goal)
            return button.area;
    }
    return nullptr;
}

void HcL5Buttons::SyncState(cSavedFieldsSync& state) {
    state.Solved(m_done);
    for (Button& button : m_buttons) {
        bool on = button.on;
        // The value goes through Switch, not straight into the button, so that the cover is shown
        // or hidden to match.
        if (state.Flag(on))
            Switch(button, on);
    }
}

// Must equal the number of Flag calls in SyncState, one per button; the solved mark is not
// counted.
size_t HcL5Buttons::SavedFieldCount() const {
    return m_buttons.size();
}
