#pragma once
// Runs the real game binary as a child process on the offscreen video driver
// (or on a display the test names), with its per-user data in a folder of the
// test's own.

#include <string>
#include <vector>

// The build's folder of the game binary and its packed data.
inline const std::string kGameBinDir = GAME_BIN_DIR;

class cGameProcess {
public:
    // Starts the game binary (default: the built one) in `folder`. Entries
    // of `env` ("NAME=value") replace the defaults: "SDL_VIDEODRIVER=x11" and
    // a DISPLAY run it on a real X server.
    cGameProcess(const std::string& folder, const std::string& userData, const std::vector<std::string>& args,
                 const std::string& program = std::string(GAME_BIN_DIR) + "/game",
                 const std::vector<std::string>& env = {});
    // Kills a child that is still running.
    ~cGameProcess();
    cGameProcess(const cGameProcess&) = delete;
    cGameProcess& operator=(const cGameProcess&) = delete;

    // Waits (at most 30 s) until the game's log holds the text.
    bool WaitForLog(const std::string& text);
    void Signal(int signal);
    // Waits (at most 30 s) for the end: the exit code, or -signal when a
    // signal ended it, or -1000 on time-out (the child is then killed).
    int Wait();
    std::string ReadLog() const;
    // The child's process id, -1 once it has ended.
    int GetPid() const { return m_pid; }

private:
    std::string m_logPath;
    int m_pid = -1;
};

// The per-user folder of the game (richer edition) under userData.
std::string GameUserFolder(const std::string& userData);
// Runs the game to its end and returns Wait()'s result.
int RunGameToEnd(const std::string& folder, const std::string& userData,
                 const std::vector<std::string>& args);
