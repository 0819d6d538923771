#pragma once
// The toggle buttons ("hc_l5_buttons"): a panel of buttons that switch on
// and off with each click. Each button's cover object carries the property
// "goal" ("true": it must end switched on); once every button matches its
// goal the location variable "buttons_done" becomes "true". It works only
// while the location variable "buttons_on" is "true".
//
// Button N (from 1) is the cover "button_" + N and its click object
// "c_button_" + N; the buttons are the numbers for which both exist. A
// switched-on button hides its cover. A panel without buttons is logged and
// never solved.
//
// Saved text (empty while switched off): "*," when solved, then "1" or "0"
// and "," per button.
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <string>
#include <vector>

class HcL5Buttons : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "hc_l5_buttons";

    struct Button {
        cGameObject* cover = nullptr;
        cGameObject* area = nullptr;
        bool on = false;
        bool goal = false;
    };

    HcL5Buttons(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void HandleMouse() override;
    bool IsMouseOver() override;

    // The click object of the first button off its goal; null while
    // switched off or solved.
    cGameObject* GetHintTarget() override;
    const std::vector<Button>& GetButtons() const { return m_buttons; }
    bool IsDone() const { return m_done; }

private:
    void FindParts(cGameObject* root) override;
    void SyncState(cSavedFieldsSync& state) override;
    size_t SavedFieldCount() const override;
    void Switch(Button& button, bool on);

    std::vector<Button> m_buttons;
    bool m_done = false;
    cSoundHandle m_toggleSound;
};
