/*
 * Works out the report folder from the settings and passes it, with the log file's path, to the
 * platform's crash handler, which is installed even when no folder is known.
 */
#include "engine/app/CrashHandlerSetup.h"

#include "core/Log.h"
#include "engine/resources/Config.h"
#include "platform/crash/CrashHandler.h"

std::string GetCrashReportFolder(const cConfig& config) {
    std::string folder;
    config.GetByName("log_directory", folder);
    if (folder.empty())
        folder = config.GetEngineFolder();
    return folder;
}

bool SetupCrashHandler(const cConfig& config, const std::string& logFile) {
    std::string folder = GetCrashReportFolder(config);
    if (folder.empty())
        LOG_WARNING("crash handler: no log folder is known; crash reports go to the standard error only");
    return InstallCrashHandler(folder, logFile);
}

bool SetupCrashHandler() {
    cLog* log = GetLog();
    // A log that is not open is passed on as an empty path.
    return SetupCrashHandler(*GetConfig(), log->IsOpened() ? log->GetPath() : std::string());
}
