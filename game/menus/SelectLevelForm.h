#pragma once
// The question whether the player wants help (casual play: tutorials and a
// hint that recharges in 30 s) or not (expert play: tutorials and a hint
// that recharges in 120 s). Both answers switch the tutorials on and set
// "global.show_help"; only the profile's expert flag differs. The script
// action "ask_need_help" makes it with the name "difficultyMenu" and hands
// it to the forms manager, which owns it.
//
// Main thread only.

#include "engine/widgets/ModalForm.h"

#include <string>

class cSelectLevelForm : public cModalForm {
public:
    static constexpr const char* kModel = "select_level";

    cSelectLevelForm(const std::string& name, cGameObject* parent);

    // The pointer over either answer shows the plain cursor.
    void Update(float dt) override;

    bool OnYes(cGameObject* clicked);
    bool OnNo(cGameObject* clicked);

private:
    void Answer(bool expert);

    cGameObject* m_yes = nullptr;
    cGameObject* m_no = nullptr;
};
