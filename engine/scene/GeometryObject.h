#pragma once
// The "geometry" object: a scene object that draws a gscene mesh through its
// embedded picture visual; the base of most objects the game shows. It
// enters the render list only while its visual has something to draw (a
// kind without a model instance, or an instance with materials), so an
// object of this type without a model costs the draw nothing but the walk
// over its children. Main thread only, like every object.

#include "engine/scene/GameObject.h"
#include "engine/scene/PictureVisual.h"

class cGeometryObject : public cGameObject {
public:
    cGeometryObject(const std::string& name, cGameObject* parent);
    ~cGeometryObject() override;

    const char* GetTypeName() const override { return "geometry"; }
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    cPictureVisual& GetPicture() { return m_picture; }

private:
    cPictureVisual m_picture;
};
