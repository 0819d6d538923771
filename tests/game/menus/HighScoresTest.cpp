// The high-score table: its default entries from the localised texts, the
// ranking rules of a new score, the placeholder names, the bytes it keeps in
// "profiles.data" (a round trip through the profile manager gives the same
// file, an index written before the table was kept still loads) and the
// reader's refusal of hostile counts and cut records.

#include "game/menus/HighScores.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ten defaults from 10000 down to 1000; the seventh's value is no number,
// the ninth has no name.
const char* const kScoreTexts = R"(<texts><group><group name="texts"><group name="default">
  <group name="high_scores">
    <phrase name="record_value_01" text="10000"/><phrase name="record_name_01" text="Ada"/>
    <phrase name="record_value_02" text="9000"/><phrase name="record_name_02" text="Bo"/>
    <phrase name="record_value_03" text="8000"/><phrase name="record_name_03" text="Cy"/>
    <phrase name="record_value_04" text="7000"/><phrase name="record_name_04" text="Di"/>
    <phrase name="record_value_05" text="6000"/><phrase name="record_name_05" text="Ed"/>
    <phrase name="record_value_06" text=" 5000 points"/><phrase name="record_name_06" text="Fay"/>
    <phrase name="record_value_07" text="many"/><phrase name="record_name_07" text="Gus"/>
    <phrase name="record_value_08" text="3000"/><phrase name="record_name_08" text="Hal"/>
    <phrase name="record_value_09" text="2000"/>
    <phrase name="record_value_10" text="1000"/><phrase name="record_name_10" text="Jo"/>
  </group></group></group></group></texts>)";

void LoadScoreTexts() {
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(kScoreTexts, std::strlen(kScoreTexts), "texts"));
    GetTextManager()->Clear();
    ASSERT_TRUE(GetTextManager()->Load(&document.GetRoot(), ""));
}

// The stored bytes of a wide text's units (low byte first).
std::string UnitBytes(const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text)
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

using tRows = std::vector<std::pair<int32_t, std::u16string>>;

tRows Rows(const tHighScoreTable& table) {
    return tRows(table.begin(), table.end());
}

// A player's record: no data of its own.
class cBareProfile : public cProfile {
public:
    bool WriteData(cStream& /*stream*/) override { return true; }
    bool ReadData(cStream& /*stream*/, int32_t /*dataVersion*/) override { return true; }
};

class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadScoreTexts();
        CreateProfileListeners();
    }
    void TearDown() override {
        manager.reset();
        GetTextManager()->Clear();
    }

    // A new run of the game over the folder: the table given as the common
    // record (or none, as the game before the table did) and the data version.
    void Start(cSaveRecord* common, int32_t dataVersion) {
        manager.reset();
        manager = std::make_unique<cProfileManager>();
        manager->SetEngineDirectory(folder.Path());
        manager->SetSaveSlotsDirectory(folder / "SaveSlots");
        manager->Init([] { return std::make_unique<cBareProfile>(); }, common, 29, dataVersion);
    }

    std::string IndexBytes() const { return folder.ReadFile("profiles.data"); }

    cTempFolder folder;
    std::unique_ptr<cProfileManager> manager;
};

TEST_F(HighScoresTest, ANewTableHoldsTheTenDefaultsWithLocalisedNames) {
    cHighScores table;
    const tRows stored = Rows(table.GetStoredRecords());
    ASSERT_EQ(stored.size(), 10u);
    // The unreadable seventh value counts 0 and so sinks to the bottom.
    EXPECT_EQ(stored[5], (std::pair<int32_t, std::u16string>{5000, u"%06"}));
    EXPECT_EQ(stored[6], (std::pair<int32_t, std::u16string>{3000, u"%08"}));
    EXPECT_EQ(stored[9], (std::pair<int32_t, std::u16string>{0, u"%07"}));
    const tRows shown = Rows(table.GetRecords());
    EXPECT_EQ(shown[0].second, u"Ada");
    EXPECT_EQ(shown[7].second, u"");  // the ninth has no name text
    EXPECT_EQ(shown[9].second, u"Gus");
    // The stored table keeps the placeholders.
    EXPECT_EQ(Rows(table.GetStoredRecords()), stored);
}

