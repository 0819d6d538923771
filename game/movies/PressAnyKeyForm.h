#pragma once
// The pop-up "comic" a script shows with the action "comics": a model whose
// keyframe animation "show" is cut into equal parts (the attribute "parts"
// of its child "root"). Each click of the left mouse button jumps to the
// start of the next part; after the last part the prompt "press_any_key"
// fades in, and the next click dismisses the form. Scripts wait while it
// plays (IsPlaying). The keyboard and Escape do not dismiss it.
//
// A model whose "parts" is missing, not a number or below 1 counts as one
// part: a click then jumps to the end of "show".
//
// Ownership: made by the form cache under the current location, kept there
// and shown again for the next "comics" of its name. Main thread only.

#include "game/movies/CutSceneForm.h"

#include <string>

class cTextObject;

class cPressAnyKeyForm : public cCutSceneForm {
public:
    static constexpr const char* kShowAnimation = "show";
    static constexpr const char* kPromptName = "press_key";
    // Seconds the prompt takes to fade in.
    static constexpr float kPromptFadeTime = 0.8f;

    // Loads the model named like the form.
    cPressAnyKeyForm(const std::string& name, cGameObject* parent);

    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;

    // What a press of the left mouse button does.
    void OnPress();
    bool IsPromptFading() const { return m_promptFading; }
    float GetPartLength() const { return m_partLength; }
    cTextObject* GetPrompt() const { return m_prompt; }

    // The part count of the attribute's text: at least 1.
    static int PartsFromText(const std::string& text);
    // The start of the part after the one the time is in.
    static float NextPartTime(float time, float partLength);

private:
    void SetPromptAlpha(float alpha);

    cTextObject* m_prompt = nullptr;
    float m_partLength = 0.0f;
    float m_promptTimer = 0.0f;
    bool m_promptFading = false;
    bool m_startPending = false;
};
