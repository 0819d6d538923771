#pragma once
// The hover effects of a hidden-object location: its objects "ispyeffect_0",
// "ispyeffect_1", ... (and a plain "ispyeffect") play "hog_eye_appear" on
// their "hog_effect" child while the mouse is over them and
// "hog_eye_disappear" when it leaves; once the location works, the effects
// that carry an "emitter" child loop their "main" animation.
//
// A scene object, a child of its location form. It does not own the effect
// objects, which belong to the location's tree. Main thread only.

#include "engine/scene/GameObject.h"

#include <string>
#include <vector>

class cIspyEffectsManager : public cGameObject {
public:
    static constexpr const char* kObjectName = "ispy effects manager";

    // A child of form; collects the effects of the whole form.
    explicit cIspyEffectsManager(cGameObject* form);

    // Appends the numbered effects below root up to the first missing number,
    // then the plain one; an effect with a "hog_effect" child is replaced by
    // that child. Adds to what was collected before.
    void Collect(cGameObject* root);
    // Leaves the hovered effect and forgets every effect.
    void Reset();
    // Effects with an "emitter" child loop "main" (clip and visual animation).
    void StartEmitters();
    void Enter();
    void Leave();

    // The first visible effect under the mouse, in collection order, is the
    // hovered one; then the usual input handling.
    bool HandleInput() override;

    const std::vector<cGameObject*>& GetEffects() const { return m_effects; }
    cGameObject* GetHovered() const { return m_hovered; }

private:
    std::vector<cGameObject*> m_effects;
    cGameObject* m_hovered = nullptr;
};
