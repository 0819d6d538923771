/*
 * Looks up the factory's text for "disable" once and keeps it.
 */
#include "game/commands/DisableCmd.h"

#include "game/commands/CommandSupport.h"

const char* cDisableCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("disable");
    return keyword;
}
