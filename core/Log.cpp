/*
 * Turns each message into one line and sends it to the log file, the listener and the standard
 * error stream. Message forwards to MessageV, which holds the lock while FormatLine builds the
 * line and WriteLocked appends it. Open has to run before anything reaches the file: it picks a
 * name through GetLogFileName, which also thins out and renumbers the older logs, and writes the
 * header; the destructor writes the closing line. A fatal message ends the process inside
 * MessageV.
 */
#include "core/Log.h"

#include "core/File.h"
#include "core/FileSystem.h"
#include "core/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A message's text is formatted into this many bytes, terminator included.
constexpr size_t kMessageBuffer = 1000;

// A steady clock, so changing the system time does not make the elapsed milliseconds jump.
const auto kProcessStart = std::chrono::steady_clock::now();

long CurrentThreadId() {
    // The kernel's thread id, the number that system tools show; in the main thread it equals the
    // process id.
    return static_cast<long>(::syscall(SYS_gettid));
}

void WriteToStandardError(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from the first unwritten byte.
        // An error ends it quietly, since the log has no other place to report it.
        ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}

// Number of a kept log file: "<base>_<digits>.txt" with up to six digits and
// no sign, else -1.
long LogFileNumber(const std::string& fileName, const std::string& base) {
    std::string prefix = base + "_", suffix = ".txt";
    // The length check comes first and guarantees at least one character between prefix and
    // suffix, so digits[0] below is a real character. For the base "game", "game_12.txt" leaves
    // "12".
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    std::string digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    long number = -1;
    if (digits.size() > 6 || digits[0] == '-' || !ParseWholeNumber(digits, number))
        return -1;
    return number;
}

std::string NumberedName(const std::string& base, long number) {
    return base + "_" + std::to_string(number) + ".txt";
}

}  // namespace

cLog* GetLog() {
    return cLog::Get();
}

long long GetClockMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 kProcessStart)
        .count();
}

std::string GetTimeString() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    // asctime_r ends its text in a line feed. The fallback does the same, so callers can strip it
    // in either case.
    if (!asctime_r(&local, buffer))
        return "\n";
    return buffer;
}

std::string GetLogFileName(const std::string& base) {
    std::vector<std::pair<long, std::string>> kept;
    cDirectoryListing listing("*", false);
    for (const auto& entry : listing.GetFiles()) {
        long number = LogFileNumber(entry.m_fileName, base);
        if (number >= 0)
            kept.emplace_back(number, entry.m_fileName);
    }
    // Pairs sort by number first, so 10 comes after 9, which sorting by name would not give.
    std::sort(kept.begin(), kept.end());
    // Room for the new file: the oldest go first.
    while (kept.size() > static_cast<size_t>(kKeptLogFiles - 1)) {
        DeleteFileUtf8(kept.front().second);
        kept.erase(kept.begin());
    }
    // Close the gaps in ascending order; a target is never a kept file, since
    // every number below the current one has already been moved down.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].first != static_cast<long>(i))
            MoveFileUtf8(kept[i].second, NumberedName(base, static_cast<long>(i)));
    }
    long number = static_cast<long>(kept.size());
    // A name can still be taken, for example by a folder or by a file that could not be moved, so
    // the number climbs until one is free.
    while (PathExists(NumberedName(base, number)))
        ++number;
    return NumberedName(base, number);
}

cLog::cLog() {
    const char* quiet = std::getenv("GAME_LOG_QUIET");
    m_quiet = quiet && std::strcmp(quiet, "1") == 0;
}

cLog::~cLog() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The closing line is written only if a file was really opened, and must come before the reset
    // that lets go of it.
    if (m_opened && m_toFile && m_file) {
        std::string time = GetTimeString();
        if (!time.empty() && time.back() == '\n')
            time.pop_back();
        WriteLocked("\n======== " + m_name + " Log end: " + time + " ========\n");
    }
    m_file.reset();
}

