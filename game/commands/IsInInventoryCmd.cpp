/*
 * Asks the inventory role about each listed name in turn and answers false at the first one it
 * does not hold.
 */
#include "game/commands/IsInInventoryCmd.h"

#include "core/NumberText.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/RoleSlot.h"

const char* cIsInInventoryCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("isininventory");
    return keyword;
}

bool cIsInInventoryCmd::Holds() const {
    cInventoryRole& inventory = GetRole<cInventoryRole>();
    for (const std::string& written : m_names) {
        // Expansion has to come before the split: cutting "#wanted" at its "#" would leave an
        // empty item name.
        const std::string expanded = ExpandValue(written);
        // The last "#": an item name may itself contain one.
        const size_t hash = expanded.rfind('#');
        // "coin#3" gives "coin" and 3, "a#b#2" gives "a#b" and 2, and "key" stays whole with a
        // count of 0.
        const std::string name = hash == std::string::npos ? expanded : expanded.substr(0, hash);
        const int count =
            hash == std::string::npos ? 0 : ReadLeadingInt(std::string_view(expanded).substr(hash + 1));
        if (!inventory.HasItem(name, count))
            return false;
    }
    return true;
}
