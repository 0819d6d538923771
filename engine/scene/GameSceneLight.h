#pragma once
// The "scene_light" object: a point light of the device that shines in the
// frames in which the object is collected for drawing. It lists its light in
// the object manager's scene-light list for its whole life; each collection
// pass marks it and moves it to the object's world place (position from the
// translation, direction from the third row), and the draw switches on the
// marked lights, at most four at a time. "diffuse" is "r g b" (alpha 1).
//
// The object owns its light. Main thread only, like every object.

#include "engine/graphics/Light.h"
#include "engine/scene/GameObject.h"

class cGameSceneLight : public cGameObject {
public:
    cGameSceneLight(const std::string& name, cGameObject* parent);
    // Takes the light out of the manager's list (when the manager still
    // lives); the light switches itself off as it goes.
    ~cGameSceneLight() override;

    bool SetAttribute(int id, const std::string& value) override;
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    const char* GetTypeName() const override { return "scene_light"; }

    cLightState& GetLight() { return m_light; }

private:
    cLightState m_light;
};
