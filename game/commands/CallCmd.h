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
// The hint search looks through a call into the called state. It skips a
// state only while that state is already being reported further up the same
// chain of calls (or holds the call itself), so states calling each other
// end, while a state called from two branches reports under both.

#include "game/script/Command.h"

#include <string>

class cHintNode;

// What the "call" keyword and the "call" action of "command" share.
struct sCallRun {
    bool called = false;  // a frame was pushed and the state ran
    // The state's answer: Wait leaves the thread in the called state with
    // the caller as the frame below's current command (the caller must mark
    // itself processing); any other answer has popped the frame again.
    eCommandCode code = eCommandCode::NotExecuted;
};
// Pushes a frame for the state on the caller's running thread and runs it.
// Not called (logged) outside a running thread, past the nesting limit or
// for a state the script lacks.
sCallRun RunCalledState(cCommand& caller, const std::string& state, cCommand*& reported);
// The state reports into the node, unless it is already on the chain of
// states being reported or holds the caller (a state calling itself).
void CollectCalledStateHints(const cCommand& caller, const std::string& state, cHintNode& node);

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
    std::string m_name;
};
