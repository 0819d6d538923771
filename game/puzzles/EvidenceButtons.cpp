/*
 * Numbers each press, compares it with the number that button should get, and ends in either a
 * solved state or a short wrong state. Presses are accepted only while waiting; a wrong one stops
 * input until the update has counted out the delay and let the buttons up. The press counter links
 * the parts: it numbers the presses, picks the hinted button and is saved with the pressed flags.
 */
#include "game/puzzles/EvidenceButtons.h"

#include "core/Log.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleNames.h"

namespace {

// The place of buttons 1, 2 and 3 in the order.
constexpr int kWantedNumbers[] = {2, 3, 1};
constexpr size_t kOrderedButtons = std::size(kWantedNumbers);

}  // namespace

HcL3Evidence::HcL3Evidence(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_pressSound("plastic_put") {
    SetSwitch(kEvidenceOnName, "1");
}

void HcL3Evidence::FindParts(cGameObject* root) {
    for (const auto& parts : FindNumberedParts(root, {"button", "button_pressed"})) {
        Button button;
        button.button = parts[0];
        button.pressedLook = parts[1];
        const size_t index = m_buttons.size();
        // Buttons past the table get -1, which no press number can equal, since those start at 1.
        button.wantedNumber = index < kOrderedButtons ? kWantedNumbers[index] : -1;
        m_buttons.push_back(button);
    }
    // Too few buttons fail as well: with two, the wanted numbers are 2 and 3, so the first press
    // is always wrong.
    if (m_buttons.size() != kOrderedButtons)
        LOG_ERROR("evidence buttons %s: %zu buttons found, the order is made for %zu; it cannot be solved",
                  GetName().c_str(), m_buttons.size(), kOrderedButtons);
}

void HcL3Evidence::ShowPressed(Button& button, bool pressed) {
    button.pressed = pressed;
    button.button->GetProperties().SetVisible(!pressed);
    button.pressedLook->GetProperties().SetVisible(pressed);
}

bool HcL3Evidence::IsMouseOver() {
    if (!IsSwitchedOn() || m_mode != mdWaiting)
        return false;
    for (const Button& button : m_buttons) {
        if (!button.pressed && IsPartHit(button.button))
            return true;
    }
    return false;
}

void HcL3Evidence::HandleMouse() {
    if (!IsSwitchedOn() || m_mode != mdWaiting || !LeftButtonWentDown())
        return;
    for (Button& button : m_buttons) {
        // A pressed button is hidden behind its pressed look: it takes no
        // second press.
        if (button.pressed || !IsPartHit(button.button))
            continue;
        PlayPuzzleSound(m_pressSound);
        ++m_presses;
        // Button 3 pressed first gets 1 and matches; button 1 pressed first also gets 1 but wants
        // 2, which starts the wrong state.
        button.pressNumber = m_presses;
        ShowPressed(button, true);
        if (button.pressNumber != button.wantedNumber) {
            m_mode = mdWrong;
            m_resetTimer = 0.0f;
        }
        SaveStateVariable();
    }
    // With no buttons the loop below would find no mismatch and the puzzle would count as solved.
    if (m_buttons.empty())
        return;
    // A button without a place in the order is never right, pressed or not.
    for (const Button& button : m_buttons) {
        if (button.wantedNumber < 0 || button.pressNumber != button.wantedNumber)
            return;
    }
    m_mode = mdSolved;
    RaiseLocationEvent(m_location, kEvidenceDoneName);
    // Saved again because the save in the loop ran before the mode became solved.
    SaveStateVariable();
}

void HcL3Evidence::Update(float dt) {
    cHardcodeObject::Update(dt);
    if (m_mode != mdWrong)
        return;
    m_resetTimer += dt;
    if (m_resetTimer < kResetDelay)
        return;
    m_mode = mdWaiting;
    // Counting restarts so that the next press is number 1 again.
    m_presses = 0;
    for (Button& button : m_buttons) {
        if (button.pressed)
            ShowPressed(button, false);
    }
}

cGameObject* HcL3Evidence::GetHintTarget() {
    if (!IsSwitchedOn() || m_mode != mdWaiting)
        return nullptr;
    for (const Button& button : m_buttons) {
        // After one right press m_presses is 1, so the button that wants 2 is hinted, which is
        // button 1.
        if (!button.pressed && button.wantedNumber == m_presses + 1)
            return button.button;
    }
    return nullptr;
}

void HcL3Evidence::SyncState(cSavedFieldsSync& state) {
    bool solved = m_mode == mdSolved;
    state.Solved(solved);
    if (state.IsReading())
        m_mode = solved ? mdSolved : mdWaiting;
    state.Number(m_presses, 0, static_cast<int>(m_buttons.size()));
    for (Button& button : m_buttons) {
        bool pressed = button.pressed;
        if (!state.Flag(pressed))
            continue;
        ShowPressed(button, pressed);
        if (button.pressed)
            button.pressNumber = button.wantedNumber;
    }
}

// Three buttons give 4; the solved mark is not counted.
size_t HcL3Evidence::SavedFieldCount() const {
    // The count of presses, then each button.
    return 1 + m_buttons.size();
}
