#pragma once
// A morphing object ("morphing_object"): a small collectible hidden in the
// locations that slowly changes its look, cross-fading from one child shape
// to the next (a second's fade, then three and a half seconds' rest; the
// first rest of each object is drawn at random so that the objects of one
// place change out of step). A click on the shape shown, or on the one
// still fading out, finds it: it stops taking clicks, fades away through
// the location's delay manager (which records it hidden for the next visit),
// chimes, adds one to the profile's count of objects found and shows the
// count in the morph window (MorphWindow.h).
//
// The count lives in the statistics counter of the current profile and in
// the profile variable "global.morphing_found", which shows it to scripts.
// Building an object only fills that variable in when it is still empty, so
// a count that was saved survives every load. The object saves no state of
// its own. Its shapes are its children, at least one. Main thread only.

#include "engine/scene/AnimationTrack.h"
#include "game/logic/HardcodeObject.h"

#include <cstdint>
#include <string>

class cMorphingObject : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "morphing_object";
    static constexpr const char* kFoundVariable = "global.morphing_found";
    static constexpr const char* kFoundSound = "new_location";
    // Rest between two cross-fades, and the length of one, in seconds.
    static constexpr float kPause = 3.5f;
    static constexpr float kCrossFadeTime = 1.0f;

    cMorphingObject(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return kTypeName; }
    // Every shape transparent but the first.
    void OnLoaded() override;
    // The shape cycle, then the puzzle base.
    void Update(float dt) override;
    // The find, on the press edge of the left button.
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override { GetFingerCursor(cursor); }
    // The pointer is on the current shape or on the one before it.
    bool IsMouseOver() override;

    uint32_t GetCurrentShape() const { return m_currentShape; }
    float GetPauseTimer() const { return m_pauseTimer; }
    bool IsFound() const { return m_found; }

private:
    cGameObject* Shape(uint32_t index) const;
    uint32_t ShapeCount() const;
    void StartCrossFade();
    void ShowFoundCount(int32_t found);

    cAnimationTrack m_fadeIn;
    cAnimationTrack m_fadeOut;
    uint32_t m_currentShape = 0;
    float m_pauseTimer = 0.0f;
    bool m_found = false;
};
