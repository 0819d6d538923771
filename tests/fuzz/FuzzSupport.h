#pragma once
// What several fuzz targets share: the check that stops a run on a broken
// promise, a temporary folder of the process's own, and the recording
// graphics device that lets textures, fonts and buffers load without a GPU.
// Single-threaded, like libFuzzer's calls into a target.

#include "engine/graphics/Graphics.h"
#include "platform/gpu/RecordingBackend.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

// A broken promise is a finding: abort so that libFuzzer keeps the input.
inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

// A folder of this process's own, removed at exit.
inline const std::string& WorkFolder() {
    // Never destroyed: the exit handler still reads it.
    static const std::string& folder = *new std::string([] {
        std::string pattern = (std::filesystem::temp_directory_path() / "game_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(WorkFolder(), error);
        });
        return pattern;
    }());
    return folder;
}

// Quiet logging and a windowed device on the recording backend; call once
// from LLVMFuzzerInitialize.
inline void StartRecordingGraphics() {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    cVideoSettings settings;
    settings.window = true;
    GetGraphics()->OverrideDesktop(640, 480, sIntRect{0, 0, 640, 480});
    GetGraphics()->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>());
}
