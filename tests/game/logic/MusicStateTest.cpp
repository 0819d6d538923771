// The music block of the saved profile: its exact bytes, a save and reload
// that restores every kind of source byte for byte, and damaged blocks,
// which are refused whole with a log line and leave the manager empty.

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "game/logic/GameMusicManager.h"
#include "tests/game/logic/MusicTestOutput.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using cBytes = std::vector<uint8_t>;
using cCalls = std::vector<std::string>;

// Stack "l"; sound "s" holds the music 2.5 s more; "l" loops track "x" and
// was paused at 1 s by that sound; "u" is a location-bound source of an
// unknown kind, so it has no source state.
const uint8_t kGolden[] = {
    // 0: active stack, 1 entry: "l"
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'l',
    // 9: pausing sounds, 1 entry: "s", 2.5 s (f32 0x40200000)
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 's', 0x00, 0x00, 0x20, 0x40,
    // 22: descriptors, 2, in name order
    0x02, 0x00, 0x00, 0x00,
    // 26: "l", 31: kind "loop", 39: not location-bound
    0x01, 0x00, 0x00, 0x00, 'l', 0x04, 0x00, 0x00, 0x00, 'l', 'o', 'o', 'p', 0x00,
    // 40: 1 parameter: 44: name "track", 53: value "x"
    0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 't', 'r', 'a', 'c', 'k', 0x01, 0x00, 0x00, 0x00, 'x',
    // 58: has a source; 59: its track "x", 64: position 1.0 (0x3f800000),
    // 68: not playing
    0x01, 0x01, 0x00, 0x00, 0x00, 'x', 0x00, 0x00, 0x80, 0x3f, 0x00,
    // 69: "u", 74: kind "zz", 80: location-bound, 81: no parameters,
    // 85: no source
    0x01, 0x00, 0x00, 0x00, 'u', 0x02, 0x00, 0x00, 0x00, 'z', 'z', 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};

// Offsets of fields in kGolden.
constexpr size_t kStackCount = 0;
constexpr size_t kStackEntryLength = 4;
constexpr size_t kHoldTime = 18;
constexpr size_t kDescriptorCount = 22;
constexpr size_t kLoopOneLocation = 39;
constexpr size_t kParamCount = 40;
constexpr size_t kLoopPosition = 64;
constexpr size_t kUnknownHasSource = 85;

cBytes Golden() {
    return cBytes(std::begin(kGolden), std::end(kGolden));
}

