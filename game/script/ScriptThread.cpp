#include "game/script/ScriptThread.h"

cScriptThread::cScriptThread(cCommand* stateRoot) {
    m_frames.push_back(sScriptFrame{stateRoot, stateRoot});
}

bool cScriptThread::IsAlive() const {
    if (m_frames.size() > 1)
        return true;
    return m_frames.size() == 1 && m_frames.front().current != m_frames.front().root;
}

void cScriptThread::Step() {
    // The frames are looked up again after every step: a "call" inside it
    // pushes a frame onto this thread.
    auto stepTop = [this] {
        sScriptFrame& top = m_frames.back();
        cCommand* from = top.current ? top.current : top.root;
        return from ? from->RunStep() : nullptr;
    };
    if (m_frames.empty())
        return;
    cCommand* reached = stepTop();
    // A called state that fell back to its root has ended: its caller (the
    // "call" command) goes on in the same step.
    while (m_frames.size() > 1 && reached == m_frames.back().root) {
        m_frames.pop_back();
        reached = stepTop();
    }
    // Without a manager a step cannot name the state it fell back to; the
    // thread then stands at its root, which is where it would have fallen.
    sScriptFrame& top = m_frames.back();
    top.current = reached ? reached : top.root;
}
