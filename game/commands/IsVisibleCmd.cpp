/*
 * Resolves each name to a location record and the rest of the name, then asks that record for the
 * state m_code selects. The first object not logged in that state settles the answer as false.
 */
#include "game/commands/IsVisibleCmd.h"

#include "game/commands/CommandSupport.h"
#include "game/script/ObjectRef.h"

const char* cIsVisibleCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("isvisible");
    return keyword;
}

bool cIsVisibleCmd::Holds() const {
    for (const std::string& name : m_names) {
        const cObjectRef ref = MakeObjectRef(name);
        if (!ref.m_record)
            continue;
        const bool logged = m_code == eRecordCode::Visible ? ref.m_record->IsLoggedVisible(ref.m_rest)
                                                           : ref.m_record->IsLoggedClickEnabled(ref.m_rest);
        if (!logged)
            return false;
    }
    return true;
}
