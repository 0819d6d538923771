// Feeds arbitrary bytes to the reader of the high-score table kept in the
// profile index, in each of its layouts (the first byte picks the data
// version): it must read or refuse them without crashing, reading out of
// bounds or allocating without limit, and a table it read must write back
// and read again to the same bytes.

#include "core/MemoryStream.h"
#include "game/state/HighScoreFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const int32_t kVersions[] = {-1, 0, 1, kHighScoreTableDataVersion};
    const int32_t version = kVersions[data[0] % 4];
    cMemoryStream in;
    in.Write(data + 1, static_cast<uint32_t>(size - 1));
    in.Seek(0, eSeekOrigin::Start);
    sHighScoreData table;
    std::string error;
    if (!ReadHighScoreData(in, version, table, error))
        return 0;
    if (!HighScoreDataHasReserved(version))
        table.reserved = 0;
    cMemoryStream first;
    if (!WriteHighScoreData(first, table))
        abort();
    first.Seek(0, eSeekOrigin::Start);
    sHighScoreData again;
    if (!ReadHighScoreData(first, kHighScoreTableDataVersion, again, error) || again.flags != table.flags ||
        again.records != table.records || again.reserved != table.reserved)
        abort();
    return 0;
}
