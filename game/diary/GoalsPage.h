#pragma once
// The diary's goals page: the lines of the panel's goals window (the
// profile's goals, then its objectives) looked up in the text table and
// written one a line into "text_left"; a done objective says so after its
// text ("diary/goal_done"), and a line without a text stays empty. Refilled
// at every show.
//
// Ownership: a scene object owned by the tree (the diary makes it as its
// child). Main thread only.

#include "game/screens/FadeForm.h"
#include "game/panel/GoalsForm.h"

#include <string>
#include <vector>

// The lines' texts joined with line feeds (none after the last).
std::u16string JoinGoalTexts(const std::vector<sGoalLine>& lines);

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
