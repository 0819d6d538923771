#pragma once
// "thread": names the script thread that runs its children, kills named
// threads and asks whether one runs.
//
// <thread><item name="run" arg="clock"/> ... </thread> tries its children as
// any command does, but first tags the running script thread with itself: a
// thread that ends up waiting below it carries the name "clock". Without a
// child that executes, the tag is taken off again. In this mode the command
// neither starts nor updates and its own flags stay as they are.
// <item name="kill" arg="clock"/> drops every thread of that name at the
// manager's next visit and frees the tagging command's subtree to run again.
// <item name="is_working" arg="clock"/> answers "true" or "false" for the
// children's result gate.
//
// The hint search sees the branch that is_working would choose now; the
// other modes report as any action does.

#include "game/script/ScriptThread.h"

#include <cstdint>
#include <string>

enum class eThreadMode : int32_t {
    Run = 0,
    Kill = 1,
    IsWorking = 2,
};

class cThreadCmd : public cThreadCommandBase {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    // "name": "run", "kill" or "is_working" chooses the mode (other values
    // leave it); "arg": the thread's name ("" when absent).
    bool ParseItem(const cXmlNode& item) override;
    eCommandCode Run(cCommand*& reported) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    eThreadMode GetMode() const { return m_mode; }

private:
    bool IsNamedThreadRunning() const;

    eThreadMode m_mode = eThreadMode::Run;
};
