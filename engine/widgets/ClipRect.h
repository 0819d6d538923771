#pragma once
// The clip rectangle ("clip_rect"): a plain object whose subtree is drawn
// only inside its own rectangle on screen (a scrolled page inside a window,
// a list that must not spill over its frame). Its bounds, as world bounds,
// give the rectangle; its own camera, a copy of the camera current in the
// draw walk with the scissor set to that rectangle, is current while the
// subtree is collected. The rectangle is worked out again at every draw, so
// it follows the object when it moves.
//
// Ownership: the camera is the object's first child, owned by the tree like
// every child; the object owns its picture visual (which draws the object's
// own model, when it has one). Main thread only.

#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PictureVisual.h"

class cClipRect : public cGameObject {
public:
    // Makes the camera, named as the object, and gives it the view of the
    // object manager's camera (when there is one), so that the subtree is
    // seen as the screen sees it even before the first draw.
    cClipRect(const std::string& name, cGameObject* parent);
    ~cClipRect() override;

    const char* GetTypeName() const override { return "clip_rect"; }
    // Binds pending textures, then collects the object and its subtree with
    // its own camera, clipped to its world bounds (z from 0 to 1); the
    // camera current before is current again afterwards.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    cCameraObject* GetCamera() const { return m_camera; }
    cPictureVisual& GetPicture() { return m_picture; }

private:
    cPictureVisual m_picture;
    cCameraObject* m_camera = nullptr;
};
