#pragma once
// The process-wide diagnostic log.
//
// A message is one call carrying its level, source file, line and text, so
// messages from several threads never take each other's context. Lines go to
// the log file (once opened) and to the standard error stream (the debugger
// output of this platform; silenced by the environment variable
// GAME_LOG_QUIET=1, which the test runs set).

#include "core/Singleton.h"

#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>

class cFileStream;

enum eLogLevel { LOG_LEVEL_INFO = 0, LOG_LEVEL_WARNING = 1, LOG_LEVEL_ERROR = 2, LOG_LEVEL_FATAL = 3 };

// Exit code of the process after a fatal message.
constexpr int kFatalExitCode = 3;
// At most this many log files are kept in the log folder.
constexpr int kKeptLogFiles = 5;

// Receives every finished line (without its line feed) besides the file;
// tests use one to see what was logged. Called under the log's lock, on the
// thread that logged.
class cLogListener {
public:
    virtual ~cLogListener() = default;
    virtual void OnLogLine(int level, const std::string& line) = 0;
};

class cLog : public cSingleton<cLog> {
public:
    cLog();
    ~cLog() override;

    // Formats a printf-style text of at most 999 characters (longer text is
    // cut) and writes the line. A fatal message flushes the log and ends the
    // process with kFatalExitCode.
    void Message(int level, const char* sourceFile, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void MessageV(int level, const char* sourceFile, int line, const char* format, va_list args);

    // Appends raw text to the log file (nothing before Open or without a file).
    void Write(const std::string& text);

    // Starts a new log file named <name>_<n>.txt in folder, keeping at most
    // kKeptLogFiles files there, and writes the header. Returns false when the
    // file could not be created (lines then reach only the standard error).
    bool Open(const std::string& folder, const std::string& name, bool toFile, bool timeStamps);

    bool IsOpened() const { return m_opened; }
    const std::string& GetPath() const { return m_path; }

    // The one listener, or null to remove it. The listener stays the
    // caller's and must be removed before it goes.
    void SetListener(cLogListener* listener);

    // Builds the text of one line, without the line feed.
    std::string FormatLine(int level, const char* sourceFile, int line, const std::string& text) const;

private:
    void WriteLocked(const std::string& text);
    void Flush();

    std::string m_name;
    std::string m_path;
    bool m_opened = false;
    bool m_toFile = false;
    bool m_timeStamps = false;
    bool m_quiet = false;
    std::unique_ptr<cFileStream> m_file;
    cLogListener* m_listener = nullptr;
    mutable std::recursive_mutex m_lock;
};

cLog* GetLog();

// Chooses the name of a new log file in the current folder: keeps at most
// kKeptLogFiles - 1 of the files <base>_<n>.txt (deleting the oldest), numbers
// the kept ones 0, 1, ... in order and returns the next number's name. The
// returned name never belongs to an existing file.
std::string GetLogFileName(const std::string& base);

// The local time as ctime prints it, ending in a line feed.
std::string GetTimeString();

// Milliseconds since the process started (steady clock).
long long GetClockMilliseconds();

#define LOG_INFO(...) GetLog()->Message(LOG_LEVEL_INFO, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_WARNING(...) GetLog()->Message(LOG_LEVEL_WARNING, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_ERROR(...) GetLog()->Message(LOG_LEVEL_ERROR, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_FATAL(...) GetLog()->Message(LOG_LEVEL_FATAL, __FILE__, __LINE__, __VA_ARGS__)

// Internal check: logs the failed expression and goes on.
#define KV_VERIFY(expr)                                                                           \
    do {                                                                                          \
        if (!(expr))                                                                              \
            GetLog()->Message(LOG_LEVEL_INFO, __FILE__, __LINE__, "KV_VERIFY FAILED: %s", #expr); \
    } while (0)
