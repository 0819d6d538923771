#pragma once
// "disable": the named objects stop taking clicks, for good (EnableCmd.h).
//
// Main thread only.

#include "game/commands/EnableCmd.h"

class cDisableCmd : public cEnableCmd {
public:
    cDisableCmd() : cEnableCmd(false) {}

    static const char* Keyword();

    const char* GetKeyword() const override { return Keyword(); }
};
