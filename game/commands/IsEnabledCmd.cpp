/*
 * Supplies just the keyword; the check is inherited from cIsVisibleCmd::Holds.
 */
#include "game/commands/IsEnabledCmd.h"

#include "game/commands/CommandSupport.h"

const char* cIsEnabledCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("isenabled");
    return keyword;
}
