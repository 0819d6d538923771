// The stored game part: the golden file made by an independent writer
// (make_golden_profile.py, run by CTest before these tests) reads into the
// expected state and writes back byte for byte; every truncation and a table
// of damages is refused with a reset profile and a "damaged save" line.

#include "game/state/GameProfile.h"

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "core/NumberText.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The environment variable wins over the path compiled in, so the same test binary can be pointed
// at another golden file.
std::string GoldenPath() {
    const char* path = std::getenv("GAME_GOLDEN_PROFILE");
    return path ? path : GOLDEN_PROFILE_PATH;
}

bool LoadFile(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Stream buffer iterators take the raw bytes; formatted reading would skip those that look
    // like white space.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// "name offset" lines written beside the golden file.
std::map<std::string, size_t> LoadOffsets(const std::string& path) {
    std::map<std::string, size_t> offsets;
    std::ifstream in(path);
    std::string name, number;
    // Extraction splits at white space and ends at the first incomplete pair, so a file that
    // cannot be opened gives an empty map.
    while (in >> name >> number) {
        unsigned long value = 0;
        // A line whose second word is not a whole number is left out, and Offset then reports the
        // name as missing.
        if (ParseWholeNumber(number, value))
            offsets[name] = value;
    }
    return offsets;
}

// Gives the full stored form of a profile, which lets the tests compare two profiles in one step
// instead of field by field. A failed write is recorded as a test failure, but the bytes written
// so far are still returned.
Bytes Written(const cGameProfile& profile) {
    cMemoryStream stream;
    EXPECT_TRUE(profile.Write(stream));
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

eGamePartRead ReadBytes(cGameProfile& profile, const Bytes& bytes) {
    return profile.ReadGamePart(bytes.data(), bytes.size(), "test profile");
}

// Loads the golden bytes and the offsets of named fields once per test. Tests damage a copy of
// m_golden at an offset found by name, so they need not know the layout of the file.
class GameProfileGolden : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing golden file skips the test instead of failing it, since the file is made by a
        // separate step; the skip also returns from SetUp before the offsets are looked for.
        if (!LoadFile(GoldenPath(), m_golden))
            GTEST_SKIP() << GoldenPath() << " is made by the CTest fixture game_state.golden_profile.write";
        m_offsets = LoadOffsets(GoldenPath() + ".offsets");
        // Once the golden file is there, its offsets must be too: an empty map here is a failure,
        // not a skip.
        ASSERT_FALSE(m_offsets.empty());
    }

    // The count is checked before the lookup because operator[] would quietly add an unknown name
    // with offset 0, and the damage would then land at the start of the file.
    size_t Offset(const std::string& name) {
        EXPECT_EQ(m_offsets.count(name), 1u) << name;
        return m_offsets[name];
    }

    Bytes m_golden;
    std::map<std::string, size_t> m_offsets;
};

