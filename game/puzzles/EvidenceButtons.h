#pragma once
// The evidence buttons ("hc_l3_evidence"): a row of push buttons pressed in
// one fixed order, button 3, then 1, then 2. A pressed button shows its
// pressed look; a press out of order shows for half a second, then every
// button pops up again. All pressed in order, the puzzle raises the location
// event "evidence_done". It works only while the location variable
// "evidence_on" is "1".
//
// Button N (from 1) is "button" + N with its pressed look "button_pressed"
// + N; the buttons are the numbers for which both exist. Buttons from 4 on
// have no place in the order, so a row of four can never be solved (logged
// when the buttons are found). A pressed button takes no further press.
//
// Saved text (empty while switched off): "*," when solved, the number of
// presses and ",", then "1" or "0" and "," per button.
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <string>
#include <vector>

class HcL3Evidence : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "hc_l3_evidence";
    static constexpr float kResetDelay = 0.5f;

    enum eMode { mdSolved = 0, mdWrong = 1, mdWaiting = 2 };

    struct Button {
        cGameObject* button = nullptr;
        cGameObject* pressedLook = nullptr;
        bool pressed = false;
        int pressNumber = -1;
        int wantedNumber = -1;
    };

    HcL3Evidence(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void Update(float dt) override;
    void HandleMouse() override;
    bool IsMouseOver() override;

    // The button to press next; null while switched off, not waiting for
    // presses, or when no button is next.
    cGameObject* GetHintTarget() override;
    const std::vector<Button>& GetButtons() const { return m_buttons; }
    int GetMode() const { return m_mode; }
    int GetPresses() const { return m_presses; }

private:
    void FindParts(cGameObject* root) override;
    void SyncState(cSavedFieldsSync& state) override;
    size_t SavedFieldCount() const override;
    void ShowPressed(Button& button, bool pressed);

    std::vector<Button> m_buttons;
    int m_mode = mdWaiting;
    int m_presses = 0;
    float m_resetTimer = 0.0f;
    cSoundHandle m_pressSound;
};
