#pragma once
// The crash handler: turns a fatal signal into a crash report and lets the
// process end with that signal.
//
// Handled signals: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (a pure virtual
// call, an uncaught exception and a failed assertion all end in abort, so
// they are reported as SIGABRT). The handler runs on an alternate signal
// stack so that a stack overflow is reported too; that stack exists for the
// installing thread and for every thread that calls PrepareCrashStackForThread.
// Without one, a thread's crash is handled on its own stack (fine for every
// fault except running out of stack).
//
// The report "crash_log_YYYYMMDD-HHMMSS.txt" (local time of the crash) goes to
// the report folder. It holds the date, the signal with its cause, the fault
// address, the registers, a backtrace and the executable mappings of
// /proc/self/maps (the loaded modules). A crash in the same second as an
// earlier one replaces that report. When a log file is given, a line naming
// the report is appended to it, followed by the fault (signal, cause, module,
// address) and the backtrace, since the log is the file players send; a
// short notice also goes to standard error.
//
// Inside the handler only async-signal-safe calls are made (open, read,
// write, close, clock_gettime, backtrace after it was warmed up at
// installation, sigaction, raise): a crash can interrupt malloc, stdio or a
// lock holder, so none of those may be touched. Paths, the program name and
// the time-zone offset are prepared at installation. The offset is the one in
// force then: a report written after a daylight-saving change is named in the
// old offset until the handler is installed again.

#include <string>

// Installs the handler (or, when installed, replaces its folder and log
// file). reportFolder is created when missing; empty means reports go to
// standard error only. logFile is an existing file a crash line is appended
// to, or empty. False (logged) when the folder can not be used; the handler
// is installed all the same and reports to standard error.
bool InstallCrashHandler(const std::string& reportFolder, const std::string& logFile);

// Restores the signal actions that were in place before installation.
void RemoveCrashHandler();

bool IsCrashHandlerInstalled();

// Gives the calling thread its own alternate signal stack (freed when the
// thread ends), so a stack overflow on that thread is reported as well.
// The installing thread gets one from InstallCrashHandler.
bool PrepareCrashStackForThread();

// Where the next report goes ("<folder>/crash_log_"); empty without a folder.
std::string GetCrashReportPrefix();

// The report's file name for a local time given in seconds since 1970-01-01
// 00:00:00 (local): "crash_log_YYYYMMDD-HHMMSS.txt".
std::string CrashReportFileName(long long localSeconds);
