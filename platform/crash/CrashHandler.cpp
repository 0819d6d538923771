/*
 * Writes a report when a fatal signal arrives, to a file or else to standard error, adds a summary
 * to the log, and lets the signal end the process. InstallCrashHandler does beforehand what a
 * signal handler must not do and leaves the results in g_state, with g_ready telling whether they
 * are complete. OnCrashSignal then lets one thread through, gathers the facts once and hands them
 * to the writers for both the report and the log. A stack overflow can only be reported on a
 * thread that has its own alternate stack.
 */
#include "platform/crash/CrashHandler.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/NumberText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

// Everything below the installation functions runs inside the signal handler
// and follows its rules: no allocation, no stdio, no locks, no exceptions;
// state is read from static storage prepared at installation.

namespace {

// The position in this list is also the index into g_state.previous, which pairs each signal with
// the action it had before.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kCrashSignalCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);

constexpr size_t kPathCapacity = 4096;
// "YYYYMMDD-HHMMSS.txt"
constexpr size_t kReportNameTailLength = 19;
constexpr const char* kReportNameStart = "crash_log_";
// backtrace_symbols_fd and the report writer run on this stack; it must hold
// their frames with room to spare.
constexpr size_t kAltStackSize = 64 * 1024;
constexpr int kMaxFrames = 64;
// A second thread that crashes while the first writes the report waits this
// long for the process to end before it ends it itself.
constexpr int kWaitForOtherCrashMs = 5000;

// Written under g_installLock while g_ready is false, and read by the handler without a lock.
struct sCrashState {
    char reportPrefix[kPathCapacity] = {};  // "<folder>/crash_log_", or empty
    // Zero means no usable folder, and the report then goes to standard error.
    size_t reportPrefixLength = 0;
    char programPath[kPathCapacity] = {};
    const char* programName = "";  // points into programPath
    int logFd = -1;
    long gmtOffsetSeconds = 0;
    struct sigaction previous[kCrashSignalCount] = {};
    bool installed = false;
};

sCrashState g_state;
// False while the installation rewrites g_state: a crash then skips the report.
std::atomic<bool> g_ready{false};
// The thread id of the thread writing a report, 0 while none is.
std::atomic<int> g_crashingThread{0};
// Serialises installation, removal and the queries. The handler must not take it: the crashing
// thread could be the one holding it.
std::mutex g_installLock;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

// ---- signal-safe text helpers ----

void WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        // Gives up silently on other errors, as the handler has nowhere left to report them.
        if (n <= 0)
            return;
        // A write may take only part: if 600 of 1000 bytes went out, the next round sends the
        // remaining 400.
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// Builds text in a fixed buffer and writes it to one descriptor whenever the
// buffer fills and on Flush.
class cSafeWriter {
public:
    explicit cSafeWriter(int fd) : m_fd(fd) {}
    ~cSafeWriter() { Flush(); }

    // Text may be longer than the buffer: 1500 bytes into an empty writer send 1024 and leave 476
    // waiting for the next flush.
    cSafeWriter& Add(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            if (m_length == sizeof(m_buffer))
                Flush();
            m_buffer[m_length++] = text[i];
        }
        return *this;
    }
    cSafeWriter& Add(const char* text) { return Add(text, std::strlen(text)); }
    // Digits are produced last first and then added in reverse. The width pads with zeros and does
    // not count the sign: 7 with width 2 gives "07", -5 gives "-05".
    cSafeWriter& Decimal(long long value, int width = 0) {
        char digits[24];
        int count = 0;
        // Negating as unsigned also works for the smallest long long, whose positive value does
        // not fit the signed type.
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0 && count < 20);
        if (value < 0)
            Add("-", 1);
        for (int i = count; i < width; ++i)
            Add("0", 1);
        while (count > 0)
            Add(&digits[--count], 1);
        return *this;
    }
    // Makes all 16 digits and prints the last ones asked for, so 0x2a with 4 digits gives
    // "0x002a". Higher digits are dropped when the width is too small.
    cSafeWriter& Hex(unsigned long long value, int digits = 16) {
        char text[16];
        for (int i = 15; i >= 0; --i) {
            text[i] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        }
        digits = std::clamp(digits, 1, 16);
        Add("0x", 2);
        return Add(text + 16 - digits, static_cast<size_t>(digits));
    }
    // Has to run before anything else writes to the same descriptor directly, or the output comes
    // out of order. With a negative descriptor the text is dropped.
    void Flush() {
        if (m_fd >= 0)
            WriteAll(m_fd, m_buffer, m_length);
        m_length = 0;
    }
    int Fd() const { return m_fd; }

