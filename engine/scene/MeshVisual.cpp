#include "engine/scene/MeshVisual.h"

#include "engine/graphics/EffectPath.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ScreenQuad.h"
#include "engine/graphics/StateDescriptors.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/model/AnimationController.h"
#include "engine/model/SceneFormat.h"
#include "engine/scene/GameObject.h"
#include "platform/gpu/GpuTexture.h"

#include <algorithm>

namespace {

// The effect a pass names for when the effect path is on; held, never drawn
// while it is off.
void SetDefaultEffect(cRenderPass& pass) {
    cShaderResource* effect = FindResource<cShaderResource>("default");
    pass.SetEffect(effect);
    // The pass took a reference of its own.
    if (effect)
        ReleaseResource(effect);
}

// What a target holds is premultiplied: its colour already carries alpha.
const cBlendState* PremultipliedBlend() {
    cBlendState blend;
    blend.enabled = true;
    blend.operation = GPU_BLENDOP_ADD;
    blend.source = GPU_BLEND_ONE;
    blend.destination = GPU_BLEND_INV_SRC_ALPHA;
    return InternBlendState(blend);
}

eFilterKind FilterKind(ePictureFilter filter) {
    switch (filter) {
    case ePictureFilter::Linear:
        return eFilterKind::Linear;
    case ePictureFilter::Anisotropic:
        return eFilterKind::Best;
    default:
        return eFilterKind::Point;
    }
}

// Restores the matrices a 2-D draw replaced: through the current view
// transform when there is one, else as they were.
class cSavedMatrices {
public:
    explicit cSavedMatrices(cGraphics* graphics)
        : m_graphics(graphics),
          m_world(graphics->GetWorldMatrix()),
          m_view(graphics->GetViewMatrix()),
          m_projection(graphics->GetProjectionMatrix()) {}
    ~cSavedMatrices() {
        if (cViewTransform* view = m_graphics->GetCurrentViewTransform()) {
            view->Apply();
        } else {
            m_graphics->SetViewMatrix(m_view);
            m_graphics->SetProjectionMatrix(m_projection);
        }
        m_graphics->SetWorldMatrix(m_world);
    }

private:
    cGraphics* m_graphics;
    cMatrix m_world, m_view, m_projection;
};

}  // namespace

cMeshVisual::cMeshVisual() : m_pass(std::make_shared<cRenderPass>()), m_blend(PremultipliedBlend()) {
    const cSamplerState sampler =
        cGraphics::IsCreated() ? GetGraphics()->GetDefaultSamplerState() : cSamplerState();
    m_pass->AddStage(cRenderStage(sampler));
    m_pass->GetOperations().push_back(TextureTimesFactorOps());
    m_pass->SetBlendState(m_blend);
    SetDefaultEffect(*m_pass);
}

void cMeshVisual::Play(const std::string& name) {
    if (cAnimationController* controller = Controller()) {
        // No fades: the picture on a target switches at once.
        cAnimationPlayParams params;
        params.weight = 1.0f;
        params.clipName = name;
        controller->Play(kClipKey, params);
    }
}

void cMeshVisual::SetOwner(cGameObject* owner) {
    cVisual::SetOwner(owner);
    if (owner)
        owner->GetProperties().BindStringCallbacks("filter", this, &cMeshVisual::GetFilterText,
                                                   &cMeshVisual::SetFilterText);
}

void cMeshVisual::UpdateBounds() {
    const cSceneMesh* mesh = m_instance.GetMesh();
    if (m_owner && mesh)
        m_owner->GetTransform().SetLocalBounds(cBox(mesh->boxMin, mesh->boxMax));
}

void cMeshVisual::SetModel(const std::string& name) {
    m_instance.SetModel(name, true);
    m_modelTexture.Reset();
    if (m_instance.GetMesh() && !m_instance.GetMaterials().empty()) {
        cMaterialController& first = m_instance.GetMaterials().front();
        if (cRenderPass* pass = first.GetRenderPass().get())
            SetDefaultEffect(*pass);
        m_modelTexture.SetByName(first.GetStageTextureName(0));
    }
    UpdateBounds();
}

void cMeshVisual::SetTextureOffset(float u, float v) {
    m_instance.SetTextureOffset(u, v);
}

cRenderPass* cMeshVisual::ModelPass() {
    if (!m_instance.GetMesh() || m_instance.GetMaterials().empty())
        return nullptr;
    return m_instance.GetMaterials().front().GetRenderPass().get();
}

void cMeshVisual::GetFilterText(std::string& out) const {
    out = m_filterText;
}

void cMeshVisual::SetFilterText(const std::string& text) {
    m_filterText = text;
    m_filter = ePictureFilter::Point;
    if (text == "true" || text == "linear")
        m_filter = ePictureFilter::Linear;
    else if (text == "anisotropic")
        m_filter = ePictureFilter::Anisotropic;
    if (cRenderPass* pass = ModelPass())
        pass->SetFilter(FilterKind(m_filter));
}

