#include "engine/profiles/StoreLinks.h"

#include "core/Log.h"
#include "core/UrlOpener.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/resources/Config.h"
#include "engine/widgets/GameForm.h"
#include "engine/widgets/StandardDialogs.h"

#include <mutex>
#include <utility>

std::string GetShortName() {
    static std::once_flag once;
    static std::string shortName;
    std::call_once(once, [] {
        if (cConfig* config = GetConfig())
            config->GetByName("short_name", shortName);
    });
    return shortName;
}

void TellLinkNotOpened() {
    LOG_WARNING("no web browser could be started for a link");
    cStandardDialogs::OkById("link_error_title", "link_error_text");
}

cStoreLinks* GetStoreLinks() {
    return cStoreLinks::Get();
}

cStoreLinks::cStoreLinks() {
    StoreLinkUrls(GetShortName());
}

cStoreLinks::~cStoreLinks() = default;

void cStoreLinks::StoreLinkUrls(const std::string& shortName) {
    const std::string stem = std::string(kEndpoint) + shortName;
    m_links[kRate] = stem + "-Rate";
    m_links[kRateAgain] = m_links[kRate];
    m_links[kMoreGames] = stem + "-More";
}

std::string cStoreLinks::GetUrl(int32_t id) const {
    auto found = m_links.find(id);
    return found == m_links.end() ? std::string() : found->second;
}

bool cStoreLinks::Open(int32_t id) {
    if (m_links.find(id) == m_links.end())
        LOG_WARNING("cStoreLinks: no store link %d", id);
    // An unknown id passes empty text, which the opener refuses.
    return OpenUrl(GetUrl(id));
}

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
    if (!GetStoreLinks()->Open(cStoreLinks::kMoreGames))
        TellLinkNotOpened();
    return true;
}