private:
    int m_fd;
    char m_buffer[1024];
    size_t m_length = 0;
};

struct sCivilTime {
    long long year;
    int month, day, hour, minute, second;
};

// Days since 1970-01-01 to a date in the proleptic Gregorian calendar (pure
// arithmetic: localtime takes the time-zone lock and can not run here).
sCivilTime ToCivilTime(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need a correction: -1 second becomes day
    // -1 with 86399 seconds left, which is 23:59:59 on 1969-12-31.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counts days from 0000-03-01. With years starting in March the leap day falls at the end of a
    // year and does not shift the months before it.
    long long z = days + 719468;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Day 0 of 1970 gives z
    // 719468, era 4 and dayOfEra 135080. The subtraction for negative z makes the division round
    // down.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long dayOfEra = z - era * 146097;
    // Takes out the leap days so that a division by 365 gives the year. For dayOfEra 135080 that
    // is (135080 - 92 + 3 - 0) / 365 = 369, and dayOfYear becomes 306.
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March. 153 is the number of days in five months from March, which spreads the 30-
    // and 31-day months evenly: dayOfYear 306 gives month 10, which is January, and day 1.
    long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    sCivilTime t{};
    t.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    t.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close the March-based year, so they belong to the next calendar year:
    // 369 + 1600 + 1 = 1970.
    t.year = yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// Writes "YYYYMMDD-HHMMSS.txt" and its terminator; out holds 20 bytes.
void FormatReportNameTail(long long localSeconds, char* out) {
    sCivilTime t = ToCivilTime(localSeconds);
    // Keeps the year to four digits, since the name has a fixed length and the caller's buffer has
    // no room for more.
    long long year = std::clamp<long long>(t.year, 0, 9999);
    int fields[] = {static_cast<int>(year), t.month, t.day, t.hour, t.minute, t.second};
    int widths[] = {4, 2, 2, 2, 2, 2};
    char* p = out;
    for (int i = 0; i < 6; ++i) {
        if (i == 3)
            *p++ = '-';
        // Fills each field from its last digit backwards, so a 5 in two places becomes "05".
        for (int w = widths[i] - 1, v = fields[i]; w >= 0; --w, v /= 10)
            p[w] = static_cast<char>('0' + v % 10);
        p += widths[i];
    }
    // The fifth byte is the terminator: 8 + 1 + 6 + 4 characters and the terminator make 20.
    std::memcpy(p, ".txt", 5);
}

long long LocalNowSeconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) + g_state.gmtOffsetSeconds;
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// The cause the kernel gives with the signal.
const char* SignalCause(int signal, int code) {
    // Codes of zero or below mean that a process sent the signal, so the fault-specific names
    // below do not apply. abort, for one, arrives this way.
    if (code <= 0)
        return code == SI_TKILL || code == SI_USER ? "sent by kill or raise" : "sent by a process";
    // Code numbers are reused between signals: SEGV_MAPERR and BUS_ADRALN are both 1, so the
    // signal has to be told apart first.
    switch (signal) {
    case SIGSEGV:
        if (code == SEGV_MAPERR)
            return "address not mapped to object";
        if (code == SEGV_ACCERR)
            return "invalid permissions for mapped object";
        break;
    case SIGBUS:
        if (code == BUS_ADRALN)
            return "invalid address alignment";
        if (code == BUS_ADRERR)
            return "nonexistent physical address";
        if (code == BUS_OBJERR)
            return "object-specific hardware error";
        break;
    case SIGFPE:
        if (code == FPE_INTDIV)
            return "integer divide by zero";
        if (code == FPE_INTOVF)
            return "integer overflow";
        if (code == FPE_FLTDIV)
            return "floating-point divide by zero";
        if (code == FPE_FLTOVF)
            return "floating-point overflow";
        if (code == FPE_FLTUND)
            return "floating-point underflow";
        if (code == FPE_FLTRES)
            return "floating-point inexact result";
        if (code == FPE_FLTINV)
            return "floating-point invalid operation";
        if (code == FPE_FLTSUB)
            return "subscript out of range";
        break;
    case SIGILL:
        if (code == ILL_ILLOPC)
            return "illegal opcode";
        if (code == ILL_ILLOPN)
            return "illegal operand";
        if (code == ILL_ILLADR)
            return "illegal addressing mode";
        if (code == ILL_ILLTRP)
            return "illegal trap";
        if (code == ILL_PRVOPC)
            return "privileged opcode";
        if (code == ILL_PRVREG)
            return "privileged register";
        if (code == ILL_COPROC)
            return "coprocessor error";
        if (code == ILL_BADSTK)
            return "internal stack error";
        break;
    default:
        break;
    }
    return "unknown cause";
}

