#pragma once
// How a drawable's triangles are shaded: the blend state, up to eight
// texture stages and their stage operations, an optional shader effect and
// a flag. Every drawable owns one pass (shared through cRenderPassHandle)
// and brackets its draw calls with Begin and End.
//
// A pass carries a revision that moves whenever its blend state, its stage
// list or a stage's texture may have changed, so that a reader keeping what
// it worked out from those (the target geometry's merge) compares one number
// instead of reading the stages again. Writable access to the stages counts
// as a change; readers go through the const accessor.
//
// Begin asks every stage for its texture anew (see RenderStage.h), so a pass
// made before a texture reload draws with the reloaded texture. A stage that
// has no texture now (not loaded, failed) draws with none, never with the
// texture an earlier pass bound on that stage.

#include "engine/graphics/RenderStage.h"
#include "engine/graphics/StateDescriptors.h"

#include <cstdint>
#include <memory>
#include <vector>

class cResource;
class cRenderPass;

using cRenderPassHandle = std::shared_ptr<cRenderPass>;

// Blend modes of SetBlendMode.
enum class eBlendMode { Opaque = 0, Alpha = 1, Additive = 2 };

// Flag bits.
constexpr uint8_t kPassOpaqueWhenSolid = 0x01;  // no blending while the stage colour's alpha is 1.0

class cRenderPass {
public:
    static constexpr int kMaxStages = kTextureStageCount;

    // No stages, alpha blending (source alpha, inverse source alpha; alpha
    // channel one, inverse source alpha).
    cRenderPass();
    // The same plus one stage holding the texture resource and one operation
    // entry modulating the texture with the stage colour.
    explicit cRenderPass(cResource* textureResource);
    ~cRenderPass();
    cRenderPass(const cRenderPass&) = delete;
    cRenderPass& operator=(const cRenderPass&) = delete;

    // 0 opaque, 1 alpha, 2 additive; others as 1.
    void SetBlendMode(eBlendMode mode);
    void SetBlendState(const cBlendState* state) {
        if (state != m_blend) {
            m_blend = state;
            Revise();
        }
    }
    const cBlendState* GetBlendState() const { return m_blend; }
    void SetFilter(eFilterKind filterKind);
    // Scrolls every stage's texture: the translation row of its matrix.
    void SetTextureOffset(float u, float v);

    // Stages beyond kMaxStages are refused (logged, false).
    bool AddStage(const cRenderStage& stage);
    // Writable stages: counted as a change (the caller may change a texture).
    std::vector<cRenderStage>& GetStages() {
        Revise();
        return m_stages;
    }
    const std::vector<cRenderStage>& GetStages() const { return m_stages; }
    // The stage draws the resource (a reference of its own) when there is
    // one, else the source (not owned); ignored out of range. A change only
    // when either differs from what the stage holds.
    void SetStageTexture(size_t stage, cResource* resource, cTextureSource* source);

    // Moves on with every change above. Taken from one count for the whole
    // process, so no pass (nor a later one at the same address) repeats
    // another's value.
    uint64_t GetRevision() const { return m_revision; }
    // Entry i applies to stage i; may be shorter than the stages.
    std::vector<cTextureStageOps>& GetOperations() { return m_operations; }

    // A shader resource (one reference held); drawn only while the effect
    // path is switched on, which this build never does.
    void SetEffect(cResource* effect);
    cResource* GetEffect() const { return m_effect; }

    void SetFlags(uint8_t flags) { m_flags = flags; }
    uint8_t GetFlags() const { return m_flags; }

    void Begin();
    void End();
    cRenderPassHandle Clone() const;

private:
    void Revise();

    const cBlendState* m_blend = nullptr;
    std::vector<cRenderStage> m_stages;
    std::vector<cTextureStageOps> m_operations;
    cResource* m_effect = nullptr;
    uint8_t m_flags = 0;
    uint64_t m_revision = 0;
};
