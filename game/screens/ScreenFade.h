#pragma once
// The screen fade: the transition the game plays when it changes screens
// (the form navigator) and locations (the game screen). It draws the form
// it is given once into a held texture through the render target "rt" of a
// fade model, gives the form back to its place, and plays the model's
// "rt_effect" over the screen, the frozen picture changing (fading, by the
// default model "rt_screen_fade") while the new screen is built behind it.
// A caller may name its own fade model for one transition.
//
// Steps: idle (0) -> Begin: capture asked (1) -> next Update: the form goes
// under "rt/target", the effect starts (2) -> the frame after the capture
// was drawn: the form is back (3) -> "rt_effect" over: idle. A Begin while a
// transition runs is dropped.
//
// A fade model without a direct child "rt" that is a render target makes
// the change a cut (logged): the form is never moved and the fade is idle
// and captured at once, so no caller waits for a capture that cannot come.
//
// Ownership: a process-wide service; the fade trees hang in the object
// tree under its root (the default one for the program's life, a custom one
// until its transition ends); the fade holds the screen texture. Main
// thread only.

#include "core/Singleton.h"
#include "game/logic/ScreenTransition.h"

#include <memory>
#include <string>

class cDirectXTexture;
class cGameObject;
class cRenderTargetObject;

class cScreenFade : public cScreenTransition, public cSingleton<cScreenFade> {
public:
    static constexpr const char* kDefaultModel = "rt_screen_fade";
    static constexpr const char* kEffect = "rt_effect";

    enum eStep : int { kIdle = 0, kCaptureAsked = 1, kCapturing = 2, kEffectPlaying = 3 };

    cScreenFade();
    ~cScreenFade() override;

    void BeginWithModel(cGameForm* form, const std::string& model) override;
    bool IsIdle() const override { return m_step == kIdle; }
    bool IsCaptured() const override { return m_step != kCaptureAsked && m_step != kCapturing; }
    bool HasPicture() const override;

    // One step a frame, before the form navigator's.
    void Update();

    int GetStep() const { return m_step; }
    cGameObject* GetFadeObject() const { return m_fade; }

private:
    void Capture();
    void Finish();
    // Back to the default fade; the custom tree goes at the frame's end.
    void DropCustomFade();

    int m_step = kIdle;
    cGameObject* m_defaultFade = nullptr;
    cGameObject* m_customFade = nullptr;
    cGameObject* m_fade = nullptr;
    cGameForm* m_targetForm = nullptr;
    cGameObject* m_targetParent = nullptr;
    cRenderTargetObject* m_renderTarget = nullptr;
    std::shared_ptr<cDirectXTexture> m_screenTexture;
};

// Makes the fade (at start-up, with the data mounted) and installs it as
// the game's screen transition.
cScreenFade* InstallScreenFade();
