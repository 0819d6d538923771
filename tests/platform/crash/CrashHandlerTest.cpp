/*
 * Crashes forked child processes on purpose and checks from the parent what the crash handler left
 * behind: the ending signal, the report file, the lines added to a log and the text on standard
 * error. Each crash test installs the handler inside the child, so the test process keeps its own
 * signal actions, and the files in a temporary folder carry the evidence back. The last two tests
 * run without a child: one installs and removes the handler in the test process itself, the other
 * checks how report names are built from seconds.
 */
#include "platform/crash/CrashHandler.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The crashing functions have external linkage so that the exported symbol
// table names them and the backtrace can show them. The undefined-behaviour
// sanitizer would stop the null write and the division before they fault.
#define CRASH_TEST_FUNCTION __attribute__((noinline, no_sanitize("undefined")))

CRASH_TEST_FUNCTION void CrashTestNullWrite() {
    // The inner volatile keeps the store from being dropped, the outer one keeps the compiler from
    // knowing that the pointer is null.
    volatile int* volatile target = nullptr;
    *target = 42;
}

CRASH_TEST_FUNCTION void CrashTestDivideByZero() {
    // Being volatile, the divisor is read at run time, so the division is really carried out and
    // faults instead of being folded away.
    volatile int zero = 0;
    volatile int result = 7 / zero;
    (void)result;
}

__attribute__((noinline)) void CrashTestTrap() {
    // On x86 this becomes an invalid instruction, which is why the table below expects SIGILL.
    __builtin_trap();
}

__attribute__((noinline)) void CrashTestAbort() {
    std::abort();
}

__attribute__((noinline)) void CrashTestRaiseSegv() {
    // A raised signal has a sender but no faulting address, so the report has to word it
    // differently from a real bad access.
    std::raise(SIGSEGV);
}

// Reads a page of a mapped file that has no bytes behind it.
__attribute__((noinline)) void CrashTestBusError(const std::string& emptyFile) {
    // Truncation leaves the file at zero bytes, so even its first page lies past the end: mapping
    // it succeeds and only the read below brings SIGBUS.
    int fd = ::open(emptyFile.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    // Without a mapping the function just returns; the child then ends with exit code 77 and the
    // test reports that no signal killed it.
    if (page == MAP_FAILED)
        return;
    volatile char value = *static_cast<volatile char*>(page);
    (void)value;
}

__attribute__((noinline)) int CrashTestRecurse(int depth) {
    // Each call takes at least 1 KiB of stack, so a stack of 8 MiB is used up within about 8000
    // calls.
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    if (depth < 0)
        return 0;
    // The addition after the call needs this frame's pad, so the call cannot be turned into a jump
    // that reuses the frame and never overflows.
    return CrashTestRecurse(depth + 1) + pad[0];
}

// A pure virtual call: the base's constructor reaches the function before the
// derived part exists.
class cPureBase {
public:
    cPureBase() { CallHook(); }
    virtual ~cPureBase() = default;
    virtual void Hook() = 0;
    // Called directly in the constructor, Hook would be bound to the base's own version without a
    // virtual lookup. Going through a function that is not inlined forces the lookup, which finds
    // the pure virtual entry while the base is under construction.
    __attribute__((noinline)) void CallHook() { Hook(); }
};
class cPureDerived : public cPureBase {
public:
    // Needed so that cPureDerived can be created at all; the constructor's call does not get here.
    void Hook() override {}
};

__attribute__((noinline)) void CrashTestPureVirtualCall() {
    // The C++ runtime answers the pure virtual call by terminating, which ends in abort and
    // therefore SIGABRT.
    cPureDerived derived;
}

namespace {

// The defaults describe a child that could not be started or waited for: no signal and exit code
// -1, which no real exit yields.
struct sForkResult {
    bool killedBySignal = false;
    int signal = 0;
    int exitCode = -1;
};

// Runs body in a child process with its standard error going to stderrPath
// and without core dumps, and tells how the child ended.
sForkResult RunChild(const std::function<void()>& body, const std::string& stderrPath) {
    pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Redirected before the body runs, so that whatever the handler prints while the child is
        // dying can be read from the file afterwards.
        int fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        // If the body returns, _exit ends the child at once, without running the exit handlers and
        // buffer flushes it inherited from the test process.
        body();
        ::_exit(77);  // the body was meant to crash
    }
    sForkResult result;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return result;
    result.killedBySignal = WIFSIGNALED(status);
    // Only one of the two values is meaningful: a child killed by SIGSEGV gives that signal and
    // exit code -1, one whose body returned gives signal 0 and exit code 77.
    result.signal = result.killedBySignal ? WTERMSIG(status) : 0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> CrashReports(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code overload a folder that cannot be opened gives an empty list instead of
    // an exception, so the caller's count check fails cleanly. The order of the names is
    // unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind("crash_log_", 0) == 0)
            names.push_back(name);
    }
    return names;
}

long long LocalSecondsNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // CrashReportFileName applies no time zone of its own, so the offset is added here: one hour
    // east of UTC, 3600 seconds are added and the name shows the local clock.
    return static_cast<long long>(now) + local.tm_gmtoff;
}

