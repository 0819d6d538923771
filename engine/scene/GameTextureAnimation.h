#pragma once
// The "texture_animation" object: shows a flip-book through its embedded
// texture animation visual. The attribute "source" names the flip-book
// resource; the current frame's box is then the object's hit shape and its
// local bounds. Main thread only, like every object.

#include "engine/scene/GameObject.h"
#include "engine/scene/TextureAnimationVisual.h"

class cGameTextureAnimation : public cGameObject {
public:
    cGameTextureAnimation(const std::string& name, cGameObject* parent);
    ~cGameTextureAnimation() override;

    // "source": the flip-book resource's name; the rest as any object.
    bool SetAttribute(int id, const std::string& value) override;
    const char* GetTypeName() const override { return "texture_animation"; }

    cTextureAnimationVisual& GetTextureAnimation() { return m_animation; }

private:
    cTextureAnimationVisual m_animation;
};