struct sAddCase {
    const char* what;
    std::vector<std::pair<int32_t, std::u16string>> adds;
    std::vector<bool> results;
    // The stored names from the top, as far as they are checked.
    std::vector<std::u16string> top;
};

TEST_F(HighScoresTest, NewScoresAreRankedByTheTableRules) {
    const sAddCase cases[] = {
        {"a score not above the lowest default is refused", {{0, u"Kim"}}, {false}, {u"%01"}},
        {"a score above the lowest takes its place",
         {{1, u"Kim"}},
         {true},
         {u"%01", u"%02", u"%03", u"%04", u"%05", u"%06", u"%08", u"%09", u"%10", u"Kim"}},
        {"a listed player is refused a lower score", {{5000, u"Kim"}, {4000, u"Kim"}}, {true, false}, {}},
        {"a listed player moves up without dropping anyone",
         {{5000, u"Kim"}, {9500, u"Kim"}},
         {true, true},
         {u"%01", u"Kim", u"%02", u"%03", u"%04", u"%05", u"%06", u"%08", u"%09", u"%10"}},
        {"equal scores keep the order they were entered in",
         {{8000, u"Kim"}, {8000, u"Lou"}},
         {true, true},
         {u"%01", u"%02", u"%03", u"Kim", u"Lou", u"%04"}},
        {"the same name with an equal score is refused", {{8000, u"Kim"}, {8000, u"Kim"}}, {true, false}, {}},
        {"a name beginning with the mark is kept apart from the defaults",
         {{9500, u"%03"}},
         {true},
         {u"%01", u"%%03", u"%02", u"%03"}},
    };
    for (const sAddCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHighScores table;
        for (size_t i = 0; i < c.adds.size(); ++i)
            EXPECT_EQ(table.AddRecord(c.adds[i].first, c.adds[i].second), c.results[i]) << i;
        const tRows rows = Rows(table.GetStoredRecords());
        EXPECT_EQ(rows.size(), 10u);
        for (size_t i = 0; i < c.top.size(); ++i)
            EXPECT_EQ(rows[i].second, c.top[i]) << i;
    }
}

TEST_F(HighScoresTest, APlayerNameBeginningWithTheMarkShowsAsTyped) {
    cHighScores table;
    ASSERT_TRUE(table.AddRecord(9500, u"%03"));
    ASSERT_TRUE(table.AddRecord(9400, u"%%x"));
    const tRows shown = Rows(table.GetRecords());
    EXPECT_EQ(shown[1].second, u"%03");
    EXPECT_EQ(shown[2].second, u"%%x");
    EXPECT_EQ(shown[4].second, u"Cy");  // the real third default
    // A marked name of another form (from an older file) is shown as stored.
    EXPECT_EQ(cHighScores::DisplayName(u"%abc"), u"%abc");
    EXPECT_EQ(cHighScores::DisplayName(u"%07"), u"Gus");
    // The mark alone and the empty name have nothing after the mark to look up.
    EXPECT_EQ(cHighScores::DisplayName(u"%"), u"%");
    EXPECT_EQ(cHighScores::StoredName(u""), u"");
    EXPECT_EQ(cHighScores::DisplayName(u""), u"");
    ASSERT_TRUE(table.AddRecord(9300, u""));
    EXPECT_EQ(Rows(table.GetRecords())[3].second, u"");
}

TEST_F(HighScoresTest, TheIndexRoundTripsByteForByteAndKeepsThePlaceholders) {
    cHighScores table;
    table.AddRecord(7777, u"Kim");
    Start(&table, kHighScoreTableDataVersion);
    ASSERT_TRUE(manager->CreateProfile(u"Kim"));
    ASSERT_TRUE(manager->SelectProfile(u"Kim"));
    ASSERT_TRUE(manager->SaveIndex());
    const std::string first = IndexBytes();
    // The eighth default is stored as its placeholder, never its text.
    EXPECT_NE(first.find(UnitBytes(u"%08")), std::string::npos);
    EXPECT_EQ(first.find(UnitBytes(u"Hal")), std::string::npos);

    cHighScores again;
    Start(&again, kHighScoreTableDataVersion);
    EXPECT_FALSE(manager->IsDamaged());
    EXPECT_EQ(Rows(again.GetStoredRecords()), Rows(table.GetStoredRecords()));
    ASSERT_TRUE(manager->SaveIndex());
    EXPECT_EQ(IndexBytes(), first);
}

