#pragma once
// The "magic_emitter" object: a scene object whose visual shows one effect of
// a "ptc" resource (MagicEmitterVisual.h). Properties: "emitter" (the
// resource), "shader" (accepted, no effect), "delay" (seconds before the
// effect starts after a play), "random" (a new particle sequence at every
// play) and "sim_over_parent" (read once loaded: the effect runs in the space
// of the ancestor that many levels up). Drawn only while its effect plays.
//
// Ownership: the object owns its visual. Main thread only.

#include "engine/particles/MagicEmitterVisual.h"
#include "engine/scene/GameObject.h"

#include <string>

class cMagicEmitter : public cGameObject {
public:
    cMagicEmitter(const std::string& name, cGameObject* parent);
    ~cMagicEmitter() override;

    const char* GetTypeName() const override { return "magic_emitter"; }
    void OnLoaded() override;
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    cMagicEmitterVisual& GetMagicVisual() { return m_visual; }

private:
    void GetNothing(std::string& out) const { out.clear(); }
    void SetEmitter(const std::string& name) { m_visual.SetEmitterResource(name); }
    void SetShader(const std::string&) {}

    cMagicEmitterVisual m_visual;
};

// Adds "magic_emitter" to the object types, registers the "ptc" resource type
// and orders the object manager to go just before cMagicLock at exit.
void RegisterMagicEmitterType();
