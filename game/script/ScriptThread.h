#pragma once
// One script thread: where a running piece of a script stands.
//
// A thread is a stack of frames, the bottom one first. A frame is a state's
// root and the command the thread stands at in that state; "call" pushes a
// frame for the called state. The scenario manager steps each thread once
// per frame until it falls back to the root of its only state. Threads are
// plain values held in the manager's list; they point into the script's
// trees, which outlive them.

#include "game/script/Command.h"

#include <deque>
#include <string>

// What the scenario manager knows of the "thread" command (its class lives
// with the other commands): the name of the thread it runs its children in.
class cThreadCommandBase : public cCommand {
public:
    const std::string& GetThreadName() const { return m_name; }

protected:
    std::string m_name;
};

struct sScriptFrame {
    cCommand* root = nullptr;     // the state's root
    cCommand* current = nullptr;  // where the thread stands in that state
};

class cScriptThread {
public:
    cScriptThread() = default;
    // One frame standing at the state's root.
    explicit cScriptThread(cCommand* stateRoot);

    // More than one frame, or the only frame stands below its root.
    bool IsAlive() const;
    // Steps the top frame's command; a called state that fell back to its
    // root is popped and its caller stepped again in the same step.
    void Step();

    std::deque<sScriptFrame> m_frames;
    // The "thread" command this thread runs under; null for an unnamed one.
    cThreadCommandBase* m_threadCommand = nullptr;
    bool m_killed = false;
};
