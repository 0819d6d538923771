// The graphics service's cached render states: every setter sends the
// device only what changed. Main thread only.

#include "engine/graphics/Graphics.h"

#include "core/Log.h"
#include "platform/gpu/GpuDevice.h"

#include <algorithm>

namespace {

// Packs the channels as alpha, red, green, blue from the top byte down. Each is clamped first, so
// an out-of-range value can't spill into its neighbour, and the fraction is cut off: 0.5 becomes
// 127, and (1, 0.5, 0, 1) becomes 0xFFFF7F00.
uint32_t PackColor(float r, float g, float b, float a) {
    auto byte = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<uint32_t>(v * 255.0f);
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}
// Marks a cached stage field whose device value is unknown. It works only as long as no stage
// operation or argument has this value.
constexpr int kStageUnset = 0x00FFFFFF;
}  // namespace

// ---- render states -----------------------------------------------------------------------------
void cGraphics::SetDepthTest(bool on) {
    // The request is masked before the comparison, so asking for depth testing while it isn't
    // allowed counts as asking for off.
    bool value = on && m_depthAllowed;
    // Without a device the cached value stays as it was, so the cache doesn't claim a state that
    // was never sent.
    if (value == m_depthTest || !HasDevice())
        return;
    m_depthTest = value;
    m_device->SetRenderState(GPU_RS_DEPTH_ENABLE, value ? 1 : 0);
}

void cGraphics::SetDepthWrite(bool on) {
    if (on == m_depthWrite || !HasDevice())
        return;
    m_depthWrite = on;
    m_device->SetRenderState(GPU_RS_DEPTH_WRITE, on ? 1 : 0);
}

// Bypasses the cache: m_depthWrite keeps its old value. A caller must put the device state back
// through this method too, because SetDepthWrite sends nothing when its argument equals the cached
// value.
void cGraphics::SetDepthWriteRaw(bool on) {
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_DEPTH_WRITE, on ? 1 : 0);
}

// The flag is recorded even without a device. SetTextureStage reads it to decide where the stage
// colour goes, so lighting has to be set before the stages that depend on it.
void cGraphics::SetLighting(bool on) {
    m_lighting = on;
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_LIGHTING, on ? 1 : 0);
}

void cGraphics::SetScissorTest(bool on) {
    m_scissor = on;
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_SCISSOR_ENABLE, on ? 1 : 0);
}

sGpuRect cGraphics::TargetRect() const {
    int w = 0, h = 0;
    if (m_renderTarget) {
        w = m_renderTarget->GetWidth();
        h = m_renderTarget->GetHeight();
    } else {
        w = GetBackBufferWidth();
        h = GetBackBufferHeight();
    }
    return sGpuRect{0, 0, w, h};
}

void cGraphics::SetScissorRect(const sIntRect& rect) {
    // A rectangle given while the scissor test is off is dropped, not stored, so the test must be
    // switched on first.
    if (!m_scissor || !HasDevice())
        return;
    m_scissorRect = rect;
    sGpuRect target = TargetRect();
    // Clamping happens in the target's own coordinates, and only then is the picture's offset
    // added. With a 1440 wide back buffer and an offset of 240, a right edge of 2000 becomes 1440
    // and then 1680; the reverse order would cut the picture short. m_scissorRect keeps the
    // rectangle as given.
    sGpuRect r{std::clamp(rect.left, 0, target.right), std::clamp(rect.top, 0, target.bottom),
               std::clamp(rect.right, 0, target.right), std::clamp(rect.bottom, 0, target.bottom)};
    if (IsBackBufferTarget()) {
        r.left += m_offsetX;
        r.right += m_offsetX;
        r.top += m_offsetY;
        r.bottom += m_offsetY;
    }
    m_device->SetScissorRect(r);
}

void cGraphics::SetVertexBlend(bool on) {
    m_vertexBlend = on;
    if (!HasDevice())
        return;
    m_device->SetRenderState(GPU_RS_INDEXED_VERTEX_BLEND, on ? 1 : 0);
    m_device->SetRenderState(GPU_RS_VERTEX_BLEND, on ? GPU_VBLEND_3WEIGHTS : GPU_VBLEND_DISABLE);
}

