/*
 * Shows the profile's goals as one block of text. The constructor loads the model and finds the
 * text object once; each Show then rebuilds the string before the base form appears.
 */
#include "game/gui/GoalsPage.h"

#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

std::u16string JoinGoalTexts(const std::vector<std::string>& textIds) {
    std::u16string joined;
    for (size_t i = 0; i < textIds.size(); ++i) {
        // The break is added before the lookup, so three goals with no text for the second give
        // "A\n\nC".
        if (i > 0)
            joined += u'\n';
        if (TextManager::IsCreated())
            joined += GetTextManager()->GetText(textIds[i]);
    }
    return joined;
}

cGoalsPage::cGoalsPage(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {
    cResourceRef<cSceneResource> model(kModelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    m_goalsText = GetNode().FindChild("text_left");
}

void cGoalsPage::Show() {
    if (const cGameProfile* profile = GetScriptProfile()) {
        const std::u16string text = JoinGoalTexts(profile->m_goalSets);
        // An empty result is not written, so the object keeps its earlier text.
        if (!text.empty() && m_goalsText)
            m_goalsText->GetProperties().SetByName("text", WideToUtf8String(text));
    }
    cFadeForm::Show();
}