TEST_F(GameProfileGolden, ReadsIntoTheExpectedState) {
    cGameProfile profile;
    ASSERT_EQ(ReadBytes(profile, m_golden), eGamePartRead::Loaded);

    // Entries are compared in stored order, so "key_brass" has to stay ahead of "coin".
    const std::vector<sInventoryEntry> kInventory = {{"key_brass", 2}, {"coin", 5}};
    EXPECT_EQ(profile.m_inventory, kInventory);

    std::vector<std::string> names;
    profile.GetLocationNames(names);
    const std::vector<std::string> kNames = {"global",          "gpanel",        "harbour",
                                             "harbour_closeup", "locations_map", "toyvault"};
    EXPECT_EQ(names, kNames);
    EXPECT_EQ(profile.PeekVariable("global.vx_mode"), "false");
    EXPECT_EQ(profile.PeekVariable("gpanel.panel_visible"), "true");
    EXPECT_EQ(profile.PeekVariable("harbour.boat.state"), "moored");
    EXPECT_EQ(profile.PeekVariable("visited"), "true");  // the current location is "harbour"

    const LocationFormProfile& harbour = *profile.FindLocationProfile("harbour");
    ASSERT_EQ(harbour.m_commands.size(), 3u);
    EXPECT_EQ(harbour.m_commands[0].m_object, "door");
    EXPECT_EQ(harbour.m_commands[0].m_code, eRecordCode::Visible);
    EXPECT_EQ(harbour.m_commands[0].m_arguments, std::vector<std::string>{"true"});
    // The times in this file, such as 1.5, 12.5 and 0.25, are exact in binary, so they can be
    // compared for equality without a tolerance.
    EXPECT_EQ(harbour.m_commands[0].m_time, 1.5f);
    EXPECT_EQ(harbour.m_commands[2].m_arguments, (std::vector<std::string>{"idle", "true"}));
    EXPECT_EQ(harbour.m_objectAliases.at("door"), "house.front.door");
    ASSERT_EQ(harbour.m_emitterStates.size(), 1u);
    EXPECT_EQ(harbour.m_emitterStates[0].m_path, "fx.smoke");
    EXPECT_EQ(harbour.m_openSubLocation, "harbour_closeup");
    EXPECT_EQ(harbour.m_time, 12.5f);
    EXPECT_EQ(harbour.m_compactedSize, 2u);
    // The cast lets GetSize be called on a stream reached through a const record; nothing is
    // changed.
    EXPECT_EQ(const_cast<cMemoryStream&>(harbour.m_threads).GetSize(), 2u);
    EXPECT_TRUE(harbour.m_spiritsEnabled);
    ASSERT_EQ(harbour.m_spirits.size(), 1u);
    EXPECT_EQ(harbour.m_spirits[0].m_count, 3);
    EXPECT_EQ(harbour.m_animationStates.m_keyframeTimes.at("main"), 0.25f);
    EXPECT_EQ(harbour.m_animationStates.m_children.at("door").m_visualTimes.at("open"), 1.0f);
    EXPECT_EQ(harbour.m_mapFlags, 5u);
    EXPECT_EQ(harbour.m_pendingEvents, (std::set<std::string>{"bell", "gate"}));
    EXPECT_EQ(harbour.m_musicSource, "harbour_theme");
    EXPECT_EQ(profile.FindLocationProfile("harbour_closeup")->m_parentLocation, "harbour");

    ASSERT_EQ(profile.m_aims.size(), 1u);
    // The text mixes a character that fits in one UTF-16 unit with one that needs two. It is 18
    // units long: 14 up to the space after "boat", one for the tick, one space and two for the
    // last character. A reader that counted characters would expect 17 and lose its place in the
    // fields behind.
    EXPECT_EQ(profile.m_aims[0], (sAim{1, "aim_boat", u"Find the boat \u2713 \U0001F6A2"}));
    EXPECT_EQ(profile.m_helpShown,
              (std::map<std::string, bool>{{"help_inventory", true}, {"help_map", false}}));
    EXPECT_TRUE(profile.m_helpEnabled);
    EXPECT_FALSE(profile.m_expertMode);
    EXPECT_EQ(profile.m_loopSounds, std::vector<std::string>{"wind_loop"});
    EXPECT_EQ(profile.m_activeAreas, std::vector<std::string>{"harbour.door"});
    EXPECT_EQ(profile.m_reservedFlag, 7);
    EXPECT_EQ(profile.m_hintCounter, 3u);

    ASSERT_EQ(profile.m_ispyRecords.size(), 1u);
    const cIspyRecord& deck = profile.m_ispyRecords[0];
    EXPECT_EQ(deck.m_listName, "harbour_ispy_deck");
    EXPECT_EQ(deck.m_controlType, "text");
    EXPECT_TRUE(deck.m_opened);
    ASSERT_EQ(deck.m_objects.size(), 2u);
    // The objects are looked up by name, so this does not depend on the order in which they were
    // stored.
    EXPECT_TRUE(deck.m_objects.at("anchor").found);
    EXPECT_TRUE(deck.m_objects.at("bell").interactive);
    EXPECT_EQ(deck.m_objects.at("bell").position[2], 3.0f);
    EXPECT_EQ(deck.m_objects.at("bell").locationName, "harbour_ispy_deck");

    EXPECT_FALSE(profile.m_chapterFinished);
    EXPECT_EQ(profile.m_goalSets, std::vector<std::string>{"goal_boat"});
    EXPECT_EQ(profile.m_reservedNumbers, (std::vector<int32_t>{-1, 42}));
    EXPECT_EQ(profile.m_reservedNames, std::vector<std::string>{"alpha"});
    EXPECT_EQ(profile.m_reservedTriples, (std::vector<sReservedTriple>{{"a", "b", "c"}}));
    EXPECT_EQ(profile.m_diary, (std::vector<std::string>{"entry_1", "entry_2"}));
    EXPECT_TRUE(profile.m_diaryOpen);
    EXPECT_EQ(profile.m_statistics.m_counters, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(profile.m_statistics.m_mainTime, 3600.5);
    EXPECT_EQ(profile.m_statistics.m_bonusTime, 12.25);
    EXPECT_EQ(profile.m_reservedMap.at("slot"), (sReservedMapEntry{1, 0, {0, 1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(profile.GetCurrentLocation(), "harbour");
    EXPECT_EQ(profile.m_locationHistory.GetList(), (std::vector<std::string>{"lighthouse", "beach"}));
    // The music state is an opaque block: it holds a zero and a 0xff byte, so its size is checked
    // first and the content is compared by length, not as a string.
    const uint8_t kMusic[] = {'M', 'U', 'S', 'I', 'C', 0, 0xff};
    ASSERT_EQ(profile.m_musicState.GetSize(), sizeof kMusic);
    EXPECT_EQ(std::memcmp(profile.m_musicState.GetData(), kMusic, sizeof kMusic), 0);
}

TEST_F(GameProfileGolden, WritesBackTheSameBytes) {
    cGameProfile profile;
    ASSERT_EQ(ReadBytes(profile, m_golden), eGamePartRead::Loaded);
    // Compares the whole file, so a field that is read but not written, or written in another
    // order or width, shows up here even if no check above names it.
    EXPECT_EQ(Written(profile), m_golden);
}

TEST_F(GameProfileGolden, ReadsFromTheStreamPosition) {
    // The game part follows the engine's profile record in the same stream.
    cMemoryStream stream;
    // Eight bytes that do not belong to the game part. Read must leave them alone and start where
    // the stream stands.
    const uint8_t kHeader[8] = {106, 0, 0, 0, 1, 0, 0, 0};
    stream.Write(kHeader, sizeof kHeader);
    stream.Write(m_golden.data(), static_cast<uint32_t>(m_golden.size()));
    // Writing left the position at the end. Moving it to 8 puts it on the first byte of the game
    // part.
    stream.Seek(sizeof kHeader, eSeekOrigin::Start);
    cGameProfile profile;
    EXPECT_TRUE(profile.Read(stream, 1));
    EXPECT_EQ(Written(profile), m_golden);
}

TEST_F(GameProfileGolden, EveryTruncationIsRefusedWithAResetProfile) {
    cGameProfile fresh;
    const Bytes freshBytes = Written(fresh);
    // Starts at 1 because a game part of no bytes counts as empty, not damaged, and ends one byte
    // short of the full file, which would load.
    for (size_t size = 1; size < m_golden.size(); ++size) {
        cGameProfile profile;
        // Makes the profile differ from a fresh one before the read. Without this entry, a refusal
        // that left the profile as it was would pass the comparison with freshBytes.
        profile.ChangeInventoryCount("left_over", 1);
        const Bytes cut(m_golden.begin(), m_golden.begin() + size);
        // Asserts rather than expects, so that a broken reader stops at the first bad size instead
        // of reporting thousands of them.
        ASSERT_EQ(ReadBytes(profile, cut), eGamePartRead::Damaged) << size;
        ASSERT_EQ(Written(profile), freshBytes) << size;
    }
}

TEST_F(GameProfileGolden, DamagesAreRefusedWithAResetProfileAndALogLine) {
    struct Case {
        const char* field;  // offset name from the golden writer
        uint32_t value;     // the u32 written there
    };
    // Most of these values are counts or sizes far beyond what the file holds, and the reader has
    // to refuse them before it trusts them. Several also wrap when multiplied in 32 bits:
    // 0x80000000 units of 2 bytes make 2^32, which becomes 0, so a bounds check on the wrapped
    // product would let the count through.
    const Case kCases[] = {
        {"inventory", 0xFFFFFFFFu},
        {"inventory.key_brass", 0x7FFFFFFFu},  // name length
        {"locations", 1000000u},
        {"location.harbour", 0xFFFFFFF0u},  // record name length
        {"location.harbour.commands", 0x10000000u},
        {"location.harbour.threads", 0xFFFFFF00u},  // blob size
        {"aims", 0x20000000u},
        {"aims.text", 0x80000000u},  // UTF-16 unit count
        {"help", 0xFFFFFFFFu},
        {"loop_sounds", 0x40000000u},
        {"ispy", 0x40000000u},
        {"ispy.objects", 0x10000000u},
        {"reserved_numbers", 0x40000000u},
        {"diary", 0xFFFFFFFFu},
        {"statistics", 0xFFFFFFFFu},
        {"statistics.main_time", 0x7FC00000u},  // not a number
        {"reserved_map", 0x01000000u},
        {"history", 0x00010000u},
        {"music", 1000u},
    };
    cGameProfile fresh;
    const Bytes freshBytes = Written(fresh);
    for (const Case& c : kCases) {
        Bytes damaged = m_golden;
        const size_t at = Offset(c.field);
        // The four bytes have to lie inside the file, as the loop below writes through the vector
        // without a range check.
        ASSERT_LE(at + 4, damaged.size()) << c.field;
        // Stores the value with its lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            damaged[at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        cGameProfile profile;
        profile.ChangeInventoryCount("left_over", 1);
        // A capture made anew for each case, so that a line logged for an earlier damage cannot
        // satisfy this one.
        cLogCapture log;
        EXPECT_EQ(ReadBytes(profile, damaged), eGamePartRead::Damaged) << c.field;
        EXPECT_EQ(Written(profile), freshBytes) << c.field;
        EXPECT_TRUE(log.Contains("damaged save")) << c.field;
    }
}

TEST_F(GameProfileGolden, TrailingBytesAreRefused) {
    Bytes longer = m_golden;
    // The golden part is complete and correct up to here; one byte left over is enough for the
    // whole read to be refused.
    longer.push_back(0);
    cGameProfile profile;
    cLogCapture log;
    EXPECT_EQ(ReadBytes(profile, longer), eGamePartRead::Damaged);
    EXPECT_TRUE(log.Contains("damaged save"));
}

// An unusable count is not damage: the read still succeeds, only that entry is left out, and the
// log names it.
TEST_F(GameProfileGolden, StoredCountsOfZeroOrBelowAreDropped) {
    struct Case {
        int32_t count;
    };
    // Covers the boundary itself, an ordinary negative count and the lowest one, which has no
    // positive counterpart in 32 bits.
    const Case kCases[] = {{0}, {-2}, {INT32_MIN}};
    for (const Case& c : kCases) {
        Bytes bytes = m_golden;
        const size_t at = Offset("inventory.coin.count");
        // Copied with memcpy because a field in the byte stream need not be aligned for an
        // int32_t.
        std::memcpy(&bytes[at], &c.count, 4);
        cGameProfile profile;
        cLogCapture log;
        ASSERT_EQ(ReadBytes(profile, bytes), eGamePartRead::Loaded) << c.count;
        // "coin" held 5 in the golden file and is gone; "key_brass" before it is untouched, and
        // the read went on past the dropped entry to the end.
        EXPECT_EQ(profile.m_inventory, (std::vector<sInventoryEntry>{{"key_brass", 2}})) << c.count;
        EXPECT_TRUE(log.Contains("\"coin\" with count")) << c.count;
    }
}

TEST(GameProfileFormat, AnEmptyGamePartChangesNothing) {
    cGameProfile profile;
    profile.ChangeInventoryCount("key", 1);
    const Bytes before = Written(profile);
    cMemoryStream empty;
    // Both ways of reading are tried on an empty stream: Read reports false and ReadGamePart tells
    // Empty apart from Damaged. Neither resets the profile, unlike a damaged part.
    EXPECT_FALSE(profile.Read(empty, 1));
    EXPECT_EQ(profile.ReadGamePart(empty), eGamePartRead::Empty);
    EXPECT_EQ(Written(profile), before);
}

TEST(GameProfileFormat, AFreshProfileSurvivesAWriteAndARead) {
    cGameProfile profile;
    // Two locations, so that the stored history holds "a" as well as the current "b".
    profile.SetCurrentLocation("a");
    profile.SetCurrentLocation("b");
    profile.ChangeInventoryCount("key", 3);
    profile.AddIspyRecord("deck", "spirits").m_objects["bell"].found = true;
    // Letters outside ASCII, so that the text is not stored correctly by chance when only the low
    // byte of a unit is kept properly.
    profile.m_aims.push_back({2, "aim", u"\u00e9t\u00e9"});
    profile.m_reservedMap["x"].bytes = {9, 8, 7, 6, 5, 4, 3, 2};
    profile.m_statistics.m_counters[2] = 4;
    const uint8_t music[] = {0, 1};
    profile.m_musicState.Write(music, 2);
    const Bytes first = Written(profile);
    EXPECT_EQ(Written(profile), first);  // deterministic

    cGameProfile loaded;
    // Must vanish with the load: stored entries replace what the profile held and are not merged
    // into it.
    loaded.ChangeInventoryCount("left_over", 1);
    ASSERT_EQ(ReadBytes(loaded, first), eGamePartRead::Loaded);
    // The byte comparison shows that nothing written was lost; the lookups after it show that the
    // values landed where the game asks for them.
    EXPECT_EQ(Written(loaded), first);
    EXPECT_EQ(loaded.GetCurrentLocation(), "b");
    EXPECT_EQ(loaded.GetInventoryCount("left_over"), 0);
    EXPECT_TRUE(loaded.FindIspy("deck")->m_objects.at("bell").found);
}

}  // namespace
