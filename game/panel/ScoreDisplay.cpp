/*
 * Shows the profile's score by comparing it with the last one shown. Until Bind has found both
 * objects, Update and ShowScore return early and the remembered score stays as it is.
 */
#include "game/panel/ScoreDisplay.h"

#include "engine/scene/GameObject.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameStatistics.h"

#include <string>

void cScoreDisplay::Bind(cGameObject& panel) {
    m_increase = panel.GetNode().FindByPath(kIncreasePath);
    m_total = panel.GetNode().FindByPath(kTotalPath);
}

void cScoreDisplay::Update() {
    if (!m_increase || !m_total || !GetScriptProfile())
        return;
    ShowScore(GetGameStatistics()->GetScore());
}

void cScoreDisplay::ShowScore(int32_t score) {
    if (!m_increase || !m_total)
        return;
    // Going from 120 to 150 shows "+ 30"; falling from 150 to 100 only rewrites the total.
    if (score > m_lastScore && m_lastScore != kNoScore) {
        // In 64 bits: a damaged save may hold scores far apart.
        const int64_t difference = int64_t(score) - int64_t(m_lastScore);
        m_increase->GetProperties().SetByName("text", "+ " + std::to_string(difference));
        m_increase->GetVisualAnimator().Play(kIncreaseAnimation);
        // Rewinds to the start, so a second rise during the animation shows it from the beginning.
        m_increase->GetVisualAnimator().SetTime(kIncreaseAnimation, 0.0f);
        m_increase->GetKeyframeAnimator().Play(kIncreaseAnimation);
    }
    if (score != m_lastScore)
        m_total->GetProperties().SetByName("text", std::to_string(score));
    m_lastScore = score;
}
