#pragma once
// "isininventory": answers "true" when the player holds every named item,
// "false" otherwise; the children then run by their "result".
//
//   <isininventory>
//     <item name="oilcan_body"/>     listed, whatever its count
//     <item name="coin#3"/>          at least three coins
//     <item name="#wanted"/>         the item the variable names
//   </isininventory>
//
// A name is expanded first ("#" reads a variable), then split at its last
// "#" into the item and the count it needs; without a count the item only
// has to be listed. An empty list holds. The inventory is asked through the
// game panel link. Main thread only.

#include "game/commands/NameListCmd.h"

#include <string>

class cIsInInventoryCmd : public cNameQuestionCmd {
public:
    static const char* Keyword();

    const char* GetKeyword() const override { return Keyword(); }
    bool Holds() const override;
};
