/*
 * Holds the pipeline state in m_state, forwards accepted setter calls to the backend and hands it
 * the whole block with each clear and draw. m_readiness gates presenting, clearing, drawing and
 * issuing fences: a loss takes it from ready to lost, then to needing a reset, and a successful
 * Reset makes it ready again with default state. Textures and buffers call back when destroyed,
 * possibly from other threads, so their lists and the queues of dead GL names are shared under
 * m_objectsLock. Present, Reset and Destroy empty those queues through the backend.
 */
#include "platform/gpu/GpuDevice.h"

#include "core/Log.h"
#include "platform/gpu/GlBackend.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuTexture.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// A power of two has a single bit set, which v & (v - 1) clears: 64 & 63 is 0, while 96 & 95
// leaves 64. Zero would pass that test too, so it is ruled out first.
bool IsPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

}  // namespace

cGpuDevice::cGpuDevice() {}

cGpuDevice::~cGpuDevice() {
    Destroy();
}

// Set before Create, these are the values the backend starts from and lowers; set later, they
// replace what it reported.
void cGpuDevice::SetCaps(const sGpuCaps& caps) {
    m_caps = caps;
}

bool cGpuDevice::Create(void* sdlWindow, const sGpuPresentSettings& settings) {
    return CreateWithBackend(std::make_unique<cGlBackend>(), sdlWindow, settings);
}

bool cGpuDevice::CreateWithBackend(std::unique_ptr<IGpuBackend> backend, void* window,
                                   const sGpuPresentSettings& settings) {
    if (m_backend) {
        LOG_ERROR("gpu device created twice");
        return false;
    }
    // The backend is kept only once its Create succeeds. On failure it is destroyed on return and
    // m_backend stays null, so another attempt is possible.
    if (!backend || !backend->Create(window, settings, m_caps))
        return false;
    m_backend = std::move(backend);
    // The destruction callbacks compare against this thread to decide whether they may touch the
    // state block.
    m_thread = std::this_thread::get_id();
    m_settings = settings;
    // Replaces the requested size by the real one where the backend knows it. This has to come
    // before ResetState, which takes the default viewport and scissor from m_settings.
    m_backend->GetBackBufferSize(m_settings.width, m_settings.height);
    m_readiness = GPU_READY;
    ResetState();
    return true;
}

void cGpuDevice::Destroy() {
    if (!m_backend)
        return;
    // Queued GL names must go while the backend still exists to delete them.
    ReleaseQueued();
    m_backend->Destroy();
    m_backend.reset();
}

// ---- frame, loss and reset ---------------------------------------------------

void cGpuDevice::Present() {
    if (!m_backend || m_readiness != GPU_READY)
        return;
    // While the device is not ready the queue is left alone, and waits for a later Present, Reset
    // or Destroy.
    ReleaseQueued();
    m_backend->Present();
}

bool cGpuDevice::Reset(const sGpuPresentSettings& settings) {
    if (!m_backend)
        return false;
    // A reset is accepted from the ready state as well as after a loss has ended; only a loss
    // still going on refuses it.
    if (m_readiness == GPU_LOST) {
        LOG_ERROR("gpu device reset while lost");
        return false;
    }
    ReleaseQueued();
    // A failure here leaves m_settings and m_readiness as they were, so the caller can try again.
    if (!m_backend->Reset(settings)) {
        LOG_ERROR("gpu device reset failed (%dx%d)", settings.width, settings.height);
        return false;
    }
    m_settings = settings;
    m_backend->GetBackBufferSize(m_settings.width, m_settings.height);
    MarkContentsLost();
    m_readiness = GPU_READY;
    // Textures, buffers and the render target are unbound by this, so callers have to set up all
    // their state again after a reset.
    ResetState();
    return true;
}

void cGpuDevice::SimulateLoss() {
    m_readiness = GPU_LOST;
}

