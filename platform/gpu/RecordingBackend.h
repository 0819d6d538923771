#pragma once
// A backend without a context that writes down every call it receives, for
// tests of what the graphics code sends to the device (state caching,
// ordering). Draws succeed and draw nothing.

#include "platform/gpu/GpuBackend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum eGpuCallKind {
    GPU_CALL_CREATE,
    GPU_CALL_RESET,
    GPU_CALL_PRESENT,
    GPU_CALL_RENDER_STATE,   // index: eGpuRenderState
    GPU_CALL_STAGE_STATE,    // stage, index: eGpuStageState
    GPU_CALL_SAMPLER_STATE,  // stage, index: eGpuSamplerState
    GPU_CALL_TRANSFORM,      // index: eGpuTransform
    GPU_CALL_LIGHT,
    GPU_CALL_LIGHT_ENABLE,
    GPU_CALL_MATERIAL,
    GPU_CALL_TEXTURE,  // stage; object
    GPU_CALL_VIEWPORT,
    GPU_CALL_SCISSOR_RECT,
    GPU_CALL_RENDER_TARGET,  // object
    GPU_CALL_VERTEX_BUFFER,  // object
    GPU_CALL_INDEX_BUFFER,   // object
    GPU_CALL_CLEAR,          // value: flags
    GPU_CALL_DRAW_INDEXED,   // value: primitive count
    GPU_CALL_DRAW,           // value: primitive count
    GPU_CALL_FENCE,
    GPU_CALL_UPLOAD,  // object; value: the most rows
};

struct sGpuCall {
    eGpuCallKind kind = GPU_CALL_CREATE;
    int stage = -1;
    int index = -1;
    uint32_t value = 0;
    const void* object = nullptr;
    cMatrix matrix;
};

class cRecordingBackend : public IGpuBackend {
public:
    const std::vector<sGpuCall>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // Calls of a kind (and of one state index / stage when not -1).
    size_t Count(eGpuCallKind kind, int index = -1, int stage = -1) const;
    // The last call of a kind and index, or null.
    const sGpuCall* Last(eGpuCallKind kind, int index = -1, int stage = -1) const;

    bool Create(void* window, const sGpuPresentSettings& settings, sGpuCaps& caps) override;
    void Destroy() override {}
    bool Reset(const sGpuPresentSettings& settings) override;
    void Present() override { Add(GPU_CALL_PRESENT); }
    bool GetBackBufferSize(int&, int&) const override { return false; }

    void SetRenderState(eGpuRenderState state, uint32_t value) override;
    void SetStageState(int stage, eGpuStageState state, uint32_t value) override;
    void SetSamplerState(int sampler, eGpuSamplerState state, uint32_t value) override;
    void SetTransform(eGpuTransform which, const cMatrix& m) override;
    void SetLight(int index, const sGpuLight& light) override;
    void EnableLight(int index, bool enable) override;
    void SetMaterial(const sGpuMaterial& material) override;
    void SetTexture(int stage, cGpuTexture* texture) override;
    void SetViewport(const sGpuViewport& viewport) override;
    void SetScissorRect(const sGpuRect& rect) override;
    void SetRenderTarget(cGpuTexture* target) override;
    void SetVertexBuffer(cGpuVertexBuffer* buffer) override;
    void SetIndexBuffer(cGpuIndexBuffer* buffer) override;
    void Clear(const sGpuState& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    bool DrawIndexed(const sGpuState& state, eGpuPrimitive primitive, int baseVertex, uint32_t vertexCount,
                     uint32_t startIndex, uint32_t primitiveCount) override;
    bool Draw(const sGpuState& state, eGpuPrimitive primitive, uint32_t startVertex,
              uint32_t primitiveCount) override;
    void IssueFence() override { Add(GPU_CALL_FENCE); }
    bool WaitFence(uint64_t timeoutNanoseconds) override {
        m_lastFenceTimeout = timeoutNanoseconds;
        return m_fenceDone;
    }
    // Test hooks: whether a fence counts as finished, and the time the last
    // wait was given.
    void SetFenceDone(bool done) { m_fenceDone = done; }
    uint64_t GetLastFenceTimeout() const { return m_lastFenceTimeout; }
    bool ReadPixels(cGpuTexture* target, const sGpuRect& rect, std::vector<uint8_t>& bgra) override;
    bool UploadTexture(cGpuTexture* texture, uint32_t maxRows) override {
        Add(GPU_CALL_UPLOAD, -1, -1, maxRows, texture);
        return true;
    }
    void ReleaseHandles(const std::vector<sGpuTextureHandles>&, const std::vector<uint32_t>&) override {}

private:
    sGpuCall& Add(eGpuCallKind kind, int index = -1, int stage = -1, uint32_t value = 0,
                  const void* object = nullptr);
    std::vector<sGpuCall> m_calls;
    bool m_fenceDone = true;
    uint64_t m_lastFenceTimeout = 0;
};
