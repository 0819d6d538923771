#pragma once
// Runs one location's script: the threads kept between frames and one fresh
// pass over the current state per frame.
//
// The location's game logic owns one manager, binds it to the location's
// script and calls Update every frame (after the frame's click is recorded)
// and when the location is shown (after RunOnRun). A fresh pass that ends in
// a wait becomes a kept thread; a kept thread is stepped every later frame
// until it falls back to its state's root. The commands reach the manager
// through their binding ("state", "call", "thread").
//
// Where the threads stand is saved in the location's record (the threads
// stream) together with the script's state; reading them back checks every
// state name and path against the script, and any mismatch drops the
// threads so the location restarts at "startup".
//
// Main thread only; "thread" means a script thread, not a system thread.

#include "game/script/ScriptThread.h"
#include "game/state/ScriptThreadStore.h"

#include <list>
#include <string>

class cCommand;
class cGameProfile;
class cScenarioScript;
class cScriptHost;
class cStream;

class cScenarioManager : public cScriptThreadStore {
public:
    // The deepest nesting of "call" on one thread: a state that calls
    // itself, directly or round about, stops here instead of exhausting the
    // stack; a saved thread with more frames is refused.
    static constexpr size_t kMaxCallDepth = 64;

    // host: the location this manager runs the script of; name: the
    // location's name (and its script's).
    cScenarioManager(cScriptHost& host, std::string locationName);
    ~cScenarioManager() override;
    cScenarioManager(const cScenarioManager&) = delete;
    cScenarioManager& operator=(const cScenarioManager&) = delete;

    // Takes the location's script from the script cache and binds it. False
    // without a script, or when it has no states or no "startup" (logged).
    bool BindScript();
    // With a bound script: the profile's saved threads when it has them,
    // otherwise a restart at "startup".
    void Start(cGameProfile* profile);
    // Makes the state current (clearing every flag), drops every thread and
    // runs Update at once.
    void Restart(const std::string& stateName);
    // The "state" command: the state becomes current from the next fresh
    // pass on and the running threads go on. A missing state is logged and
    // every thread is dropped at the end of this Update (the step that asked
    // finishes safely).
    void SwitchState(const std::string& stateName);
    // Runs "on_run" in one step (see RunStateNow).
    void RunOnRun();
    // Runs the state synchronously in a temporary thread. Such a state must
    // not wait: a command that does is logged, its flags are cleared and the
    // game goes on.
    void RunStateNow(const std::string& stateName);
    // One frame: the kept threads oldest first, then the fresh pass. A
    // fresh pass that parks a branch in the frame of a press is followed by
    // another, so the clicks further down the state still see the press
    // (a branch that starts waiting must not swallow the player's click).
    void Update();
    // A command ran its action for this frame's press (a "click" whose child
    // ran): no further fresh pass of this frame offers the press again.
    void NotePressTaken() { m_pressTaken = true; }
    // Ends the current frame's stepping (the game switches location).
    void RequestStop() { m_stopRequested = true; }
    // Ends the waits of the player-facing commands of every state.
    void InterruptAll();

    // The empty name while a thread is being stepped: the root of that
    // thread's top frame. Otherwise the script's state of that name.
    cCommand* FindState(const std::string& name) const;
    // "call": pushes a frame (state root, state root) on the current thread
    // when the script has the state; false when it does not, outside a step,
    // and when the thread already nests calls too deep (logged).
    bool CallState(const std::string& name);
    // Removes the current thread's top frame when it has more than one.
    void PopFrame();
    // The thread being stepped; null outside a step.
    cScriptThread* GetCurrentThread() const { return m_currentThread; }

    // Marks every thread running under a "thread" command of that name as
    // killed and clears that command's subtree so it can run again.
    void KillThread(const std::string& name);
    // A kept thread runs under a "thread" command of that name, killed or not.
    bool IsThreadRunning(const std::string& name) const;
    // Drops every thread but the current one, clearing the flags of where
    // each stood.
    void AbortOtherThreads();

    // The threads blob. WriteThreads drops killed threads, saves the
    // script's state into the current profile and writes the threads.
    // ReadThreads is false for an empty stream and for a blob that does not
    // fit the script (logged; no thread is kept then).
    bool WriteThreads(cStream& stream) override;
    bool ReadThreads(cStream& stream) override;

    cScenarioScript* GetScript() const { return m_script; }
    const std::list<cScriptThread>& GetThreads() const { return m_threads; }
    const std::string& GetLocationName() const { return m_locationName; }

private:
    cScriptHost& m_host;
    std::string m_locationName;
    cScenarioScript* m_script = nullptr;
    std::list<cScriptThread> m_threads;
    cScriptThread* m_currentThread = nullptr;
    bool m_stopRequested = false;
    // A switch to a missing state (or a restart) asked during Update for
    // every thread to go; the step that asked ends first.
    bool m_dropAllThreads = false;
    // Inside Update: the list of threads must not change under its loop.
    bool m_updating = false;
    bool m_pressTaken = false;
};