void cGpuDevice::EndSimulatedLoss() {
    // Only a running loss moves on to needing a reset; a call while the device is ready changes
    // nothing.
    if (m_readiness == GPU_LOST)
        m_readiness = GPU_NEEDS_RESET;
}

void cGpuDevice::MarkContentsLost() {
    // Other threads may be creating or destroying objects, which changes both sets, so the lock
    // covers the whole walk.
    std::lock_guard<std::mutex> lock(m_objectsLock);
    for (cBufferStorage* storage : m_dynamicBuffers)
        storage->MarkContentsLost();
    for (cGpuTexture* target : m_renderTargets)
        target->SetContentsLost(true);
}

void cGpuDevice::MarkTargetFilled() {
    // The back buffer (null target) has no such flag. For a texture, one colour clear or accepted
    // draw counts as filling it, however little of it is covered.
    if (m_state.renderTarget)
        m_state.renderTarget->SetContentsLost(false);
}

void cGpuDevice::IssueFrameFence() {
    if (m_backend && m_readiness == GPU_READY)
        m_backend->IssueFence();
}

bool cGpuDevice::IsFrameFenceDone() {
    // A timeout of 0 only asks. Without a backend the fence counts as done, so a caller polling
    // for it does not wait forever.
    return !m_backend || m_backend->WaitFence(0);
}

void cGpuDevice::WaitFrameFence() {
    constexpr uint64_t kFenceWaitLimitNs = 1'000'000'000;
    if (!m_backend || m_backend->WaitFence(kFenceWaitLimitNs))
        return;
    // The warning is logged for the first timeout alone, but m_frameLate is set by each one and
    // stays set until CatchUpLateFrame sees the fence finish.
    if (!m_fenceTimeoutLogged)
        LOG_WARNING("gpu: the frame fence took longer than a second; the frame goes on without it");
    m_fenceTimeoutLogged = true;
    m_frameLate = true;
}

bool cGpuDevice::CatchUpLateFrame() {
    // Short enough that input and a quit request are still seen while the
    // GPU catches up, long enough that the frame loop sleeps meanwhile.
    constexpr uint64_t kLateFrameWaitNs = 50'000'000;
    // Meant to be called repeatedly until it answers true. If the GPU needs another 120 ms, two
    // calls in a row wait 50 ms each and answer false, and the third answers true after about 20
    // ms.
    if (!m_frameLate)
        return true;
    if (m_backend && !m_backend->WaitFence(kLateFrameWaitNs))
        return false;
    m_frameLate = false;
    return true;
}

// ---- state -------------------------------------------------------------------