void cGraphics::SetAmbientColor(float r, float g, float b, float a) {
    m_ambient = PackColor(r, g, b, a);
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_AMBIENT, m_ambient);
}

void cGraphics::SetHalfPixelOffset(bool on) {
    // Recorded only: see Graphics.h. Callers save and restore it around
    // their 2-D draws, so the flag still answers what was asked.
    m_halfPixel = on;
}

void cGraphics::SetAlphaTest(bool enabled, uint8_t reference, eGpuCompare compare) {
    m_alphaTest = enabled;
    m_alphaReference = reference;
    m_alphaCompare = compare;
    SendAlphaTest();
}

// Sends all three values from the recorded fields without comparing them, so it can be repeated at
// will to bring the device in line with the record.
void cGraphics::SendAlphaTest() {
    if (!HasDevice())
        return;
    m_device->SetRenderState(GPU_RS_ALPHA_TEST_ENABLE, m_alphaTest ? 1 : 0);
    m_device->SetRenderState(GPU_RS_ALPHA_REF, m_alphaReference);
    m_device->SetRenderState(GPU_RS_ALPHA_FUNC, m_alphaCompare);
}

void cGraphics::ApplyViewport(const sGpuViewport& viewport) {
    if (!HasDevice())
        return;
    // The offset goes into a copy, so m_viewport stays free of it and can be applied again without
    // shifting twice.
    sGpuViewport v = viewport;
    if (IsBackBufferTarget()) {
        v.x += m_offsetX;
        v.y += m_offsetY;
    }
    m_device->SetViewport(v);
}

void cGraphics::SetViewport(const sGpuViewport& viewport) {
    m_viewport = viewport;
    ApplyViewport(viewport);
}

// Answers with the game viewport moved by the picture's offset, not with the last one given to
// SetViewport. Passing the result to SetViewport while the back buffer is the target would add the
// offset a second time.
sGpuViewport cGraphics::GetViewport() const {
    sGpuViewport v = m_gameViewport;
    v.x += m_offsetX;
    v.y += m_offsetY;
    return v;
}

cBox cGraphics::GetViewportBox() const {
    // The device's viewport already contains any offset that ApplyViewport added; the recorded one
    // used without a device does not.
    sGpuViewport v = HasDevice() ? m_device->GetViewport() : m_viewport;
    return cBox(cVector3(static_cast<float>(v.x), static_cast<float>(v.y), v.minZ),
                cVector3(static_cast<float>(v.x + v.width), static_cast<float>(v.y + v.height), v.maxZ));
}

// ---- matrices ----------------------------------------------------------------------------------
void cGraphics::SetWorldMatrix(const cMatrix& m) {
    m_world = m;
    SetWorldMatrixRaw(m);
}

// Changes only the device, so m_world still holds the matrix last given to SetWorldMatrix.
void cGraphics::SetWorldMatrixRaw(const cMatrix& m) {
    if (HasDevice())
        m_device->SetTransform(GPU_TRANSFORM_WORLD, m);
}

void cGraphics::SetViewMatrix(const cMatrix& m) {
    m_view = m;
    SetViewMatrixRaw(m);
}

void cGraphics::SetViewMatrixRaw(const cMatrix& m) {
    if (HasDevice())
        m_device->SetTransform(GPU_TRANSFORM_VIEW, m);
}

void cGraphics::SetProjectionMatrix(const cMatrix& m) {
    // The caller's matrix and its product with the orientation's projection are kept apart.
    // SetRenderTarget starts again from m_projection; starting from the product would apply the
    // orientation twice.
    m_projection = m;
    cMatrix::Multiply(m_projectionSet, m, m_orientationRecord.GetProjection());
    SetProjectionMatrixRaw(m_projectionSet);
}

void cGraphics::SetProjectionMatrixRaw(const cMatrix& m) {
    if (!HasDevice())
        return;
    m_device->SetTransform(GPU_TRANSFORM_PROJECTION, m);
}

