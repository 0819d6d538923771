#include "game/screens/FadeForm.h"

#include "core/MathUtils.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/TargetLayer.h"

cFadeForm::cFadeForm(const std::string& name, cGameObject* parent) : cGameForm(name, parent) {
    SetVisual(&m_fadeVisual);
    m_fadeVisual.SetModel("");
    m_renderList.reserve(kReservedEntries);
}

cFadeForm::~cFadeForm() {
    // The visual is a member: it is gone before the base destructor runs.
    SetVisual(nullptr);
}

bool cFadeForm::IsCapturingState() const {
    const int state = GetState();
    return m_fadeThroughVisual && (state == gfsAppear || state == gfsDisappear);
}

void cFadeForm::SetFadeAlpha(float alpha) {
    if (m_fadeThroughVisual)
        m_fadeVisual.SetColour(1.0f, 1.0f, 1.0f, alpha);
    else
        SetFormAlpha(alpha);
}

float cFadeForm::FadeFraction() const {
    return Clamp(0.0f, 1.0f, m_fadeTime / kFadeDuration);
}

void cFadeForm::SelectState(int state) {
    if (state == GetState())
        return;
    cGameForm::SelectState(state);
    switch (state) {
    case gfsAppear:
        m_fadeTime = kFadeDuration;
        // Exactly "true": a model that means to skip the fade says so.
        if (GetProperties().GetByName("skip_fade") == "true")
            m_fadeTime = 0.0f;
        SetFadeAlpha(m_fadeTime == 0.0f ? 1.0f : 0.0f);
        break;
    case gfsWorking:
        SetFadeAlpha(1.0f);
        GetKeyframeAnimator().Play("main");
        GetVisualAnimator().Play("main");
        // With nothing to wait for the form stays working until closed.
        m_waiting = false;
        break;
    case gfsDisappear:
        m_fadeTime = kFadeDuration;
        SetFadeAlpha(1.0f);
        break;
    case gfsClosed:
    case gfsNone:
        if (!m_fadeThroughVisual)
            SetFormAlpha(0.0f);
        break;
    default:
        break;
    }
}

bool cFadeForm::IsAppearDone(float dt) {
    m_fadeTime -= dt;
    // Past the end FadeFraction is 0: the last step lands on full alpha.
    SetFadeAlpha(1.0f - FadeFraction());
    if (!m_fadeThroughVisual)
        return m_fadeTime < 0.0f && cGameForm::IsAppearDone(dt);
    SetFormAlpha(1.0f);
    return m_fadeTime <= 0.0f && cGameForm::IsAppearDone(dt);
}

bool cFadeForm::IsDisappearDone(float dt) {
    m_fadeTime -= dt;
    SetFadeAlpha(FadeFraction());
    if (m_fadeThroughVisual)
        SetFormAlpha(1.0f);
    return m_fadeTime < 0.0f && cGameForm::IsDisappearDone(dt);
}

void cFadeForm::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    if (!IsCapturingState()) {
        cGameObject::CollectRenderables(list, camera);
        return;
    }
    if (!m_capturing) {
        // The form stands for its whole subtree: its target pass captures it.
        list.push_back({this, camera, 0u});
        RequestTargetPass(this, camera);
        return;
    }
    for (cGameObject* child : GetNode().GetChildren())
        if (child->IsVisible())
            child->CollectRenderables(m_renderList, camera);
}

bool cFadeForm::RenderTargetPass(cViewTransform* camera) {
    // A target the device refused leaves the subtree on the back buffer:
    // drawn in its place in the list (by Render), not before everything.
    if (m_target.IsRefused())
        return false;
    if (camera)
        camera->Apply();
    m_passTexture = DrawCapture();
    return true;
}

void cFadeForm::Render() {
    cDirectXTexture* drawn = m_passTexture;
    m_passTexture = nullptr;
    if (m_capturing)
        return;
    if (!IsCapturingState()) {
        // The picture is only needed while a fade captures.
        m_target.Reset();
        cGameObject::Render();
        return;
    }
    // Drawn by itself, outside a list's target passes: the capture first.
    if (!drawn)
        drawn = DrawCapture();
    GetGraphics()->SetScissorTest(false);
    ShowLayerTexture(m_fadeVisual, drawn ? m_target.Shown() : nullptr);
}

cDirectXTexture* cFadeForm::DrawCapture() {
    cGraphics* graphics = GetGraphics();
    graphics->SetScissorTest(false);
    m_fadeVisual.BeginTarget(0x00000000u, m_target.Next());
    cViewTransform* view = graphics->GetCurrentViewTransform();
    m_renderList.clear();
    if (cObjectManager* manager = cObjectManager::GetActive()) {
        m_capturing = true;
        manager->RenderSubtree(this, m_renderList, view);
        m_capturing = false;
    }
    FinishLayerPass(*this, m_fadeVisual, view);
    return m_target.Latest();
}
