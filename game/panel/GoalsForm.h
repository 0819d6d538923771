#pragma once
// The goals window of the game panel ("goal_window", model "goals"): one
// text line per current goal ("text_goals_" + 1, 2, ...), the window posed
// for the number of lines by the animation "set_" + (lines - 1). The lines
// list the profile's goals (the "journey" command's "add_goal") and then its
// objectives ("add_aim"); a completed objective ("complete_aim") shows its
// tick, "tick_goals_" + the line's number. More goals than lines show the
// first lines' worth.
//
// The window fades in over 0.25 s when shown and whenever the goals change
// (FillGoals, also while closed: then it only prepares the next show), and
// out over 0.25 s on a right click, Escape or a left click; a click during
// a fade does nothing, and the left click that opened the window is not
// taken for one that closes it.
//
// Ownership: a scene object owned by the tree (the panel makes it as its
// child). Main thread only.

#include "engine/widgets/ModalForm.h"

#include <string>
#include <vector>

class cGameProfile;

struct sGoalLine {
    std::string textId;
    bool ticked = false;

    bool operator==(const sGoalLine&) const = default;
};
// The lines the profile's goals and objectives give, at most maxLines.
std::vector<sGoalLine> GoalLinesOf(const cGameProfile& profile, size_t maxLines);
// "set_" + (lines - 1), "set_0" for none.
std::string GoalsPoseName(size_t lines);

class cGoalsForm : public cModalForm {
public:
    static constexpr const char* kObjectName = "goal_window";
    static constexpr const char* kModelName = "goals";
    static constexpr float kFadeSpeed = 4.0f;

    enum eFade : int { kFadeIdle = 0, kFadeIn = 1, kFadeOut = 2 };

    cGoalsForm(const std::string& name, cGameObject* parent);

    void Show() override;
    void FillGoals();
    // Appearing or working.
    bool IsShowing() const;
    bool HandleInput() override;
    void Update(float dt) override;

    int GetFadeState() const { return m_fadeState; }
    float GetAlpha() const { return m_alpha; }
    size_t GetLineCount() const { return m_lines.size(); }
    cGameObject* GetTick(size_t line) const { return line < m_ticks.size() ? m_ticks[line] : nullptr; }
    cGameObject* GetLine(size_t line) const { return line < m_lines.size() ? m_lines[line] : nullptr; }

private:
    bool m_ignoreLeftClick = false;
    std::vector<cGameObject*> m_lines;
    // Beside each line its tick, or null.
    std::vector<cGameObject*> m_ticks;
    int m_fadeState = kFadeIdle;
    float m_alpha = 0.0f;
};
