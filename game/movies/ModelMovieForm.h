#pragma once
// A cut scene made of a scene model whose "main" animation is the whole
// scene (no video): the model whose resource name is the form's name. The
// script action "movie" shows it through the form cache and waits while it
// plays; the test switch "-movie" shows one directly.
//
//   Show -> appear -> working: "main" plays -> disappear when "main" ends
//   or the player dismisses it (Escape or a click, allowed 2 s after Show)
//   -> closed.
//
// IsPlaying is true from Show until the dismissal, Close, or the disappear
// or closed state. The form's clock stands still in frames in which it gets
// no input (another modal form is over it). Without its model the form is
// empty, "main" never plays and the form closes after its appear state.
//
// Main thread only.

#include "game/movies/CutSceneForm.h"

#include <string>

class cModelMovieForm : public cCutSceneForm {
public:
    static constexpr float kDismissDelay = 2.0f;
    // The world depth the scene is shown at: in front of the game screen,
    // whose camera stands at -1800, and of the locations' pieces.
    static constexpr float kWorldDepth = -1200.0f;

    cModelMovieForm(const std::string& name, cGameObject* parent);

    void OnPreInput() override;
    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void Close() override;
    void SelectState(int state) override;
    bool IsWorkingDone(float dt) override;

    float GetDismissDelay() const { return m_dismissDelay; }

private:
    float m_dismissDelay = 0.0f;
    bool m_hadInput = false;
};
