#pragma once
// One texture stage of a render pass: its texture, sampler state and texture
// matrix.
//
// A stage is a value: making, copying and changing one needs no graphics
// service (its sampler state is a shared descriptor, StateDescriptors.h).
// Whoever builds stages for the service hands in its default sampler state
// (cGraphics::GetDefaultSamplerState).
//
// A stage never keeps the device texture it drew with: textures are reloaded
// (a texture-quality change makes new ones and frees the old), so the stage
// asks its texture source for the texture each time its pass begins.

#include "core/Matrix.h"
#include "engine/graphics/StateDescriptors.h"

class cGpuTexture;
class cResource;

// What a stage draws with: a texture resource or a render target. Answers
// with the device texture it holds now.
class cTextureSource {
public:
    virtual ~cTextureSource() = default;
    // The texture to bind, or null while there is none (not loaded, failed).
    virtual cGpuTexture* GetStageTexture() = 0;
    // Fits a stage's texture matrix to the image inside the texture (an
    // image smaller than its texture uses only part of the coordinates).
    virtual void AdjustTextureMatrix(cMatrix& matrix) { (void)matrix; }
};

class cRenderStage {
public:
    // No texture, the identity matrix, wrap / wrap with point filtering.
    cRenderStage();
    // The same with the sampler state given.
    explicit cRenderStage(const cSamplerState& sampler);
    // Copies add their own reference to the texture resource.
    cRenderStage(const cRenderStage& other);
    cRenderStage& operator=(const cRenderStage& other);
    ~cRenderStage();

    // A texture resource (one reference held). It serves as the texture
    // source when it is one (cTextureSource); the stage finds it through the
    // resource each time, so a reloaded resource is seen at once.
    void SetTextureResource(cResource* resource);
    cResource* GetTextureResource() const { return m_resource; }
    // A source that is not a resource (a render target); not owned. Used
    // when there is no texture resource.
    void SetTexture(cTextureSource* source) { m_source = source; }
    // What SetTexture put in (null when none).
    cTextureSource* GetTexture() const { return m_source; }
    // The source in use now, or null.
    cTextureSource* GetTextureSource() const;

    void SetAddressMode(int addressU, int addressV);
    void SetFilter(eFilterKind filterKind);
    const cSamplerState* GetSamplerState() const { return m_sampler; }

    cMatrix& GetTextureMatrix() { return m_matrix; }
    const cMatrix& GetTextureMatrix() const { return m_matrix; }

private:
    cResource* m_resource = nullptr;
    cTextureSource* m_source = nullptr;
    const cSamplerState* m_sampler;  // never null
    cMatrix m_matrix;
};
