#pragma once
// The "flash" object: a picture that blinks on its own. It stays visible for
// `visible_time` seconds, then hides for a random pause between `random_min`
// and `random_max` seconds, and so on. With `manual` set the timer only ever
// hides it; writing "show_model" shows it at once for `visible_time`.
// Visibility is the object's local alpha (1 shown, 0 hidden), so the subtree
// fades with it. Main thread only, like every object.

#include "engine/scene/GameObject.h"
#include "engine/scene/PictureVisual.h"

class cGameFlash : public cGameObject {
public:
    cGameFlash(const std::string& name, cGameObject* parent);
    ~cGameFlash() override;

    // "show_model" (write only); the rest as any object.
    bool SetAttribute(int id, const std::string& value) override;
    const char* GetTypeName() const override { return "flash"; }
    void Update(float dt) override;

    bool IsShown() const { return m_shown; }
    // Seconds until the picture next changes.
    float GetTimer() const { return m_timer; }
    cPictureVisual& GetPicture() { return m_picture; }

private:
    // The next timer after a change: the visible time when shown, else a
    // pause drawn from the engine's random sequence.
    float NextPeriod() const;
    void ApplyShown();

    cPictureVisual m_picture;
    float m_timer = 0.0f;
    float m_visibleTime = 0.3f;
    float m_randomMin = 5.0f;
    float m_randomMax = 10.0f;
    bool m_shown = true;
    bool m_manual = false;
};
