// Feeds arbitrary bytes to the reader of the game part of a saved profile: it
// must load or refuse them without crashing, reading out of bounds or
// allocating without limit, and a loaded profile must write back and read
// again to the same bytes.

#include "core/MemoryStream.h"
#include "game/state/GameProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cGameProfile profile;
    if (profile.ReadGamePart(data, size, "fuzz.profile") != eGamePartRead::Loaded)
        return 0;
    cMemoryStream first;
    if (!profile.Write(first))
        abort();
    cGameProfile again;
    if (again.ReadGamePart(first.GetData(), first.GetSize(), "fuzz.rewritten") != eGamePartRead::Loaded)
        abort();
    cMemoryStream second;
    if (!again.Write(second) || second.GetSize() != first.GetSize() ||
        std::memcmp(second.GetData(), first.GetData(), first.GetSize()) != 0)
        abort();
    return 0;
}
