#pragma once
// "enable": the named objects take clicks again, for good: the change goes
// into the record of each object's location, which applies it to the scene
// on screen and replays it whenever the scene is built again. A name whose
// scope has no record changes nothing. "disable" (DisableCmd.h) is the same
// the other way.
//
// Main thread only.

#include "game/commands/NameListCmd.h"

class cEnableCmd : public cNameListCmd {
public:
    cEnableCmd() : cEnableCmd(true) {}

    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return Keyword(); }

protected:
    explicit cEnableCmd(bool enable) : m_enable(enable) {}

private:
    const bool m_enable;
};