// ---- textures ----------------------------------------------------------------------------------
void cGraphics::SetTexture(int stage, cGpuTexture* texture) {
    if (stage < 0 || stage >= kStageCount || !HasDevice())
        return;
    if (texture) {
        m_device->SetTexture(stage, texture);
        m_textures[stage] = texture;
        return;
    }
    // The texture transform is switched off along with the texture; ApplyTextureMatrix switches it
    // on again.
    if (m_textures[stage]) {
        m_device->SetTexture(stage, nullptr);
        m_device->SetStageState(stage, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_DISABLE);
    }
    if (stage != 0) {
        // The change is made on a copy because SetTextureStage finds differences by comparing with
        // m_stages. Editing the cached entry directly would make both sides equal and nothing
        // would be sent. Stage 0 keeps its operations when its texture goes.
        cTextureStageOps ops = m_stages[stage];
        ops.colorOp = GPU_TOP_DISABLE;
        ops.alphaOp = GPU_TOP_DISABLE;
        SetTextureStage(stage, ops);
    }
    m_textures[stage] = nullptr;
}

cGpuTexture* cGraphics::GetTexture(int stage) const {
    return stage >= 0 && stage < kStageCount ? m_textures[stage] : nullptr;
}

void cGraphics::SetTextureMatrix(int stage, const cMatrix& m) {
    if (stage < 0 || stage >= kStageCount)
        return;
    // Stored even without a device. SetTextureStage sends the stored matrix again when the stage's
    // coordinate index changes, since that index decides which form is sent.
    m_textureMatrices[stage] = m;
    ApplyTextureMatrix(stage);
}

void cGraphics::ApplyTextureMatrix(int stage) {
    if (stage < 0 || stage >= kStageCount || !HasDevice())
        return;
    const auto which = static_cast<eGpuTransform>(GPU_TRANSFORM_TEXTURE0 + stage);
    if (m_stages[stage].texCoordIndex != 0) {
        m_device->SetTransform(which, m_textureMatrices[stage]);
    } else {
        // Two-component coordinates take the translation from the third row.
        cMatrix m = m_textureMatrices[stage];
        // Only the local copy is altered, so the stored matrix keeps its own third row for a later
        // switch to the other form.
        m.m[8] = m.m[12];
        m.m[9] = m.m[13];
        m_device->SetTransform(which, m);
    }
    m_device->SetStageState(stage, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_COUNT2);
}

// ---- blend, sampler and stage state ---------------------------------------------------------------
void cGraphics::SetBlendState(const cBlendState* state) {
    // States are compared by address, so editing the current object in place and setting it again
    // sends nothing. The object must also outlive its use here, because the next call reads the
    // old values through m_blend.
    if (!state || state == m_blend || !HasDevice())
        return;
    // With no previous state, the comparisons run against a filler prepared by SetBlendStateUnset,
    // and the enable switch is forced rather than compared.
    cBlendState unknown;
    SetBlendStateUnset(unknown);
    const cBlendState& cur = m_blend ? *m_blend : unknown;
    const bool forceEnable = m_blend == nullptr;
    cGpuDevice& d = *m_device;
    if (forceEnable || state->enabled != cur.enabled)
        d.SetRenderState(GPU_RS_BLEND_ENABLE, state->enabled ? 1 : 0);
    if (state->enabled) {
        if (state->operation != cur.operation)
            d.SetRenderState(GPU_RS_BLEND_OP, state->operation);
        if (state->source != cur.source)
            d.SetRenderState(GPU_RS_SRC_BLEND, state->source);
        if (state->destination != cur.destination)
            d.SetRenderState(GPU_RS_DEST_BLEND, state->destination);
        // The separate alpha switch is worked out from six fields and has no cached value of its
        // own, so it is sent whenever an enabled state is set.
        if (state->operation == state->alphaOperation && state->source == state->alphaSource &&
            state->destination == state->alphaDestination) {
            d.SetRenderState(GPU_RS_SEPARATE_ALPHA_BLEND, 0);
        } else {
            d.SetRenderState(GPU_RS_SEPARATE_ALPHA_BLEND, 1);
            if (state->alphaOperation != cur.alphaOperation)
                d.SetRenderState(GPU_RS_BLEND_OP_ALPHA, state->alphaOperation);
            if (state->alphaSource != cur.alphaSource)
                d.SetRenderState(GPU_RS_SRC_BLEND_ALPHA, state->alphaSource);
            if (state->alphaDestination != cur.alphaDestination)
                d.SetRenderState(GPU_RS_DEST_BLEND_ALPHA, state->alphaDestination);
        }
    }
    m_blend = state;
}

