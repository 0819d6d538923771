#include "engine/scene/RenderTargetObject.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SubtreeFingerprint.h"
#include "engine/scene/TargetLayer.h"

#include <utility>

cRenderTargetObject::cRenderTargetObject(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent) {
    SetVisual(&m_visual);
    SetSort(kSortValue);
    m_list.reserve(kReservedEntries);
    cPropertyTable& properties = GetProperties();
    properties.BindHexColour("fill_color", &m_fillColor);
    properties.BindBool("force", &m_force);
    properties.BindBool("hold", &m_hold);
    properties.BindBool("clear_z", &m_clearZ);
    properties.BindBool("auto_size", &m_autoSize);
}

cRenderTargetObject::~cRenderTargetObject() {
    // The visual is a member: it is gone before the base destructor runs.
    SetVisual(nullptr);
}

bool cRenderTargetObject::IsActive() const {
    return (m_visual.IsPlaying() || m_force || m_hold) && m_enabled;
}

bool cRenderTargetObject::CheckHeldPicture(const cViewTransform* camera) {
    if (!m_heldWatch.listening) {
        AddDeviceListener(&m_heldWatch);
        m_heldWatch.listening = true;
    }
    const sSubtreeFingerprint fingerprint = FingerprintSubtree(*this, camera);
    // Textures reloaded in another format draw the same scene differently.
    const int format = GetGraphics()->GetDefaultTextureFormat();
    m_pendingHash = fingerprint.hash ^ (static_cast<uint64_t>(format) * 0x9E3779B97F4A7C15ull);
    m_pendingMoving = fingerprint.moving;
    int width = 0;
    int height = 0;
    GetScreenTargetSize(width, height);
    const cDirectXTexture* held = m_heldTarget.get();
    m_heldCurrent = !m_heldWatch.stale && !fingerprint.moving && m_pendingHash == m_heldHash && held &&
                    !held->IsEmpty() && held->GetWidth() == width && held->GetHeight() == height;
    return m_heldCurrent;
}

void cRenderTargetObject::SetTexture(std::shared_ptr<cDirectXTexture> texture) {
    m_captureOnce = true;
    m_captured = false;
    if (m_capturedTexture)
        return;
    if (texture) {
        m_capturedTexture = std::move(texture);
        return;
    }
    m_capturedTexture.reset(CreateScreenRenderTarget());
    if (m_capturedTexture->IsEmpty())
        LOG_ERROR("render_target \"%s\": no texture to capture into; the layer shows nothing",
                  GetName().c_str());
}

void cRenderTargetObject::Update(float dt) {
    const size_t before = RenderTargetDepth();
    cGameObject::Update(dt);
    if (!IsActive())
        return;
    TintLayerThroughVisual(*this, m_visual);
    // Targets the subtree pushed for its draw come off until Render pushes
    // them again, so the stack stays balanced outside this object's draw.
    m_pushedTargets = PopTargetsPushedSince(before);
}

void cRenderTargetObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    if (!IsActive()) {
        cGameObject::CollectRenderables(list, camera);
        return;
    }
    if (m_collectingOwnList) {
        for (size_t i = 0; i < GetNode().GetChildCount(); ++i) {
            cGameObject* child = GetNode().GetChild(i);
            if (child->IsVisible())
                child->CollectRenderables(m_list, camera);
        }
        return;
    }
    list.push_back({this, camera, GetRenderKey()});
    // A held capture, or a held picture still current, is shown as it is:
    // nothing to draw first.
    if (m_captureOnce && m_captured)
        return;
    if (IsHolding() && CheckHeldPicture(camera))
        return;
    RequestTargetPass(this, camera);
}

bool cRenderTargetObject::RenderTargetPass(cViewTransform* camera) {
    // A target the device refused leaves the subtree on the back buffer:
    // drawn in its place in the list (by Render), not before everything.
    const cDirectXTexture* target = m_captureOnce ? m_capturedTexture.get()
                                    : IsHolding() ? OwnTarget(m_heldTarget)
                                                  : m_target.Latest();
    if (target && target->IsEmpty())
        return false;
    if (camera)
        camera->Apply();
    m_passTexture = DrawIntoTarget();
    return true;
}

void cRenderTargetObject::Render() {
    cDirectXTexture* drawn = m_passTexture;
    m_passTexture = nullptr;
    if (!IsActive())
        return;
    // Drawn by itself, outside a list's target passes: the target first.
    const bool kept = (m_captureOnce && m_captured) || (IsHolding() && m_heldCurrent);
    if (!drawn && !kept)
        drawn = DrawIntoTarget();
    if (drawn) {
        PushTargetsAgain(m_pushedTargets, GPU_CLEAR_TARGET, m_fillColor);
        GetGraphics()->SetScissorTest(false);
    }
    if (drawn && !m_captureOnce && !IsHolding())
        drawn = m_target.Shown();
    cDirectXTexture* held = m_captureOnce ? m_capturedTexture.get() : m_heldTarget.get();
    ShowLayerTexture(m_visual, drawn ? drawn : held);
}

cDirectXTexture* cRenderTargetObject::DrawIntoTarget() {
    cGraphics* graphics = GetGraphics();
    graphics->SetScissorTest(false);
    cViewTransform* view = graphics->GetCurrentViewTransform();
    cDirectXTexture* texture = m_captureOnce ? m_capturedTexture.get()
                               : IsHolding() ? OwnTarget(m_heldTarget)
                                             : m_target.Next();

    m_visual.BeginTarget(m_fillColor, texture);
    if (m_clearZ)
        graphics->ClearDepthStencil();
    m_list.clear();
    if (cObjectManager* manager = cObjectManager::GetActive()) {
        m_collectingOwnList = true;
        manager->RenderSubtree(this, m_list, view);
        m_collectingOwnList = false;
    }
    if (m_clearZ)
        graphics->ClearDepthStencil();
    FinishLayerPass(*this, m_visual, view);
    if (m_captureOnce)
        m_captured = true;
    if (IsHolding()) {
        // A picture of a moving subtree is stale at once; so is one the
        // device refused, which left the subtree on the back buffer.
        ++m_heldDraws;
        m_heldHash = m_pendingHash;
        m_heldWatch.stale = m_pendingMoving || !texture || texture->IsEmpty();
    }
    return texture;
}
