#pragma once
// The second handlers of the menus' link buttons: "support", "tell_a_friend"
// and "more_games" of the options window close it (after the engine's own
// handler of the button ran), "about" closes it and opens the about window.
// The menus bind the options window each time they show it, and the main
// menu binds itself while it is shown (its "newsletter_wnq" keeps only the
// engine's handlers); a button keeps one handler of ours however often it
// is bound, as chained handlers are not chained twice.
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
    // Does nothing: the newsletter button keeps the engine's own handlers.
    bool OnNewsletterClick(cGameObject*);

    cGameForm* m_optionsWindow = nullptr;
    cGameForm* m_mainMenu = nullptr;
};

cMenuButtonHandlers* GetMenuButtonHandlers();
