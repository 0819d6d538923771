/*
 * Runs a program with posix_spawnp, gathers its standard output through a pipe and reduces its end
 * to one result code. RunChild takes its environment from MergedEnvironment, reads until the
 * output ends or the deadline passes, kills a late child and then reaps it.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& env) {
    std::vector<std::string> merged = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so that PATH= does not also match an entry such as PATHS=x.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& mine : env)
            replaced = replaced || mine.compare(0, name.size(), name) == 0;
        if (!replaced)
            merged.push_back(entry);
    }
    return merged;
}

sChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      int timeLimitSeconds) {
    sChildResult result;
    if (argv.empty())
        return result;
    // The spawn call wants writable char pointers, hence the copy. The pointers are collected once
    // the vector is complete, because growing it could move the strings.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& word : words)
        args.push_back(word.data());
    args.push_back(nullptr);
    std::vector<std::string> entries = MergedEnvironment(env);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec shuts the child's copies of both ends, leaving it just the duplicate on its
    // standard output. The parent closes its own write end after the spawn; while any write end is
    // open, the reader never sees the end of the output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (!started) {
        ::close(pipeFds[0]);
        return result;
    }

    // Reads until the child closes its output or the time is up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        // Measured anew in each round against a fixed end, so a child that keeps writing does not
        // extend its time.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        // A timeout or an interrupted wait goes round again, and the check above decides whether
        // time is up.
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    // The child is waited for on both paths, or it would stay behind as a zombie.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Asked first, because the status of a child killed here would otherwise read as -9.
    if (timedOut)
        result.code = -1000;
    else if (WIFEXITED(status))
        result.code = WEXITSTATUS(status);
    else
        result.code = WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    return result;
}
