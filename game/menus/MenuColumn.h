#pragma once
// A column of menu buttons that closes up around the hidden ones. The model
// places each button in its slot, top down; a button that is hidden (no
// story to go on with, the game rated, no promotion to show) gives its slot
// to the buttons below it, so the column never shows a gap and its last
// button stays where the board has room for it. Buttons that stand in for
// each other (a new story or the bonus chapter) share one slot in the model
// and are never shown together.

#include <cstddef>
#include <vector>

class cGameObject;

class cMenuColumn {
public:
    // Takes the buttons in their column order (nulls are skipped) and keeps
    // the heights the model gives them as the column's slots.
    void Capture(const std::vector<cGameObject*>& buttons);
    // Moves the shown buttons into the slots from the top; a button already
    // in its slot is not touched. True when any button moved.
    bool Arrange();

    size_t GetSlotCount() const { return m_slots.size(); }

private:
    std::vector<cGameObject*> m_buttons;
    std::vector<float> m_slots;  // heights, top down
};
