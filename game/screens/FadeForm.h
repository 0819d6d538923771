#pragma once
// The fading form: the base of the game's own screens and panels that fade
// in and out (diary, map, extras, strategy guide, mini-games). Appear and
// disappear each run a linear white-alpha fade of kFadeDuration seconds;
// the working state plays "main" and lasts until the form is closed.
//
// Two ways to fade, chosen by the derived form (SetFadeMode):
//   colour mode (default): the alpha goes into the form's own colour and
//       every child fades by itself through the world colour;
//   captured mode: while appearing and disappearing the whole subtree is
//       drawn once a frame into an offscreen picture held by the form (in
//       the frame's target passes, before the back buffer's draws), and
//       that picture is drawn with the alpha, so overlapping
//       translucent children fade as one flat picture instead of showing
//       through each other. In the working state the subtree draws directly.
//
// A model attribute "skip_fade" of exactly "true" makes the appear fade
// instant (the disappear fade still runs). Selecting the state the form is
// already in does nothing. A frame longer than the fade ends it in one step.
//
// Ownership: the tree owns the form like any object; the form owns its
// capture visual (embedded: it must live as long as the form, which binds
// its "filter" attribute to it) and its capture list. Main thread only.

#include "engine/scene/MeshVisual.h"
#include "engine/scene/RenderList.h"
#include "engine/scene/TargetLayer.h"
#include "engine/scene/TargetPass.h"
#include "engine/widgets/GameForm.h"

#include <memory>
#include <string>

class cFadeForm : public cGameForm, public cTargetPass {
public:
    static constexpr float kFadeDuration = 0.2f;
    // Room reserved once so that collecting a subtree for a capture never
    // allocates.
    static constexpr size_t kReservedEntries = 30000;

    cFadeForm(const std::string& name, cGameObject* parent);
    ~cFadeForm() override;

    // Captured mode while fading: the subtree into the form's own target,
    // before the back buffer's draws.
    bool RenderTargetPass(cViewTransform* camera) override;
    void Render() override;
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    void SelectState(int state) override;
    bool IsAppearDone(float dt) override;
    bool IsDisappearDone(float dt) override;

    // True: captured mode. Takes effect at the next state change or frame.
    void SetFadeMode(bool throughVisual) { m_fadeThroughVisual = throughVisual; }
    bool IsFadeThroughVisual() const { return m_fadeThroughVisual; }
    // The capture visual's colour carries the fade alpha in captured mode.
    const cMeshVisual& GetFadeVisual() const { return m_fadeVisual; }
    float GetFadeTimeLeft() const { return m_fadeTime; }

protected:
    // The fade visual in captured mode, the form's colour in colour mode.
    void SetFadeAlpha(float alpha);
    void SetFormAlpha(float alpha) { GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha); }
    // For a form that shapes its own appear fade: the time left runs down.
    void RunDownFade(float dt) { m_fadeTime -= dt; }

private:
    // Captured mode while appearing or disappearing.
    bool IsCapturingState() const;
    // The fade runs down by dt; the alpha a fade at that point shows when
    // fading in (1 - left/duration) is the caller's to take.
    float FadeFraction() const;
    // The subtree into the form's own target; returns that target.
    cDirectXTexture* DrawCapture();

    cMeshVisual m_fadeVisual;
    RenderList m_renderList;
    // Screen-sized, held only while a fade captures.
    cAlternatingTarget m_target;
    // What this frame's target pass drew, until Render shows it.
    cDirectXTexture* m_passTexture = nullptr;
    bool m_fadeThroughVisual = false;
    bool m_capturing = false;
    float m_fadeTime = 0.0f;
};
