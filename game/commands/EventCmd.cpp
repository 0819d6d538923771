/*
 * Update asks the location record for the parsed name: a pending event is removed and gives Done,
 * anything else gives NotExecuted.
 */
#include "game/commands/EventCmd.h"

#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/state/LocationRecord.h"

const char* cEventCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("event");
    return keyword;
}

bool cEventCmd::Parse(const cXmlNode& element) {
    m_name = GetXmlAttribute(&element, "name", "");
    return cCommand::Parse(element);
}

eCommandCode cEventCmd::Update() {
    LocationFormProfile* record = FindLocationRecord(*this);
    // A location without a record counts the same as one whose event was not raised.
    if (!record || !record->HasEvent(m_name))
        return eCommandCode::NotExecuted;
    record->RemoveEvent(m_name);
    return eCommandCode::Done;
}

void cEventCmd::Describe(std::string& text) {
    cCommand::Describe(text);
    text += "(" + m_name + ")";
}
