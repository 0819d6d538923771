/*
 * Plays two roles with one object, so a test can check what a command asked of the inventory and
 * of the cursor in one place. Requests only fill the public lists and counters; queries read the
 * fields set by the test, and no request changes the held counts.
 */
#pragma once
// The panel's inventory and cursor manager as the inventory and cursor
// commands see them: a stand-in that records what it is asked and answers
// from a table of held item counts; installed as both roles while it lives.

#include "game/logic/CursorRole.h"
#include "game/logic/InventoryItemInfo.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/RoleSlot.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class cFakePanelParts : public cInventoryRole, public cCursorRole {
public:
    cFakePanelParts() {
        // Each role has a slot of its own, so both are installed here and both taken out again in
        // the destructor.
        InstallRole<cInventoryRole>(this);
        InstallRole<cCursorRole>(this);
    }
    ~cFakePanelParts() override {
        UninstallRole<cInventoryRole>(this);
        UninstallRole<cCursorRole>(this);
    }
    // A copy would be destroyed without ever having been installed, so copying is ruled out.
    cFakePanelParts(const cFakePanelParts&) = delete;
    cFakePanelParts& operator=(const cFakePanelParts&) = delete;

    void AddItem(const cInventoryItemInfo& info) override { added.push_back(info); }
    // Held means listed with at least the asked count; an unlisted name fails even for 0.
    bool HasItem(const std::string& name, int count) override {
        const auto found = held.find(name);
        return found != held.end() && found->second >= count;
    }
    void RemoveItem(const std::string& name, int count) override { removed.emplace_back(name, count); }
    void SetClickedThisFrame() override { ++keeps; }
    void ResetSelection() override { ++resets; }
    std::string GetSelectedName() override { return selected; }
    std::string GetCurrentCursor() const override { return cursor; }
    void OverrideCursor(const std::string& name, float seconds) override {
        overrides.emplace_back(name, seconds);
    }
    void ShowSystemCursor(bool show) override { systemCursor.push_back(show); }
    // Only the pointer is kept, for comparison; the object stays with its owner.
    void AddHotObject(cGameObject* object) override { hotAdded.push_back(object); }
    // Null stands for "every one".
    void RemoveHotObject(cGameObject* object) override { hotRemoved.push_back(object); }

    std::map<std::string, int> held;
    std::string selected;
    std::string cursor = "hand";
    std::vector<cInventoryItemInfo> added;
    std::vector<std::pair<std::string, int>> removed;
    std::vector<std::vector<std::string>> combined;
    std::vector<std::pair<std::string, float>> overrides;
    std::vector<bool> systemCursor;
    std::vector<cGameObject*> hotAdded;
    std::vector<cGameObject*> hotRemoved;
    int keeps = 0;
    int resets = 0;

protected:
    void Combine(const std::vector<std::string>& parts) override { combined.push_back(parts); }
};