// The instruction pointer saved when the signal struck. Zero stands for unknown, and CollectFacts
// then skips the module lookup.
unsigned long long InstructionAddress(const void* context) {
    if (!context)
        return 0;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<unsigned long long>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uc->uc_mcontext.pc;
#else
    (void)uc;
    return 0;
#endif
}

void WriteRegisters(cSafeWriter& out, const void* context) {
#if defined(__x86_64__)
    if (!context)
        return;
    const auto& gregs = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    struct Register {
        const char* name;
        int index;
    };
    const Register registers[] = {
        {"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
        {"RDI", REG_RDI}, {"RBP", REG_RBP}, {"RSP", REG_RSP}, {"R8", REG_R8},   {"R9", REG_R9},
        {"R10", REG_R10}, {"R11", REG_R11}, {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14},
        {"R15", REG_R15}, {"RIP", REG_RIP}, {"FLG", REG_EFL},
    };
    out.Add("Registers:\n");
    int column = 0;
    for (const Register& r : registers) {
        // Separates before each register but the first, with a new line after every fourth: 18
        // registers make four full rows and one of two.
        if (column > 0)
            out.Add(column % 4 == 0 ? "\n" : "  ");
        out.Add(r.name).Add("=").Hex(static_cast<unsigned long long>(gregs[r.index]));
        ++column;
    }
    out.Add("\n");
#else
    (void)out;
    (void)context;
#endif
}

// ---- /proc/self/maps, read with open and read only ----

struct sMapping {
    unsigned long long start = 0, end = 0;
    bool executable = false;
    const char* path = "";  // points into the line; may be empty
    size_t pathLength = 0;
    const char* line = "";
    size_t lineLength = 0;
};

// An address of the maps file: lower-case hexadecimal digits up to the next
// other character. The number reader's integer parse is signal-safe.
bool ParseHex(const char*& p, const char* end, unsigned long long& value) {
    const char* start = p;
    while (p < end && ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')))
        ++p;
    value = 0;
    return ParseWholeNumber(std::string_view(start, static_cast<size_t>(p - start)), value,
                            eNumberBase::Hexadecimal);
}

// "start-end perms offset dev inode   path"
bool ParseMapping(const char* line, size_t length, sMapping& m) {
    const char* p = line;
    const char* end = line + length;
    // For "7f00-7f10 r-xp ..." this reads start 0x7f00 and end 0x7f10 and leaves p at the space
    // before the permissions.
    if (!ParseHex(p, end, m.start) || p >= end || *p++ != '-' || !ParseHex(p, end, m.end))
        return false;
    // Five characters are the space and the four permission letters, so p[2] below stays within
    // the line.
    if (end - p < 5 || *p++ != ' ')
        return false;
    m.executable = p[2] == 'x';
    // Skip perms, offset, dev and inode: the path is what follows the fifth field.
    for (int field = 0; field < 4; ++field) {
        while (p < end && *p != ' ')
            ++p;
        while (p < end && *p == ' ')
            ++p;
    }
    // Spaces inside the path are kept, because only four fields are skipped. A mapping without a
    // path ends up with length 0.
    m.path = p;
    m.pathLength = static_cast<size_t>(end - p);
    m.line = line;
    m.lineLength = length;
    return true;
}

using MappingVisitor = void (*)(const sMapping& mapping, void* context);

// Reads the file piece by piece and calls visit for each line that parses. The mapping points into
// a line buffer that is reused, so a visitor must copy what it wants to keep. Returns false only
// if the file can not be opened.
bool VisitMappings(MappingVisitor visit, void* context) {
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[2048];
    char line[512];  // longer lines (deep paths) are cut; the addresses come first
    // Lives outside the read loop because a line can begin in one chunk and end in the next.
    size_t lineLength = 0;
    auto finishLine = [&] {
        sMapping mapping;
        if (lineLength > 0 && ParseMapping(line, lineLength, mapping))
            visit(mapping, context);
        lineLength = 0;
    };
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n')
                finishLine();
            else if (lineLength < sizeof(line))
                line[lineLength++] = chunk[i];
        }
    }
    // Delivers a last line that has no newline; after a normal ending the length is 0 and nothing
    // happens.
    finishLine();
    ::close(fd);
    return true;
}

