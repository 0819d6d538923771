#pragma once
// What a player file holds, for the tests of saving: the payload of its
// checked container, or one of two texts when it holds none.

#include "core/File.h"
#include "core/MemoryStream.h"
#include "engine/profiles/CheckedFile.h"

#include <string>

inline constexpr const char* kNoCheckedFile = "no file";
inline constexpr const char* kDamagedCheckedFile = "a damaged file";

inline std::string CheckedFilePayload(const std::string& path) {
    auto file = OpenFileForReading(path);
    if (!file->IsOpen())
        return kNoCheckedFile;
    cMemoryStream payload;
    if (!ReadChecked(*file, payload))
        return kDamagedCheckedFile;
    return std::string(reinterpret_cast<const char*>(payload.GetData()), payload.GetSize());
}
