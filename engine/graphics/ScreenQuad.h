#pragma once
// Two ready-made quads for drawing a whole texture over the screen: the unit
// square and the logical screen rectangle (its right and bottom as they were
// when the quad was made). Vertex y grows upwards and v downwards, so a
// projection with y up shows the texture the right way round.

#include "core/Singleton.h"
#include "engine/graphics/VertexBuffer.h"

struct sQuadVertex {
    float x, y, z;
    float u, v;
};
constexpr uint32_t kQuadVertexFvf = FVF_XYZ | FVF_TEX1;

class cScreenQuad : public cSingleton<cScreenQuad> {
public:
    cScreenQuad();

    // Draws the logical-screen quad (true) or the unit quad through the
    // shared quad indices, with the depth test off for the draw.
    void Draw(bool logicalScreen);

private:
    // The device may come after the quad (or go and come back): the
    // vertices are filled again whenever the buffer has none.
    void Fill(cDirectXVertexBuffer& buffer, const sQuadVertex* vertices);

    sQuadVertex m_unitVertices[4];
    sQuadVertex m_screenVertices[4];
    cDirectXVertexBuffer m_unit;
    cDirectXVertexBuffer m_screen;
};

inline cScreenQuad* GetScreenQuad() {
    return cScreenQuad::Get();
}
