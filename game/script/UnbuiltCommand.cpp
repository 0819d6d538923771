/*
 * Keeps what the XML says about a command that cannot run and reports it when a script starts it.
 * Parse copies the element's own attributes before the base class parses the element, and
 * ParseItem adds one attribute list for each item it is given. Start writes the log lines.
 */
#include "game/script/UnbuiltCommand.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"

#include <string_view>

namespace {

std::vector<std::pair<std::string, std::string>> ReadAttributes(const cXmlNode& element) {
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const cXmlNode* attribute = element.GetFirstAttribute(); attribute; attribute = attribute->GetNext())
        attributes.emplace_back(attribute->GetName(), attribute->GetValue());
    return attributes;
}

}  // namespace

void cUnbuiltCommand::Start() {
    // Once per instance: a script polling the command every frame must not flood the log.
    if (m_reported)
        return;
    m_reported = true;
    // A command without a binding is still reported, with an empty location name.
    const std::string location = m_binding ? m_binding->locationName : std::string();
    // The string_view makes this compare the text; two plain char pointers would compare
    // addresses.
    if (std::string_view(m_keyword) == "special")
        LOG_WARNING("Spec command is deprecated, use Command instead");
    LOG_WARNING("script: command '%s' in location '%s' is not available in this build", m_keyword,
                location.c_str());
}

bool cUnbuiltCommand::ParseItem(const cXmlNode& item) {
    m_items.push_back(ReadAttributes(item));
    return true;
}

bool cUnbuiltCommand::Parse(const cXmlNode& element) {
    m_attributes = ReadAttributes(element);
    return cCommand::Parse(element);
}