void cGpuDevice::ResetState() {
    // The block is filled first and sent to the backend afterwards. m_settings must already hold
    // the final back buffer size.
    sGpuState& s = m_state;
    uint32_t* r = s.render;
    r[GPU_RS_DEPTH_ENABLE] = 1;
    r[GPU_RS_DEPTH_WRITE] = 1;
    r[GPU_RS_DEPTH_FUNC] = GPU_CMP_LESS_EQUAL;
    r[GPU_RS_ALPHA_TEST_ENABLE] = 0;
    r[GPU_RS_ALPHA_REF] = 0;
    r[GPU_RS_ALPHA_FUNC] = GPU_CMP_ALWAYS;
    r[GPU_RS_BLEND_ENABLE] = 0;
    r[GPU_RS_SRC_BLEND] = GPU_BLEND_ONE;
    r[GPU_RS_DEST_BLEND] = GPU_BLEND_ZERO;
    r[GPU_RS_BLEND_OP] = GPU_BLENDOP_ADD;
    r[GPU_RS_SEPARATE_ALPHA_BLEND] = 0;
    r[GPU_RS_SRC_BLEND_ALPHA] = GPU_BLEND_ONE;
    r[GPU_RS_DEST_BLEND_ALPHA] = GPU_BLEND_ZERO;
    r[GPU_RS_BLEND_OP_ALPHA] = GPU_BLENDOP_ADD;
    r[GPU_RS_CULL_MODE] = GPU_CULL_CCW;
    r[GPU_RS_SCISSOR_ENABLE] = 0;
    // All four channels at full, so modulating by the factor changes nothing until a caller sets
    // it.
    r[GPU_RS_TEXTURE_FACTOR] = 0xFFFFFFFFu;
    r[GPU_RS_LIGHTING] = 1;
    r[GPU_RS_AMBIENT] = 0;
    r[GPU_RS_COLOR_VERTEX] = 1;
    r[GPU_RS_DIFFUSE_MATERIAL_SOURCE] = GPU_MCS_COLOR1;
    r[GPU_RS_AMBIENT_MATERIAL_SOURCE] = GPU_MCS_MATERIAL;
    r[GPU_RS_SPECULAR_MATERIAL_SOURCE] = GPU_MCS_COLOR2;
    r[GPU_RS_EMISSIVE_MATERIAL_SOURCE] = GPU_MCS_MATERIAL;
    r[GPU_RS_SPECULAR_ENABLE] = 0;
    r[GPU_RS_NORMALIZE_NORMALS] = 0;
    r[GPU_RS_VERTEX_BLEND] = GPU_VBLEND_DISABLE;
    r[GPU_RS_INDEXED_VERTEX_BLEND] = 0;
    r[GPU_RS_COLOR_WRITE] = 0xF;
    for (int i = 0; i < kGpuStageCount; ++i) {
        uint32_t* st = s.stage[i];
        // Only stage 0 is active at the start: its colour is the texture times the current colour,
        // its alpha the texture's alone. The disabled colour operation of stage 1 ends the chain
        // there.
        st[GPU_TSS_COLOR_OP] = i == 0 ? GPU_TOP_MODULATE : GPU_TOP_DISABLE;
        st[GPU_TSS_ALPHA_OP] = i == 0 ? GPU_TOP_SELECT_ARG1 : GPU_TOP_DISABLE;
        st[GPU_TSS_COLOR_ARG1] = GPU_TA_TEXTURE;
        st[GPU_TSS_COLOR_ARG2] = GPU_TA_CURRENT;
        st[GPU_TSS_ALPHA_ARG1] = GPU_TA_TEXTURE;
        st[GPU_TSS_ALPHA_ARG2] = GPU_TA_CURRENT;
        // Each stage reads the coordinate set of its own number by default.
        st[GPU_TSS_TEXCOORD_INDEX] = static_cast<uint32_t>(i);
        st[GPU_TSS_TEXTURE_TRANSFORM] = GPU_TTF_DISABLE;
        uint32_t* sa = s.sampler[i];
        sa[GPU_SAMP_ADDRESS_U] = GPU_ADDRESS_WRAP;
        sa[GPU_SAMP_ADDRESS_V] = GPU_ADDRESS_WRAP;
        sa[GPU_SAMP_MIN_FILTER] = GPU_FILTER_POINT;
        sa[GPU_SAMP_MAG_FILTER] = GPU_FILTER_POINT;
        sa[GPU_SAMP_MIP_FILTER] = GPU_FILTER_NONE;
        sa[GPU_SAMP_MAX_ANISOTROPY] = 1;
        s.texture[i] = nullptr;
    }
    for (cMatrix& m : s.transform)
        m.SetIdentity();
    for (int i = 0; i < kGpuLightCount; ++i) {
        s.light[i] = sGpuLight();
        s.lightEnabled[i] = false;
    }
    s.material = sGpuMaterial();
    s.renderTarget = nullptr;
    s.vertexBuffer = nullptr;
    s.indexBuffer = nullptr;
    // Viewport and scissor both cover the whole back buffer, matching the null render target set
    // above.
    s.viewport = sGpuViewport{0, 0, m_settings.width, m_settings.height, 0.0f, 1.0f};
    s.scissor = sGpuRect{0, 0, m_settings.width, m_settings.height};
    // Without a backend the defaults are still recorded in the block, as the setters do with their
    // values.
    if (!m_backend)
        return;
    // Everything is sent once so that a backend starts in step with the block.
    IGpuBackend* b = m_backend.get();
    b->SetRenderTarget(nullptr);
    for (int i = 0; i < GPU_RS_COUNT; ++i)
        b->SetRenderState(static_cast<eGpuRenderState>(i), r[i]);
    for (int i = 0; i < kGpuStageCount; ++i) {
        for (int k = 0; k < GPU_TSS_COUNT; ++k)
            b->SetStageState(i, static_cast<eGpuStageState>(k), s.stage[i][k]);
        for (int k = 0; k < GPU_SAMP_COUNT; ++k)
            b->SetSamplerState(i, static_cast<eGpuSamplerState>(k), s.sampler[i][k]);
        b->SetTexture(i, nullptr);
    }
    for (int i = 0; i < GPU_TRANSFORM_COUNT; ++i)
        b->SetTransform(static_cast<eGpuTransform>(i), s.transform[i]);
    for (int i = 0; i < kGpuLightCount; ++i) {
        b->SetLight(i, s.light[i]);
        b->EnableLight(i, false);
    }
    b->SetMaterial(s.material);
    b->SetViewport(s.viewport);
    b->SetScissorRect(s.scissor);
    b->SetVertexBuffer(nullptr);
    b->SetIndexBuffer(nullptr);
}

