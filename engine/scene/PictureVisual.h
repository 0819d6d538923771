#pragma once
// The visual that draws one model instance of a gscene mesh ("scene.object")
// with the owner's world matrix and world colour: the drawable of geometry
// objects, buttons and most widgets. Its named animations are those of the
// instance's animation controller; while the mesh has none, every animation
// operation does nothing and answers 0, false or the empty name.
//
// Ownership: the visual owns its instance (held with its device listener);
// the owner's collision reference points at that instance as its pick
// geometry for as long as the visual lives. Main thread only.

#include "engine/model/ModelInstanceHolder.h"
#include "engine/scene/ControllerVisual.h"

class cModelInstance;

// Sampler filter of the first material, as the "filter" attribute gives it.
enum class ePictureFilter { Point = 0, Linear = 1, Anisotropic = 3 };

class cPictureVisual : public cControllerVisual {
public:
    // bindAtOnce: textures are bound at SetModel instead of the first draw.
    explicit cPictureVisual(bool bindAtOnce = false);
    ~cPictureVisual() override;

    // "shader", "filter", "model", "intensive" and "alpha_blend".
    bool SetAttribute(int id, const std::string& value) override;
    void Play(const std::string& name) override;
    void Resume() override;
    void SetDirection(bool forward) override;
    void SetProgress(float fraction) override;
    bool IsCurrent(const std::string& name) const override;
    // The instance becomes the owner's pick geometry.
    void SetOwner(cGameObject* owner) override;
    // True while the instance's textures wait to be bound.
    bool IsLoadPending() const override;
    std::string GetCurrentName() const override;
    bool IsForward() const override;
    cModelInstance* GetModelInstance() override;
    cModelInstance* GetAltModelInstance() override;
    void Render() override;
    void UpdateBounds() override;
    void SetModel(const std::string& name) override;
    void SetTextureOffset(float u, float v) override;
    void LoadTextures() override;

    ePictureFilter GetFilter() const { return m_filter; }
    // The effect name the "shader" attribute asked for.
    const std::string& GetShaderName() const { return m_shader; }

private:
    cAnimationController* Controller() const override;
    cModelInstance& Instance() const { return m_holder.GetInstance(); }
    // Blending exactly when alpha_blend is set: additive when intensive,
    // else by alpha; into every material's pass.
    void ApplyBlendState();
    void ApplyFilter();
    // Debug mode 1: the instance once more behind itself in the owner's
    // debug colour at half alpha, with a white texture in place of the
    // first material's first one (restored afterwards).
    void DrawDebugFill();

    // mutable: the holder hands its instance out only non-const.
    mutable cModelInstanceHolder m_holder;
    ePictureFilter m_filter = ePictureFilter::Point;
    bool m_bindAtOnce = false;
    bool m_alphaBlend = true;
    bool m_intensive = false;
    std::string m_shader;
};
