/*
 * Shows a comic page by page and dismisses it on a click. Show resets the prompt and leaves a
 * start request, which Update turns into the "show" animation once the form is working. When both
 * animators are idle, Update begins fading in the prompt. That fade decides what OnPress does:
 * before it a press jumps to the next part, from its first frame on a press clears the playing
 * flag, and a later Update closes the form.
 */
#include "game/movies/PressAnyKeyForm.h"

#include "core/Matrix.h"
#include "core/NumberText.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/TextObject.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/scene/FormModel.h"

#include <algorithm>
#include <cmath>

namespace {

// The prompt's font: the title font of the game's configuration.
constexpr const char* kComicPromptFont = "1";
constexpr float kComicDepth = -1100.0f;

}  // namespace

cPressAnyKeyForm::cPressAnyKeyForm(const std::string& name, cGameObject* parent)
    : cCutSceneForm(name, parent) {
    LoadFormModel(*this, name);
    // Without a "root" child the comic counts as one part and has no prompt, which is why
    // SetPromptAlpha checks for null.
    int parts = 1;
    if (cGameObject* root = GetNode().FindChild("root")) {
        parts = PartsFromText(root->GetProperties().GetByName("parts"));
        // A comic whose model gives the prompt a box of its own (on the
        // page's ribbon) keeps it there; otherwise the prompt is laid out
        // across the screen above the page's foot.
        m_prompt = dynamic_cast<cTextObject*>(root->GetNode().FindDescendant(kPromptName));
        if (!m_prompt) {
            m_prompt = new cTextObject(kPromptName, root);
            m_prompt->GetProperties().SetByName("alignment", "cb");
            m_prompt->GetProperties().SetByName("font_id", kComicPromptFont);
            m_prompt->GetProperties().SetByName("text_id", "press_any_key");
            // Drawn in the comic's own draw-order group, over its pages.
            m_prompt->SetSort(root->GetSort());
            cMatrix local;
            local.SetTranslation(0.0f, 10.0f, -500.0f);
            m_prompt->GetTransform().SetLocalMatrix(local);
        }
    }
    // The count is at least 1, so the division is sound: a 6 s animation in 3 parts gives 2 s per
    // part.
    m_partLength = GetKeyframeAnimator().GetLength(kShowAnimation) / static_cast<float>(parts);
}

int cPressAnyKeyForm::PartsFromText(const std::string& text) {
    int parts = 0;
    if (!ParseWholeNumber(text, parts) || parts < 1) {
        // A comic that does not say how many parts it has is one part.
        return 1;
    }
    return parts;
}

float cPressAnyKeyForm::NextPartTime(float time, float partLength) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // lengths; the time is then returned unchanged.
    if (!(partLength > 0.0f) || !std::isfinite(partLength))
        return time;
    // With parts of 2 s, a time of 3 gives trunc(1.5) + 1 = 2 parts, so 4 s. A time exactly on a
    // boundary, such as 4, moves on to 6.
    return (std::trunc(time / partLength) + 1.0f) * partLength;
}

void cPressAnyKeyForm::SetPromptAlpha(float alpha) {
    if (m_prompt)
        m_prompt->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
}

void cPressAnyKeyForm::Show() {
    cStandardDialogs::CloseAll();
    cCutSceneForm::Show();
    // The form is shown more than once, so the prompt and its fade must be put back to their
    // starting state.
    SetPromptAlpha(0.0f);
    m_promptFading = false;
    m_startPending = true;
    cMatrix local = GetTransform().GetLocalMatrix();
    cVector3 at = local.GetTranslation();
    at.z = kComicDepth;
    local.PutTranslation(at);
    GetTransform().SetLocalMatrix(local);
}

void cPressAnyKeyForm::Update(float dt) {
    cGameForm::Update(dt);
    const bool working = GetState() == gfsWorking;
    if (!m_isPlaying && working)
        Close();
    // Must come before the idle test below: until "show" has been started the animators may be
    // idle, and the prompt would appear ahead of the comic.
    if (m_startPending && working) {
        m_startPending = false;
        GetKeyframeAnimator().Play(kShowAnimation);
        GetVisualAnimator().Play(kShowAnimation);
        return;
    }
    if (m_promptFading) {
        m_promptTimer -= dt;
        // The timer runs down from 0.8: after 0.2 s it is 0.6, rest is 0.75 and the alpha 0.25.
        // The clamp holds the prompt at full alpha once the timer is negative.
        const float rest = std::clamp(m_promptTimer / kPromptFadeTime, 0.0f, 1.0f);
        SetPromptAlpha(1.0f - rest);
    } else if (working && !GetVisualAnimator().IsAnyPlaying() && !GetKeyframeAnimator().IsAnyPlaying()) {
        m_promptFading = true;
        m_promptTimer = kPromptFadeTime;
    }
}

void cPressAnyKeyForm::OnPress() {
    // The flag is not cleared when the fade completes, so a press dismisses the comic both during
    // the fade and afterwards.
    if (m_promptFading) {
        m_isPlaying = false;
        return;
    }
    const float time = GetKeyframeAnimator().GetCurrentTime();
    GetKeyframeAnimator().SetTime(kShowAnimation, NextPartTime(time, m_partLength));
}

bool cPressAnyKeyForm::HandleInput() {
    if (cInput::IsCreated() && GetInput()->WentDown(kInputCodeMouseLeft))
        OnPress();
    return false;
}
