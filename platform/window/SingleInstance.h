#pragma once
// Keeps the game to one running copy per user.
//
// The first copy holds an exclusive lock on "<name>.lock" in the per-user
// folder for its whole life; the lock goes with the process, so a crash never
// leaves a stale claim behind. A later copy that finds the lock taken writes
// one byte into the named pipe "<name>.raise" beside it, which the first copy
// reads in its message loop to bring its window to the front, and then gives
// up.

#include <string>

enum eInstanceCheck {
    // This guard holds the lock: the caller is the one running copy.
    INSTANCE_FIRST = 0,
    // Another copy holds it and has been asked to show its window.
    INSTANCE_ANOTHER_RUNNING,
    // The lock file could not be made or locked (logged); the caller goes on
    // unguarded rather than refusing to start.
    INSTANCE_UNCHECKED,
};

class cSingleInstanceGuard {
public:
    cSingleInstanceGuard() = default;
    ~cSingleInstanceGuard();
    cSingleInstanceGuard(const cSingleInstanceGuard&) = delete;
    cSingleInstanceGuard& operator=(const cSingleInstanceGuard&) = delete;

    // name must be a plain file name (no separator). A second guard in the
    // same process conflicts with the first just as another process does.
    eInstanceCheck Acquire(const std::string& folder, const std::string& name);
    // Holder only: true when at least one later copy asked for the window
    // since the last call. Never blocks.
    bool TakeRaiseRequest();
    bool IsHolder() const { return m_lockFd >= 0; }
    // Gives the lock up (the destructor does it too).
    void Release();

private:
    void OpenRaisePipe(const std::string& path);
    static void SendRaiseRequest(const std::string& path);

    int m_lockFd = -1;
    int m_pipeFd = -1;
};
