#pragma once
// The diary's goals page: the profile's goals (text ids) looked up in the
// text table and written one a line into "text_left"; a goal without a
// text gives an empty line. Refilled at every show.
//
// Ownership: a scene object owned by the tree (the diary makes it as its
// child). Main thread only.

#include "game/gui/FadeForm.h"

#include <string>
#include <vector>

// The goals' texts joined with line feeds (none after the last).
std::u16string JoinGoalTexts(const std::vector<std::string>& textIds);

class cGoalsPage : public cFadeForm {
public:
    static constexpr const char* kObjectName = "goals";
    static constexpr const char* kModelName = "diary_goals";

    cGoalsPage(const std::string& name, cGameObject* parent);

    void Show() override;
    bool HandleInput() override { return false; }

private:
    cGameObject* m_goalsText = nullptr;
};
