#pragma once
// Installs the platform crash handler where the settings say: reports go to
// the log folder (the setting "log_directory", which the settings store sets
// to the per-user folder when it loads; the engine folder when that setting
// is empty), and a crash line is appended to the open log file.
//
// Call it once the settings store has loaded and the log is open; calling it
// again (after the log moved, say) only updates the folder and the log file.

#include <string>

class cConfig;

// With the process's settings store and log.
bool SetupCrashHandler();
// With a given settings store and log file (empty: none).
bool SetupCrashHandler(const cConfig& config, const std::string& logFile);

// The folder crash reports go to by the settings; empty when none is known.
std::string GetCrashReportFolder(const cConfig& config);
