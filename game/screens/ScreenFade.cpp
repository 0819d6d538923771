#include "game/screens/ScreenFade.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderTargetObject.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/GameHelpers.h"

#include <cstring>

namespace {

constexpr const char* kRenderTargetName = "rt";
constexpr const char* kTargetName = "target";
constexpr const char* kCursor = "cursor";

// The tree of the fade model's object: its top-level node named like the
// model, else the model's root; null when the model does not exist.
cGameObject* BuildFadeTree(const std::string& model) {
    cResourceRef<cSceneResource> scene(model);
    if (!scene)
        return nullptr;
    const cSceneNode* root = scene->FindNamedTopNode(model);
    if (!root)
        return nullptr;
    cObjectManager* objects = GetObjectManager();
    // Where the screens hang, under the screen camera.
    cGameObject* parent = objects->GetCamera() ? objects->GetCamera() : objects->GetRoot();
    cGameObject* tree = objects->CreateObjectFromNode(root, parent);
    // Shown only while a transition runs.
    if (tree)
        tree->GetProperties().SetVisible(false);
    return tree;
}

// The device makes a target's GL texture, depth-stencil buffer and
// framebuffer at its first use, a screen's worth of memory to allocate and
// clear: done once here, while the game starts, rather than in the frame the
// player's first location switch captures the screen.
void PrepareCaptureTarget(cDirectXTexture* texture) {
    if (!texture || texture->IsEmpty() || !cGraphics::IsCreated())
        return;
    cGraphics* graphics = GetGraphics();
    if (!graphics->PushRenderTarget(texture))
        return;
    graphics->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 0, 1.0f, 0);
    graphics->PopRenderTarget();
}

cRenderTargetObject* FindRenderTarget(cGameObject* fade) {
    cGameObject* child = fade ? fade->GetNode().FindChild(kRenderTargetName) : nullptr;
    if (!child || std::strcmp(child->GetTypeName(), "render_target") != 0)
        return nullptr;
    return static_cast<cRenderTargetObject*>(child);
}

}  // namespace

cScreenFade::cScreenFade() : m_screenTexture(CreateScreenRenderTarget()) {
    PrepareCaptureTarget(m_screenTexture.get());
    m_defaultFade = BuildFadeTree(kDefaultModel);
    if (!m_defaultFade)
        LOG_ERROR("screen fade: no model \"%s\"; screen changes cut", kDefaultModel);
    m_fade = m_defaultFade;
}

cScreenFade::~cScreenFade() {
    if (&GetScreenTransition() == this)
        SetScreenTransition(nullptr);
}

void cScreenFade::BeginWithModel(cGameForm* form, const std::string& model) {
    if (m_step != kIdle || !form)
        return;
    m_targetForm = form;
    m_step = kCaptureAsked;
    m_targetParent = form->GetParent();
    if (!model.empty()) {
        if (cGameObject* custom = BuildFadeTree(model))
            m_customFade = m_fade = custom;
        else
            LOG_WARNING("screen fade: no model \"%s\"; the default fade plays", model.c_str());
    }
    m_renderTarget = FindRenderTarget(m_fade);
    if (!m_renderTarget) {
        // Waiting for a capture that cannot come would hold the caller for
        // ever: the change is a cut.
        LOG_ERROR("screen fade: the fade model has no render target \"%s\"; the screen changes at once",
                  kRenderTargetName);
        m_targetForm = nullptr;
        m_targetParent = nullptr;
        m_step = kIdle;
        DropCustomFade();
    }
}

bool cScreenFade::HasPicture() const {
    if (m_step == kEffectPlaying)
        return true;
    return m_step == kCapturing && m_renderTarget && m_renderTarget->IsCaptured();
}

void cScreenFade::Update() {
    if (!m_renderTarget)
        return;
    switch (m_step) {
    case kCaptureAsked:
        Capture();
        m_step = kCapturing;
        break;
    case kCapturing:
        if (m_renderTarget->IsCaptured()) {
            if (m_targetForm)
                m_targetForm->GetNode().SetParent(m_targetParent, true);
            m_targetForm = nullptr;
            m_targetParent = nullptr;
            m_step = kEffectPlaying;
        }
        break;
    case kEffectPlaying:
        if (!IsAnimationPlaying(m_fade, kEffect)) {
            Finish();
            m_step = kIdle;
        }
        break;
    default:
        break;
    }
}

void cScreenFade::Capture() {
    m_renderTarget->SetForce(true);
    m_renderTarget->SetTexture(m_screenTexture);
    cGameObject* target = m_renderTarget->GetNode().FindChild(kTargetName);
    if (m_targetForm)
        m_targetForm->GetNode().SetParent(target ? target : m_renderTarget, true);
    m_fade->GetProperties().SetVisible(true);
    m_fade->GetKeyframeAnimator().Play(kEffect);
    m_fade->GetVisualAnimator().Play(kEffect);
    m_fade->Update(0.0f);
    GetCursorSystem()->SetCursor(kCursor);
}

void cScreenFade::Finish() {
    m_renderTarget->SetForce(false);
    m_fade->GetProperties().SetVisible(false);
    m_renderTarget = nullptr;
    DropCustomFade();
}

void cScreenFade::DropCustomFade() {
    if (!m_customFade)
        return;
    m_fade = m_defaultFade;
    m_customFade->DeleteLater();
    m_customFade = nullptr;
}

cScreenFade* InstallScreenFade() {
    cScreenFade* fade = cScreenFade::Get();
    SetScreenTransition(fade);
    return fade;
}