void cGpuDevice::SetRenderState(eGpuRenderState state, uint32_t value) {
    // The value indexes an array, so a number cast to the enum has to be checked before anything
    // is stored or forwarded.
    if (state < 0 || state >= GPU_RS_COUNT) {
        LOG_ERROR("unknown render state %d", static_cast<int>(state));
        return;
    }
    m_state.render[state] = value;
    if (m_backend)
        m_backend->SetRenderState(state, value);
}

uint32_t cGpuDevice::GetRenderState(eGpuRenderState state) const {
    return state >= 0 && state < GPU_RS_COUNT ? m_state.render[state] : 0;
}

bool cGpuDevice::CheckStage(int stage, const char* what) const {
    if (stage >= 0 && stage < kGpuStageCount)
        return true;
    LOG_ERROR("%s of stage %d ignored", what, stage);
    return false;
}

void cGpuDevice::SetStageState(int stage, eGpuStageState state, uint32_t value) {
    // A bad stage is logged by CheckStage, while a bad state number is dropped silently. In both
    // cases neither the block nor the backend sees the call.
    if (!CheckStage(stage, "stage state") || state < 0 || state >= GPU_TSS_COUNT)
        return;
    m_state.stage[stage][state] = value;
    if (m_backend)
        m_backend->SetStageState(stage, state, value);
}

uint32_t cGpuDevice::GetStageState(int stage, eGpuStageState state) const {
    if (stage < 0 || stage >= kGpuStageCount || state < 0 || state >= GPU_TSS_COUNT)
        return 0;
    return m_state.stage[stage][state];
}

void cGpuDevice::SetSamplerState(int sampler, eGpuSamplerState state, uint32_t value) {
    if (!CheckStage(sampler, "sampler state") || state < 0 || state >= GPU_SAMP_COUNT)
        return;
    m_state.sampler[sampler][state] = value;
    if (m_backend)
        m_backend->SetSamplerState(sampler, state, value);
}

uint32_t cGpuDevice::GetSamplerState(int sampler, eGpuSamplerState state) const {
    if (sampler < 0 || sampler >= kGpuStageCount || state < 0 || state >= GPU_SAMP_COUNT)
        return 0;
    return m_state.sampler[sampler][state];
}

void cGpuDevice::SetTransform(eGpuTransform which, const cMatrix& m) {
    if (which < 0 || which >= GPU_TRANSFORM_COUNT)
        return;
    m_state.transform[which] = m;
    if (m_backend)
        m_backend->SetTransform(which, m);
}