// The caller sets address; FindModule fills in name and found.
struct sModuleLookup {
    unsigned long long address;
    char name[256];
    bool found;
};

void FindModule(const sMapping& m, void* context) {
    auto* lookup = static_cast<sModuleLookup*>(context);
    // The end address is exclusive, and the first match wins. An address in a mapping without a
    // path leaves found false, which the report shows as <UNKNOWN>.
    if (lookup->found || lookup->address < m.start || lookup->address >= m.end || m.pathLength == 0)
        return;
    // The file name without its folder.
    const char* name = m.path;
    for (size_t i = 0; i < m.pathLength; ++i)
        if (m.path[i] == '/')
            name = m.path + i + 1;
    // Names longer than 255 characters are cut to leave room for the terminator.
    size_t length = std::min(static_cast<size_t>(m.path + m.pathLength - name), sizeof(lookup->name) - 1);
    std::memcpy(lookup->name, name, length);
    lookup->name[length] = '\0';
    lookup->found = true;
}

void WriteExecutableMapping(const sMapping& m, void* context) {
    if (!m.executable)
        return;
    auto* out = static_cast<cSafeWriter*>(context);
    out->Add("   ").Add(m.line, m.lineLength).Add("\n");
}

// ---- the report ----

// What is learnt about the crash once and written to the report and the log.
struct sCrashFacts {
    // The info and context pointers set below belong to the running signal handler, so the facts
    // must not outlive it.
    int signal = 0;
    const siginfo_t* info = nullptr;
    const void* context = nullptr;
    int code = 0;
    unsigned long long ip = 0;
    sModuleLookup module{};
    void* frames[kMaxFrames] = {};
    int frameCount = 0;
};

void CollectFacts(sCrashFacts& facts, int signal, const siginfo_t* info, const void* context) {
    facts.signal = signal;
    facts.info = info;
    facts.context = context;
    facts.code = info ? info->si_code : 0;
    facts.ip = InstructionAddress(context);
    // Must be set before the visit, as FindModule compares each mapping with it.
    facts.module.address = facts.ip;
    if (facts.ip != 0)
        VisitMappings(FindModule, &facts.module);
    // The trace starts in the handler's own code; the frames of the crash follow after it.
    facts.frameCount = ::backtrace(facts.frames, kMaxFrames);
}

// "<program> caused SIGSEGV (<cause>) in module <m> at <ip>", the signal and
// the fault address.
void WriteFault(cSafeWriter& out, const sCrashFacts& f) {
    out.Add(g_state.programName)
        .Add(" caused ")
        .Add(SignalName(f.signal))
        .Add(" (")
        .Add(SignalCause(f.signal, f.code));
    out.Add(") in module ").Add(f.module.found ? f.module.name : "<UNKNOWN>").Add(" at ").Hex(f.ip).Add("\n");
    out.Add("Signal: ")
        .Add(SignalName(f.signal))
        .Add(" (")
        .Decimal(f.signal)
        .Add("), code ")
        .Decimal(f.code)
        .Add("\n");
    // Only a fault raised by the kernel carries an address. For a sent signal the same storage in
    // siginfo holds the sender, so the process id is printed instead.
    if (f.info && f.code > 0)
        out.Add("Fault address: ").Hex(reinterpret_cast<unsigned long long>(f.info->si_addr)).Add("\n");
    else if (f.info)
        out.Add("Fault address: none (sent by process ").Decimal(f.info->si_pid).Add(")\n");
}

