/*
 * Checks the guard that lets one copy of a program run per folder and name. Acquire answers that
 * the caller is first, that another copy is running, or that nothing could be checked; a refused
 * copy also leaves a raise request, which the holder collects with TakeRaiseRequest. Each test
 * locks inside its own temporary folder, so tests do not meet each other's locks.
 */
#include "platform/window/SingleInstance.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SingleInstance, ASecondCopyIsRefusedAndRaisesTheFirst) {
    cTempFolder folder;
    // Both guards live in one process, so the lock has to tell two holders in the same process
    // apart; POSIX record locks taken with fcntl would not.
    cSingleInstanceGuard first;
    ASSERT_EQ(first.Acquire(folder.Path(), "Game"), INSTANCE_FIRST);
    EXPECT_TRUE(first.IsHolder());
    EXPECT_FALSE(first.TakeRaiseRequest());

    cSingleInstanceGuard second;
    EXPECT_EQ(second.Acquire(folder.Path(), "Game"), INSTANCE_ANOTHER_RUNNING);
    EXPECT_FALSE(second.IsHolder());
    // One request per later copy, taken once.
    EXPECT_TRUE(first.TakeRaiseRequest());
    EXPECT_FALSE(first.TakeRaiseRequest());

    // Another product name is another lock.
    cSingleInstanceGuard other;
    EXPECT_EQ(other.Acquire(folder.Path(), "OtherGame"), INSTANCE_FIRST);

    first.Release();
    // A guard that was refused can try again once the holder has released.
    EXPECT_EQ(second.Acquire(folder.Path(), "Game"), INSTANCE_FIRST);
}

TEST(SingleInstance, AnotherProcessIsRefusedWithTheRaiseRequest) {
    cTempFolder folder;
    cSingleInstanceGuard first;
    ASSERT_EQ(first.Acquire(folder.Path(), "Game"), INSTANCE_FIRST);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cSingleInstanceGuard second;
        // _exit runs no destructors, so the child neither removes the shared folder nor releases
        // its inherited copy of the first guard. Code 1 stands for the expected refusal.
        _exit(second.Acquire(folder.Path(), "Game") == INSTANCE_ANOTHER_RUNNING ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(first.TakeRaiseRequest());
}

TEST(SingleInstance, AStaleFileInPlaceOfThePipeIsReplaced) {
    cTempFolder folder;
    // A regular file takes the name of the pipe; Acquire has to put a FIFO there, and the request
    // below has to pass through it.
    folder.WriteFile("Game.raise", "not a pipe");
    cSingleInstanceGuard first;
    ASSERT_EQ(first.Acquire(folder.Path(), "Game"), INSTANCE_FIRST);
    struct stat info;
    ASSERT_EQ(stat((folder / "Game.raise").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    cSingleInstanceGuard second;
    EXPECT_EQ(second.Acquire(folder.Path(), "Game"), INSTANCE_ANOTHER_RUNNING);
    EXPECT_TRUE(first.TakeRaiseRequest());
}

TEST(SingleInstance, NoUsableFolderOrNameLeavesTheCallerUnguarded) {
    cTempFolder folder;
    struct Case {
        const char* name;
        std::string folder;
        const char* title;
    };
    // None of these may be reported as another copy running, which would look like a real refusal
    // to the caller.
    const Case kCases[] = {
        {"Game", "", "no folder"},
        {"a/b", folder.Path(), "separator in the name"},
        {"", folder.Path(), "empty name"},
        {"Game", folder / "missing", "folder does not exist"},
    };
    for (const auto& c : kCases) {
        cSingleInstanceGuard guard;
        EXPECT_EQ(guard.Acquire(c.folder, c.name), INSTANCE_UNCHECKED) << c.title;
        EXPECT_FALSE(guard.IsHolder()) << c.title;
    }
}