// True when some line of text has the shape of the pattern, in which '#'
// stands for a digit and '*' for any run of characters.
bool HasLineLike(const std::string& text, const std::string& pattern) {
    // Tells whether the line from t on fits the pattern from p on. Both must end together, so the
    // pattern has to cover the whole line and not just a part of it.
    std::function<bool(size_t, size_t, const std::string&)> match = [&](size_t t, size_t p,
                                                                        const std::string& line) -> bool {
        if (p == pattern.size())
            return t == line.size();
        // The star first stands for nothing, then takes one character and tries again: "*b" on
        // "ab" fails at 'a', takes it and then matches 'b'. This comes before the end-of-line
        // check so that a closing star can match an empty rest.
        if (pattern[p] == '*')
            return match(t, p + 1, line) || (t < line.size() && match(t + 1, p, line));
        if (t == line.size())
            return false;
        bool same = pattern[p] == '#' ? std::isdigit(static_cast<unsigned char>(line[t])) != 0
                                      : pattern[p] == line[t];
        return same && match(t + 1, p + 1, line);
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline is tested too.
        if (end == std::string::npos)
            end = text.size();
        if (match(0, 0, text.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

// A backtrace_symbols_fd line: "<module>(<symbol>+<offset>)[0x<address>]".
constexpr const char* kBacktraceLine = "*(*+0x*)[0x*]";

}  // namespace

TEST(CrashHandlerTest, EachFatalSignalWritesAReportAndEndsTheProcessWithIt) {
    struct Case {
        const char* name;
        std::function<void(const cTempFolder&)> crash;
        int signal;
        std::vector<std::string> expected;
    };
    // The texts pin the cause decoded from the signal, and for most cases the crashing function's
    // name in the backtrace. The abort case looks for the C library's own function instead.
    const Case kCases[] = {
        {"null write",
         [](const cTempFolder&) { CrashTestNullWrite(); },
         SIGSEGV,
         {"caused SIGSEGV (address not mapped to object) in module platform_crash_tests",
          "Fault address: 0x0000000000000000", "CrashTestNullWrite", "RIP="}},
        {"raised SIGSEGV",
         [](const cTempFolder&) { CrashTestRaiseSegv(); },
         SIGSEGV,
         {"caused SIGSEGV (sent by kill or raise)", "Fault address: none (sent by process"}},
        {"divide by zero",
         [](const cTempFolder&) { CrashTestDivideByZero(); },
         SIGFPE,
         {"caused SIGFPE (integer divide by zero)", "CrashTestDivideByZero"}},
        {"trap", [](const cTempFolder&) { CrashTestTrap(); }, SIGILL, {"caused SIGILL", "CrashTestTrap"}},
        {"abort", [](const cTempFolder&) { CrashTestAbort(); }, SIGABRT, {"caused SIGABRT", "(abort+"}},
        {"bus error",
         [](const cTempFolder& t) { CrashTestBusError(t / "empty.bin"); },
         SIGBUS,
         {"caused SIGBUS (nonexistent physical address)", "CrashTestBusError"}},
        {"pure virtual call",
         [](const cTempFolder&) { CrashTestPureVirtualCall(); },
         SIGABRT,
         {"caused SIGABRT", "CrashTestPureVirtualCall"}},
    };
    for (const Case& c : kCases) {
        cTempFolder temp;
        std::string reports = temp / "user";
        // The name holds the time to the second, and the crash falls somewhere between this
        // reading and the one after the child has ended.
        long long before = LocalSecondsNow();
        sForkResult child = RunChild(
            [&] {
                InstallCrashHandler(reports, "");
                c.crash(temp);
            },
            temp / "stderr.txt");
        long long after = LocalSecondsNow();

        EXPECT_TRUE(child.killedBySignal) << c.name << " exit code " << child.exitCode;
        EXPECT_EQ(child.signal, c.signal) << c.name;
        std::vector<std::string> names = CrashReports(reports);
        // Must stop the test here on failure, since names[0] is used below.
        ASSERT_EQ(names.size(), 1u) << c.name;
        bool nameMatchesTime = false;
        // If the clock went from 10:00:00 to 10:00:01 meanwhile, a name with either second is
        // accepted.
        for (long long s = before; s <= after; ++s)
            nameMatchesTime = nameMatchesTime || names[0] == CrashReportFileName(s);
        EXPECT_TRUE(nameMatchesTime) << c.name << ": " << names[0];

        std::string report = temp.ReadFile("user/" + names[0]);
        EXPECT_EQ(report.rfind("==========CRASH==========\nDate: ", 0), 0u) << c.name;
        EXPECT_TRUE(HasLineLike(report, "Date: ##-##-## ##:##:##")) << c.name;
        for (const std::string& text : c.expected)
            EXPECT_NE(report.find(text), std::string::npos) << c.name << ": no \"" << text << "\" in\n"
                                                            << report;
        EXPECT_NE(report.find("\nStack trace:\n"), std::string::npos) << c.name;
        EXPECT_TRUE(HasLineLike(report, kBacktraceLine)) << c.name << ": no backtrace line in\n" << report;
        // The module list holds the executable mapping of this program.
        size_t modules = report.find("\nLoaded modules (executable mappings):\n");
        ASSERT_NE(modules, std::string::npos) << c.name;
        // Searching from the heading on matters: the module's name also occurs earlier in the
        // report, in the line about the cause.
        EXPECT_NE(report.find("r-xp", modules), std::string::npos) << c.name;
        EXPECT_NE(report.find("/platform_crash_tests\n", modules), std::string::npos) << c.name;

        std::string notice = temp.ReadFile("stderr.txt");
        EXPECT_NE(notice.find("report written to " + reports + "/" + names[0]), std::string::npos)
            << c.name << ": " << notice;
    }
}

TEST(CrashHandlerTest, StackOverflowIsReportedFromTheAlternateStack) {
    cTempFolder temp;
    sForkResult child = RunChild(
        [&] {
            // The handler cannot run on a stack that is already full, so a report here shows that
            // it was given a separate one.
            InstallCrashHandler(temp.Path(), "");
            CrashTestRecurse(0);
        },
        temp / "stderr.txt");
    EXPECT_EQ(child.signal, SIGSEGV);
    std::vector<std::string> names = CrashReports(temp.Path());
    ASSERT_EQ(names.size(), 1u);
    std::string report = temp.ReadFile(names[0]);
    EXPECT_NE(report.find("caused SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("CrashTestRecurse"), std::string::npos) << report;
}

TEST(CrashHandlerTest, WorkerThreadWithItsOwnCrashStackReportsAStackOverflow) {
    cTempFolder temp;
    sForkResult child = RunChild(
        [&] {
            InstallCrashHandler(temp.Path(), "");
            std::thread worker([] {
                // Signal actions hold for the whole process, but an alternate stack belongs to one
                // thread. The worker must therefore set up its own before it overflows.
                PrepareCrashStackForThread();
                CrashTestRecurse(0);
            });
            // The child dies while waiting here, because a fatal signal in one thread ends the
            // whole process.
            worker.join();
        },
        temp / "stderr.txt");
    EXPECT_EQ(child.signal, SIGSEGV);
    std::vector<std::string> names = CrashReports(temp.Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(temp.ReadFile(names[0]).find("caused SIGSEGV"), std::string::npos);
}

TEST(CrashHandlerTest, CrashLineIsAppendedToTheLogFile) {
    cTempFolder temp;
    // Text already in the log must survive the crash, so it forms the start of what is expected
    // below.
    const std::string kEarlier =
        "======== game Log ========\n\n10:00:00        5 > 1 > Engine is initialized.\n";
    temp.WriteFile("game_0.txt", kEarlier);
    sForkResult child = RunChild(
        [&] {
            InstallCrashHandler(temp.Path(), temp / "game_0.txt");
            CrashTestNullWrite();
        },
        temp / "stderr.txt");
    EXPECT_EQ(child.signal, SIGSEGV);
    std::vector<std::string> names = CrashReports(temp.Path());
    ASSERT_EQ(names.size(), 1u);
    const std::string log = temp.ReadFile("game_0.txt");
    const std::string head =
        kEarlier + "==========CRASH==========\nCrash: SIGSEGV; report: " + (temp / names[0]) + "\n";
    // A log shorter than the expected head simply compares unequal, as substr cuts the length to
    // what is there.
    EXPECT_EQ(log.substr(0, head.size()), head);
    // The fault and the stack follow in the log itself.
    const std::string rest = log.substr(std::min(head.size(), log.size()));
    EXPECT_NE(rest.find(" caused SIGSEGV (address not mapped to object) in module "), std::string::npos)
        << rest;
    EXPECT_NE(rest.find("Fault address: 0x0000000000000000"), std::string::npos) << rest;
    const size_t stack = rest.find("Stack trace:\n");
    ASSERT_NE(stack, std::string::npos) << rest;
    EXPECT_NE(rest.find("CrashTestNullWrite", stack), std::string::npos) << rest;
}

TEST(CrashHandlerTest, WithoutAReportFileTheLogStillGetsTheFaultAndStack) {
    cTempFolder temp;
    // A plain file in the middle of the path makes it impossible to create the reports folder
    // beneath it.
    temp.WriteFile("not_a_folder", "x");
    temp.WriteFile("game_0.txt", "");
    sForkResult child = RunChild(
        [&] {
            // The result is not checked: the handler has to work through the log even though no
            // report file can be made.
            InstallCrashHandler(temp / "not_a_folder/reports", temp / "game_0.txt");
            CrashTestDivideByZero();
        },
        temp / "stderr.txt");
    EXPECT_EQ(child.signal, SIGFPE);
    const std::string log = temp.ReadFile("game_0.txt");
    EXPECT_EQ(log.rfind("==========CRASH==========\nCrash: SIGFPE; report: standard error\n", 0), 0u) << log;
    EXPECT_NE(log.find("caused SIGFPE (integer divide by zero)"), std::string::npos) << log;
    // If the heading is missing, the inner search gives npos, the outer one starting there finds
    // nothing, and the check fails as it should.
    EXPECT_NE(log.find("CrashTestDivideByZero", log.find("Stack trace:\n")), std::string::npos) << log;
}

TEST(CrashHandlerTest, UnusableFolderSendsTheReportToStandardError) {
    cTempFolder temp;
    temp.WriteFile("not_a_folder", "x");
    std::string folder = temp / "not_a_folder/reports";
    sForkResult child = RunChild(
        [&] {
            // A code other than RunChild's 77 tells an accepted folder from a crash that did not
            // happen. The refusal concerns the folder only: the null write below must still be
            // reported.
            if (InstallCrashHandler(folder, ""))
                ::_exit(78);  // the folder should have been refused
            CrashTestNullWrite();
        },
        temp / "stderr.txt");
    EXPECT_EQ(child.signal, SIGSEGV) << "exit code " << child.exitCode;
    std::string text = temp.ReadFile("stderr.txt");
    EXPECT_NE(text.find("Crash: SIGSEGV; report follows\n==========CRASH=========="), std::string::npos)
        << text;
    EXPECT_NE(text.find("CrashTestNullWrite"), std::string::npos) << text;
}

TEST(CrashHandlerTest, RemoveRestoresThePreviousActions) {
    // With no new action given, sigaction only reads the current one. This test changes the test
    // process itself, so what it finds here has to be back at the end.
    struct sigaction before {};
    ::sigaction(SIGSEGV, nullptr, &before);
    cTempFolder temp;
    ASSERT_TRUE(InstallCrashHandler(temp.Path(), ""));
    EXPECT_TRUE(IsCrashHandlerInstalled());
    EXPECT_EQ(GetCrashReportPrefix(), temp / "crash_log_");
    struct sigaction during {};
    ::sigaction(SIGSEGV, nullptr, &during);
    // SA_ONSTACK lets the handler run on the alternate stack; SA_SIGINFO passes it the details of
    // the signal, such as the fault address.
    EXPECT_TRUE(during.sa_flags & SA_ONSTACK);
    EXPECT_TRUE(during.sa_flags & SA_SIGINFO);

    RemoveCrashHandler();
    EXPECT_FALSE(IsCrashHandlerInstalled());
    struct sigaction after {};
    ::sigaction(SIGSEGV, nullptr, &after);
    // On Linux the two kinds of handler pointer share storage, so this comparison holds for either
    // kind.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(after.sa_flags & (SA_SIGINFO | SA_ONSTACK), before.sa_flags & (SA_SIGINFO | SA_ONSTACK));
}

TEST(CrashHandlerTest, ReportNameIsTheLocalDateAndTime) {
    struct Case {
        long long seconds;
        const char* name;
    };
    // 951782400 is 11016 whole days: 10957 up to the start of 2000, then 31 and 28, which lands on
    // 29 February. 1700000000 leaves 80000 seconds after whole days, or 22:13:20. For -1 the day
    // must be rounded down, to the last second of the day before, not towards zero.
    const Case kCases[] = {
        {0, "crash_log_19700101-000000.txt"},
        {86399, "crash_log_19700101-235959.txt"},
        {951782400, "crash_log_20000229-000000.txt"},  // leap day of a century divisible by 400
        {951868799, "crash_log_20000229-235959.txt"},
        {4107542400, "crash_log_21000301-000000.txt"},  // 2100 has no 29 February
        {1700000000, "crash_log_20231114-221320.txt"},
        {-1, "crash_log_19691231-235959.txt"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CrashReportFileName(c.seconds), c.name) << c.seconds;
}
