#pragma once
// The "slider" object: a whole number between a minimum and a maximum, set
// by dragging a button along a track, by program ("cur", SetValue) or by
// the owner's plus and minus buttons. Its model holds two direct children
// found by their "object" attribute: "button" (what moves) and "tracker"
// (the track it moves along). Every value written fires "on_change" with the
// slider; the "fill" animation follows the value as a fraction.
//
// While a drag runs the slider is on top of the modal stack, so it keeps
// the mouse until the left button goes up, wherever the pointer wanders.
//
// Ownership: the slider owns its picture visual; button and tracker are its
// children (the tree owns them). Main thread only, like the tree.

#include "core/Box.h"
#include "core/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PictureVisual.h"
#include "engine/sound/SoundHandle.h"

#include <string>

class cGameSlider : public cGameObject {
public:
    cGameSlider(const std::string& name, cGameObject* parent);
    ~cGameSlider() override;

    const char* GetTypeName() const override { return "slider"; }
    // Finds button and tracker and measures the button's travel.
    void OnLoaded() override;
    // The drag; never takes the input from the subtree.
    bool HandleInput() override;

    // Clamps, moves the button, fires "on_change" (not from inside its own
    // handler) and poses "fill". A slider with no range (minimum equal to
    // maximum) shows its start.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    // Each sets its bound and then the current value again (clamped).
    void SetMinimum(int minimum);
    void SetMaximum(int maximum);

    bool IsDragging() const { return m_dragging; }
    cGameObject* GetButton() const { return m_button; }
    cGameObject* GetTracker() const { return m_tracker; }
    // The button's travel, from OnLoaded: where its centre starts and how far
    // it may go; and how far it has been moved from where the model put it.
    const cVector3& GetStart() const { return m_start; }
    const cVector3& GetRange() const { return m_range; }
    const cVector3& GetOffset() const { return m_offset; }
    // Where the value lies between minimum and maximum: 0 to 1, 0 without a range.
    float GetFraction() const;

    void SetReleaseSound(const std::string& name);
    void GetReleaseSoundName(std::string& out) const { out = m_releaseSoundName; }

private:
    // Button and "fill" at the fraction, without firing "on_change".
    void PlaceAt(float fraction);
    // The value under the pointer while dragging.
    int ValueAtPointer();
    // The left button went down on the button or the track.
    bool PressedOnSlider();

    cPictureVisual m_picture;
    cGameObject* m_button = nullptr;
    cGameObject* m_tracker = nullptr;
    cVector3 m_start{0.0f, 0.0f, 0.0f};
    cVector3 m_range{0.0f, 0.0f, 0.0f};
    cVector3 m_offset{0.0f, 0.0f, 0.0f};
    // Set while "on_change" runs, so a handler that writes "cur" back does
    // not call itself again.
    bool m_inChange = false;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    cBox m_trackBox;
    bool m_vertical = false;
    bool m_dragging = false;
    std::string m_releaseSoundName;
    cSoundHandle m_releaseSound;
};
