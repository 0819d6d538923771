#pragma once
// "changedialog": later phrases of the first named speaker show in the
// window of the last named one (a single name maps a speaker to itself,
// undoing an earlier change). Done at once.
//
//   <changedialog><item name="cat"/><item name="keeper"/></changedialog>
//
// Main thread only.

#include "game/commands/NameListCmd.h"

class cChangeDialogCmd : public cNameListCmd {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return Keyword(); }
};
