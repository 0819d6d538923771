// The graphics service's frame sequence, its one draw call, statistics and
// start-up. The device and its reset are in GraphicsDevice.cpp, the cached
// state setters in GraphicsStates.cpp, placement in GraphicsPlacement.cpp.

#include "engine/graphics/Graphics.h"

#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "engine/resources/Config.h"
#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/GpuDevice.h"

#include <string>
#include <vector>

cGraphics* GetGraphics() {
    return cGraphics::Get();
}

// ---- frame ------------------------------------------------------------------------------------
bool cGraphics::BeginFrame() {
    m_frameBegun = false;
    if (!RestoreDevice())
        return false;
    // A lost device would clear and begin a frame that is never presented.
    if (!IsDeviceReady())
        return false;
    // While the GPU is late with a frame no other is drawn: each would queue
    // behind it, and the end of the game would wait for the whole queue.
    if (!m_device->CatchUpLateFrame())
        return false;
    m_effectActive = false;  // the effect path is switched off in this build

    m_viewTransform = nullptr;
    m_triangles = 0;
    m_drawCalls = 0;
    ClearBufferCaches();

    // The whole back buffer, letterbox bars included.
    sGpuViewport whole{0, 0, GetBackBufferWidth(), GetBackBufferHeight(), 0.0f, 1.0f};
    m_device->SetViewport(whole);
    m_scissor = false;
    m_device->SetRenderState(GPU_RS_SCISSOR_ENABLE, 0);
    m_device->Clear(GPU_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    m_backDepthStale = true;

    m_viewport = m_gameViewport;
    ApplyViewport(m_viewport);
    m_device->SetStageState(0, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_COUNT2);
    m_device->SetStageState(0, GPU_TSS_TEXCOORD_INDEX, 0);
    ApplyDefaultStates();
    m_frameBegun = true;
    ++m_frameNumber;
    return true;
}

bool cGraphics::EndFrame(void*) {
    if (!m_frameBegun || !HasDevice())
        return false;
    m_frameBegun = false;
    m_device->Present();
    // The processor runs at most one frame ahead of the graphics card: the
    // previous frame's fence is waited for (asleep, not spinning) once this
    // frame is submitted, then this frame's is set behind it.
    if (!m_device->IsFrameFenceDone())
        m_device->WaitFrameFence();
    m_device->IssueFrameFence();
    return IsDeviceReady();
}

void cGraphics::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    if (HasDevice())
        m_device->Clear(flags, argb, z, stencil);
}

void cGraphics::ClearDepthStencil() {
    if (!HasDevice())
        return;
    if (IsBackBufferTarget())
        m_backDepthStale = true;
    else
        ClearDepthStencilNow();
}

void cGraphics::ClearDepthStencilNow() {
    // The whole target, whatever the current viewport and scissor.
    sGpuViewport saved = m_device->GetViewport();
    sGpuRect target = TargetRect();
    m_device->SetViewport(sGpuViewport{0, 0, target.right, target.bottom, 0.0f, 1.0f});
    if (m_scissor)
        m_device->SetRenderState(GPU_RS_SCISSOR_ENABLE, 0);
    m_device->Clear(GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 0, 1.0f, 0);
    if (m_scissor)
        m_device->SetRenderState(GPU_RS_SCISSOR_ENABLE, 1);
    m_device->SetViewport(saved);
}