const cMatrix& cGpuDevice::GetTransform(eGpuTransform which) const {
    // The reference points into the state block, so a later SetTransform or ResetState changes
    // what the caller sees through it. An unknown transform reads as identity.
    return which >= 0 && which < GPU_TRANSFORM_COUNT ? m_state.transform[which] : cMatrix::Identity();
}

void cGpuDevice::SetLight(int index, const sGpuLight& light) {
    if (index < 0 || index >= kGpuLightCount)
        return;
    m_state.light[index] = light;
    if (m_backend)
        m_backend->SetLight(index, light);
}

void cGpuDevice::EnableLight(int index, bool enable) {
    if (index < 0 || index >= kGpuLightCount)
        return;
    m_state.lightEnabled[index] = enable;
    if (m_backend)
        m_backend->EnableLight(index, enable);
}

void cGpuDevice::SetMaterial(const sGpuMaterial& material) {
    m_state.material = material;
    if (m_backend)
        m_backend->SetMaterial(material);
}

void cGpuDevice::SetTexture(int stage, cGpuTexture* texture) {
    if (!CheckStage(stage, "texture"))
        return;
    // The block holds a plain pointer and owns nothing; OnTextureDestroyed clears it when the
    // texture goes away on the device's thread.
    m_state.texture[stage] = texture;
    if (m_backend)
        m_backend->SetTexture(stage, texture);
}

cGpuTexture* cGpuDevice::GetTexture(int stage) const {
    return stage >= 0 && stage < kGpuStageCount ? m_state.texture[stage] : nullptr;
}

void cGpuDevice::SetViewport(const sGpuViewport& viewport) {
    m_state.viewport = viewport;
    if (m_backend)
        m_backend->SetViewport(viewport);
}

void cGpuDevice::SetScissorRect(const sGpuRect& rect) {
    m_state.scissor = rect;
    if (m_backend)
        m_backend->SetScissorRect(rect);
}

bool cGpuDevice::SetRenderTarget(cGpuTexture* target) {
    // A refused texture leaves the previous target bound. An accepted one leaves the viewport and
    // scissor in the block as they are, even if its size differs.
    if (target && !target->IsRenderTarget()) {
        LOG_ERROR("texture of %dx%d is not a render target", target->GetWidth(), target->GetHeight());
        return false;
    }
    m_state.renderTarget = target;
    if (m_backend)
        m_backend->SetRenderTarget(target);
    return true;
}

void cGpuDevice::SetVertexBuffer(cGpuVertexBuffer* buffer) {
    // Validity and capacity are not looked at here but by each draw, so buffers may be bound in
    // either order.
    m_state.vertexBuffer = buffer;
    if (m_backend)
        m_backend->SetVertexBuffer(buffer);
}

void cGpuDevice::SetIndexBuffer(cGpuIndexBuffer* buffer) {
    m_state.indexBuffer = buffer;
    if (m_backend)
        m_backend->SetIndexBuffer(buffer);
}

// ---- drawing -----------------------------------------------------------------

void cGpuDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    if (!m_backend || m_readiness != GPU_READY)
        return;
    // Only a colour clear gives the target defined contents again; clearing depth or stencil alone
    // leaves it marked as lost.
    if (flags & GPU_CLEAR_TARGET)
        MarkTargetFilled();
    m_backend->Clear(m_state, flags, argb, z, stencil);
}

