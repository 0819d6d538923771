#pragma once
// The drawable a scene object owns (its visual slot). The object hands it
// drawing, the per-frame update, model binding, texture loading and the
// attributes it does not take itself; the subtree animators drive its named
// animations through the animation side it shares with cAnimatedVisual.
//
// The operations below keep one order that every kind follows; those with a
// body here are the behaviour a kind gets when it does not answer itself.
//
// Ownership: the object type that embeds (or creates) the visual owns it and
// hands it to the object with cGameObject::SetVisual, which also tells the
// visual its owner, once. Main thread only.

#include "core/Box.h"
#include "core/Matrix.h"
#include "engine/scene/Animator.h"

#include <string>

class cGameObject;
class cModelInstance;
class cParticleEmitter;
class cParticleSystem;
class cTextMesh;

class cVisual : public cAnimatedVisual {
public:
    cVisual() = default;
    cVisual(const cVisual&) = delete;
    cVisual& operator=(const cVisual&) = delete;

    // Attribute ids the object did not take; false when not taken here either.
    virtual bool SetAttribute(int id, const std::string& value);
    virtual bool GetAttribute(int id, std::string& out);
    float GetLength() const override = 0;
    float GetTime() const override = 0;
    void Play(const std::string& name) override = 0;
    void Resume() override = 0;
    void SetLoop(const std::string& name, bool loop) override = 0;
    void SetDirection(bool forward) override;
    void SetTime(float seconds) override = 0;
    void SetProgress(float fraction) override = 0;
    void Stop() override = 0;
    bool IsPlaying() const override = 0;
    bool IsPlayingNamed(const std::string& name) const override = 0;
    bool IsCurrent(const std::string& name) const override = 0;
    virtual void SetOwner(cGameObject* owner);
    virtual bool IsLoadPending() const;
    std::string GetCurrentName() const override = 0;
    bool IsLooped() const override = 0;
    virtual bool IsForward() const;
    // The model instance drawn, or null.
    virtual cModelInstance* GetModelInstance();
    virtual cModelInstance* GetAltModelInstance();
    virtual cParticleSystem* GetParticleSystem();
    virtual cTextMesh* GetTextMesh();
    // Placement of the drawable: a shared identity unless a kind has its own.
    virtual const cMatrix& GetMatrix() const;
    // A shared empty box unless a kind has its own.
    virtual const cBox& GetBounds() const;
    virtual cParticleEmitter* GetParticleEmitter();
    // Looks every texture of the model instance's materials up again by name
    // (after the textures were reloaded).
    virtual void ReloadResources();
    // Tints the picture drawn; only the mesh visual (which the render-target
    // kinds embed) takes a colour, the others keep theirs.
    virtual void SetColour(float /*red*/, float /*green*/, float /*blue*/, float /*alpha*/) {}
    ~cVisual() override = default;
    virtual void Render() = 0;
    virtual void Update(float dt) = 0;
    virtual void UpdateBounds() = 0;
    // "scene file.object name" for model kinds; a resource name for others.
    virtual void SetModel(const std::string& name) = 0;
    void SetSpeed(const std::string& name, float value) override = 0;
    virtual void SetTextureOffset(float u, float v) = 0;
    virtual void LoadTextures();

    cGameObject* GetOwner() const { return m_owner; }

protected:
    cGameObject* m_owner = nullptr;
};

// A visual with no animations, model or bounds of its own: those operations
// do nothing and answer 0, false or the empty name. Kinds add their Render.
class cStillVisual : public cVisual {
public:
    float GetLength() const override { return 0.0f; }
    float GetTime() const override { return 0.0f; }
    void Play(const std::string&) override {}
    void Resume() override {}
    void SetLoop(const std::string&, bool) override {}
    void SetTime(float) override {}
    void SetProgress(float) override {}
    void Stop() override {}
    bool IsPlaying() const override { return false; }
    bool IsPlayingNamed(const std::string&) const override { return false; }
    bool IsCurrent(const std::string&) const override { return false; }
    std::string GetCurrentName() const override { return {}; }
    bool IsLooped() const override { return false; }
    void Update(float) override {}
    void UpdateBounds() override {}
    void SetModel(const std::string&) override {}
    void SetSpeed(const std::string&, float) override {}
    void SetTextureOffset(float, float) override {}
};
