/*
 * Starts the game as a child process and follows it from outside, through its log file and its
 * process id. The constructor works out the log's path and the child's environment before the
 * spawn; after that WaitForLog, Signal and Wait act on the child, and the destructor kills one
 * that is still there. They share m_pid, which is above zero only while there is a child not yet
 * reaped.
 */
#include "tests/game/main/GameProcess.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(30);

}  // namespace

std::string GameUserFolder(const std::string& userData) {
    return userData + "/KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX";
}

cGameProcess::cGameProcess(const std::string& folder, const std::string& userData,
                           const std::vector<std::string>& args, const std::string& program,
                           const std::vector<std::string>& extraEnv) {
    // The new run's log takes the next number while fewer than five are kept.
    int kept = 0;
    // Has to run before the spawn, while the child's own log is not there yet. With logs 0 and 1
    // present the path ends in 2; with 0 to 4 present it ends in 5.
    while (kept < 5 &&
           ::access(
               (GameUserFolder(userData) + "/Quenwick_Ossivane_VX_" + std::to_string(kept) + ".txt").c_str(),
               F_OK) == 0)
        ++kept;
    m_logPath = GameUserFolder(userData) + "/Quenwick_Ossivane_VX_" + std::to_string(kept) + ".txt";
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The test's own environment, with the game's folders and drivers set.
    std::vector<std::string> env = extraEnv;
    // The first entry of a name wins, so the order is extraEnv, then the defaults, then the
    // inherited environment. The name is compared with its '=', so HOME= does not match a longer
    // name.
    auto add = [&env](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const auto& mine : env)
            if (mine.compare(0, name.size(), name) == 0)
                return;
        env.push_back(entry);
    };
    for (const char* entry :
         {"GAME_LOG_QUIET=1", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
          // The system's GL driver keeps allocations to the end.
          "ASAN_OPTIONS=detect_leaks=0"})
        add(entry);
    add("XDG_DATA_HOME=" + userData);
    add("HOME=" + userData);
    for (char** e = environ; *e; ++e)
        add(*e);
    // Pointers are taken only once env has stopped growing, as adding an entry can move the
    // strings.
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    // On failure m_pid stays -1, so Wait returns -1 and Signal does nothing.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

cGameProcess::~cGameProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string cGameProcess::ReadLog() const {
    std::ifstream file(m_logPath);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

bool cGameProcess::WaitForLog(const std::string& text) {
    auto end = std::chrono::steady_clock::now() + kTimeLimit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadLog().find(text) != std::string::npos)
            return true;
        // This reaps a child that has ended, so a later Wait returns -1 and not its exit code. The
        // log is read once more, since the text may have come between the last read and the end.
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return ReadLog().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void cGameProcess::Signal(int signal) {
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

int cGameProcess::Wait() {
    if (m_pid <= 0)
        return -1;
    auto end = std::chrono::steady_clock::now() + kTimeLimit;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            // Lies outside the other results: exit codes run from 0 to 255, and signals give small
            // negatives such as -15 for SIGTERM.
            return -1000;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

int RunGameToEnd(const std::string& folder, const std::string& userData,
                 const std::vector<std::string>& args) {
    cGameProcess game(folder, userData, args);
    return game.Wait();
}
