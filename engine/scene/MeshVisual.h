#pragma once
// The visual that shows a render-target texture: drawn on its model (a
// gscene mesh placed by the owner's world matrix) when it has one, else as a
// quad over the whole viewport. Render-target and screen-camera objects draw
// their subtree into a target between BeginTarget and EndTarget and let this
// visual put the picture on screen; its own Render draws nothing.
//
// Targets hold premultiplied colour (what was drawn into a cleared target
// with alpha blending), so the picture is blended with source one and
// destination inverse source alpha, and the visual's alpha tints all four
// channels alike.
//
// The target viewport, when it has a width and a height, limits drawing to
// the top-left part of the target and then shows only that part (the
// texture's image size is narrowed for the draw and restored after).
//
// Ownership: the visual owns its model instance and its render pass; the
// textures drawn belong to the caller (temporary targets to the render-
// target stack's pool). The owner's "filter" attribute is bound to this
// visual for as long as it lives, so the visual must live as long as its
// owner (it is embedded in it). Main thread only.

#include "core/MathUtils.h"
#include "engine/graphics/RenderPass.h"
#include "engine/image/TextureResource.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/ControllerVisual.h"
#include "engine/scene/PictureVisual.h"
#include "platform/gpu/GpuTypes.h"

#include <cstdint>
#include <string>

class cDirectXTexture;

class cMeshVisual : public cControllerVisual {
public:
    // Builds the visual's own pass: one stage of texture x texture factor
    // (colour and alpha), premultiplied-alpha blending.
    cMeshVisual();
    ~cMeshVisual() override = default;

    void Play(const std::string& name) override;
    void Resume() override {}
    void SetProgress(float) override {}
    bool IsCurrent(const std::string&) const override { return false; }
    // Binds the owner's "filter" attribute to the model's first material.
    void SetOwner(cGameObject* owner) override;
    std::string GetCurrentName() const override { return {}; }
    void Render() override {}
    void UpdateBounds() override;
    void SetModel(const std::string& name) override;
    void SetTextureOffset(float u, float v) override;

    // Pushes the texture onto the render-target stack, or (null) a
    // temporary screen-sized one; clears it to the colour (A8R8G8B8), depth
    // 1 and stencil 0 when drawing really goes to it. With a target
    // viewport, drawing is limited to it (the device viewport is saved). The
    // current view transform is applied again for the new target.
    void BeginTarget(uint32_t clearColour, cDirectXTexture* texture);
    void BeginTemporaryTarget(uint32_t clearColour) { BeginTarget(clearColour, nullptr); }
    // EndTargetPass, then the texture (null: what was popped) is drawn.
    void EndTarget(cDirectXTexture* texture);
    // Drawing returns to the target below (or the back buffer) with the
    // viewport BeginTarget saved; nothing is drawn. The popped target, or
    // null when the stack was empty.
    cDirectXTexture* EndTargetPass();
    // Pops the render-target stack and draws what was popped; nothing when
    // the stack was empty.
    void PopAndDraw();
    // Draws the texture tinted by the colour's alpha: on the model when
    // there is one, else over the whole viewport. Null or an empty texture
    // draws nothing.
    void DrawTexture(cDirectXTexture* texture);
    void SetColour(float red, float green, float blue, float alpha) override {
        m_colour = cColor(red, green, blue, alpha);
    }

    const cColor& GetColour() const { return m_colour; }
    // {x, y, width, height, min z, max z}; a width or height of 0 means the
    // whole target.
    void SetTargetViewport(const sGpuViewport& viewport) { m_targetViewport = viewport; }
    const sGpuViewport& GetTargetViewport() const { return m_targetViewport; }
    const cRenderPassHandle& GetRenderPass() const { return m_pass; }
    cModelInstance& GetInstance() { return m_instance; }
    cModelInstance* GetModelInstance() override { return &m_instance; }
    cModelInstance* GetAltModelInstance() override { return &m_instance; }
    ePictureFilter GetFilter() const { return m_filter; }

private:
    cAnimationController* Controller() const override { return m_instance.GetAnimationController(); }
    bool HasTargetViewport() const { return m_targetViewport.width > 0 && m_targetViewport.height > 0; }
    // The first material's pass, or null without a model.
    cRenderPass* ModelPass();
    // The owner's "filter" attribute.
    void GetFilterText(std::string& out) const;
    void SetFilterText(const std::string& text);

    cModelInstance m_instance;
    cColor m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    cRenderPassHandle m_pass;
    const cBlendState* m_blend = nullptr;
    sGpuViewport m_targetViewport{0, 0, 0, 0, 0.0f, 1.0f};
    sGpuViewport m_savedViewport{0, 0, 0, 0, 0.0f, 1.0f};
    cResourceRef<cTextureResource> m_modelTexture;
    ePictureFilter m_filter = ePictureFilter::Point;
    std::string m_filterText;
};
