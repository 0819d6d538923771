/*
 * Device calls become sGpuCall records, which Add appends to m_calls, so the vector keeps them in
 * the order they arrived. Arguments that a record has no field for, such as the contents of
 * lights, materials, viewports and rectangles, are dropped. Count and Last search that list
 * through one shared filter. ReadPixels stands apart: it leaves no record and only fills its
 * output.
 */
#include "platform/gpu/RecordingBackend.h"

#include <algorithm>

namespace {

// A negative index or stage in the query matches anything. A record stored with -1 is found only
// when that part of the query is left open: texture calls carry no index, so asking for index 0
// among them matches nothing.
bool Matches(const sGpuCall& call, eGpuCallKind kind, int index, int stage) {
    return call.kind == kind && (index < 0 || call.index == index) && (stage < 0 || call.stage == stage);
}

}  // namespace

size_t cRecordingBackend::Count(eGpuCallKind kind, int index, int stage) const {
    return static_cast<size_t>(std::count_if(
        m_calls.begin(), m_calls.end(), [&](const sGpuCall& c) { return Matches(c, kind, index, stage); }));
}

// Walks backwards so that the newest match wins. The pointer leads into m_calls, so it must not be
// used after the next recorded call or ClearCalls.
const sGpuCall* cRecordingBackend::Last(eGpuCallKind kind, int index, int stage) const {
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (Matches(*it, kind, index, stage))
            return &*it;
    return nullptr;
}

sGpuCall& cRecordingBackend::Add(eGpuCallKind kind, int index, int stage, uint32_t value,
                                 const void* object) {
    sGpuCall call;
    call.kind = kind;
    call.index = index;
    call.stage = stage;
    call.value = value;
    call.object = object;
    m_calls.push_back(call);
    // SetTransform fills in the matrix through this reference. It holds only until the next Add,
    // which may move the vector's storage.
    return m_calls.back();
}

bool cRecordingBackend::Create(void*, const sGpuPresentSettings&, sGpuCaps&) {
    Add(GPU_CALL_CREATE);
    return true;
}

bool cRecordingBackend::Reset(const sGpuPresentSettings&) {
    Add(GPU_CALL_RESET);
    return true;
}

void cRecordingBackend::SetRenderState(eGpuRenderState state, uint32_t value) {
    Add(GPU_CALL_RENDER_STATE, state, -1, value);
}
void cRecordingBackend::SetStageState(int stage, eGpuStageState state, uint32_t value) {
    Add(GPU_CALL_STAGE_STATE, state, stage, value);
}
// The sampler number goes into the stage field, so a query can filter on state and sampler
// together.
void cRecordingBackend::SetSamplerState(int sampler, eGpuSamplerState state, uint32_t value) {
    Add(GPU_CALL_SAMPLER_STATE, state, sampler, value);
}
void cRecordingBackend::SetTransform(eGpuTransform which, const cMatrix& m) {
    Add(GPU_CALL_TRANSFORM, which).matrix = m;
}
void cRecordingBackend::SetLight(int index, const sGpuLight&) {
    Add(GPU_CALL_LIGHT, index);
}
void cRecordingBackend::EnableLight(int index, bool enable) {
    Add(GPU_CALL_LIGHT_ENABLE, index, -1, enable ? 1 : 0);
}
void cRecordingBackend::SetMaterial(const sGpuMaterial&) {
    Add(GPU_CALL_MATERIAL);
}
void cRecordingBackend::SetTexture(int stage, cGpuTexture* texture) {
    Add(GPU_CALL_TEXTURE, -1, stage, 0, texture);
}
void cRecordingBackend::SetViewport(const sGpuViewport&) {
    Add(GPU_CALL_VIEWPORT);
}
void cRecordingBackend::SetScissorRect(const sGpuRect&) {
    Add(GPU_CALL_SCISSOR_RECT);
}
void cRecordingBackend::SetRenderTarget(cGpuTexture* target) {
    Add(GPU_CALL_RENDER_TARGET, -1, -1, 0, target);
}
void cRecordingBackend::SetVertexBuffer(cGpuVertexBuffer* buffer) {
    Add(GPU_CALL_VERTEX_BUFFER, -1, -1, 0, buffer);
}
void cRecordingBackend::SetIndexBuffer(cGpuIndexBuffer* buffer) {
    Add(GPU_CALL_INDEX_BUFFER, -1, -1, 0, buffer);
}
void cRecordingBackend::Clear(const sGpuState&, uint32_t flags, uint32_t, float, uint32_t) {
    Add(GPU_CALL_CLEAR, -1, -1, flags);
}
// The primitive type is stored as the index, so draws can be counted by type.
bool cRecordingBackend::DrawIndexed(const sGpuState&, eGpuPrimitive primitive, int, uint32_t, uint32_t,
                                    uint32_t primitiveCount) {
    Add(GPU_CALL_DRAW_INDEXED, primitive, -1, primitiveCount);
    return true;
}
bool cRecordingBackend::Draw(const sGpuState&, eGpuPrimitive primitive, uint32_t, uint32_t primitiveCount) {
    Add(GPU_CALL_DRAW, primitive, -1, primitiveCount);
    return true;
}
bool cRecordingBackend::ReadPixels(cGpuTexture*, const sGpuRect& rect, std::vector<uint8_t>& bgra) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Zeroed texels of 4 bytes: a 4 x 2 rectangle gives 32 bytes. An empty or inverted one gives
    // an empty vector, as a negative side would turn into a huge size.
    bgra.assign(w > 0 && h > 0 ? static_cast<size_t>(w) * h * 4 : 0, 0);
    return true;
}