std::string cLog::FormatLine(int level, const char* sourceFile, int line, const std::string& text) const {
    std::string result;
    if (m_timeStamps) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[64];
        size_t n = std::strftime(stamp, sizeof(stamp), "%H:%M:%S ", &local);
        // The milliseconds go right behind the clock time, in the space strftime left over, padded
        // to eight places so that the columns line up.
        std::snprintf(stamp + n, sizeof(stamp) - n, "%8lld", GetClockMilliseconds());
        result += stamp;
    }
    long threadId = CurrentThreadId();
    if (threadId != 0)
        result += " > " + std::to_string(threadId) + " > ";
    const char* file = sourceFile ? sourceFile : "";
    switch (level) {
    case LOG_LEVEL_INFO:
        break;
    case LOG_LEVEL_WARNING:
        result += "Warning: ";
        break;
    case LOG_LEVEL_ERROR:
        result += std::string(file) + "(" + std::to_string(line) + "): Error: ";
        break;
    case LOG_LEVEL_FATAL:
        result += std::string(file) + "(" + std::to_string(line) + "): PROGRAM ABORTING! ";
        break;
    default:
        // An unknown level returns the bare text, dropping the time and thread prefix built above.
        return text;
    }
    return result + text;
}

void cLog::Message(int level, const char* sourceFile, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    MessageV(level, sourceFile, line, format, args);
    va_end(args);
}

void cLog::MessageV(int level, const char* sourceFile, int line, const char* format, va_list args) {
    char text[kMessageBuffer];
    // Formatting into a local buffer happens before the lock is taken, so threads do not wait for
    // each other here.
    std::vsnprintf(text, sizeof(text), format, args);
    // The mutex is recursive, so a listener may log from its callback, and Open may log a failed
    // folder change, without blocking its own thread.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::string built = FormatLine(level, sourceFile, line, text) + "\n";
    // Text of an unknown level stays out of the file but still reaches the listener and, unless
    // quiet, the standard error stream.
    bool known = level >= LOG_LEVEL_INFO && level <= LOG_LEVEL_FATAL;
    if (known)
        WriteLocked(built);
    if (m_listener)
        m_listener->OnLogLine(level, built.substr(0, built.size() - 1));
    // The quiet setting never hides a fatal line, because it explains why the process ended.
    if (!m_quiet || level == LOG_LEVEL_FATAL)
        WriteToStandardError(known ? built : std::string(text) + "\n");
    if (level == LOG_LEVEL_FATAL) {
        // Nothing of the shutdown runs; the line must be on the disk first.
        Flush();
        // _Exit skips destructors and exit handlers, so a log that ends this way has no closing
        // line.
        std::_Exit(kFatalExitCode);
    }
}

void cLog::SetListener(cLogListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_listener = listener;
}

void cLog::Write(const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    WriteLocked(text);
}

void cLog::WriteLocked(const std::string& text) {
    // Text that arrives before Open, or without a file, is dropped without an error. Callers hold
    // m_lock.
    if (text.empty() || !m_opened || !m_toFile || !m_file)
        return;
    m_file->Write(text.data(), static_cast<uint32_t>(text.size()));
}

void cLog::Flush() {
    if (m_file)
        m_file->Sync();
}

bool cLog::Open(const std::string& folder, const std::string& name, bool toFile, bool timeStamps) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_toFile = toFile;
    m_timeStamps = timeStamps;
    m_name = name;
    bool ok = true;
    if (toFile) {
        CreateFolderTree(folder);
        // GetLogFileName lists, renames and deletes in the current folder, so the log folder must
        // be current while it runs. It returns a bare name, which is joined to the folder
        // afterwards.
        PushCurrentFolder(folder);
        std::string fileName = GetLogFileName(name);
        PopCurrentFolder();
        m_path = JoinPath(folder, fileName);
        // Create-new: a kept log is never overwritten.
        auto file = std::make_unique<cFileStream>(m_path, FILE_CREATE_NEW,
                                                  FILE_ACCESS_READ | FILE_ACCESS_WRITE, FILE_SHARE_READ_BIT);
        ok = file->IsOpen();
        if (ok)
            m_file = std::move(file);
    }
    // Must be set before the header is written, since WriteLocked drops everything until then. It
    // is set even when the file could not be created.
    m_opened = true;
    std::string time = GetTimeString();
    if (!time.empty() && time.back() == '\n')
        time.pop_back();
    WriteLocked("======== " + m_name + " Log: " + time + " ========\n\n");
    return ok;
}
