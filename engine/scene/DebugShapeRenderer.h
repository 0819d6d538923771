#pragma once
// The developer's outlines: draws the rectangle of an object's local bounds
// as four lines in a colour that tells objects apart, over everything (depth
// testing is off for the lines), and keeps the 1 x 1 white texture picture
// visuals tint to show their triangles in the same colour.
//
// A colour depends only on the object's address, so an object keeps its
// colour from frame to frame and neighbours differ as a rule.
//
// A service (GetDebugShapeRenderer), made at the first debug draw, after the
// graphics service; it owns its buffers, its pass and the white texture.
// Main thread only (the white texture is made under the object-tree lock,
// since loader threads build objects).

#include "core/MathUtils.h"
#include "core/Matrix.h"
#include "core/Singleton.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstdint>
#include <memory>

class cDirectXTexture;

// The debug colour of the object at this address: k = (address >> 3) mod 7;
// red 0.5 when k is even, green 0.5 when k + 1 has bit 1, blue 0.5 when
// k + 1 has bit 2; alpha 1. Never black: k + 1 is 1 to 7.
cColor GetDebugColour(const void* object);

class cDebugShapeRenderer : public cSingleton<cDebugShapeRenderer> {
public:
    cDebugShapeRenderer();
    ~cDebugShapeRenderer() override;

    // Outlines the rectangle (x0, y0)..(x1, y1) at depth z of the object's
    // space (the world matrix places it) in the object's debug colour. The
    // depth test, lighting, stage 0's operations and the primitive type are
    // as before afterwards.
    void Draw(float x0, float y0, float z, float x1, float y1, const cMatrix& world, const void* object);

    // The shared opaque white 1 x 1 texture; null when it cannot be made.
    cDirectXTexture* GetWhiteTexture();

private:
    struct sVertex {
        float x, y, z;
        uint32_t argb;
    };

    // The device may come after this service or be reset: the buffers are
    // filled again whenever they have no device buffer.
    void FillIndices();

    cDirectXVertexBuffer m_vertices;
    cDirectXIndexBuffer m_indices;
    cRenderPass m_pass;
    std::unique_ptr<cDirectXTexture> m_white;
};

inline cDebugShapeRenderer* GetDebugShapeRenderer() {
    return cDebugShapeRenderer::Get();
}