void cMeshVisual::BeginTarget(uint32_t clearColour, cDirectXTexture* texture) {
    cGraphics* graphics = GetGraphics();
    // Pushed, so that a target drawn while another one is current returns
    // drawing to that one.
    const bool current = graphics->PushRenderTarget(texture);
    // A target the device refused leaves drawing on the back buffer (or the
    // target below): that picture is not ours to clear.
    if (current)
        graphics->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, clearColour, 1.0f, 0);

    if (HasTargetViewport()) {
        m_savedViewport = graphics->GetCurrentViewport();
        sGpuViewport viewport = m_targetViewport;
        if (const cGpuTexture* target = graphics->GetCurrentRenderTarget()) {
            viewport.width = std::min(viewport.width, target->GetWidth());
            viewport.height = std::min(viewport.height, target->GetHeight());
        }
        graphics->SetViewport(viewport);
    }
    if (cViewTransform* view = graphics->GetCurrentViewTransform())
        view->Apply();
}

void cMeshVisual::EndTarget(cDirectXTexture* texture) {
    cDirectXTexture* popped = EndTargetPass();
    DrawTexture(texture ? texture : popped);
}

cDirectXTexture* cMeshVisual::EndTargetPass() {
    cDirectXTexture* popped = GetGraphics()->PopRenderTarget();
    if (HasTargetViewport())
        GetGraphics()->SetViewport(m_savedViewport);
    return popped;
}

void cMeshVisual::PopAndDraw() {
    if (cDirectXTexture* popped = GetGraphics()->PopRenderTarget())
        DrawTexture(popped);
}

void cMeshVisual::DrawTexture(cDirectXTexture* texture) {
    // A target the device refused holds no picture: nothing to show.
    if (!texture || texture->IsEmpty())
        return;
    cGraphics* graphics = GetGraphics();
    const int imageWidth = texture->GetWidth();
    const int imageHeight = texture->GetHeight();
    const bool narrowed = HasTargetViewport();
    if (narrowed) {
        // Only the part drawn into is shown.
        texture->SetImageSize(std::min(m_targetViewport.width, imageWidth),
                              std::min(m_targetViewport.height, imageHeight));
    }

    const float a = m_colour.a;
    const cColor tint(a, a, a, a);
    if (cRenderPass* pass = ModelPass()) {
        if (cViewTransform* view = graphics->GetCurrentViewTransform())
            view->Apply();
        if (m_owner)
            graphics->SetWorldMatrix(m_owner->GetTransform().GetWorldMatrix());
        cMaterialController& first = m_instance.GetMaterials().front();
        first.SetStageTexture(0, texture);
        pass->SetBlendState(m_blend);
        m_instance.Draw(tint);
        // The material must not keep a pointer to a texture it does not own.
        first.SetStageTexture(0, nullptr);
    } else {
        const cSavedMatrices restore(graphics);
        const bool depthTest = graphics->GetDepthTest();
        const bool halfPixel = graphics->GetHalfPixelOffset();
        graphics->SetDepthTest(false);
        graphics->SetHalfPixelOffset(true);
        cMatrix projection;
        OrthoOffCenter(projection, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
        graphics->SetProjectionMatrix(projection);
        graphics->SetWorldMatrix(cMatrix::Identity());
        graphics->SetViewMatrix(cMatrix::Identity());
        cRenderStage& stage = m_pass->GetStages().front();
        stage.SetTexture(texture);
        // A picture of the viewport's size lands texel for pixel (see
        // Graphics.h): every pixel samples one texel at its centre, where
        // the nearest texel is what the blend of four gives, for a good part
        // less of a software rasteriser's time on a full-screen layer.
        const eFilterKind filter = stage.GetSamplerState()->filter;
        const sGpuViewport& viewport = graphics->GetCurrentViewport();
        const bool texelExact = imageWidth == viewport.width && imageHeight == viewport.height;
        if (texelExact && !narrowed)
            stage.SetFilter(eFilterKind::Point);
        graphics->m_stageColor = sGpuColor{tint.r, tint.g, tint.b, tint.a};
        m_pass->Begin();
        // The unit quad covers the viewport under the 0..1 projection.
        GetScreenQuad()->Draw(false);
        m_pass->End();
        if (stage.GetSamplerState()->filter != filter)
            stage.SetFilter(filter);
        // The pass must not keep a pointer to a texture it does not own.
        stage.SetTexture(nullptr);
        graphics->SetDepthTest(depthTest);
        graphics->SetHalfPixelOffset(halfPixel);
    }

    if (narrowed)
        texture->SetImageSize(imageWidth, imageHeight);
}
