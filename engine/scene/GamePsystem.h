#pragma once
// The "psystem" object: shows one burst-emitting particle system through its
// embedded psystem visual. "particles" names the "particle" resource
// (replacing the one shown before); "mode" "parent" sets the visual's
// parent-model flag, any other value clears it. Without a particle resource
// of that name the object draws nothing. It draws late by default (sort
// 100): particles go over the scene they sit in.
// Main thread only, like every object.

#include "engine/scene/GameObject.h"
#include "engine/scene/PsystemVisual.h"

class cGamePsystem : public cGameObject {
public:
    static constexpr int kDefaultSort = 100;

    cGamePsystem(const std::string& name, cGameObject* parent);
    ~cGamePsystem() override;

    bool SetAttribute(int id, const std::string& value) override;
    const char* GetTypeName() const override { return "psystem"; }

    cPsystemVisual& GetPsystemVisual() { return m_visual; }
    bool IsParentSpace() const { return m_parentSpace; }

private:
    cPsystemVisual m_visual;
    bool m_parentSpace = false;
};
