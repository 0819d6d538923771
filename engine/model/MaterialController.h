#pragma once
// One material of a model instance: a render pass with one texture stage per
// texture of the scene material, and the part of the mesh's index buffer the
// material covers. Copies share the pass, so a texture set through one copy
// shows in every instance that shares it.
//
// Stage 0 multiplies its texture with the texture factor (the colour the
// instance draws with); every further stage keeps the colour and multiplies
// the alpha by its texture (masks). Passes blend by alpha.

#include "engine/graphics/RenderPass.h"

#include <cstdint>
#include <string>

class cDirectXTexture;
class cTextureResource;
class cTextureSource;
struct cSceneMaterial;
struct cSceneMesh;

class cMaterialController {
public:
    // The pass of the material of mesh (a record of mesh's scene). With
    // bindTexturesNow the textures are looked up by name at once; a missing
    // one is logged ("texture missing: %s") and its stage stays empty.
    // Without it every stage starts empty (BindTextures fills them).
    cMaterialController(const cSceneMesh& mesh, const cSceneMaterial& material, bool bindTexturesNow);
    virtual ~cMaterialController() = default;
    cMaterialController(const cMaterialController&) = default;
    cMaterialController& operator=(const cMaterialController&) = default;

    // Looks up the texture of every stage that has none yet (the names of
    // the same material record as at construction).
    void BindTextures(const cSceneMesh& mesh, const cSceneMaterial& material);

    // A texture straight into a stage, without a resource (render targets,
    // movie frames); not owned. Ignored for a stage index out of range.
    void SetStageTexture(int stage, cTextureSource* texture);
    // The stage holds the resource (a reference of its own) and draws its
    // texture; null empties the stage. Ignored for a stage out of range.
    void SetStageResource(int stage, cTextureResource* resource);
    // The name of the stage's texture resource; "" out of range or for a
    // stage without a resource.
    std::string GetStageTextureName(int stage) const;
    // The texture a stage draws with: the texture put straight into it, else
    // the texture of the resource it holds; null without a pass, for a stage
    // out of range, and for a stage that holds neither (or a resource whose
    // texture is not loaded).
    cDirectXTexture* GetLayerTexture(unsigned stage) const;

    // Texture translation of the first stage; (0, 0) without stages.
    void GetTextureOffset(float& u, float& v) const;
    // Texture translation of every stage.
    void SetTextureOffset(float u, float v);

    // For pictures that never tile: every stage whose address mode the scene
    // left open clamps at the texture's edges, so a scaled picture does not
    // pick up its opposite edge there. Stages the scene gave a mode keep it.
    void ClampUnaddressedStages();

    const cRenderPassHandle& GetRenderPass() const { return m_pass; }
    uint32_t GetStartIndex() const { return m_startIndex; }
    uint32_t GetTriangleCount() const { return m_triangleCount; }

private:
    const cRenderStage* Stage(int stage) const;
    // Looks the texture up for the stage; false (logged) when it is missing.
    static bool BindStageTexture(cRenderStage& stage, const char* name);

    cRenderPassHandle m_pass;
    uint32_t m_startIndex = 0;
    uint32_t m_triangleCount = 0;
    // Bit i: the scene gave stage i an address mode.
    uint32_t m_addressedStages = 0;
};
