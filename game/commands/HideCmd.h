#pragma once
// "hide": the "show" command the other way (ShowCmd.h): "c_" objects vanish
// at once, other location objects fade out over 0.5 s or the given time;
// "c_" and "p_" objects also stop taking clicks.
//
// Main thread only.

#include "game/commands/ShowCmd.h"

class cHideCmd : public cShowCmd {
public:
    cHideCmd() : cShowCmd(false) {}

    static const char* Keyword();

    // A timed fade-out is over once the objects are transparent; the
    // default fade never holds a "delay" of 0 back.
    bool IsFinished() override;
    const char* GetKeyword() const override { return Keyword(); }
};
