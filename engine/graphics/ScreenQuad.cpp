/*
 * Builds two four-corner quads, keeps their vertices in ordinary memory and draws either one on
 * request. The constructor fixes the corner values and makes a first attempt at filling both
 * buffers. Draw fills the chosen buffer again from the kept vertices whenever it has no device
 * side, then selects it.
 */
#include "engine/graphics/ScreenQuad.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"

cScreenQuad::cScreenQuad() : m_unit(kQuadVertexFvf, nullptr, 0), m_screen(kQuadVertexFvf, nullptr, 0) {
    const sIntRect& rect = GetGraphics()->GetScreenRect();
    const float r = static_cast<float>(rect.right);
    const float b = static_cast<float>(rect.bottom);
    // Corners run bottom left, top left, top right, bottom right, with y up, so v is 1 at y 0.
    const sQuadVertex unit[4] = {{0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, 0, 0, 1, 1}};
    const sQuadVertex screen[4] = {{0, 0, 0, 0, 1}, {0, b, 0, 0, 0}, {r, b, 0, 1, 0}, {r, 0, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        m_unitVertices[i] = unit[i];
        m_screenVertices[i] = screen[i];
    }
    Fill(m_unit, m_unitVertices);
    Fill(m_screen, m_screenVertices);
}

void cScreenQuad::Fill(cDirectXVertexBuffer& buffer, const sQuadVertex* vertices) {
    if (!buffer.GetDeviceBuffer())
        buffer.Reserve(0);  // made before the device: start afresh
    buffer.Assign(vertices, 4);
}

void cScreenQuad::Draw(bool logicalScreen) {
    cDirectXVertexBuffer& quad = logicalScreen ? m_screen : m_unit;
    if (!quad.GetDeviceBuffer())
        Fill(quad, logicalScreen ? m_screenVertices : m_unitVertices);
    cGraphics* graphics = GetGraphics();
    quad.Select();
    if (cDirectXIndexBuffer* indices = graphics->GetQuadIndexBuffer())
        indices->Select();
    // The current depth-test setting is put back after the draw, so callers find it unchanged.
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    graphics->DrawIndexed(0, 4, 0, 2);
    graphics->SetDepthTest(depthTest);
}
