#pragma once
// The "emitter" object: a scene object whose visual runs one particle
// emitter (EmitterVisual.h). Its attributes "emitter" and "shader" name the
// emitter resource and the shader its particles draw with (write-only).
// The property "sim_over_parent", read once the object is loaded, makes the
// particles live in the space of the ancestor that many levels up, so they
// move along with it; without it they stay in world space where they were
// born. Without an emitter resource the object draws nothing.
//
// Ownership: the object owns its visual, which lives exactly as long as the
// object. Main thread only, like the tree.

#include "engine/scene/EmitterVisual.h"
#include "engine/scene/GameObject.h"

#include <string>

class cEmitterObject : public cGameObject {
public:
    cEmitterObject(const std::string& name, cGameObject* parent);
    ~cEmitterObject() override;

    const char* GetTypeName() const override { return "emitter"; }
    void OnLoaded() override;

    cEmitterVisual& GetEmitterVisual() { return m_emitter; }

private:
    cEmitterVisual m_emitter;
};