void WriteStack(cSafeWriter& out, const sCrashFacts& f) {
    out.Add("Stack trace:\n");
    // backtrace_symbols_fd writes straight to the descriptor; without this flush the heading and
    // the text before it would appear after the frames.
    out.Flush();
    ::backtrace_symbols_fd(f.frames, f.frameCount, out.Fd());
}

// Also serves standard error when no file could be created, so nothing here may depend on fd being
// a regular file.
void WriteReport(int fd, const sCrashFacts& f, long long localSeconds) {
    cSafeWriter out(fd);
    sCivilTime t = ToCivilTime(localSeconds);
    out.Add("==========CRASH==========\n");
    out.Add("Date: ").Decimal(t.month, 2).Add("-").Decimal(t.day, 2).Add("-").Decimal(t.year % 100, 2);
    out.Add(" ").Decimal(t.hour, 2).Add(":").Decimal(t.minute, 2).Add(":").Decimal(t.second, 2).Add("\n");
    out.Add("Program: ").Add(g_state.programPath).Add(" (process ").Decimal(::getpid());
    out.Add(", thread ").Decimal(::gettid()).Add(")\n\n");
    WriteFault(out, f);
    WriteRegisters(out, f.context);
    out.Add("\n");
    WriteStack(out, f);

    out.Add("\nLoaded modules (executable mappings):\n");
    if (!VisitMappings(WriteExecutableMapping, &out))
        out.Add("Failed getting loaded modules for this process!\n");
    // The text must have left the buffer before fsync, or the tail of the report would not be
    // covered by it.
    out.Flush();
    ::fsync(fd);
}

// The log is what players send: it gets where the report is, the fault and
// the stack, so one file tells what happened.
void AppendToLog(const sCrashFacts& f, const char* reportPath) {
    // No log was given or it could not be opened; the report has been written by then.
    if (g_state.logFd < 0)
        return;
    cSafeWriter out(g_state.logFd);
    out.Add("==========CRASH==========\n");
    out.Add("Crash: ")
        .Add(SignalName(f.signal))
        .Add("; report: ")
        .Add(reportPath[0] ? reportPath : "standard error");
    out.Add("\n");
    WriteFault(out, f);
    WriteStack(out, f);
    out.Flush();
    ::fsync(g_state.logFd);
}

// Ends the process by the original signal rather than a plain exit, so the parent sees the true
// cause and a core dump stays possible. Should that not work, the exit code is 128 plus the
// signal, 139 for SIGSEGV.
[[noreturn]] void EndWithSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    // A signal is blocked while its handler runs, so a raise without this would stay pending
    // instead of ending the process.
    sigaddset(&unblock, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    // Only reached when the default action did not end the process.
    ::_exit(128 + signal);
}

