/*
 * Builds the speech bubble from its model, then refills and reopens the same form for each line.
 * The constructor looks up the parts by name and hides each portrait it collects; ShowPhrase later
 * picks among them by speaker, and IsBubbleShown lets a caller poll until the bubble is gone. The
 * constructor queues the attachment as its last step, whether or not the model loaded.
 */
#include "game/conversation/PhraseBubbleForm.h"

#include "core/Log.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/CursorSystem.h"

#include <string_view>

PhraseBubbleForm::PhraseBubbleForm(const std::string& name, cGameObject* parent) : cModalForm(name, nullptr) {
    cResourceRef<cSceneResource> model(kModel);
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    if (!root) {
        LOG_ERROR("PhraseBubbleForm: Can not load model \"%s\"", kModel);
    } else {
        LoadObjectFromNode(*this, *root);
        m_closeButton = GetNode().FindDescendant("close");
        if (m_closeButton)
            m_closeButton->SetEventHandler("on_click", MakeDelegate(this, &PhraseBubbleForm::OnCloseClick));
        m_textObject = GetNode().FindDescendant("text");
        if (!m_textObject)
            LOG_ERROR("PhraseBubbleForm: 'text' object not found in model");
        if (cGameObject* circle = GetNode().FindDescendant("circle")) {
            // A prefix match (the node's own collector matches whole names).
            constexpr std::string_view prefix = kPortraitPrefix;
            for (cGameObject* portrait : circle->GetNode().GetChildren()) {
                const std::string& name = portrait->GetName();
                if (!name.starts_with(prefix))
                    continue;
                // The key is the name without its prefix: "portrait_anna" is stored under "anna".
                // With two children of one name the later one takes the entry, and the earlier
                // stays hidden.
                m_portraits[name.substr(prefix.size())] = portrait;
                portrait->GetProperties().SetVisible(false);
            }
        }
        if (m_portraits.empty())
            LOG_INFO("PhraseBubbleForm: Portraits found: %d", 0);
    }
    GetObjectManager()->QueueAttach(this, parent, cDelegateHandle());
}

void PhraseBubbleForm::ShowPhrase(const std::string& speaker, const std::string& textId) {
    // Each portrait is set on every call, so the previous speaker's is hidden without being
    // remembered.
    for (const auto& [name, portrait] : m_portraits)
        portrait->GetProperties().SetVisible(name == speaker);
    if (m_textObject)
        m_textObject->GetProperties().SetByName("text_id", textId);
}

void PhraseBubbleForm::Show() {
    cModalForm::Show();
    GetCursorSystem()->SetCursor("cursor");
}

bool PhraseBubbleForm::OnCloseClick(cGameObject* /*clicked*/) {
    // A second click during the fade-out is still taken, but does not start another close.
    if (GetState() != gfsDisappear)
        Close();
    return true;
}

void PhraseBubbleForm::ShowBubble(const std::string& speaker, const std::string& textId) {
    ShowPhrase(speaker, textId);
    Show();
}

bool PhraseBubbleForm::IsBubbleShown() const {
    // A disappearing bubble still counts as shown, so a wait on this lasts until the fade has
    // ended.
    const int state = GetState();
    return state != gfsNone && state != gfsClosed;
}

void RegisterPhraseBubble() {
    SetPhraseBubbleFactory([](cGameObject* parent) -> cPhraseBubble* {
        return new PhraseBubbleForm("phrase_bubble_form", parent);
    });
}
