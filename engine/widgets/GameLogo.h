#pragma once
// A logo form of the start-up chain: a full-screen form built from the
// compiled model of its name, drawn in front of the screens (z -1000). It
// plays its model's "appear", "working" and "disappear"; as it starts to
// disappear it shows the next form of the chain (another logo or the
// loading screen), and once closed it tells that form through its
// attribute "logo_end" ("false" while a logo still plays, "true" after).
// A click skips the logo, but only once its guard of kSkipGuard seconds
// has run out: the logo then disappears from the point that mirrors how far
// it had come.
//
// Ownership: queued for attachment under the screen camera; the tree owns it.
// The next form is not owned; whoever deletes it first clears it here
// (ClearNext). Main thread only, but for IsVisible.

#include "engine/widgets/GameForm.h"

#include <string>

class cTextureResource;

class cGameLogo : public cGameForm {
public:
    static constexpr float kSkipGuard = 0.3f;

    cGameLogo(const std::string& modelName, cGameForm* next);

    // A texture for the model's "logo" object (stage 0 of its first
    // material); null keeps the model's own picture (logged).
    void SetTexture(cTextureResource* texture);

    bool HandleInput() override;
    void Update(float dt) override;
    void SelectState(int state) override;

    cGameForm* GetNext() const { return m_next; }
    void ClearNext() { m_next = nullptr; }
    // The skip a press of the mouse button asks for: past the guard, and not
    // while disappearing or closed.
    bool CanSkip() const;

private:
    // The running animation's largest time and length over both animators.
    float CurrentTime();
    float CurrentLength();

    cGameForm* m_next;
    float m_skipGuard = kSkipGuard;
};
