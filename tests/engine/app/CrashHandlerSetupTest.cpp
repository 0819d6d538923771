/*
 * Checks which folder crash reports go to and that an installed handler really writes one. The
 * test redirects the data home, loads the settings, then forks a child that installs the handler
 * and raises SIGSEGV. The parent reads the result from the wait status, the files in the folder
 * and the log text.
 */
#include "engine/app/CrashHandlerSetup.h"

#include "engine/resources/Config.h"
#include "platform/crash/CrashHandler.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// XDG_DATA_HOME inside a temporary folder for the object's lifetime.
class cDataHomeInTemp {
public:
    cDataHomeInTemp() {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_saved = old;
        ::setenv("XDG_DATA_HOME", m_root.Path().c_str(), 1);
    }
    ~cDataHomeInTemp() {
        if (m_saved)
            ::setenv("XDG_DATA_HOME", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    // Constructed before the constructor body needs its path, and removed only after the
    // destructor body has put the variable back.
    cTempFolder m_root;
    std::optional<std::string> m_saved;
};

}  // namespace

TEST(CrashHandlerSetupTest, ReportsGoToTheLogFolderOfTheSettings) {
    cDataHomeInTemp home;
    cConfig config;
    EXPECT_EQ(GetCrashReportFolder(config), "") << "nothing is known before the settings load";
    config.SetText("short_name", "crash_setup_test");
    ASSERT_TRUE(config.Load());
    std::string folder = config.GetEngineFolder();
    EXPECT_EQ(GetCrashReportFolder(config), folder);

    std::string logFile = folder + "/crash_setup_test_0.txt";
    {
        // Creates an empty log and closes it before the fork, so the child inherits no open stream
        // on it.
        std::FILE* log = std::fopen(logFile.c_str(), "w");
        ASSERT_NE(log, nullptr);
        std::fclose(log);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
        // Exit codes 78 and 77 tell a failed setup from a signal that did not end the child. _exit
        // skips the exit handlers and stream buffers copied from the test process.
        if (!SetupCrashHandler(config, logFile))
            ::_exit(78);
        std::raise(SIGSEGV);
        ::_exit(77);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    int reports = 0;
    // rfind from position 0 is a prefix test; the log crash_setup_test_0.txt lies in the same
    // folder but does not match.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        reports += entry.path().filename().string().rfind("crash_log_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reports, 1);
    std::string logText;
    {
        std::FILE* log = std::fopen(logFile.c_str(), "r");
        ASSERT_NE(log, nullptr);
        char buffer[512];
        size_t n = std::fread(buffer, 1, sizeof(buffer), log);
        logText.assign(buffer, n);
        std::fclose(log);
    }
    EXPECT_NE(logText.find("Crash: SIGSEGV; report: " + folder + "/crash_log_"), std::string::npos)
        << logText;
}
