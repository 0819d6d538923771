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

#include "engine/model/ModelInstance.h"
#include "engine/scene/Visual.h"

// Sampler filter of the first material, as the "filter" attribute gives it.
enum class ePictureFilter { Point = 0, Linear = 1, Anisotropic = 3 };

class cPictureVisual : public cVisual {
public:
    // bindAtOnce: textures are bound at SetModel instead of the first draw.
    explicit cPictureVisual(bool bindAtOnce = false);
    ~cPictureVisual() override;

    // "shader", "filter", "model", "intensive" and "alpha_blend".
    bool SetAttribute(int id, const std::string& value) override;
    float GetLength() const override;
    float GetTime() const override;
    void Play(const std::string& name) override;
    void Resume() override;
    void SetLoop(const std::string& name, bool loop) override;
    void SetDirection(bool forward) override;
    void SetTime(float seconds) override;
    void SetProgress(float fraction) override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsPlayingNamed(const std::string& name) const override;
    bool IsCurrent(const std::string& name) const override;
    // The instance becomes the owner's pick geometry.
    void SetOwner(cGameObject* owner) override;
    // True while the instance's textures wait to be bound.
    bool IsLoadPending() const override;
    std::string GetCurrentName() const override;
    bool IsLooped() const override;
    bool IsForward() const override;
    cModelInstance* GetModelInstance() override;
    cModelInstance* GetAltModelInstance() override;
    void Render() override;
    void Update(float dt) override;
    void UpdateBounds() override;
    void SetModel(const std::string& name) override;
    // The value is the named clip's length in seconds.
    void SetSpeed(const std::string& name, float value) override;
    void SetTextureOffset(float u, float v) override;
    void LoadTextures() override;

    ePictureFilter GetFilter() const { return m_filter; }
    bool IsAlphaBlend() const { return m_alphaBlend; }
    bool IsIntensive() const { return m_intensive; }
    // The effect name the "shader" attribute asked for.
    const std::string& GetShaderName() const { return m_shader; }

private:
    cAnimationController* Controller() const;
    cModelInstance& Instance() const { return m_holder.GetInstance(); }
    // Blending exactly when alpha_blend is set: additive when intensive,
    // else by alpha; into every material's pass.
    void ApplyBlendState();
    void ApplyFilter();

    // mutable: the holder hands its instance out only non-const.
    mutable cModelInstanceHolder m_holder;
    ePictureFilter m_filter = ePictureFilter::Point;
    bool m_bindAtOnce = false;
    bool m_alphaBlend = true;
    bool m_intensive = false;
    std::string m_shader;
};
