#pragma once
// "addinventory": gives the player inventory items, most often as the end of
// a puzzle.
//
//   <addinventory>
//     <item name="style=silent"/>         optional: "shadow", "style=<text>"
//     <item name="coin#3" arg="purse"/>   three coins, flying from "purse"
//   </addinventory>
//
// Each named item is handed to the script's location form, which lets it fly
// from the object the player clicked last into the inventory (unless the
// style is "silent"). An item without "arg" flies from the object that the
// enclosing "click" took when the location has no clicked object; an "arg"
// makes its object the clicked one for later items too. With the item
// "form" the items are shown in the obtained-items form "add_inventory_form"
// first (made from the model "ispy_complete" when the command is bound);
// the command waits while that form is on top, and the form hands the items
// over as it closes. A game saved while it waited shows the form again.
// Without a game screen (the headless runner) the items are added directly.
//
// The inventory is reached through the game panel link; without a location
// form (the headless runner) the items go to the panel's inventory without a
// flight. Main thread only.

#include "game/script/Command.h"

#include <string>
#include <vector>

class cAddInventory : public cCommand {
public:
    struct sEntry {
        std::string name;
        // The script path of the object the item flies from; filled from the
        // enclosing click at the first run when empty, and kept.
        std::string source;
        int count = 1;
    };

    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override;
    // In form mode: the form is no longer on top.
    bool IsFinished() override;
    void OnBind() override;
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    // A pick-up node (a use node below a click that needs an item) with the
    // children reporting into it.
    void CollectHints(cHintNode& node) override;

    const std::vector<sEntry>& GetEntries() const { return m_entries; }
    const std::string& GetStyle() const { return m_style; }
    bool UsesForm() const { return m_useForm; }

private:
    // The script path the nearest enclosing click took last; "" without one.
    std::string FindEnclosingClickPath() const;
    // Shows the obtained-items form with the entries; false (logged) when
    // there is no form to show (no game screen): the items are then added
    // directly, so none is lost.
    bool ShowForm();
    bool IsFormOnTop();

    // A command loaded from a save may stand at its run again: the next
    // Update starts it first.
    bool m_restartPending = true;
    std::vector<sEntry> m_entries;
    bool m_useForm = false;
    bool m_formShown = false;
    std::string m_style;
};

// "name" or "name#count" (the text after the first "#", read as atoi does);
// a plain name counts 1. Shared with "dropinventory".
void SplitItemCount(const std::string& text, std::string& name, int& count);
