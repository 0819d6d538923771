/*
 * Builds a table from link ids to addresses out of the configured short name, and opens entries
 * through the URL opener. The table is filled in the constructor, so the short name is fixed from
 * then on.
 */
#include "engine/profiles/StoreLinks.h"

#include "core/Log.h"
#include "core/UrlOpener.h"
#include "engine/profiles/PlayerNotice.h"
#include "engine/resources/Config.h"

#include <mutex>

std::string GetShortName() {
    static std::once_flag once;
    static std::string shortName;
    // The flag is spent even when there is no configuration yet, and the name then stays empty:
    // the configuration must exist before the first call.
    std::call_once(once, [] {
        if (cConfig* config = GetConfig())
            config->GetByName("short_name", shortName);
    });
    return shortName;
}

void TellLinkNotOpened() {
    LOG_WARNING("no web browser could be started for a link");
    ShowPlayerNoticeById("link_error_title", "link_error_text");
}

cStoreLinks* GetStoreLinks() {
    return cStoreLinks::Get();
}

cStoreLinks::cStoreLinks() {
    StoreLinkUrls(GetShortName());
}

cStoreLinks::~cStoreLinks() = default;

void cStoreLinks::StoreLinkUrls(const std::string& shortName) {
    // A short name "abc" gives endings "abc-Rate" and "abc-More".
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
