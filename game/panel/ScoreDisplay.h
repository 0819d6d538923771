#pragma once
// The player's score in the panel menu: the total, and a "+ n" that appears
// each time the score rises. The panel binds it to its objects once and asks
// it every frame; it reads the score of the current profile's statistics and
// touches its objects only when the score changed.
//
// Ownership: the objects belong to the panel's tree, which outlives the
// display. Main thread only.

#include <cstdint>

class cGameObject;

class cScoreDisplay {
public:
    static constexpr const char* kIncreasePath = "panel_menu/score_add";
    static constexpr const char* kTotalPath = "panel_menu/window_points/text_points";
    static constexpr const char* kIncreaseAnimation = "appear_score";
    // The score before the first one was read: that one raises no "+ n".
    static constexpr int32_t kNoScore = -1;

    // Finds the increase and total objects below the panel (null where
    // missing; the display then stays idle).
    void Bind(cGameObject& panel);
    // Shows the current profile's score; nothing without a profile.
    void Update();
    // Shows a score: the total when it changed, "+ difference" with its
    // animation when it rose.
    void ShowScore(int32_t score);

    int32_t GetLastScore() const { return m_lastScore; }
    cGameObject* GetIncreaseObject() const { return m_increase; }
    cGameObject* GetTotalObject() const { return m_total; }

private:
    int32_t m_lastScore = kNoScore;
    cGameObject* m_increase = nullptr;
    cGameObject* m_total = nullptr;
};
