// Feeds arbitrary bytes to the reader of the checked container of the
// player's files: it must accept or refuse them without reading out of
// bounds or allocating what the stored length claims, and a payload it
// accepts must be exactly what the writer stores for that payload.

#include "core/MemoryStream.h"
#include "engine/profiles/CheckedFile.h"

#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cMemoryStream file;
    file.Write(data, static_cast<uint32_t>(size));
    file.Seek(0, eSeekOrigin::Start);
    cMemoryStream payload;
    if (!ReadChecked(file, payload)) {
        Check(size < 8 || payload.GetSize() <= size - 8);
        return 0;
    }
    Check(payload.GetPosition() == 0);
    // Bytes after the payload are not part of the container.
    cMemoryStream rewritten;
    WriteChecked(payload, rewritten);
    Check(rewritten.GetSize() <= size);
    Check(std::memcmp(rewritten.GetData(), data, rewritten.GetSize()) == 0);
    return 0;
}
