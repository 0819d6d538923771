#pragma once
// The window that asks the player to rate the game ("rate_menu"). Opened
// by the rate prompt through its window factory: from a scene button it is
// built from the model "rating", from the main menu from "window_rating"
// (or "rating" when that model is missing). Its buttons close it with the
// player's answer: "rate_now" and "rate" rate, "no" declines, "remind" and
// "cancel" ask again later. The stars "but1", "but2", ... show the player's
// choice: the clicked star and those before it are lit, the rest dimmed
// (all dimmed until one is clicked). A clicked star taps (the star's "tap"
// clip) and untaps at the next mouse press ("untap"), then joins the
// window's "working" clip again; that press still reaches the button under
// it, so "rate" right after a star answers at the first click. Without any
// model the window closes at once with no thanks.
//
// Main thread. The window deletes itself once closed, after telling its
// handler the answer.

#include "engine/profiles/RatePrompt.h"
#include "engine/widgets/ModalForm.h"

#include <vector>

class cRatePromptForm : public cModalForm {
public:
    static constexpr const char* kFormName = "rate_menu";
    static constexpr const char* kButtonModel = "rating";
    static constexpr const char* kMenuModel = "window_rating";

    cRatePromptForm(bool fromButton, cRatePromptHandler handler);

    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void OnClosed() override;

    eRatePromptResult GetResult() const { return m_result; }
    cGameObject* GetTappedStar() const { return m_tappedStar; }
    // How many stars the player chose (0 before the first click).
    int GetChosenStars() const { return m_chosenStars; }
    // The colour a star button shows while it is not chosen.
    static constexpr float kDimmedStar = 0.4f;

private:
    void BindButtons();
    void BindStarButtons();
    bool OnRate(cGameObject* clicked);
    bool OnNoThanks(cGameObject* clicked);
    bool OnRemindLater(cGameObject* clicked);
    bool SelectStar(cGameObject* button);
    void CloseWith(eRatePromptResult result);
    // Lights stars 1 to count and dims the others.
    void ShowChosenStars(int count);

    cRatePromptHandler m_handler;
    eRatePromptResult m_result;
    cGameObject* m_selectedStar = nullptr;
    cGameObject* m_tappedStar = nullptr;
    bool m_untapPending = false;
    std::vector<cGameObject*> m_stars;
    int m_chosenStars = 0;
};

// Lets the rate prompt open this window.
void InstallRatePromptForm();
