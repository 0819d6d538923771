/*
 * Copies the attributes of each item into an sItem, so that derived commands can work from m_items
 * once the XML has been read.
 */
#include "game/commands/ItemListCommand.h"

#include "engine/resources/Xml.h"

const std::string& cItemListCommand::sItem::GetFirstValue() const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string kNone;
    return attributes.empty() ? kNone : attributes.front().second;
}

bool cItemListCommand::ParseItem(const cXmlNode& item) {
    sItem parsed;
    for (const cXmlNode* attribute = item.GetFirstAttribute(); attribute; attribute = attribute->GetNext()) {
        // The name may stand anywhere among the attributes; type="text" becomes the pair ("type",
        // "text").
        if (attribute->GetName() == "name")
            parsed.name = attribute->GetValue();
        else
            parsed.attributes.emplace_back(attribute->GetName(), attribute->GetValue());
    }
    m_items.push_back(std::move(parsed));
    return true;
}
