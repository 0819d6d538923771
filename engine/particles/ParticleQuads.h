#pragma once
// What both particle systems draw with: a dynamic vertex buffer of quads
// (XYZ | DIFFUSE | TEX1), the graphics service's shared quad index buffer and
// a render pass that modulates the texture with the vertex colour under
// alpha blending, drawn with the depth test off. The quads are written in
// one go; more than one draw's reach of the 16-bit quad indices (16384
// quads) is drawn in several indexed calls over the same vertices.
//
// Owned by one system; main thread only.

#include "engine/graphics/RenderPass.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/particles/ParticleRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class cTextureResource;

class cParticleQuads {
public:
    cParticleQuads();
    ~cParticleQuads();
    cParticleQuads(const cParticleQuads&) = delete;
    cParticleQuads& operator=(const cParticleQuads&) = delete;

    // The texture resource of that name (none: the vertex colour alone).
    void SetTexture(const std::string& name);
    // The effect resource of that name, for the shader path.
    void SetShader(const std::string& name);
    void Reserve(uint32_t quads);

    // Draws quads quads: fill writes 4 x quads vertices in draw order.
    // Nothing for 0 quads, without a device or when the buffer cannot be
    // locked.
    void Draw(uint32_t quads, const std::function<void(sParticleVertex*)>& fill);

private:
    cDirectXVertexBuffer m_vertices;
    cRenderPassHandle m_pass;
    cTextureResource* m_texture = nullptr;
};
