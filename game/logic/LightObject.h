#pragma once
// A light: a glow that shows while the mouse is over the object it lights,
// its parent in the scene. It is drawn by an emitter visual: the particle
// emitter named by "emitter" (drawn with the effect named by "shader").
//
// Its glow is its "light" animation: hovering makes the light the current
// one, which loops "light"; leaving it lets the running cycle finish. What
// plays under that name is the emitter itself, any picture below the light
// with an animation "light", and, for a light without an emitter instance
// (no emitter named, or no emitter resources in this build), the light's
// own alpha: it rises while the light is current and falls once it is not,
// over kGlowSeconds, so pictures below the light glow up and die away.
//
// Only one light is current at a time, the nearest one under the mouse. The
// current light always draws; another draws only while its "light" still
// runs or its glow is still fading, so a released light finishes and then
// disappears. The location form releases the current light at the start of
// its input handling each frame; the hovered light takes it back.
//
// Ownership: the scene tree owns the light; the light owns its visual. The
// current light is a process-wide reference that a dying light clears.
// Main thread only.

#include "engine/scene/EmitterVisual.h"
#include "engine/scene/GameObject.h"

#include <string>

class cLightObject : public cGameObject {
public:
    static constexpr const char* kTypeName = "light";
    // The animation that is the glow.
    static constexpr const char* kAnimationName = "light";
    // How long the alpha glow takes to come up fully, and to die away.
    static constexpr float kGlowSeconds = 0.25f;

    cLightObject(const std::string& name, cGameObject* parent);
    ~cLightObject() override;

    const char* GetTypeName() const override { return kTypeName; }
    // Remembers the alpha the scene gave the light; the glow scales it.
    void OnLoaded() override;
    // Follows the mouse over the parent's model; never takes the input.
    bool HandleInput() override;
    void Update(float dt) override;
    // Nothing of the light or below it is drawn while it is out.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    // Makes the light (or none) the current one: the previous one stops
    // looping "light", the new one loops it and starts it unless something
    // of it still plays.
    static void SetCurrent(cLightObject* light);
    static cLightObject* GetCurrent();

    // Current, or still finishing its "light", or its glow still fading.
    bool IsLit() const;
    // 0 (out) to 1 (fully up); it rises only for a light without an emitter.
    float GetGlow() const { return m_glow; }
    bool HasEmitter() const;
    cEmitterVisual& GetEmitterVisual() { return m_emitter; }

private:
    // "light" on the subtree, and the emitter under its own name.
    void PlayLight();
    void SetLightLoop(bool loop);
    // The light's alpha := the scene's alpha x the glow.
    void ApplyGlow();
    float GetDepth() const;

    // The property bindings.
    void GetEmitterName(std::string& out) const;
    void SetEmitterName(const std::string& name);
    void GetShaderName(std::string& out) const;
    void SetShaderName(const std::string& name);

    cEmitterVisual m_emitter;
    float m_glow = 0.0f;
    float m_sceneAlpha = 1.0f;
};
