// Feeds arbitrary bytes to the binary text-table reader: it must refuse or
// accept them without crashing, reading out of bounds or allocating without
// limit.

#include "engine/resources/TextManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextTable table;
    cTextResource::ReadTable(data, size, "fuzz.text", table);
    return 0;
}