void SleepMilliseconds(int ms) {
    struct timespec delay {
        ms / 1000, (ms % 1000) * 1000000L
    };
    // On interruption nanosleep stores the time left in delay, so the loop sleeps only for the
    // remainder.
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

// Never returns to the crashed code: each path finishes in EndWithSignal. Runs on the alternate
// stack if the thread has one, so its buffers must fit there.
void OnCrashSignal(int signal, siginfo_t* info, void* context) {
    int savedErrno = errno;
    int self = static_cast<int>(::gettid());
    int none = 0;
    // Lets exactly one thread write. On failure, none receives the id of the thread that got here
    // first.
    if (!g_crashingThread.compare_exchange_strong(none, self)) {
        // Another thread is writing its report and will end the process.
        if (none != self) {
            // Waits 50 rounds of 100 ms. Ending at once would kill the process while the other
            // thread's report is half written. The same thread coming back does not wait, as it
            // would be waiting for itself.
            for (int waited = 0; waited < kWaitForOtherCrashMs; waited += 100)
                SleepMilliseconds(100);
        }
        EndWithSignal(signal);
    }
    // g_state may be half rewritten or already closed down, so the process ends without a report.
    if (!g_ready.load())
        EndWithSignal(signal);

    // Starts zeroed, so an empty first character later means that no report path was built.
    char reportPath[kPathCapacity + kReportNameTailLength + 1] = {};
    int fd = -1;
    long long localSeconds = LocalNowSeconds();
    if (g_state.reportPrefixLength > 0) {
        std::memcpy(reportPath, g_state.reportPrefix, g_state.reportPrefixLength);
        FormatReportNameTail(localSeconds, reportPath + g_state.reportPrefixLength);
        fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }

    sCrashFacts facts;
    CollectFacts(facts, signal, info, context);
    cSafeWriter notice(STDERR_FILENO);
    notice.Add("Crash: ").Add(SignalName(signal));
    if (fd >= 0) {
        notice.Add("; report written to ").Add(reportPath).Add("\n");
        // Sent before the report is written, so the path is known even if writing it fails midway.
        notice.Flush();
        WriteReport(fd, facts, localSeconds);
        ::close(fd);
    } else {
        if (reportPath[0])
            notice.Add("; can not create ").Add(reportPath);
        notice.Add("; report follows\n");
        // Report and notice share standard error here, so the notice must go out first to stay on
        // top.
        notice.Flush();
        // Tells AppendToLog that the report is on standard error and not in the file that could
        // not be created.
        reportPath[0] = '\0';
        WriteReport(STDERR_FILENO, facts, localSeconds);
    }
    AppendToLog(facts, reportPath);
    errno = savedErrno;
    EndWithSignal(signal);
}

// ---- per-thread alternate stacks ----

class cThreadCrashStack {
public:
    ~cThreadCrashStack() {
        // Empty when the thread already had a stack from elsewhere; that one is not ours to
        // disable.
        if (!m_memory)
            return;
        stack_t off{};
        // Disabled before the memory is unmapped, or a signal in between would be delivered onto
        // memory that is gone.
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(m_memory, m_size);
    }

    // May be called repeatedly: it does nothing once the thread has an alternate stack, ours or
    // another's.
    bool Prepare() {
        if (m_memory)
            return true;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
            return true;  // the thread already has one
        long page = ::sysconf(_SC_PAGESIZE);
        size_t guard = page > 0 ? static_cast<size_t>(page) : 4096;
        size_t usable = std::max<size_t>(kAltStackSize, SIGSTKSZ);
        // With 4096-byte pages and the 64 KB minimum this maps 65536 + 4096 = 69632 bytes.
        size_t size = usable + guard;
        void* memory =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return false;
        // The lowest page stays inaccessible, so overrunning the crash stack
        // faults instead of writing over whatever lies below it.
        ::mprotect(memory, guard, PROT_NONE);
        stack_t stack{};
        // The stack begins above the guard page and grows down toward it.
        stack.ss_sp = static_cast<char*>(memory) + guard;
        stack.ss_size = usable;
        if (::sigaltstack(&stack, nullptr) != 0) {
            ::munmap(memory, size);
            return false;
        }
        // Kept only after registration succeeded, so the destructor undoes just what took effect
        // and a failed call can be repeated.
        m_memory = memory;
        m_size = size;
        return true;
    }

private:
    void* m_memory = nullptr;
    size_t m_size = 0;
};

// Alternate stacks belong to a thread, so each thread holds its own and releases it when it ends.
thread_local cThreadCrashStack t_crashStack;

}  // namespace

// Has to be called on the thread it is meant for; InstallCrashHandler covers only the thread that
// calls it.
bool PrepareCrashStackForThread() {
    return t_crashStack.Prepare();
}

// Uses the same formatter as the handler, so both agree on the name: 0 seconds gives
// "crash_log_19700101-000000.txt".
std::string CrashReportFileName(long long localSeconds) {
    char tail[kReportNameTailLength + 1];
    FormatReportNameTail(localSeconds, tail);
    return std::string(kReportNameStart) + tail;
}

std::string GetCrashReportPrefix() {
    std::lock_guard<std::mutex> lock(g_installLock);
    return std::string(g_state.reportPrefix, g_state.reportPrefixLength);
}

bool IsCrashHandlerInstalled() {
    std::lock_guard<std::mutex> lock(g_installLock);
    return g_state.installed;
}

