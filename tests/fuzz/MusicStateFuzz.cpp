// Feeds arbitrary bytes to the game music manager as its saved music block,
// as a damaged or foreign profile would hold them: loading must accept or
// refuse them whole without crashing or reading out of bounds, a few
// updates afterwards must be safe, and an accepted block must save and read
// back to the same bytes.

#include "core/MemoryStream.h"
#include "game/logic/GameMusicManager.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/game/logic/MusicTestOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cRecordingMusicOutput output;
    GameMusicManager manager("music manager", nullptr, &output);
    cMemoryStream blob;
    if (size > 0)
        blob.Write(data, static_cast<uint32_t>(size));
    const bool loaded = manager.Load(blob);
    for (int frame = 0; frame < 4; ++frame)
        manager.Update(0.5f);
    if (!loaded)
        return 0;

    // What was accepted writes a block that reads back and writes the same.
    cMemoryStream first;
    Check(manager.SaveToBlob(first));
    cRecordingMusicOutput otherOutput;
    GameMusicManager other("music manager", nullptr, &otherOutput);
    Check(other.Load(first));
    cMemoryStream second;
    Check(other.SaveToBlob(second));
    Check(first.GetSize() == second.GetSize());
    Check(first.GetSize() == 0 || std::memcmp(first.GetData(), second.GetData(), first.GetSize()) == 0);
    return 0;
}
