/*
 * Checks how a player's record is read, written and applied. A record holds a format number and a
 * data version, then the options, the listeners' blocks and last the game data, here a single
 * text. Reading tests build these bytes by hand to reach older formats and damage, while file
 * tests save and load through a temporary folder. Options are taken from the settings store on
 * saving and copied into it by ApplyOptions; that store is shared, so the tests first set the
 * entries they depend on.
 */
#include "engine/profiles/SaveRecord.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/CheckedFile.h"
#include "engine/resources/Config.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// A profile whose game data is one length-prefixed text.
class cNotesProfile : public cProfile {
public:
    bool WriteData(cStream& stream) override {
        return WriteU32(stream, static_cast<uint32_t>(notes.size())) &&
               stream.Write(notes.data(), static_cast<uint32_t>(notes.size())) == notes.size();
    }
    bool ReadData(cStream& stream, int32_t dataVersion) override {
        // Kept even when the read fails later, so a test can see which version was passed in.
        readVersion = dataVersion;
        uint32_t length = 0;
        // The length is compared with the bytes left before the string is made, so a record
        // claiming 1000 bytes with two left is refused without allocating for it.
        if (!ReadU32(stream, length) || length > stream.Remaining())
            return false;
        std::string text(length, '\0');
        if (length > 0 && stream.Read(text.data(), length) != length)
            return false;
        // Assigned only after the whole text was read; a failed read leaves the old notes in
        // place, which the damage tests rely on.
        notes = text;
        return true;
    }
    void OnLoaded() override { ++loadedCalls; }

    std::string notes = "defaults";
    int32_t readVersion = 0;
    int loadedCalls = 0;
};

// Record bytes built field by field.
class cBytes {
public:
    // The comma drops the write's result and returns the object, so calls can be chained in the
    // order of the record's fields.
    cBytes& U32(uint32_t value) { return WriteU32(m_stream, value), *this; }
    cBytes& Float(float value) { return WriteFloat(m_stream, value), *this; }
    cBytes& Bytes(const std::string& bytes) {
        m_stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return *this;
    }
    cBytes& Notes(const std::string& text) { return U32(static_cast<uint32_t>(text.size())).Bytes(text); }
    cMemoryStream& Stream() {
        m_stream.Seek(0, eSeekOrigin::Start);
        return m_stream;
    }

private:
    cMemoryStream m_stream;
};