// Can be called again to change the folder or the log. The result reflects only the report folder:
// a log that can not be opened or a missing alternate stack is just a warning, and the handler is
// installed in any case.
bool InstallCrashHandler(const std::string& reportFolder, const std::string& logFile) {
    std::lock_guard<std::mutex> lock(g_installLock);
    g_ready.store(false);
    bool ok = true;

    // The report folder.
    std::string folder = reportFolder;
    // "/var/crash//" becomes "/var/crash", while the root folder "/" keeps its slash.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string prefix = folder.empty() ? std::string() : JoinPath(folder, kReportNameStart);
    // Cleared first, so a folder that fails below does not leave the one from an earlier call in
    // use.
    g_state.reportPrefixLength = 0;
    g_state.reportPrefix[0] = '\0';
    if (!prefix.empty()) {
        // Checks for the full name, not just the prefix: 4076 characters still fit, as 4076 + 19 +
        // 1 = 4096.
        if (prefix.size() + kReportNameTailLength + 1 > kPathCapacity) {
            LOG_ERROR("crash handler: the report folder path is too long: %s", folder.c_str());
            ok = false;
        } else if (!CreateFolderTree(folder)) {
            LOG_ERROR("crash handler: can not create the report folder %s", folder.c_str());
            ok = false;
        } else {
            std::memcpy(g_state.reportPrefix, prefix.c_str(), prefix.size() + 1);
            g_state.reportPrefixLength = prefix.size();
        }
    }

    // The log file, kept open so the handler only has to write.
    if (g_state.logFd >= 0)
        ::close(g_state.logFd);
    g_state.logFd = -1;
    if (!logFile.empty()) {
        // Without O_CREAT the log file must already exist. O_APPEND puts the crash text after
        // whatever the logger has written.
        g_state.logFd = ::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (g_state.logFd < 0)
            LOG_WARNING("crash handler: can not open the log file %s; crashes are not noted there",
                        logFile.c_str());
    }

    // The program's path and name.
    ssize_t length = ::readlink("/proc/self/exe", g_state.programPath, kPathCapacity - 1);
    // readlink adds no terminator, hence the spare byte in its limit. On failure the path becomes
    // empty.
    g_state.programPath[length > 0 ? length : 0] = '\0';
    const char* slash = std::strrchr(g_state.programPath, '/');
    g_state.programName = slash ? slash + 1 : g_state.programPath;

    // The time-zone offset in force now (localtime can not run in the handler).
    std::time_t now = std::time(nullptr);
    std::tm local{};
    g_state.gmtOffsetSeconds = localtime_r(&now, &local) ? local.tm_gmtoff : 0;

    // The first backtrace loads the unwinder (dlopen, malloc): do it now.
    void* frame[2];
    ::backtrace(frame, 2);

    if (!PrepareCrashStackForThread())
        LOG_WARNING("crash handler: no alternate signal stack; a stack overflow will not be reported");

    // Registers only once: a second pass would save our own handler as the previous action, and
    // removal would then put it back.
    if (!g_state.installed) {
        struct sigaction action {};
        action.sa_sigaction = OnCrashSignal;
        // SA_SIGINFO supplies the cause and the register context; SA_ONSTACK selects the alternate
        // stack, without which a stack overflow leaves no room to run the handler.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // While the report is written, a further fault on the same thread
        // ends the process at once instead of re-entering the handler.
        sigemptyset(&action.sa_mask);
        for (int signal : kCrashSignals)
            sigaddset(&action.sa_mask, signal);
        for (int i = 0; i < kCrashSignalCount; ++i)
            ::sigaction(kCrashSignals[i], &action, &g_state.previous[i]);
        g_state.installed = true;
    }
    // Comes last, when everything the handler reads is in place.
    g_ready.store(true);
    return ok;
}

void RemoveCrashHandler() {
    std::lock_guard<std::mutex> lock(g_installLock);
    // Comes before the log is closed, so a crash arriving from now on skips the report instead of
    // using a closed descriptor.
    g_ready.store(false);
    if (g_state.installed) {
        for (int i = 0; i < kCrashSignalCount; ++i)
            ::sigaction(kCrashSignals[i], &g_state.previous[i], nullptr);
        g_state.installed = false;
    }
    if (g_state.logFd >= 0)
        ::close(g_state.logFd);
    // Forgets the number, which the system may give to another file; a later installation would
    // otherwise close that one.
    g_state.logFd = -1;
}
