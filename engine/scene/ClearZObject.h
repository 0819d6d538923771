#pragma once
// The "clear_z" object: placed in a scene with a sort value, it clears the
// depth buffer (to 1.0) and the stencil buffer (to 0) of the current render
// target when its turn in the draw order comes, so what is drawn after it is
// never hidden by the depth of what was drawn before. Its visual does
// nothing else: no model, no animations, no bounds. Main thread only.

#include "engine/scene/GameObject.h"
#include "engine/scene/Visual.h"

class cClearZVisual : public cStillVisual {
public:
    // Clears depth and stencil of the whole current target.
    void Render() override;
    void LoadTextures() override {}
};

class cClearZObject : public cGameObject {
public:
    cClearZObject(const std::string& name, cGameObject* parent);
    ~cClearZObject() override;

    const char* GetTypeName() const override { return "clear_z"; }

private:
    cClearZVisual m_clear;
};
