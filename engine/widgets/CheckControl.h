#pragma once
// What the check box ("checkbox") and the radio ("radio") share: a picture
// whose texture is laid out in a 4 x 2 grid of looks (unchecked and checked,
// each normal, hovered, pressed and disabled), the hover, pressed and
// checked flags, and the press-and-release on the object's bounding box that
// a subclass turns into a toggle or a selection. Both fire "on_click" with
// themselves whenever their checked flag changes.
//
// Ownership: the object owns its picture visual. Main thread only.

#include "engine/scene/GameObject.h"
#include "engine/scene/PictureVisual.h"

#include <string>

// The texture offset (u, v) that shows a state; the first of disabled,
// pressed, hovered that holds decides, else the normal look.
struct sCheckLook {
    float u = 0.0f;
    float v = 0.0f;
};
sCheckLook GetCheckLook(bool checked, bool disabled, bool pressed, bool hovered);

class cCheckControl : public cGameObject {
public:
    cCheckControl(const std::string& name, cGameObject* parent);
    ~cCheckControl() override;

    // Hover on the bounding box, press, release; never takes the input from
    // the subtree.
    bool HandleInput() override;
    void OnEnabledChanged() override;

    // Nothing when unchanged; otherwise stores, shows the look and fires
    // "on_click". The radio adds its siblings.
    virtual void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    bool IsHovered() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

    // The look last shown (what the texture offset was set to).
    const sCheckLook& GetLook() const { return m_look; }
    cPictureVisual& GetPicture() { return m_picture; }

protected:
    // Whether a press on the object is taken now.
    virtual bool TakesPress() const = 0;
    // The release of a taken press over the object.
    virtual void OnReleased() = 0;

    void UpdateStateVisual();
    void FireClick();
    void StoreChecked(bool checked) { m_checked = checked; }

private:
    cPictureVisual m_picture;
    sCheckLook m_look;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_checked = false;
};