cBytes Bytes(cMemoryStream& stream) {
    return cBytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

cMemoryStream Blob(const cBytes& bytes) {
    cMemoryStream blob;
    if (!bytes.empty())
        blob.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return blob;
}

void PutU32(cBytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Builds the state kGolden describes.
void MakeGoldenState(GameMusicManager& manager, cRecordingMusicOutput& output) {
    output.soundLengths["s"] = 3.5f;
    output.playingSounds.insert("s");
    manager.AddSource("l", "loop", {{"track", "x"}}, false);
    manager.AddSource("u", "zz", {}, true);
    manager.PlaySource("l");
    output.position = 1.0f;
    manager.PauseForSound("s");
}

class cByteSwapOn {
public:
    cByteSwapOn() { SetByteSwap(true); }
    ~cByteSwapOn() { SetByteSwap(false); }
};

}  // namespace

TEST(MusicState, SavedBlockHasTheDocumentedBytes) {
    cRecordingMusicOutput output;
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
    MakeGoldenState(manager, output);

    cMemoryStream blob;
    ASSERT_TRUE(manager.SaveToBlob(blob));
    EXPECT_EQ(Bytes(blob), Golden());
    EXPECT_EQ(blob.GetPosition(), 0u);
}

TEST(MusicState, ByteSwapFlagDoesNotReachTheBlock) {
    cRecordingMusicOutput output;
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
    MakeGoldenState(manager, output);

    cByteSwapOn swap;
    cMemoryStream blob;
    ASSERT_TRUE(manager.Save(blob));
    EXPECT_EQ(Bytes(blob), Golden());

    // And what was written that way reads back.
    cRecordingMusicOutput reloadedOutput;
    GameMusicManager reloaded(GameMusicManager::kObjectName, nullptr, &reloadedOutput);
    EXPECT_TRUE(reloaded.Load(blob));
    EXPECT_EQ(reloaded.GetCurrentSourceName(), "l");
}

TEST(MusicState, GoldenBlockLoadsAndWaitsForItsHold) {
    cRecordingMusicOutput output;
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
    cMemoryStream blob = Blob(Golden());
    ASSERT_TRUE(manager.Load(blob));

    EXPECT_EQ(manager.GetActiveStack(), std::vector<std::string>({"l"}));
    EXPECT_EQ(manager.GetPausingSoundCount(), 1u);
    EXPECT_EQ(manager.GetDescriptorCount(), 2u);
    EXPECT_EQ(manager.FindSource("u"), nullptr);
    // The hold is still pending: nothing plays until it is over.
    EXPECT_TRUE(output.Take().empty());

    cMemoryStream again;
    ASSERT_TRUE(manager.Save(again));
    EXPECT_EQ(Bytes(again), Golden());

    manager.Update(0.1f);  // "s" is not playing here
    EXPECT_EQ(output.Take(), cCalls({"at x 1 in 1.5 loop"}));
}

TEST(MusicState, EveryKindSurvivesSaveAndReload) {
    cRecordingMusicOutput output;
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
    manager.AddSource("theme", "loop", {}, false);
    manager.AddSource("bell", "once", {}, false);
    manager.AddSource("intro", "once_and_play", {{"a", ""}, {"b", ""}, {"back", "c"}}, true);
    manager.AddSource("pl", "playlist", {{"p", ""}, {"q", ""}, {"r", ""}, {"delay", "1-3"}}, false);

    manager.PlaySource("bell");  // plays to its end
    output.EndMusic();
    manager.Update(0.1f);
    manager.PlaySource("intro");  // a ends, b plays to 2 s
    output.EndMusic();
    manager.Update(0.1f);
    output.position = 2.0f;
    manager.PlaySource("pl");  // its first track, then pausing
    manager.Update(0.0f);
    manager.PlaySource("theme");
    output.position = 0.0f;

    cMemoryStream saved;
    ASSERT_TRUE(manager.Save(saved));  // the position stays at the end
    output.Take();

    cRecordingMusicOutput reloadedOutput;
    GameMusicManager reloaded(GameMusicManager::kObjectName, nullptr, &reloadedOutput);
    ASSERT_TRUE(reloaded.Load(saved));
    EXPECT_EQ(reloadedOutput.Take(), cCalls({"at theme 0 in 1.5 loop"}));

    cMemoryStream again;
    ASSERT_TRUE(reloaded.Save(again));
    EXPECT_EQ(Bytes(again), Bytes(saved));

    // The once source stays finished; the queue source resumes its track.
    reloaded.PlaySource("bell");
    reloaded.PlaySource("intro");
    EXPECT_EQ(reloadedOutput.Take(), cCalls({"fadeout 1.5", "at b 2 in 1.5 once"}));
}

TEST(MusicState, EmptyBlobChangesNothing) {
    cRecordingMusicOutput output;
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
    manager.AddSource("theme", "loop", {}, false);
    manager.PlaySource("theme");
    cMemoryStream empty;
    EXPECT_TRUE(manager.Load(empty));
    EXPECT_EQ(manager.GetCurrentSourceName(), "theme");
    EXPECT_EQ(manager.GetDescriptorCount(), 1u);
}

TEST(MusicState, DamagedBlocksAreRefusedWhole) {
    struct sCase {
        const char* what;
        cBytes bytes;
    };
    std::vector<sCase> cases;
    auto changed = [](const char* what, auto change) {
        cBytes bytes = Golden();
        change(bytes);
        return sCase{what, bytes};
    };
    cases.push_back(
        changed("a stack count beyond the bytes", [](cBytes& b) { PutU32(b, kStackCount, 0xFFFFFFFFu); }));
    cases.push_back(changed("a name length beyond the bytes",
                            [](cBytes& b) { PutU32(b, kStackEntryLength, 0x7FFFFFFFu); }));
    cases.push_back(
        changed("one descriptor more than stored", [](cBytes& b) { PutU32(b, kDescriptorCount, 3); }));
    cases.push_back(changed("a parameter count beyond the bytes",
                            [](cBytes& b) { PutU32(b, kParamCount, 0x10000000u); }));
    cases.push_back(changed("a flag that is neither 0 nor 1", [](cBytes& b) { b[kLoopOneLocation] = 2; }));
    cases.push_back(
        changed("a position that is not a number", [](cBytes& b) { PutU32(b, kLoopPosition, 0x7FC00000u); }));
    cases.push_back(changed("an infinite hold", [](cBytes& b) { PutU32(b, kHoldTime, 0x7F800000u); }));
    cases.push_back(
        changed("state of a source of an unknown kind", [](cBytes& b) { b[kUnknownHasSource] = 1; }));
    cases.push_back(changed("bytes after the block", [](cBytes& b) { b.push_back(0); }));
    for (size_t length = 1; length < sizeof kGolden; ++length)
        cases.push_back({"a block cut short", cBytes(kGolden, kGolden + length)});

    for (const sCase& c : cases) {
        cRecordingMusicOutput output;
        GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
        manager.AddSource("old", "loop", {}, false);
        manager.PlaySource("old");
        output.Take();

        cLogCapture log;
        cMemoryStream blob = Blob(c.bytes);
        EXPECT_FALSE(manager.Load(blob)) << c.what << " (" << c.bytes.size() << " bytes)";
        EXPECT_TRUE(log.Contains("GameMusic: damaged music state refused")) << c.what;
        EXPECT_EQ(manager.GetDescriptorCount(), 0u) << c.what;
        EXPECT_TRUE(manager.GetActiveStack().empty()) << c.what;
        EXPECT_EQ(manager.GetPausingSoundCount(), 0u) << c.what;
        // The music that played before is faded out, nothing new starts.
        EXPECT_EQ(output.Take(), cCalls({"fadeout 1.5"})) << c.what;
        manager.Update(0.1f);
        EXPECT_TRUE(output.Take().empty()) << c.what;
    }
}