// 32-bit words as a record stores them.
std::string Words(std::initializer_list<uint32_t> words) {
    cMemoryStream stream;
    for (uint32_t word : words)
        WriteU32(stream, word);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// Values a record did not store must stay as they were.
void SetKnownFields(cProfile& profile) {
    // Each value differs from what the format test stores, so a field that was read can be told
    // from one left alone: sound is 0.1 here and 0.5 in the record.
    profile.m_soundVolume = 0.1f;
    profile.m_musicVolume = 0.2f;
    profile.m_systemCursor = false;
    profile.m_hardwareCursor = false;
    profile.m_windowed = false;
    profile.m_lowQuality = true;
    profile.m_widescreen = true;
}

TEST(SaveRecordTest, FormatGatesDecideWhichFieldsAreStored) {
    // Stored: sound 0.5, music 0.25, every flag 1 except low quality and
    // widescreen, which are 0; one block of an id nobody listens to.
    enum class eBlocks { None, WithoutVersion, WithVersion };
    struct Row {
        int32_t format;
        std::string flagsAfterSystemCursor;
        eBlocks blocks;
        bool hardwareAndWindowed, lowQuality, widescreen;
    };
    // Format 101 adds the hardware cursor and window flags, 102 the blocks, 103 a version in each
    // block, 104 the widescreen flag and 106 the low quality flag. Where a format lacks a field,
    // the row expects the value from SetKnownFields: low quality stays true up to 104 and turns
    // false at 106.
    const Row kRows[] = {
        {100, "", eBlocks::None, false, true, true},
        {101, std::string("\1\1", 2), eBlocks::None, true, true, true},
        {102, std::string("\1\1", 2), eBlocks::WithoutVersion, true, true, true},
        {103, std::string("\1\1", 2), eBlocks::WithVersion, true, true, true},
        {104, std::string("\1\1\0", 3), eBlocks::WithVersion, true, true, false},
        {106, std::string("\1\1\0\0", 4), eBlocks::WithVersion, true, false, false},
    };
    for (const Row& row : kRows) {
        cBytes bytes;
        // The common start of the formats tested: format, data version 7, the two volumes and the
        // system cursor flag.
        bytes.U32(static_cast<uint32_t>(row.format)).U32(7).Float(0.5f).Float(0.25f).Bytes("\1");
        bytes.Bytes(row.flagsAfterSystemCursor);
        if (row.blocks != eBlocks::None)
            bytes.U32(1).U32(9);  // one block, of id 9
        // The version stands between the id and the size. Reading it from a 102 record would take
        // the size 2 for the version and the block's bytes for the size.
        if (row.blocks == eBlocks::WithVersion)
            bytes.U32(5);
        // Nobody listens to id 9, so the reader has to step over these two bytes by their size;
        // otherwise the notes would be read from the wrong place.
        if (row.blocks != eBlocks::None)
            bytes.U32(2).Bytes("zz");
        bytes.Notes("stored notes");
        cNotesProfile profile;
        profile.SetName(u"Ann");
        SetKnownFields(profile);
        ASSERT_TRUE(profile.Deserialize(&bytes.Stream(), false)) << row.format;
        EXPECT_EQ(profile.notes, "stored notes") << row.format;
        EXPECT_EQ(profile.readVersion, 7) << row.format;
        EXPECT_EQ(profile.m_soundVolume, 0.5f) << row.format;
        EXPECT_EQ(profile.m_musicVolume, 0.25f) << row.format;
        EXPECT_TRUE(profile.m_systemCursor) << row.format;
        EXPECT_EQ(profile.m_hardwareCursor, row.hardwareAndWindowed) << row.format;
        EXPECT_EQ(profile.m_windowed, row.hardwareAndWindowed) << row.format;
        EXPECT_EQ(profile.m_lowQuality, row.lowQuality) << row.format;
        EXPECT_EQ(profile.m_widescreen, row.widescreen) << row.format;
    }
}

TEST(SaveRecordTest, HeaderlessRecordIsOnlyDerivedData) {
    cBytes bytes;
    bytes.Notes("old layout");
    cNotesProfile profile;
    SetKnownFields(profile);
    // With true the stream has no header, options or blocks. The game data starts at the first
    // byte, its version is given as -1, and the options keep their values.
    ASSERT_TRUE(profile.Deserialize(&bytes.Stream(), true));
    EXPECT_EQ(profile.notes, "old layout");
    EXPECT_EQ(profile.readVersion, -1);
    EXPECT_EQ(profile.m_soundVolume, 0.1f);
}

TEST(SaveRecordTest, DamagedRecordIsRefusedWithOneMessage) {
    // Two volumes of 0.5, whose last byte is octal 77 or hex 3F, and five flag bytes make 13. The
    // length is given because the text starts with a zero byte.
    const std::string options("\0\0\0\77\0\0\0\77\1\1\1\0\0", 13);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string header = Words({106, 1});
    // The cuts leave 6 of the 8 header bytes and 5 of the 13 option bytes, the latter inside the
    // second volume. The words 1, 3, 0, 0x70000000 are one block of id 3 and version 0 with a huge
    // size. In the last row no blocks come first, so the false length reaches ReadData.
    const Case kCases[] = {
        {"header cut", header.substr(0, 6)},
        {"options cut", header + options.substr(0, 5)},
        {"block count beyond the bytes left", header + options + Words({0xFFFF})},
        {"block size beyond the bytes left", header + options + Words({1, 3, 0, 0x70000000})},
        {"data length beyond the bytes left", header + options + Words({0, 1000}) + "ab"},
    };
    for (const Case& c : kCases) {
        cBytes bytes;
        bytes.Bytes(c.bytes);
        cNotesProfile profile;
        profile.SetName(u"Ann");
        cLogCapture log;
        EXPECT_FALSE(profile.Deserialize(&bytes.Stream(), false)) << c.what;
        // One refusal gives one message, even when the failure starts deep inside the record.
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
        EXPECT_EQ(profile.notes, "defaults") << c.what;
    }
}

TEST(SaveRecordTest, SavedOptionsComeFromTheSettingsStore) {
    cTempFolder folder;
    const std::string path = folder / "65.profile";
    cConfig* config = GetConfig();
    const char* kSettings[][2] = {{"system_cursor", "true"}, {"hardware_cursor", "1"},
                                  {"video.window", "True"},  {"low_quality", "false"},
                                  {"video.widescreen", "1"}, {"sound_volume", "0.5"},
                                  {"music_volume", "0.25"}};
    for (const auto& setting : kSettings)
        config->SetText(setting[0], setting[1]);

    // The option members of this profile are not set. What the loaded copy shows must have come
    // from the settings above.
    cNotesProfile saved;
    saved.SetName(u"A");
    saved.notes = "progress";
    ASSERT_TRUE(saved.SaveTo(path));

    cNotesProfile loaded;
    loaded.SetName(u"A");
    SetKnownFields(loaded);
    // Cleared by hand, so the true expected below can only be set by LoadFrom.
    loaded.m_loadedOk = false;
    loaded.LoadFrom(path);
    EXPECT_TRUE(loaded.IsLoadedOk());
    EXPECT_EQ(loaded.notes, "progress");
    EXPECT_TRUE(loaded.m_systemCursor);
    EXPECT_TRUE(loaded.m_hardwareCursor);
    EXPECT_FALSE(loaded.m_windowed);  // only "1" and "true" are set
    EXPECT_FALSE(loaded.m_lowQuality);
    EXPECT_TRUE(loaded.m_widescreen);
    EXPECT_EQ(loaded.m_soundVolume, 0.5f);
    EXPECT_EQ(loaded.m_musicVolume, 0.25f);

    // The player changes the music volume; the next save keeps it.
    config->SetText("music_volume", "0.75");
    ASSERT_TRUE(loaded.SaveTo(path));
    cNotesProfile again;
    again.LoadFrom(path);
    EXPECT_EQ(again.m_musicVolume, 0.75f);
}

TEST(SaveRecordTest, LoadOfMissingOrDamagedFiles) {
    cTempFolder folder;
    cNotesProfile missing;
    missing.m_loadedOk = false;
    missing.LoadFrom(folder / "none.profile");
    // A missing file is no failure: the profile keeps its defaults and counts as loaded, and so
    // can be saved later.
    EXPECT_TRUE(missing.IsLoadedOk());
    EXPECT_EQ(missing.notes, "defaults");

    cNotesProfile saved;
    saved.SetName(u"Ann");
    saved.notes = "progress";
    ASSERT_TRUE(saved.SaveTo(folder / "ann.profile"));
    std::string file = folder.ReadFile("ann.profile");
    // Flips one bit near the end. The file keeps its length, so a size check alone would not
    // notice.
    file[file.size() - 2] = static_cast<char>(file[file.size() - 2] ^ 1);
    folder.WriteFile("flipped.profile", file);

    // A valid container around a record that lies about its data length.
    cBytes record;
    // Format 106, data version 1, 13 zero bytes for volumes and flags, no blocks, then a length of
    // 1000 with two bytes behind it. The container is written properly, so the refusal has to come
    // from reading the record.
    record.U32(106).U32(1).Bytes(std::string(13, '\0')).U32(0).U32(1000).Bytes("ab");
    ASSERT_TRUE(ReplaceFileChecked(folder / "lying.profile", record.Stream()));

    for (const char* name : {"flipped.profile", "lying.profile"}) {
        cNotesProfile damaged;
        cLogCapture log;
        damaged.LoadFrom(folder / name);
        EXPECT_FALSE(damaged.IsLoadedOk()) << name;
        EXPECT_EQ(damaged.notes, "defaults") << name;
        EXPECT_EQ(log.ErrorCount(), 1) << name;
    }
}

TEST(SaveRecordTest, ApplyOptionsCopiesALoadedProfileIntoTheSettings) {
    cConfig* config = GetConfig();
    config->SetText("video.window", "false");
    config->SetText("video.widescreen", "false");
    config->SetText("sound_volume", "1.000000");

    cNotesProfile damaged;
    damaged.m_loadedOk = false;
    damaged.m_soundVolume = 0.5f;
    damaged.m_windowed = true;
    // After a failed load the members are not the player's choices, so nothing may be copied: the
    // volume setting stays as it was and OnLoaded is not called.
    damaged.ApplyOptions(false);
    std::string text;
    EXPECT_TRUE(config->GetByName("sound_volume", text));
    EXPECT_EQ(text, "1.000000");
    EXPECT_EQ(damaged.loadedCalls, 0);

    cNotesProfile profile;
    profile.m_soundVolume = 0.5f;
    profile.m_musicVolume = 0.25f;
    profile.m_systemCursor = true;
    profile.m_windowed = true;
    profile.ApplyOptions(false);
    // Volumes become text with six decimals and flags become "true" or "false", a form that saving
    // reads back. Flags not set above are written as well, as "false".
    const char* kExpected[][2] = {{"sound_volume", "0.500000"}, {"music_volume", "0.250000"},
                                  {"system_cursor", "true"},    {"hardware_cursor", "false"},
                                  {"video.window", "true"},     {"video.widescreen", "false"}};
    for (const auto& expected : kExpected) {
        EXPECT_TRUE(config->GetByName(expected[0], text)) << expected[0];
        EXPECT_EQ(text, expected[1]) << expected[0];
    }
    EXPECT_EQ(profile.loadedCalls, 1);
}

TEST(SaveRecordTest, ProfileFileNames) {
    struct Case {
        std::u16string name;
        const char* file;
    };
    // Each UTF-8 byte of the name is written as a signed decimal with nothing between: U+00E9 is
    // C3 A9, so 195 - 256 = -61 and 169 - 256 = -87. The signedness of char differs between
    // platforms, so the conversion must not depend on it, or saved profiles would not be found.
    // "Bob" and "bob" get different files even where the file system ignores case, and the
    // surrogate pair counts as one character of four bytes.
    const Case kCases[] = {
        {u"A", "65.profile"},
        {u"\u00e9", "-61-87.profile"},
        {u"Bob", "6611198.profile"},
        {u"bob", "9811198.profile"},
        {u"J\u00e9r\u00f4me", "74-61-87114-61-76109101.profile"},
        {u"\U0001F600", "-16-97-104-128.profile"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ProfileFileName(c.name), c.file) << c.file;
}

}  // namespace