bool cGpuDevice::DrawIndexed(eGpuPrimitive primitive, int baseVertex, uint32_t vertexCount,
                             uint32_t startIndex, uint32_t primitiveCount) {
    // No backend is a failure, but a device that is not ready or a draw of nothing answers true,
    // and does so before the buffers are checked. Callers therefore need no special handling
    // during a loss.
    if (!m_backend)
        return false;
    // A lost device drops draws without complaint, as a lost device does.
    if (m_readiness != GPU_READY || primitiveCount == 0)
        return true;
    cGpuVertexBuffer* vb = m_state.vertexBuffer;
    cGpuIndexBuffer* ib = m_state.indexBuffer;
    if (!vb || !ib || !vb->IsValid() || !ib->IsValid()) {
        LOG_ERROR("indexed draw without vertex or index buffer");
        return false;
    }
    // Summed in 64 bits because the product can exceed 32: 2,000,000,000 triangles need
    // 6,000,000,000 indices. Two triangles from index 6 end at 6 + 3 * 2 = 12, which just fits a
    // buffer of 12.
    uint64_t indexEnd = startIndex + uint64_t(GetPrimitiveVertexCount(primitive)) * primitiveCount;
    // Signed, so that a negative base is added as such; it is then refused below. Base 100 with 50
    // vertices ends at 150, which may equal the capacity but not exceed it.
    int64_t vertexEnd = static_cast<int64_t>(baseVertex) + vertexCount;
    if ((primitive != GPU_PRIM_LINE_LIST && primitive != GPU_PRIM_TRIANGLE_LIST) ||
        indexEnd > ib->GetCapacity() || baseVertex < 0 || vertexEnd > vb->GetCapacity()) {
        LOG_ERROR("indexed draw outside its buffers: base %d, %u vertices of %u, indices %u..%llu of %u",
                  baseVertex, vertexCount, vb->GetCapacity(), startIndex,
                  static_cast<unsigned long long>(indexEnd), ib->GetCapacity());
        return false;
    }
    // Placed after the checks, so a refused draw does not clear the lost mark of the target.
    MarkTargetFilled();
    return m_backend->DrawIndexed(m_state, primitive, baseVertex, vertexCount, startIndex, primitiveCount);
}

bool cGpuDevice::Draw(eGpuPrimitive primitive, uint32_t startVertex, uint32_t primitiveCount) {
    if (!m_backend)
        return false;
    if (m_readiness != GPU_READY || primitiveCount == 0)
        return true;
    cGpuVertexBuffer* vb = m_state.vertexBuffer;
    // The order matters: the buffer must be known to exist before its validity and capacity are
    // read. As in DrawIndexed, the end is computed in 64 bits.
    if (!vb || !vb->IsValid() || (primitive != GPU_PRIM_LINE_LIST && primitive != GPU_PRIM_TRIANGLE_LIST) ||
        startVertex + uint64_t(GetPrimitiveVertexCount(primitive)) * primitiveCount > vb->GetCapacity()) {
        LOG_ERROR("draw of %u primitives from vertex %u outside its buffer", primitiveCount, startVertex);
        return false;
    }
    MarkTargetFilled();
    return m_backend->Draw(m_state, primitive, startVertex, primitiveCount);
}

// ---- objects -------------------------------------------------------------------

