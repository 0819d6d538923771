/*
 * Draws particle quads from one dynamic vertex buffer through a single alpha-blended render pass.
 * SetTexture and SetShader set up the pass; Draw then sizes the buffer, has the caller's function
 * write the vertices and issues them with the device's quad index buffer. The texture found by
 * name is held until it is replaced or the object goes away.
 */
#include "engine/particles/ParticleQuads.h"

#include "engine/graphics/EffectPath.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/Resource.h"

#include <memory>

namespace {

constexpr uint32_t kParticleFvf = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

cTextureStageOps ModulateOps(bool textured) {
    cTextureStageOps ops;
    // Without a texture the vertex colour alone.
    ops.colorOp = textured ? GPU_TOP_MODULATE : GPU_TOP_SELECT_ARG2;
    ops.alphaOp = ops.colorOp;
    ops.colorArg1 = GPU_TA_TEXTURE;
    ops.colorArg2 = GPU_TA_DIFFUSE;
    ops.alphaArg1 = GPU_TA_TEXTURE;
    ops.alphaArg2 = GPU_TA_DIFFUSE;
    return ops;
}

}  // namespace

cParticleQuads::cParticleQuads()
    : m_vertices(kParticleFvf, nullptr, 0), m_pass(std::make_shared<cRenderPass>(nullptr)) {
    m_vertices.SetDynamic(true);
    m_pass->SetBlendMode(eBlendMode::Alpha);
    m_pass->GetOperations()[0] = ModulateOps(false);
}

cParticleQuads::~cParticleQuads() {
    // The pass lets go of the texture before it is released, so its stage is not left pointing at
    // a freed resource.
    m_pass->GetStages()[0].SetTextureResource(nullptr);
    if (m_texture)
        ReleaseResource(m_texture);
}

void cParticleQuads::SetTexture(const std::string& name) {
    cTextureResource* found = name.empty() ? nullptr : FindResource<cTextureResource>(name);
    m_pass->GetStages()[0].SetTextureResource(found);
    m_pass->GetOperations()[0] = ModulateOps(found != nullptr);
    // The old texture is released only after the new one is found and set, so choosing the same
    // name again does not give up the last hold in between.
    if (m_texture)
        ReleaseResource(m_texture);
    m_texture = found;
}

void cParticleQuads::SetShader(const std::string& name) {
    cShaderResource* effect = FindResource<cShaderResource>(name);
    m_pass->SetEffect(effect);
    if (effect)
        ReleaseResource(effect);
}

void cParticleQuads::Reserve(uint32_t quads) {
    m_vertices.SetCount(quads * 4);
    m_vertices.SetCount(0);
}

void cParticleQuads::Draw(uint32_t quads, const std::function<void(sParticleVertex*)>& fill) {
    cGraphics* graphics = GetGraphics();
    if (quads == 0 || !graphics->HasDevice() || !graphics->GetQuadIndexBuffer())
        return;
    m_vertices.SetCount(quads * 4);
    auto* out = static_cast<sParticleVertex*>(m_vertices.Lock(0, 0, eBufferLockKind::Discard));
    if (!out)
        return;
    // The lock discards the old contents, so the function must write all four vertices of every
    // quad: 12 for 3 quads.
    fill(out);
    m_vertices.Unlock();
    m_vertices.Select();
    graphics->GetQuadIndexBuffer()->Select();
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    graphics->m_stageColor = sGpuColor{1.0f, 1.0f, 1.0f, 1.0f};
    m_pass->Begin();
    graphics->DrawQuads(0, quads);
    m_pass->End();
    // Puts back the depth test found on entry, so later drawing is not affected.
    graphics->SetDepthTest(depthTest);
}
