#pragma once
// "dropinventory": takes units of one item out of the inventory, typically
// when the player has used it.
//
//   <dropinventory><item name="key"/></dropinventory>      one key
//   <dropinventory><item name="coin#2"/></dropinventory>   two coins
//
// The last item wins. An item the player does not hold changes nothing. The
// inventory is reached through the game panel link. Main thread only.

#include "game/script/Command.h"

#include <string>

class cDropInventoryCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }

    const std::string& GetItemName() const { return m_itemName; }
    int GetDropCount() const { return m_dropCount; }

private:
    std::string m_itemName;
    int m_dropCount = 1;
};
