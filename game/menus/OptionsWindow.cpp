/*
 * Adds a casual or expert choice to the engine's options window and keeps two check boxes, the
 * player's profile and the running help in step with it. Show and a click on either box both lead
 * to SetExpertMode, which sets the boxes, then the profile, then the help. m_applying is up during
 * that whole pass, so a click event raised by setting a box is taken without starting another
 * pass.
 */
#include "game/menus/OptionsWindow.h"

#include "game/menus/MainMenuRules.h"

#include "engine/profiles/ProfileManager.h"
#include "engine/scene/Animator.h"
#include "game/tutorial/HelpManager.h"
#include "game/logic/GameMainForm.h"
#include "game/state/GameProfile.h"

cOptionsWindow::cOptionsWindow(const std::string& name, cGameObject* parent) : cGameOptions(name, parent) {
    m_casualButton = GetNode().FindByPath("window_options/casual");
    m_expertButton = GetNode().FindByPath("window_options/expert");
    for (cGameObject* button : {m_casualButton, m_expertButton})
        if (button)
            button->ChainEventHandler("on_click", MakeDelegate(this, &cOptionsWindow::OnModeClick));
}

void cOptionsWindow::Show() {
    // The choice is applied before the base class shows the window, so the boxes are already right
    // when it appears.
    if (const cGameProfile* profile = GetCurrentPlayerProfile())
        SetExpertMode(profile->m_expertMode);
    cGameOptions::Show();
}

void cOptionsWindow::SetExpertMode(bool expert) {
    m_applying = true;
    if (m_casualButton)
        m_casualButton->GetProperties().SetByName("checked", expert ? "false" : "true");
    if (m_expertButton)
        m_expertButton->GetProperties().SetByName("checked", expert ? "true" : "false");
    if (cGameProfile* profile = GetCurrentPlayerProfile())
        profile->m_expertMode = expert;
    // Only expert play hides the help; a switch to casual leaves it as it is. Without a main form,
    // or with a help manager of another type, this step is skipped.
    if (expert)
        if (GameMainForm* game = GetGameMainForm())
            if (auto* help = dynamic_cast<cHelpManager*>(game->GetHelpManager()))
                help->HideHelp();
    m_applying = false;
}

void cOptionsWindow::SetLinesShown(bool show) {
    const std::string name = show ? "show_lines" : "hide_lines";
    ShowAnimationAt(this, name, 1.0f);
}

bool cOptionsWindow::OnModeClick(cGameObject* sender) {
    if (m_applying)
        return true;
    if (sender == m_casualButton)
        SetExpertMode(false);
    else if (sender == m_expertButton)
        SetExpertMode(true);
    return true;
}
