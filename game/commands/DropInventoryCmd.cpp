/*
 * Splits the item's name into an item and a count while parsing, then has the inventory role
 * remove that many when the command starts.
 */
#include "game/commands/DropInventoryCmd.h"

#include "engine/resources/Xml.h"
#include "game/commands/AddInventoryCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/RoleSlot.h"

const char* cDropInventoryCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("dropinventory");
    return keyword;
}

bool cDropInventoryCmd::ParseItem(const cXmlNode& item) {
    SplitItemCount(GetXmlAttribute(&item, "name", ""), m_itemName, m_dropCount);
    return true;
}

void cDropInventoryCmd::Start() {
    // Stays empty when no item was given, so there is nothing to remove.
    if (m_itemName.empty())
        return;
    GetRole<cInventoryRole>().RemoveItem(m_itemName, m_dropCount);
}