TEST_F(HighScoresTest, AnIndexWrittenBeforeTheTableWasKeptStillLoads) {
    Start(nullptr, 1);
    ASSERT_TRUE(manager->CreateProfile(u"Old"));
    ASSERT_TRUE(manager->SelectProfile(u"Old"));
    ASSERT_TRUE(manager->SaveIndex());

    cHighScores table;
    table.AddRecord(9999, u"Stale");
    Start(&table, kHighScoreTableDataVersion);
    EXPECT_FALSE(manager->IsDamaged());
    std::vector<std::u16string> names;
    manager->GetProfileNames(names);
    EXPECT_EQ(names, std::vector<std::u16string>{u"Old"});
    EXPECT_EQ(manager->GetCurrentProfileName(), u"Old");
    // The table read nothing and stays as it was.
    EXPECT_EQ(Rows(table.GetStoredRecords())[1].second, u"Stale");
}

// The table's data: 18 flags, two records, the reserved value.
std::string GoodData() {
    cMemoryStream stream;
    sHighScoreData data;
    data.flags.assign(kHighScoreFlagCount, false);
    data.records = {{500, u"Kim"}, {400, u"%02"}};
    EXPECT_TRUE(WriteHighScoreData(stream, data));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

std::string U32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

struct sHostileCase {
    const char* what;
    std::string bytes;
    int32_t dataVersion;
};

TEST_F(HighScoresTest, HostileCountsAndCutRecordsAreRefusedAndTheTableStays) {
    const std::string good = GoodData();
    // Offsets: flag count 0, flags 4..21, record count 22, first record 26
    // (score, length 3, six bytes), second record 40, reserved at the end.
    const sHostileCase cases[] = {
        {"a huge flag count", U32(0xFFFFFFFFu) + good.substr(4), 2},
        {"a flag count past the end", U32(200) + good.substr(4), 2},
        {"a huge record count", good.substr(0, 22) + U32(0x40000000u) + good.substr(26), 2},
        {"a record count one too many", good.substr(0, 22) + U32(3) + good.substr(26), 2},
        {"a huge name length", good.substr(0, 30) + U32(0x7FFFFFFFu) + good.substr(34), 2},
        {"a name longer than what is left", good.substr(0, 30) + U32(40) + good.substr(34), 2},
        {"a record cut inside its name", good.substr(0, 50), 2},
        {"a record cut inside its score", good.substr(0, 42), 2},
        {"the reserved value cut off", good.substr(0, good.size() - 2), 2},
        {"nothing at all", std::string(), 2},
        {"nothing at all, headerless", std::string(), -1},
    };
    for (const sHostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHighScores table;
        const tRows before = Rows(table.GetStoredRecords());
        cMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        stream.Seek(0, eSeekOrigin::Start);
        cLogCapture log;
        EXPECT_FALSE(table.ReadData(stream, c.dataVersion));
        EXPECT_TRUE(log.Contains("high scores: the stored table is damaged"));
        EXPECT_EQ(Rows(table.GetStoredRecords()), before);
    }
}

TEST_F(HighScoresTest, TheVersionSaysWhatTheRecordHolds) {
    const std::string good = GoodData();
    const std::string noReserved = good.substr(0, good.size() - 4);
    const struct {
        int32_t version;
        std::string bytes;
        bool table;
    } cases[] = {{-1, noReserved, true}, {0, noReserved, true}, {1, std::string(), false}, {2, good, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        cHighScores table;
        cMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        stream.Seek(0, eSeekOrigin::Start);
        ASSERT_TRUE(table.ReadData(stream, c.version));
        EXPECT_EQ(stream.Remaining(), 0u);
        EXPECT_EQ(table.GetStoredRecords().size(), c.table ? 2u : 10u);
    }
}

}  // namespace
