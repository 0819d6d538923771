/*
 * Adds a second click handler to named buttons of two forms and turns those clicks into closing
 * the bound options window or opening the about window. A form has to be bound first: binding
 * stores its pointer and looks the buttons up below its node, and a name that is not found is
 * skipped. The click handlers share m_optionsWindow, which is cleared at the first close, so later
 * clicks find nothing to close until the next bind.
 */
#include "game/menus/MenuButtonHandlers.h"

#include "engine/widgets/GameForm.h"
#include "game/menus/AboutForm.h"

void cMenuButtonHandlers::BindOptionsWindow(cGameForm* window) {
    // Stored before the null test, so binding null forgets the earlier window.
    m_optionsWindow = window;
    if (!window)
        return;
    for (const char* name : {"support", "tell_a_friend", "more_games"})
        if (cGameObject* button = window->GetNode().FindDescendant(name))
            button->ChainEventHandler("on_click", MakeDelegate(this, &cMenuButtonHandlers::OnCloseClick));
    if (cGameObject* about = window->GetNode().FindDescendant("about"))
        about->ChainEventHandler("on_click", MakeDelegate(this, &cMenuButtonHandlers::OnAboutClick));
}

void cMenuButtonHandlers::BindMainMenu(cGameForm* menu) {
    m_mainMenu = menu;
    if (!menu)
        return;
    if (cGameObject* newsletter = menu->GetNode().FindDescendant("newsletter_wnq"))
        newsletter->ChainEventHandler("on_click",
                                      MakeDelegate(this, &cMenuButtonHandlers::OnNewsletterClick));
}

void cMenuButtonHandlers::CloseBoundWindow() {
    if (!m_optionsWindow)
        return;
    // The member is cleared before Close, so a call that comes back here during the closing
    // returns at the first test.
    cGameForm* window = m_optionsWindow;
    m_optionsWindow = nullptr;
    // A button of the window may have closed it already (tell-a-friend
    // does): a second close would restart its disappearing.
    if (window->GetState() == gfsAppear || window->GetState() == gfsWorking)
        window->Close();
}

void cMenuButtonHandlers::OpenAbout() {
    CloseBoundWindow();
    OpenAboutForm();
}

bool cMenuButtonHandlers::OnCloseClick(cGameObject*) {
    CloseBoundWindow();
    return true;
}

bool cMenuButtonHandlers::OnNewsletterClick(cGameObject*) {
    return true;
}

bool cMenuButtonHandlers::OnAboutClick(cGameObject*) {
    OpenAbout();
    return true;
}

cMenuButtonHandlers* GetMenuButtonHandlers() {
    return cMenuButtonHandlers::Get();
}
