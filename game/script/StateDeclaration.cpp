#include "game/script/StateDeclaration.h"

#include "engine/resources/Xml.h"

const char* cStateDeclaration::Keyword() {
    static constexpr char kText[] = "state_declaration";
    return kText;
}

bool cStateDeclaration::Build(const cXmlNode& element) {
    m_name = GetXmlAttribute(&element, "name", "");
    return Parse(element);
}

bool cStateDeclaration::ParseItem(const cXmlNode& /*item*/) {
    return true;
}

void cStateDeclaration::SetBlocked(bool /*blocked*/) {
    // A wait below never blocks the state: the next fresh pass over it must
    // still reach its other branches.
}

void cStateDeclaration::CollectHints(cHintNode& node) {
    CollectChildrenHints(node);
}
