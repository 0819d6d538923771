#pragma once
// The menus' link buttons: cLinkButtons binds the newsletter and more-games
// buttons of the main menu and of the options window and runs their
// actions, which report their tokens; the more-games page opens through the
// store links (StoreLinks.h). It is destroyed after every other service.
//
// Main thread.

#include "core/Singleton.h"
#include "engine/scene/Delegate.h"

#include <cstdint>
#include <functional>

class cGameForm;
class cGameObject;

class cLinkButtons : public cSingleton<cLinkButtons> {
public:
    static constexpr int32_t kNewsletterToken = 1000011;
    static constexpr int32_t kMoreGamesToken = 1000010;

    cLinkButtons();
    ~cLinkButtons() override;

    // Binds the newsletter button ("newsletter_wnq"); null does nothing.
    void BindMainMenu(cGameForm* form);
    // Binds the newsletter and the more-games ("more_games") buttons; null
    // does nothing.
    void BindOptions(cGameForm* form);

    bool OnNewsletterClick(cGameObject* sender);
    // Reports the click and opens the more-games page (the more-games
    // handler is not told: a store front that reports whether its page
    // showed calls it).
    bool OnMoreGames(cGameObject* sender);

    // The main menu's answer to the store front's more-games report; the
    // menu sets its own when it is made and an empty one when it goes.
    void SetMoreGamesHandler(std::function<void(bool shown)> handler);
    const std::function<void(bool shown)>& GetMoreGamesHandler() const { return m_moreGamesHandler; }

private:
    std::function<void(bool shown)> m_moreGamesHandler;
};

cLinkButtons* GetLinkButtons();
