#include "engine/graphics/RenderPass.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/Resource.h"

#include <algorithm>
#include <atomic>

namespace {

// Passes are made on loader threads too.
std::atomic<uint64_t> g_nextRevision{1};

cBlendState AlphaBlend() {
    cBlendState state;
    state.enabled = true;
    return state;
}

}  // namespace

cRenderPass::cRenderPass() : m_blend(InternBlendState(AlphaBlend())) {
    Revise();
}

cRenderPass::cRenderPass(cResource* textureResource) : cRenderPass() {
    cRenderStage stage;
    stage.SetTextureResource(textureResource);
    m_stages.push_back(stage);
    m_operations.push_back(TextureTimesFactorOps());
}

cRenderPass::~cRenderPass() {
    if (m_effect)
        ReleaseResource(m_effect);
}

void cRenderPass::SetBlendMode(eBlendMode mode) {
    cBlendState state;
    state.enabled = mode != eBlendMode::Opaque;
    state.operation = GPU_BLENDOP_ADD;
    state.source = GPU_BLEND_SRC_ALPHA;
    state.destination = mode == eBlendMode::Additive ? GPU_BLEND_ONE : GPU_BLEND_INV_SRC_ALPHA;
    SetBlendState(InternBlendState(state));
}

void cRenderPass::Revise() {
    m_revision = g_nextRevision.fetch_add(1, std::memory_order_relaxed);
}

void cRenderPass::SetFilter(eFilterKind filterKind) {
    for (cRenderStage& stage : m_stages)
        stage.SetFilter(filterKind);
}

void cRenderPass::SetTextureOffset(float u, float v) {
    for (cRenderStage& stage : m_stages) {
        cMatrix& m = stage.GetTextureMatrix();
        m(3, 0) = u;
        m(3, 1) = v;
        m(3, 2) = 0.0f;
    }
}

bool cRenderPass::AddStage(const cRenderStage& stage) {
    if (m_stages.size() >= static_cast<size_t>(kMaxStages)) {
        LOG_ERROR("render pass: no room for a stage beyond %d", kMaxStages);
        return false;
    }
    m_stages.push_back(stage);
    Revise();
    return true;
}

void cRenderPass::SetStageTexture(size_t stage, cResource* resource, cTextureSource* source) {
    if (stage >= m_stages.size())
        return;
    cRenderStage& target = m_stages[stage];
    if (target.GetTextureResource() == resource && target.GetTexture() == source)
        return;
    target.SetTexture(source);
    target.SetTextureResource(resource);
    Revise();
}

void cRenderPass::SetEffect(cResource* effect) {
    if (effect)
        effect->AddRef();
    if (m_effect)
        ReleaseResource(m_effect);
    m_effect = effect;
}

void cRenderPass::Begin() {
    cGraphics* graphics = GetGraphics();
    // A solid colour needs no blending; the pass's own state is untouched.
    const cBlendState* blend = m_blend;
    if ((m_flags & kPassOpaqueWhenSolid) && graphics->m_stageColor.a == 1.0f)
        blend = graphics->GetBlendState(cBlendState());
    // The effect variant waits for the effect path; with the path off every
    // pass draws through the fixed-function stages.
    if (blend)
        graphics->SetBlendState(blend);
    const int count = static_cast<int>(std::min<size_t>(m_stages.size(), kMaxStages));
    for (int i = 0; i < count; ++i) {
        const cRenderStage& stage = m_stages[i];
        cTextureSource* source = stage.GetTextureSource();
        cGpuTexture* texture = source ? source->GetStageTexture() : nullptr;
        if (texture) {
            graphics->SetTexture(i, texture);
            cMatrix matrix = stage.GetTextureMatrix();
            source->AdjustTextureMatrix(matrix);
            graphics->SetTextureMatrix(i, matrix);
        } else {
            // Not what an earlier pass left here: that would draw this
            // drawable with another's texture, depending on the draw order,
            // and the device holds no reference to what is bound, so that
            // texture may have been freed since (a reload, a loader thread).
            graphics->SetTexture(i, nullptr);
        }
        graphics->SetSamplerState(i, stage.GetSamplerState());
        if (static_cast<size_t>(i) < m_operations.size())
            graphics->SetTextureStage(i, m_operations[i]);
    }
    for (int i = count; i < kMaxStages; ++i)
        graphics->SetTexture(i, nullptr);
}

void cRenderPass::End() {}

cRenderPassHandle cRenderPass::Clone() const {
    auto copy = std::make_shared<cRenderPass>();
    copy->m_blend = m_blend;
    copy->m_stages = m_stages;
    copy->m_operations = m_operations;
    copy->SetEffect(m_effect);
    copy->m_flags = m_flags;
    return copy;
}