void cGraphics::ApplyDefaultStates() {
    if (!HasDevice())
        return;
    SetViewport(m_gameViewport);
    m_primitive = GPU_PRIM_TRIANGLE_LIST;
    SetDepthTest(m_depthAllowed);
    bool write = !m_depthWriteByObject;
    if (write != m_depthWrite) {
        SetDepthWriteRaw(write);
        m_depthWrite = write;
    }
    cBlendState disabled;
    m_blend = GetBlendState(disabled);
    cBlendState enabled;
    enabled.enabled = true;
    SetBlendState(GetBlendState(enabled));
    for (int i = 0; i < kStageCount; ++i) {
        SetTexture(i, nullptr);
        m_samplers[i] = nullptr;
    }
    cTextureStageOps ops = TextureTimesFactorOps();
    ops.texCoordFlags = 0;
    SetTextureStage(0, ops);
    ops.colorOp = GPU_TOP_DISABLE;
    ops.alphaOp = GPU_TOP_DISABLE;
    for (int i = 1; i < kStageCount; ++i)
        SetTextureStage(i, ops);
    m_orientationRecord.SetOrientation(ApplicationOrientation(), false);
}

// ---- drawing -------------------------------------------------------------------------------------
void cGraphics::DrawIndexed(int baseVertex, uint32_t vertexCount, uint32_t startIndex,
                            uint32_t triangleCount) {
    if (!HasDevice())
        return;
    // Nothing reads the back buffer's depth but the depth test (no stencil
    // test is used): its clear waits until a draw tests it.
    if (m_backDepthStale && m_depthTest && IsBackBufferTarget()) {
        ClearDepthStencilNow();
        m_backDepthStale = false;
    }
    m_device->SetRenderState(GPU_RS_DIFFUSE_MATERIAL_SOURCE, GPU_MCS_COLOR1);
    if (m_primitive == GPU_PRIM_TRIANGLE_LIST)
        m_triangles += triangleCount;
    m_drawCalls += 1;
    if (!m_device->DrawIndexed(m_primitive, baseVertex, vertexCount, startIndex, triangleCount))
        LOG_ERROR("cGraphics::DrawIndexed:\tFailed to draw indexed primitive");
}

void cGraphics::DrawQuads(int baseVertex, uint32_t quadCount) {
    if (!HasDevice() || !m_quadIndices)
        return;
    // Kept from draw to draw (main thread only, like the service), so that
    // a draw allocates nothing.
    static std::vector<sQuadBatch> batches;
    if (!SplitQuadDraw(baseVertex, quadCount, kQuadIndexCount, batches))
        return;
    for (const sQuadBatch& batch : batches)
        DrawIndexed(batch.baseVertex, batch.vertexCount, batch.startIndex, batch.triangleCount);
}

uint64_t cGraphics::GetAvailableTextureMem() const {
    return HasDevice() ? m_device->GetAvailableTextureMemory() : 0;
}

void cGraphics::LogStatistics() const {
    // The stage programs are generated GLSL 3.30 for both stages of the pipeline.
    LOG_INFO("Vertex shader = %x, Pixel shader = %x", 0x330, 0x330);
    long long used = 0;
    if (HasDevice())
        used = static_cast<long long>(m_textureMemory) -
               static_cast<long long>(m_device->GetAvailableTextureMemory());
    LOG_INFO("Tex memory used: %lli bytes", used);
}

void cGraphics::ClearBufferCaches() {
    m_currentVertices = nullptr;
    m_currentIndices = nullptr;
}

// ---- start-up ------------------------------------------------------------------------------------
bool StartGraphics(const sIntRect& screenRect) {
    cGraphics* graphics = GetGraphics();
    graphics->SetScreenRect(screenRect);
    graphics->SetDefaultFilterKind(eFilterKind::Linear);
    cVideoSettings settings = graphics->GetRequestedSettings();
    settings.widescreen = false;
    std::string lowQuality;
    GetConfig()->GetByName("low_quality", lowQuality);
    settings.syncinterval = lowQuality == "true" ? 0 : 1;
    if (graphics->CreateDevice(settings))
        return true;
    LOG_ERROR("The graphics device could not be made on this computer");
    GetApplication()->ShowMessageBox(
        MESSAGE_BOX_ERROR, "Graphics error",
        "The game could not start its graphics. It needs OpenGL 3.3; please update the graphics "
        "driver and try again.");
    return false;
}
