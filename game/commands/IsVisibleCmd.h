#pragma once
// "isvisible": answers "true" when every named object is logged visible in
// its location's record, "false" otherwise; the children then run by their
// "result". A name whose scope has no record counts as visible, an object
// never logged as visible in an existing record as hidden, and an empty
// list holds. "isenabled" (IsEnabledCmd.h) asks the same of click-enable.
//
// The records, not the scene, are asked: the answer holds for locations
// that are not on screen too.
//
// Main thread only.

#include "game/commands/NameListCmd.h"
#include "game/state/LocationRecord.h"

class cIsVisibleCmd : public cNameQuestionCmd {
public:
    cIsVisibleCmd() : cIsVisibleCmd(eRecordCode::Visible) {}

    static const char* Keyword();

    const char* GetKeyword() const override { return Keyword(); }
    bool Holds() const override;

protected:
    explicit cIsVisibleCmd(eRecordCode code) : m_code(code) {}

private:
    const eRecordCode m_code;  // Visible or ClickEnable
};
