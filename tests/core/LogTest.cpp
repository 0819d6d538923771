/*
 * Checks the log by comparing formatted lines and by reading back the files it writes. The format
 * test works on a log that was never opened; the others open one in a fresh temporary folder under
 * the name "game". The log lives in an inner block or loop body, so its destructor has run before
 * the file is read. Together the tests pin the line layout, the length limit, the renumbering of
 * old files, writing from two threads and the exit on a fatal message.
 */
#include "core/Log.h"

#include "core/FileSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The thread id is read on the calling thread, so this text matches only lines logged by that same
// thread. The test with two workers therefore searches for other parts of the line.
std::string ThreadPart() {
    return " > " + std::to_string(::syscall(SYS_gettid)) + " > ";
}

TEST(LogTest, LineFormatByLevel) {
    cLog log;  // not opened: time stamps off
    struct Case {
        int level;
        std::string expected;
    };
    // Only error and fatal lines carry the file and line number. Level 7 is none of the four named
    // levels and gives the bare text, without even the thread part.
    const Case kCases[] = {
        {LOG_LEVEL_INFO, ThreadPart() + "text"},
        {LOG_LEVEL_WARNING, ThreadPart() + "Warning: text"},
        {LOG_LEVEL_ERROR, ThreadPart() + "src/P.cpp(23): Error: text"},
        {LOG_LEVEL_FATAL, ThreadPart() + "src/P.cpp(23): PROGRAM ABORTING! text"},
        {7, "text"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(log.FormatLine(c.level, "src/P.cpp", 23, "text"), c.expected) << c.level;
}

TEST(LogTest, LongTextIsCutTo999Characters) {
    cTempFolder folder;
    {
        cLog log;
        log.Open(folder.Path(), "game", true, false);
        std::string longText(1500, 'x');
        log.Message(LOG_LEVEL_INFO, "f", 1, "%s", longText.c_str());
    }
    std::string content = folder.ReadFile("game_0.txt");
    // The prefix in front and the newline behind pin the run of x at exactly 999; finding 999 of
    // them alone would also succeed in a longer run.
    EXPECT_NE(content.find(ThreadPart() + std::string(999, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(content.find(std::string(1000, 'x')), std::string::npos);
}

TEST(LogTest, SixRunsKeepFiveFilesWithHeaderAndFooter) {
    cTempFolder folder;
    // Leaving the loop body destroys the log, so its footer is on disk before the next run opens
    // and renumbers the files. Run 0 is dropped, and file n ends up holding run n + 1: game_0.txt
    // has run 1, game_4.txt has run 5.
    for (int run = 0; run < 6; ++run) {
        cLog log;
        log.Message(LOG_LEVEL_INFO, "f", 1, "before open %d", run);
        ASSERT_TRUE(log.Open(folder.Path(), "game", true, false));
        log.Message(LOG_LEVEL_INFO, "f", 1, "run %d", run);
    }
    cDirectoryListing listing(folder / "*", false);
    ASSERT_EQ(listing.GetFiles().size(), 5u);
    for (int number = 0; number < 5; ++number) {
        std::string content = folder.ReadFile("game_" + std::to_string(number) + ".txt");
        // rfind with position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(content.rfind("======== game Log: ", 0), 0u) << number;
        EXPECT_NE(content.find("======== game Log end: "), std::string::npos) << number;
        // The oldest run went; the others moved down one number.
        EXPECT_NE(content.find("run " + std::to_string(number + 1) + "\n"), std::string::npos) << number;
        EXPECT_EQ(content.find("before open"), std::string::npos) << number;
    }
}

TEST(LogTest, NumberingGapNeverOverwritesAKeptLog) {
    cTempFolder folder;
    // Two logs exist but the highest number is 2, so a new file numbered by count alone would land
    // on game_2.txt. The kept logs close up to 0 and 1 before the new one takes 2.
    folder.WriteFile("game_0.txt", "first");
    folder.WriteFile("game_2.txt", "second");
    folder.WriteFile("game_notes.txt", "not a log");
    {
        cLog log;
        log.Open(folder.Path(), "game", true, false);
        log.Message(LOG_LEVEL_INFO, "f", 1, "new run");
    }
    EXPECT_EQ(folder.ReadFile("game_0.txt"), "first");
    EXPECT_EQ(folder.ReadFile("game_1.txt"), "second");
    EXPECT_NE(folder.ReadFile("game_2.txt").find("new run"), std::string::npos);
    EXPECT_EQ(folder.ReadFile("game_notes.txt"), "not a log");
}

TEST(LogTest, ThreadsLoggingAtOnceKeepTheirOwnLevel) {
    cTempFolder folder;
    {
        cLog log;
        log.Open(folder.Path(), "game", true, false);
        // The level doubles as the line number, so an error line must read src/w.cpp(2). A level
        // or line number leaking in from the other thread would show in the text.
        auto worker = [&log](int level, const char* tag) {
            for (int i = 0; i < 500; ++i)
                log.Message(level, "src/w.cpp", level, "%s %d", tag, i);
        };
        std::thread info(worker, LOG_LEVEL_INFO, "info");
        std::thread error(worker, LOG_LEVEL_ERROR, "error");
        info.join();
        error.join();
    }
    std::string content = folder.ReadFile("game_0.txt");
    int infoLines = 0, errorLines = 0;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (line.find("info ") != std::string::npos) {
            ++infoLines;
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        } else if (line.find("error ") != std::string::npos) {
            ++errorLines;
            EXPECT_NE(line.find("src/w.cpp(2): Error: error "), std::string::npos) << line;
        }
    }
    // Exact counts catch lost lines and also two messages run together into one line.
    EXPECT_EQ(infoLines, 500);
    EXPECT_EQ(errorLines, 500);
}

TEST(LogDeathTest, FatalMessageIsWrittenAndExitsNonZero) {
    cTempFolder folder;
    // The statement runs in a child process, and the pattern is matched against what that child
    // wrote to stderr. The folder belongs to the parent, so the file can still be read after the
    // child has exited.
    EXPECT_EXIT(
        {
            cLog log;
            log.Open(folder.Path(), "game", true, false);
            log.Message(LOG_LEVEL_FATAL, "src/f.cpp", 9, "cannot go on");
        },
        ::testing::ExitedWithCode(kFatalExitCode), "PROGRAM ABORTING! cannot go on");
    EXPECT_NE(folder.ReadFile("game_0.txt").find("src/f.cpp(9): PROGRAM ABORTING! cannot go on\n"),
              std::string::npos);
}

}  // namespace
