#pragma once
// The publisher's store links.
//
// cStoreLinks holds the table of store pages, each the link-shortener
// endpoint, the game's short name (the setting "short_name") and a fixed
// ending: 0 the more-games page ("-More"), 2 and 4 the rate page ("-Rate").
// Links open through OpenUrl (core/UrlOpener.h), which hands only plain http
// and https addresses to the browser.
//
// Main thread.

#include "core/Singleton.h"

#include <cstdint>
#include <map>
#include <string>

// The setting "short_name", read on the first call and kept for the rest of
// the process.
std::string GetShortName();

// Tells the player that no browser could be started for a link (a player
// notice, PlayerNotice.h, with the texts "link_error_title" and
// "link_error_text"): a click that opened nothing must not pass without a
// word.
void TellLinkNotOpened();

class cStoreLinks : public cSingleton<cStoreLinks> {
public:
    static constexpr int32_t kMoreGames = 0;
    static constexpr int32_t kRate = 2;
    static constexpr int32_t kRateAgain = 4;
    // The link shortener's address; the short name and the ending follow.
    static constexpr const char* kEndpoint = "https://links.quenwick.example/";

    cStoreLinks();
    ~cStoreLinks() override;

    // Opens the link of the id; an unknown id opens nothing and is logged.
    // False when nothing opened (no browser could be started).
    bool Open(int32_t id);
    // The id's address, empty when the id is unknown.
    std::string GetUrl(int32_t id) const;

private:
    // Fills the table for the short name; the constructor runs it once.
    void StoreLinkUrls(const std::string& shortName);

    std::map<int32_t, std::string> m_links;
};

cStoreLinks* GetStoreLinks();
