/*
 * Finds helper programs on PATH and starts them through posix_spawnp. RunProgram builds on
 * SpawnProgram and adds the wait that reaps the child. Failures after the argument check are
 * logged here.
 */
#include "core/ProgramRunner.h"

#include "core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bool IsProgramOnPath(const std::string& name) {
    // A name with a slash is a path, which a program start does not look up on PATH.
    if (name.empty() || name.find('/') != std::string::npos)
        return false;
    // Without PATH, the folders a program start searches by default.
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // For "/a:/b" (size 5) start runs 0, 3, 6, and 6 ends the loop.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool SpawnProgram(const std::vector<std::string>& argv, pid_t& pid) {
    if (argv.empty() || argv.front().empty())
        return false;
    // posix_spawnp wants writable char pointers. They point into words, so words must not change
    // until the call returns.
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    if (::posix_spawnp(&pid, words.front().c_str(), nullptr, nullptr, pointers.data(), environ) != 0) {
        LOG_WARNING("could not start %s", words.front().c_str());
        return false;
    }
    return true;
}

int RunProgram(const std::vector<std::string>& argv) {
    pid_t pid = 0;
    if (!SpawnProgram(argv, pid))
        return -1;
    const std::string& name = argv.front();
    int status = 0;
    // A signal handler can interrupt the wait with EINTR while the child still runs, so only other
    // errors give up.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            LOG_WARNING("lost track of %s", name.c_str());
            return -1;
        }
    }
    // WEXITSTATUS has meaning only after a normal exit.
    if (!WIFEXITED(status)) {
        LOG_WARNING("%s ended without an exit code", name.c_str());
        return -1;
    }
    return WEXITSTATUS(status);
}
