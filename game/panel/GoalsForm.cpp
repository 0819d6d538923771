/*
 * Fills the goals window from the profile and fades it in and out. GoalLinesOf turns the profile's
 * entries into lines, and FillGoals writes them to the objects the constructor found. From there
 * m_fadeState carries the control: HandleInput starts a fade-out only while no fade runs, and
 * Update moves the alpha and closes the form at zero.
 */
#include "game/panel/GoalsForm.h"

#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectAnimation.h"
#include "engine/scene/SceneResource.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "platform/input/KeyCodes.h"

// Goals come first and are not ticked; objectives take the room left. With maxLines 5, four goals
// and three objectives give the four goals and the first objective.
std::vector<sGoalLine> GoalLinesOf(const cGameProfile& profile, size_t maxLines) {
    std::vector<sGoalLine> lines;
    for (const std::string& goal : profile.m_goalSets)
        if (lines.size() < maxLines)
            lines.push_back({goal, false});
    for (const sAim& aim : profile.m_aims)
        if (lines.size() < maxLines)
            lines.push_back({aim.id, aim.state != 0});
    return lines;
}

// Zero is handled apart because lines - 1 would wrap round in an unsigned type. So 0 and 1 both
// give "set_0", and 3 gives "set_2".
std::string GoalsPoseName(size_t lines) {
    return "set_" + std::to_string(lines == 0 ? 0 : lines - 1);
}

cGoalsForm::cGoalsForm(const std::string& name, cGameObject* parent) : cModalForm(name, parent) {
    cResourceRef<cSceneResource> model(kModelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    GetNode().CollectNumberedDescendants(m_lines, "text_goals_", 1);
    // One entry is pushed for each line, null or not, so m_ticks[i] belongs to m_lines[i] and both
    // have the same length.
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_ticks.push_back(GetNode().FindDescendant("tick_goals_" + std::to_string(i + 1)));
}

void cGoalsForm::Show() {
    cModalForm::Show();
    m_ignoreLeftClick = true;
    FillGoals();
}

void cGoalsForm::FillGoals() {
    if (const cGameProfile* profile = GetScriptProfile()) {
        const std::vector<sGoalLine> lines = GoalLinesOf(*profile, m_lines.size());
        const std::string pose = GoalsPoseName(lines.size());
        SetAnimation(this, pose);
        FinishObjectAnimation(this, pose);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            // Lines beyond the list are cleared too, so a longer earlier list leaves no text
            // behind.
            m_lines[i]->GetProperties().SetByName("text_id",
                                                  i < lines.size() ? lines[i].textId : std::string());
            if (m_ticks[i])
                m_ticks[i]->GetProperties().SetVisible(i < lines.size() && lines[i].ticked);
        }
    }
    // Starting again from alpha 0 also turns a fade-out under way into a fade-in, so the window
    // then stays open.
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.0f);
    m_alpha = 0.0f;
    m_fadeState = kFadeIn;
}

bool cGoalsForm::IsShowing() const {
    const int state = GetState();
    return state == gfsAppear || state == gfsWorking;
}

bool cGoalsForm::HandleInput() {
    const cInput* input = GetInput();
    if (m_fadeState == kFadeIdle && input) {
        if (input->WentDown(kInputCodeMouseRight) || input->WentDown(InputCode(kInputKeyboard, kDikEscape)))
            m_fadeState = kFadeOut;
        else if (input->WentDown(kInputCodeMouseLeft) && !m_ignoreLeftClick)
            m_fadeState = kFadeOut;
    }
    // Cleared by the first call after Show, so only a left click seen in that call is ignored.
    m_ignoreLeftClick = false;
    return false;
}

void cGoalsForm::Update(float dt) {
    cModalForm::Update(dt);
    if (m_fadeState == kFadeIn) {
        // At 4 per second, a step of 0.05 s moves the alpha by 0.2. The clamp keeps a long step
        // from going past 1.
        m_alpha += kFadeSpeed * dt;
        if (m_alpha >= 1.0f) {
            m_alpha = 1.0f;
            m_fadeState = kFadeIdle;
        }
        GetTransform().SetColor(1.0f, 1.0f, 1.0f, m_alpha);
    } else if (m_fadeState == kFadeOut) {
        m_alpha -= kFadeSpeed * dt;
        if (m_alpha <= 0.0f) {
            m_fadeState = kFadeIdle;
            // The form closes only here, at the end of the fade, so IsShowing can stay true while
            // the window fades out.
            cModalForm::Close();
            m_alpha = 0.0f;
        }
        GetTransform().SetColor(1.0f, 1.0f, 1.0f, m_alpha);
    }
}
