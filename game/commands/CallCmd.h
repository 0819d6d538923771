#pragma once
// "call": runs another state of the script as a subroutine of the running
// thread.
//
// <call><item name="shelf_check"/> ... </call> pushes a frame for the named
// state on the current script thread and runs that state at once. When the
// state does not wait, the frame goes again and the call is done in the same
// pass: its result is cleared and its children run. When the state waits,
// the thread stays in the called state and the call is marked processing
// (not blocked, so neither it nor its ancestors hold up other passes); once
// the called state falls back to its root the thread removes the frame and
// steps the call again, which then lets its children run.
//
// A name the script lacks is reported and the call counts as done, so its
// children run; running the caller's own state in its place would re-enter
// this very call. Calls nest only so deep: a state that keeps calling itself
// is stopped at that depth the same way instead of exhausting the stack.
//
// The hint search looks through a call into the called state, entering each
// state once per collection so that states calling each other end.

#include "game/script/Command.h"

#include <string>

class cCallCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override { m_result.clear(); }
    eCommandCode Update() override { return eCommandCode::Done; }
    // "name": the state to call (the last item that names one wins).
    bool ParseItem(const cXmlNode& item) override;
    eCommandCode Run(cCommand*& reported) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    const std::string& GetStateName() const { return m_name; }

private:
    // The called state's root for the hint search: through the manager while
    // the location runs, else from the cached script of the location.
    cCommand* FindCalledState() const;

    std::string m_name;
};