std::unique_ptr<cGpuTexture> cGpuDevice::CreateTexture(int width, int height, int format, bool renderTarget,
                                                       eTexelStart start) {
    // Render targets are limited to the two 32-bit formats because ReadBackRenderTarget copies
    // their rows as 4 bytes per texel.
    if (!IsTextureFormat(format) ||
        (renderTarget && format != PIXEL_FORMAT_A8R8G8B8 && format != PIXEL_FORMAT_X8R8G8B8)) {
        LOG_ERROR("texture format %d (%s) not offered%s", format, GetPixelFormatName(format),
                  renderTarget ? " for render targets" : "");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > m_caps.maxTextureSize || height > m_caps.maxTextureSize ||
        (!m_caps.nonPowerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))) {
        LOG_ERROR("texture size %dx%d not offered (largest side %d%s)", width, height, m_caps.maxTextureSize,
                  m_caps.nonPowerOfTwo ? "" : ", powers of two");
        return nullptr;
    }
    uint64_t bytes = static_cast<uint64_t>(width) * height * GetCountedBytesPerTexel(format);
    // The bytes are reserved before the limit is checked, so two threads cannot both take the last
    // room. With 90 of 100 used and two requests for 8, one sees 90 and fits at 98; the other sees
    // 98, would reach 106 and gives its 8 back.
    uint64_t used = m_textureBytes.fetch_add(bytes);
    if (used + bytes > m_caps.textureMemory) {
        m_textureBytes.fetch_sub(bytes);
        LOG_ERROR("texture of %dx%d does not fit the texture memory (%llu of %llu bytes used)", width, height,
                  static_cast<unsigned long long>(used),
                  static_cast<unsigned long long>(m_caps.textureMemory));
        return nullptr;
    }
    // From here the texture carries its byte count and returns it through OnTextureDestroyed. A
    // render target starts zeroed whatever start asks for.
    auto texture = std::make_unique<cGpuTexture>(this, width, height, format, renderTarget, bytes,
                                                 renderTarget ? eTexelStart::Zeroed : start);
    if (texture->GetStorage().IsEmpty())
        return nullptr;  // the storage logged why; the destructor gives the bytes back
    if (renderTarget) {
        // Listed so that MarkContentsLost can reach it after a reset; OnTextureDestroyed takes it
        // out again.
        std::lock_guard<std::mutex> lock(m_objectsLock);
        m_renderTargets.insert(texture.get());
    }
    return texture;
}

std::unique_ptr<cGpuVertexBuffer> cGpuDevice::CreateVertexBuffer(uint32_t fvf,
                                                                 const cVertexDeclaration* declaration,
                                                                 uint32_t capacity, bool dynamic) {
    auto buffer = std::make_unique<cGpuVertexBuffer>(this, fvf, declaration, capacity, dynamic);
    if (!buffer->IsValid())
        return nullptr;
    if (dynamic) {
        std::lock_guard<std::mutex> lock(m_objectsLock);
        // The address stays good while the caller passes the buffer on, since moving the
        // unique_ptr does not move the buffer itself. Static buffers are not listed, as a reset
        // does not mark them lost.
        m_dynamicBuffers.insert(&buffer->GetStorage());
    }
    return buffer;
}

std::unique_ptr<cGpuIndexBuffer> cGpuDevice::CreateIndexBuffer(uint32_t capacity, bool dynamic) {
    auto buffer = std::make_unique<cGpuIndexBuffer>(this, capacity, dynamic);
    if (!buffer->IsValid())
        return nullptr;
    if (dynamic) {
        std::lock_guard<std::mutex> lock(m_objectsLock);
        // Storages rather than buffers are listed, so vertex and index buffers share one set and
        // one way of being marked.
        m_dynamicBuffers.insert(&buffer->GetStorage());
    }
    return buffer;
}

uint64_t cGpuDevice::GetAvailableTextureMemory() const {
    uint64_t used = m_textureBytes.load();
    // The count can briefly exceed the limit while CreateTexture holds a reservation it is about
    // to give back. Answering 0 then keeps the unsigned subtraction from wrapping.
    return used < m_caps.textureMemory ? m_caps.textureMemory - used : 0;
}

bool cGpuDevice::UploadTexture(cGpuTexture* texture, uint32_t maxRows) {
    return m_backend && texture && texture->GetWidth() > 0 && m_backend->UploadTexture(texture, maxRows);
}

bool cGpuDevice::ReadBackRenderTarget(cGpuTexture* target) {
    if (!m_backend || !target || !target->IsRenderTarget())
        return false;
    std::vector<uint8_t> bgra;
    sGpuRect rect{0, 0, target->GetWidth(), target->GetHeight()};
    // The pixels are fetched before the texture is locked, so a failed read leaves its processor
    // copy unchanged.
    if (!m_backend->ReadPixels(target, rect, bgra))
        return false;
    // The GL texture already holds these texels: nothing to upload back.
    sTextureLock lock;
    if (!target->Lock(lock, nullptr, TEXTURE_LOCK_NO_DIRTY))
        return false;
    // Render targets are 32-bit BGRA(X): rows copy as they are.
    size_t row = static_cast<size_t>(target->GetWidth()) * 4;
    // The pixels read back are packed at width * 4 bytes a row, 400 for a width of 100, while the
    // locked copy has its own pitch, so the rows are copied one at a time.
    for (int y = 0; y < target->GetHeight(); ++y)
        std::memcpy(lock.bits + static_cast<size_t>(y) * lock.pitch, bgra.data() + y * row, row);
    target->Unlock();
    return true;
}

