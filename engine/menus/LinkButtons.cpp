/*
 * Wires named buttons of a form to click handlers that send a report token, and opens the store's
 * more-games page for one of them. The handler for the page's outcome is only kept here for others
 * to fetch; no click in this code calls it.
 */
#include "engine/menus/LinkButtons.h"

#include "engine/profiles/ReportingAPI.h"
#include "engine/profiles/StoreLinks.h"
#include "engine/widgets/GameForm.h"

#include <utility>

cLinkButtons* GetLinkButtons() {
    return cLinkButtons::Get();
}

cLinkButtons::cLinkButtons() {
    // The menus' buttons may still call in while other services go down.
    SingletoneBase::MoveToEnd(this);
}

cLinkButtons::~cLinkButtons() = default;

void cLinkButtons::BindMainMenu(cGameForm* form) {
    if (!form)
        return;
    form->SetHandlerByName("newsletter_wnq", "on_click",
                           MakeDelegate(this, &cLinkButtons::OnNewsletterClick));
}

void cLinkButtons::BindOptions(cGameForm* form) {
    if (!form)
        return;
    BindMainMenu(form);
    form->SetHandlerByName("more_games", "on_click", MakeDelegate(this, &cLinkButtons::OnMoreGames));
}

void cLinkButtons::SetMoreGamesHandler(std::function<void(bool shown)> handler) {
    m_moreGamesHandler = std::move(handler);
}

bool cLinkButtons::OnNewsletterClick(cGameObject* /*sender*/) {
    GetReportingAPI()->Report(kNewsletterToken);
    return true;
}

bool cLinkButtons::OnMoreGames(cGameObject* /*sender*/) {
    GetReportingAPI()->Report(kMoreGamesToken);
    // The click is already reported by now, so the report goes out whether or not the page opens.
    if (!GetStoreLinks()->Open(cStoreLinks::kMoreGames))
        TellLinkNotOpened();
    return true;
}
