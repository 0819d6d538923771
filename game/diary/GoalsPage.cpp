/*
 * Turns the profile's goal list into one block of text and puts it into the page's text object
 * just before the page appears. The constructor loads the model and remembers that object; Show
 * then builds the text from the current profile, so changed goals turn up at the next show.
 */
#include "game/diary/GoalsPage.h"

#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <cstdint>

namespace {

constexpr const char* kDoneTextId = "diary/goal_done";

}  // namespace

// Without a text table only the line feeds remain: three lines give two of them.
std::u16string JoinGoalTexts(const std::vector<sGoalLine>& lines) {
    std::u16string joined;
    const TextManager* texts = TextManager::IsCreated() ? GetTextManager() : nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += u'\n';
        if (!texts)
            continue;
        const std::u16string text = texts->GetText(lines[i].textId);
        joined += text;
        // A goal without a text stays an empty line, done or not.
        if (lines[i].ticked && !text.empty())
            joined += u" (" + texts->GetText(kDoneTextId) + u")";
    }
    return joined;
}

cGoalsPage::cGoalsPage(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {
    cResourceRef<cSceneResource> model(kModelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    // Looked up after the load, which brings in the children; while it is null, Show skips the
    // text.
    m_goalsText = GetNode().FindChild("text_left");
}

void cGoalsPage::Show() {
    if (const cGameProfile* profile = GetScriptProfile()) {
        const std::u16string text = JoinGoalTexts(GoalLinesOf(*profile, SIZE_MAX));
        if (!text.empty() && m_goalsText)
            m_goalsText->GetProperties().SetByName("text", WideToUtf8String(text));
    }
    cFadeForm::Show();
}