void cGraphics::SetSamplerState(int slot, const cSamplerState* state) {
    if (slot < 0 || slot >= kSamplerSlots || !state || m_samplers[slot] == state)
        return;
    // Slots from kStageCount upwards are only recorded and never sent from here.
    if (slot < kStageCount && HasDevice())
        SendSampler(slot, *state);
    m_samplers[slot] = state;
}

// Uses m_device without a check, so the caller must have made sure that there is a device.
void cGraphics::SendSampler(int slot, const cSamplerState& s) {
    cGpuDevice& d = *m_device;
    d.SetSamplerState(slot, GPU_SAMP_ADDRESS_U, s.addressU);
    d.SetSamplerState(slot, GPU_SAMP_ADDRESS_V, s.addressV);
    int minF = 0, magF = 0, mipF = 0;
    switch (s.filter) {
    case eFilterKind::Point:
        minF = magF = mipF = GPU_FILTER_POINT;
        break;
    case eFilterKind::Linear:
        minF = magF = GPU_FILTER_LINEAR;
        mipF = GPU_FILTER_POINT;
        break;
    case eFilterKind::LinearMip:
        minF = magF = mipF = GPU_FILTER_LINEAR;
        break;
    // Minification and magnification come from the members m_bestMin and m_bestMag, while mip
    // levels are picked by point filtering, as with Linear.
    case eFilterKind::Best:
        minF = m_bestMin;
        magF = m_bestMag;
        mipF = GPU_FILTER_POINT;
        break;
    default:
        // For an unknown filter kind the address modes have already been sent, and the slot's
        // filters stay as they were.
        return;
    }
    d.SetSamplerState(slot, GPU_SAMP_MIN_FILTER, minF);
    d.SetSamplerState(slot, GPU_SAMP_MAG_FILTER, magF);
    d.SetSamplerState(slot, GPU_SAMP_MIP_FILTER, mipF);
}

