#include "game/commands/NameListCmd.h"

#include "engine/resources/Xml.h"

bool cNameListCmd::ParseItem(const cXmlNode& item) {
    m_names.push_back(GetXmlAttribute(&item, "name", ""));
    return true;
}

void cNameListCmd::DescribeNames(std::string& text) const {
    text += '(';
    for (const std::string& name : m_names) {
        text += name;
        text += ',';
    }
    text += ')';
}
