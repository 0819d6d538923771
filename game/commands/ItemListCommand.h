#pragma once
// The base of the commands whose items carry named values: every "item"
// appends its "name" and each of its other attributes as a (name, value)
// pair, both in document order. "ispy" and "journey" read their items so.
//
// Main thread only, like every command.

#include "game/script/Command.h"

#include <string>
#include <utility>
#include <vector>

class cItemListCommand : public cCommand {
public:
    struct sItem {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;

        // The value of the first attribute after the name; "" when the item
        // has none.
        const std::string& GetFirstValue() const;
        bool HasValue() const { return !attributes.empty(); }
    };

    bool ParseItem(const cXmlNode& item) override;

    const std::vector<sItem>& GetItems() const { return m_items; }

protected:
    std::vector<sItem> m_items;
};
