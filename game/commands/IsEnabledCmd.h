#pragma once
// "isenabled": answers "true" when every named object is logged
// click-enabled in its location's record (IsVisibleCmd.h gives the rules).
//
// Main thread only.

#include "game/commands/IsVisibleCmd.h"

class cIsEnabledCmd : public cIsVisibleCmd {
public:
    cIsEnabledCmd() : cIsVisibleCmd(eRecordCode::ClickEnable) {}

    static const char* Keyword();

    const char* GetKeyword() const override { return Keyword(); }
};
