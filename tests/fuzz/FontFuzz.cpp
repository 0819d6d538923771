// Feeds arbitrary bytes to the binary font reader: it must refuse or accept
// them without crashing, reading out of bounds or allocating without limit.

#include "engine/text/FontResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { return ::setenv("GAME_LOG_QUIET", "1", 1) == 0; }();
    (void)quiet;
    cFontResource font("fuzz", cResourceSource());
    font.ReadBinary(data, size);
    return 0;
}
