/*
 * Resolves each name to a location record and the rest of the name, then adds a click-enable entry
 * there; the flag fixed at construction lets one loop serve both enabling and disabling.
 */
#include "game/commands/EnableCmd.h"

#include "game/commands/CommandSupport.h"
#include "game/script/ObjectRef.h"
#include "game/state/LocationRecord.h"

const char* cEnableCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("enable");
    return keyword;
}

void cEnableCmd::Start() {
    // Names are taken as written: these commands never read "#" variables.
    for (const std::string& name : m_names) {
        const cObjectRef ref = MakeObjectRef(name);
        if (ref.m_record)
            ref.m_record->AddBoolCommand(eRecordCode::ClickEnable, ref.m_rest, m_enable);
    }
}
