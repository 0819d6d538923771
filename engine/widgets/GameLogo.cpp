/*
 * Ties the start-up sequence to a form's state changes. SelectState lets the base class enter a
 * state first and then acts on it, showing the next form on disappear and updating that form's
 * attribute on closed. A skipping click goes through Close, so it reaches the next form by the
 * same path as a logo that ends by itself.
 */
#include "engine/widgets/GameLogo.h"

#include "core/Log.h"
#include "core/Matrix.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/Visual.h"
#include "engine/widgets/SplashForm.h"
#include "engine/widgets/StandardDialogs.h"

#include <algorithm>

namespace {

constexpr const char* kLogoEndAttribute = "logo_end";
constexpr float kLogoDepth = -1000.0f;

}  // namespace

cGameLogo::cGameLogo(const std::string& modelName, cGameForm* next)
    : cGameForm(modelName, nullptr), m_next(next) {
    {
        cResourceRef<cSceneResource> model(modelName);
        if (model)
            if (const cSceneNode* root = model->GetRootNode())
                LoadObjectFromNode(*this, *root);
    }
    if (m_next)
        m_next->GetProperties().SetByName(kLogoEndAttribute, "false");
    cMatrix local;
    local.SetTranslation(0.0f, 0.0f, kLogoDepth);
    GetTransform().SetLocalMatrix(local);
    // Queued last, so the form handed over already has its loaded children and its depth.
    GetObjectManager()->QueueAttach(this, GetStartupScreenParent(), cDelegateHandle());
}

void cGameLogo::SetTexture(cTextureResource* texture) {
    if (!texture) {
        LOG_INFO("GameLogo: texture not found");
        return;
    }
    SetFirstStageTexture(GetNode().FindDescendant("logo"), texture);
}

bool cGameLogo::CanSkip() const {
    const int state = GetState();
    // The guard must fall below zero: with updates of 0.125 s it goes 0.3, 0.175, 0.05, -0.075, so
    // the third one opens the skip.
    return m_skipGuard < 0.0f && state != gfsDisappear && state != gfsClosed;
}

float cGameLogo::CurrentTime() {
    return std::max(GetVisualAnimator().GetMaxTime(), GetKeyframeAnimator().GetCurrentTime());
}

float cGameLogo::CurrentLength() {
    return std::max(GetVisualAnimator().GetMaxLength(), GetKeyframeAnimator().GetCurrentLength());
}

bool cGameLogo::HandleInput() {
    if (!CanSkip() || !cInput::IsCreated() || !GetInput()->WentDown(kInputCodeMouseLeft))
        return false;
    // Both are read before Close, which starts the disappear animation and so changes what the
    // animators report.
    const float time = CurrentTime();
    const float length = CurrentLength();
    Close();
    // How far the logo had come, mirrored into its disappear animation.
    const float left = 1.0f - AnimationFraction(time, length);
    // At 0.5 s of a 2 s animation left is 0.75, so a 1 s disappear starts at 0.75 s; CurrentLength
    // now measures the disappear animation.
    GetVisualAnimator().SetProgressAll(left);
    GetKeyframeAnimator().SetTime("disappear", CurrentLength() * left);
    return false;
}

void cGameLogo::Update(float dt) {
    cGameForm::Update(dt);
    m_skipGuard -= dt;
}

void cGameLogo::SelectState(int state) {
    cGameForm::SelectState(state);
    switch (state) {
    case gfsAppear:
        LOG_INFO("GameLogo: %s shows", GetName().c_str());
        break;
    // Close runs here inside the SelectState call for working, so the next form is shown before
    // that call returns.
    case gfsWorking:
        // A model that did not load: nothing to see, the chain goes on.
        if (GetNode().GetChildCount() == 0)
            Close();
        break;
    case gfsDisappear:
        if (m_next)
            m_next->Show();
        break;
    case gfsClosed:
        if (m_next)
            m_next->GetProperties().SetByName(kLogoEndAttribute, "true");
        cStandardDialogs::CloseAll();
        break;
    default:
        break;
    }
}
