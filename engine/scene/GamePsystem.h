#pragma once
// The "psystem" object: shows one particle system through its embedded
// emitter visual. "particles" names the emitter resource (replacing the one
// shown before); "mode" "parent" keeps the particles in the parent's space,
// so they move with it, any other value lets them stay where they were born.
// Without an emitter resource of that name the object draws nothing. It
// draws late by default (sort 100): particles go over the scene they sit in.
// Main thread only, like every object.

#include "engine/scene/EmitterVisual.h"
#include "engine/scene/GameObject.h"

class cGamePsystem : public cGameObject {
public:
    static constexpr int kDefaultSort = 100;

    cGamePsystem(const std::string& name, cGameObject* parent);
    ~cGamePsystem() override;

    bool SetAttribute(int id, const std::string& value) override;
    const char* GetTypeName() const override { return "psystem"; }

    cEmitterVisual& GetEmitterVisual() { return m_emitter; }
    bool IsParentSpace() const { return m_parentSpace; }

private:
    cEmitterVisual m_emitter;
    bool m_parentSpace = false;
};
