/*
 * Stands in for the game panel in tests: requests are appended to public lists or counted, and
 * queries are answered from fields the test fills in beforehand. The two sides are not connected,
 * so adding or removing an item leaves the held counts as they were.
 */
#pragma once
// A game panel link that records what the inventory and cursor commands ask
// of it and answers from a table of held item counts; installed while it
// lives.

#include "game/logic/GameScreenLinks.h"
#include "game/logic/InventoryItemInfo.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class cFakePanelLink : public cGamePanelLink {
public:
    // The last one created holds the link, and destroying any instance clears it, so only one
    // should live at a time.
    cFakePanelLink() { SetGamePanelLink(this); }
    ~cFakePanelLink() override { SetGamePanelLink(nullptr); }
    // A copy would not install itself, yet its destructor would clear the link of the original.
    cFakePanelLink(const cFakePanelLink&) = delete;
    cFakePanelLink& operator=(const cFakePanelLink&) = delete;

    void AddInventoryItem(const cInventoryItemInfo& info) override { added.push_back(info); }
    // An unlisted name is not held, even for a count of 0; a held count of 2 satisfies 2 but not
    // 3.
    bool HasInventoryItem(const std::string& name, int count) override {
        const auto found = held.find(name);
        return found != held.end() && found->second >= count;
    }
    void RemoveInventoryItem(const std::string& name, int count) override {
        removed.emplace_back(name, count);
    }
    void CombineInventoryItems(const std::vector<std::string>& parts) override { combined.push_back(parts); }
    void KeepInventorySelection() override { ++keeps; }
    void ResetInventorySelection() override { ++resets; }
    std::string GetSelectedItemName() override { return selected; }
    std::string GetCurrentCursor() override { return cursor; }
    void OverrideCursor(const std::string& name, float seconds) override {
        overrides.emplace_back(name, seconds);
    }
    void ShowSystemCursor(bool show) override { systemCursor.push_back(show); }

    std::map<std::string, int> held;
    std::string selected;
    std::string cursor = "hand";
    std::vector<cInventoryItemInfo> added;
    std::vector<std::pair<std::string, int>> removed;
    std::vector<std::vector<std::string>> combined;
    std::vector<std::pair<std::string, float>> overrides;
    std::vector<bool> systemCursor;
    int keeps = 0;
    int resets = 0;
};
