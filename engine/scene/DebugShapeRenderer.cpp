/*
 * Draws debug rectangles as indexed line lists and makes a white texture on demand. Draw rewrites
 * the four corners on each call, while the indices stay the same and are refilled only when their
 * device buffer is gone. Graphics state changed for the lines is read first and put back at the
 * end, so a new state change in Draw needs its own restore.
 */
#include "engine/scene/DebugShapeRenderer.h"

#include "core/MathUtils.h"
#include "core/Sync.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/GameObject.h"

#include <utility>

namespace {

constexpr uint32_t kVertexFvf = FVF_XYZ | FVF_DIFFUSE;
// The four edges of the rectangle as a line list.
constexpr uint16_t kEdgeIndices[8] = {0, 1, 1, 2, 2, 3, 3, 0};
// Two indices make a line: 8 / 2 = 4.
constexpr uint32_t kEdgeCount = 4;

}  // namespace

// The shift drops the three low bits, which are equal in objects aligned to 8 bytes. Address 4096
// gives 512 mod 7 = 1, so only green is lit; the next one, 4104, gives 2, so red and green are.
cColor GetDebugColour(const void* object) {
    const uintptr_t k = (reinterpret_cast<uintptr_t>(object) >> 3) % 7;
    return cColor((k & 1) == 0 ? 0.5f : 0.0f, ((k + 1) & 2) ? 0.5f : 0.0f, ((k + 1) & 4) ? 0.5f : 0.0f, 1.0f);
}

cDebugShapeRenderer::cDebugShapeRenderer() : m_vertices(kVertexFvf, nullptr, 0) {
    // Written anew for every rectangle.
    m_vertices.SetDynamic(true);
    FillIndices();
}

cDebugShapeRenderer::~cDebugShapeRenderer() = default;

// Called by the constructor, possibly before there is a device, and again by Draw when the device
// buffer is missing.
void cDebugShapeRenderer::FillIndices() {
    if (!m_indices.GetDeviceBuffer())
        m_indices.Reserve(0);  // made before the device: start afresh
    m_indices.Assign(kEdgeIndices, 8);
}

void cDebugShapeRenderer::Draw(float x0, float y0, float z, float x1, float y1, const cMatrix& world,
                               const void* object) {
    cGraphics* graphics = GetGraphics();
    if (!graphics->HasDevice())
        return;
    const uint32_t argb = ColorToArgb(GetDebugColour(object));
    const sVertex corners[4] = {{x0, y0, z, argb}, {x1, y0, z, argb}, {x1, y1, z, argb}, {x0, y1, z, argb}};
    if (!m_vertices.GetDeviceBuffer())
        m_vertices.Reserve(0);
    m_vertices.Assign(corners, 4);
    if (!m_indices.GetDeviceBuffer())
        FillIndices();
    // Creating either buffer may have failed. Leaving here, before any state is touched, means
    // there is nothing to restore.
    if (!m_vertices.GetDeviceBuffer() || !m_indices.GetDeviceBuffer())
        return;

    const bool depthTest = graphics->GetDepthTest();
    const bool lighting = graphics->GetLighting();
    const cTextureStageOps stage0 = graphics->GetTextureStage(0);
    graphics->SetWorldMatrix(world);
    graphics->SetDepthTest(false);
    graphics->SetLighting(false);
    m_pass.Begin();
    // No stage: the lines take their vertex colour.
    graphics->SetTextureStage(0, cTextureStageOps());
    m_vertices.Select();
    m_indices.Select();
    graphics->SetPrimitiveType(GPU_PRIM_LINE_LIST);
    graphics->DrawIndexed(0, 4, 0, kEdgeCount);
    graphics->SetPrimitiveType(GPU_PRIM_TRIANGLE_LIST);
    m_pass.End();
    graphics->SetTextureStage(0, stage0);
    graphics->SetLighting(lighting);
    graphics->SetDepthTest(depthTest);
}

// The lock covers both the test and the creation, so two threads cannot each make a texture.
// m_white is set only after success, so a failed attempt is repeated at the next call. The
// renderer keeps ownership of the returned pointer.
cDirectXTexture* cDebugShapeRenderer::GetWhiteTexture() {
    cLockGuard guard(GetObjectTreeLock());
    if (!m_white) {
        const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        auto texture = std::make_unique<cDirectXTexture>();
        if (!texture->CreateFromPixels(1, 1, PIXEL_FORMAT_A8R8G8B8, white, sizeof white, 0))
            return nullptr;
        m_white = std::move(texture);
    }
    return m_white.get();
}
