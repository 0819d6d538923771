#pragma once
// The "button" object: a button drawn by its embedded picture visual, whose
// texture holds the looks in halves. Across, the left half is the normal
// look and the right half mouse over; with one variant the lower row holds
// pushed (left) and disabled (right). With several variants each variant
// has a row of its own (normal and mouse over only): pushed and disabled
// keep the offset shown before. Also the base of "api_button" and
// "anim_button", which draw the same way.
//
// Ownership: the object owns its visual. Main thread only.

#include "engine/widgets/GameButton.h"
#include "engine/scene/PictureVisual.h"

class cPictureButton : public cGameButton {
public:
    cPictureButton(const std::string& name, cGameObject* parent);
    ~cPictureButton() override;

    const char* GetTypeName() const override { return "button"; }
    // As "geometry": drawn only while the visual has something to draw.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    void UpdateStateVisual() override;

    cPictureVisual& GetPicture() { return m_picture; }
    // The texture offset last given to the picture ((0, 0) before any).
    float GetOffsetU() const { return m_offsetU; }
    float GetOffsetV() const { return m_offsetV; }

private:
    cPictureVisual m_picture;
    float m_offsetU = 0.0f;
    float m_offsetV = 0.0f;
};
