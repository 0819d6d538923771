#pragma once
// The second handlers of the menus' link buttons: "support", "tell_a_friend"
// and "more_games" of the options window close it (after the engine's own
// handler of the button ran), "about" closes it and opens the about window.
// The main menu binds the options window each time it shows it, and binds
// itself while it is shown (its "newsletter_wnq" keeps only the engine's
// handlers).
//
// Ownership: a process-wide service (cSingleton) that only points at the
// window and the menu; both belong to the tree. The pointers are dropped
// when the window closes through a handler or the menu unbinds itself.
// Main thread only.

#include "core/Singleton.h"

class cGameForm;
class cGameObject;

class cMenuButtonHandlers : public cSingleton<cMenuButtonHandlers> {
public:
    void BindOptionsWindow(cGameForm* window);
    void BindMainMenu(cGameForm* menu);
    // Closes the window last bound, once.
    void CloseBoundWindow();
    void OpenAbout();

    cGameForm* GetOptionsWindow() const { return m_optionsWindow; }
    cGameForm* GetMainMenu() const { return m_mainMenu; }

private:
    bool OnCloseClick(cGameObject*);
    bool OnAboutClick(cGameObject*);

    cGameForm* m_optionsWindow = nullptr;
    cGameForm* m_mainMenu = nullptr;
};

cMenuButtonHandlers* GetMenuButtonHandlers();