bool cGpuDevice::ReadBackBuffer(const sGpuRect& rect, std::vector<uint8_t>& bgra) {
    if (!m_backend)
        return false;
    sGpuRect r = rect;
    // Each far edge is clamped no lower than its near edge, which therefore has to be clamped
    // first. On a width of 800, -20..900 becomes 0..800, and 900..1000 becomes 800..800, an empty
    // rectangle. The caller may thus get fewer pixels than it asked for.
    r.left = std::clamp(r.left, 0, m_settings.width);
    r.right = std::clamp(r.right, r.left, m_settings.width);
    r.top = std::clamp(r.top, 0, m_settings.height);
    r.bottom = std::clamp(r.bottom, r.top, m_settings.height);
    return m_backend->ReadPixels(nullptr, r, bgra);
}

void cGpuDevice::OnTextureDestroyed(cGpuTexture* texture, const sGpuTextureHandles& handles, uint64_t bytes) {
    m_textureBytes.fetch_sub(bytes);
    std::lock_guard<std::mutex> lock(m_objectsLock);
    // Erasing a texture that was never a render target does nothing, so no test is needed.
    m_renderTargets.erase(texture);
    // The names are only queued here, because this can run on any thread while the backend deletes
    // them on the main one. A texture that was never sent to GL has nothing to queue.
    if (handles.texture || handles.framebuffer || handles.depthStencil)
        m_deadTextures.push_back(handles);
    // A destroyed object must not stay bound: its pointer could be reused.
    // Only the device's own thread may touch the state block; another thread
    // must not destroy what the main thread still draws with.
    if (std::this_thread::get_id() != m_thread)
        return;
    // One texture may be bound to several stages, so the loop goes through all of them.
    for (cGpuTexture*& bound : m_state.texture)
        if (bound == texture)
            bound = nullptr;
    // Null means the back buffer, so later draws go there until another target is set.
    if (m_state.renderTarget == texture)
        m_state.renderTarget = nullptr;
}

void cGpuDevice::OnBufferDestroyed(cBufferStorage* storage, uint32_t handle) {
    std::lock_guard<std::mutex> lock(m_objectsLock);
    m_dynamicBuffers.erase(storage);
    if (handle)
        m_deadBuffers.push_back(handle);
    if (std::this_thread::get_id() != m_thread)
        return;
    // Only the storage is passed in, and both buffer classes share this callback, so the bound
    // buffers are recognised by the address of their storage.
    if (m_state.vertexBuffer && &m_state.vertexBuffer->GetStorage() == storage)
        m_state.vertexBuffer = nullptr;
    if (m_state.indexBuffer && &m_state.indexBuffer->GetStorage() == storage)
        m_state.indexBuffer = nullptr;
}

void cGpuDevice::ReleaseQueued() {
    std::vector<sGpuTextureHandles> textures;
    std::vector<uint32_t> buffers;
    {
        // Swapping takes both queues and leaves them empty in one short step. The backend then
        // works outside the lock, so threads destroying objects do not wait for its GL calls.
        std::lock_guard<std::mutex> lock(m_objectsLock);
        textures.swap(m_deadTextures);
        buffers.swap(m_deadBuffers);
    }
    if (m_backend && (!textures.empty() || !buffers.empty()))
        m_backend->ReleaseHandles(textures, buffers);
}