void cGraphics::SetTextureStage(int stage, const cTextureStageOps& ops) {
    if (stage < 0 || stage >= kStageCount || !HasDevice())
        return;
    cGpuDevice& d = *m_device;
    cTextureStageOps& cached = m_stages[stage];
    // An argument that reads the texture factor needs the stage colour on the device. It travels
    // in the material when lighting is on and in the texture factor otherwise, and it is sent even
    // if the operations are unchanged, because the comparisons below don't cover m_stageColor.
    if (ops.colorArg1 == GPU_TA_TFACTOR || ops.colorArg2 == GPU_TA_TFACTOR ||
        ops.alphaArg1 == GPU_TA_TFACTOR || ops.alphaArg2 == GPU_TA_TFACTOR) {
        if (m_lighting) {
            sGpuMaterial material;
            material.diffuse = m_stageColor;
            material.ambient = m_stageColor;
            material.specular = sGpuColor{};
            material.emissive = sGpuColor{};
            material.power = 0.0f;
            d.SetMaterial(material);
            d.SetRenderState(GPU_RS_DIFFUSE_MATERIAL_SOURCE, GPU_MCS_MATERIAL);
        } else {
            d.SetRenderState(GPU_RS_TEXTURE_FACTOR,
                             PackColor(m_stageColor.r, m_stageColor.g, m_stageColor.b, m_stageColor.a));
        }
    }
    if (ops.colorOp != cached.colorOp)
        d.SetStageState(stage, GPU_TSS_COLOR_OP, ops.colorOp);
    if (ops.colorArg1 != cached.colorArg1)
        d.SetStageState(stage, GPU_TSS_COLOR_ARG1, ops.colorArg1);
    if (ops.alphaOp != cached.alphaOp)
        d.SetStageState(stage, GPU_TSS_ALPHA_OP, ops.alphaOp);
    if (ops.alphaArg1 != cached.alphaArg1)
        d.SetStageState(stage, GPU_TSS_ALPHA_ARG1, ops.alphaArg1);
    // Must be taken before the cache is overwritten below, or the old index would be lost.
    const bool indexChanged = ops.texCoordIndex != cached.texCoordIndex;
    if (indexChanged || ops.texCoordFlags != cached.texCoordFlags) {
        // Flags of -1 stand for the stage's own number: stage 1 with index 0 and flags -1 sends 1.
        uint32_t value = static_cast<uint32_t>(ops.texCoordIndex) |
                         static_cast<uint32_t>(ops.texCoordFlags == -1 ? stage : ops.texCoordFlags);
        d.SetStageState(stage, GPU_TSS_TEXCOORD_INDEX, value);
    }
    if (m_lighting && stage == 0) {
        // Lit geometry modulates with the lit colour; the material carries the stage colour.
        d.SetStageState(stage, GPU_TSS_COLOR_ARG2, GPU_TA_DIFFUSE);
        d.SetStageState(stage, GPU_TSS_ALPHA_ARG2, GPU_TA_DIFFUSE);
        cached = ops;
        // The cache must hold what the device really got, not what was asked for. A later unlit
        // call then sees the difference and sends its own second arguments.
        cached.colorArg2 = GPU_TA_DIFFUSE;
        cached.alphaArg2 = GPU_TA_DIFFUSE;
    } else {
        if (ops.colorArg2 != cached.colorArg2)
            d.SetStageState(stage, GPU_TSS_COLOR_ARG2, ops.colorArg2);
        if (ops.alphaArg2 != cached.alphaArg2)
            d.SetStageState(stage, GPU_TSS_ALPHA_ARG2, ops.alphaArg2);
        cached = ops;
    }
    // Comes after the cache update because ApplyTextureMatrix reads the new index from m_stages.
    if (indexChanged)
        ApplyTextureMatrix(stage);
}

// Makes the next SetTextureStage send every operation and argument again, for when the device's
// values can no longer be relied on. The texture coordinate fields are left alone.
void cGraphics::InvalidateStageCache() {
    for (cTextureStageOps& s : m_stages) {
        s.colorOp = s.alphaOp = kStageUnset;
        s.colorArg1 = s.colorArg2 = s.alphaArg1 = s.alphaArg2 = kStageUnset;
    }
}

// ---- render targets ------------------------------------------------------------------------------
void cGraphics::SetDeviceRenderTarget(cGpuTexture* target) {
    // Changes only the device; m_renderTarget, which TargetRect reads, stays the same.
    if (HasDevice())
        m_device->SetRenderTarget(target);
}

void cGraphics::SetRenderTarget(cGpuTexture* target) {
    const int orientation = ApplicationOrientation();
    if (target) {
        // The record is updated before the viewport is set, so that later steps work with the new
        // target. Its viewport covers the whole texture.
        m_renderTarget = target;
        SetDeviceRenderTarget(target);
        SetViewport(sGpuViewport{0, 0, target->GetWidth(), target->GetHeight(), 0.0f, 1.0f});
        m_orientationRecord.SetOrientation(orientation, true);
    } else {
        // Null means going back, not necessarily to the back buffer: the owner's top target comes
        // first, and the back buffer is used only if there is none.
        cGpuTexture* top = m_targetOwner ? m_targetOwner->GetTopTarget() : nullptr;
        m_renderTarget = top;
        SetDeviceRenderTarget(top);
        m_orientationRecord.SetOrientation(orientation, top != nullptr);
        SetViewport(m_gameViewport);
    }
    // SetOrientation may have reset the orientation's projection, so the product sent to the
    // device is rebuilt from the caller's matrix.
    SetProjectionMatrix(m_projection);
}
