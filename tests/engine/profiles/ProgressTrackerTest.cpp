/*
 * Checks how the progress tracker reads, writes and reports a player's block of reached names,
 * values and already reported names. Blocks are built by hand and fed to the process-wide tracker,
 * and the events that come out are caught in the sink of the test tables. The tracker takes the
 * play time from the reporting API, so tests set that first. Both objects keep their state between
 * tests, which is why SetUp puts them back to empty.
 */
#include "engine/profiles/ProgressTracker.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/ReportingAPI.h"

#include "tests/engine/profiles/ReportingTestTables.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::set<std::string>;
using Values = std::vector<std::pair<std::string, int32_t>>;

// A block in the stored layout; values may repeat a name.
std::string MakeBlock(const Names& reached, const Values& values, const Names* reported) {
    // Each group starts with its count, followed by its entries. A null reported set leaves out
    // the last group entirely, which is the version 0 layout, while an empty set still writes a
    // count of 0.
    cMemoryStream stream;
    WriteU32(stream, static_cast<uint32_t>(reached.size()));
    for (const std::string& name : reached)
        WriteString(stream, name);
    WriteU32(stream, static_cast<uint32_t>(values.size()));
    for (const auto& [name, amount] : values) {
        WriteString(stream, name);
        // Negative amounts keep their bits: -3 is stored as 0xFFFFFFFD and has to come back as -3.
        WriteU32(stream, static_cast<uint32_t>(amount));
    }
    if (reported) {
        WriteU32(stream, static_cast<uint32_t>(reported->size()));
        for (const std::string& name : *reported)
            WriteString(stream, name);
    }
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

void ReadBlock(const std::string& bytes, int32_t version = cProgressTracker::kBlockVersion) {
    cMemoryStream stream;
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position at the end, so the stream is wound back before the tracker reads
    // it.
    stream.Seek(0, eSeekOrigin::Start);
    GetProgressTracker()->ReadBlock(u"", stream, version);
}

std::string WriteBlock() {
    cMemoryStream stream;
    GetProgressTracker()->WriteBlock(u"", stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

void SetStoredPlayMinutes(float minutes) {
    cMemoryStream stream;
    // The stored play time is in seconds: 89 minutes go in as 5340.
    WriteFloat(stream, minutes * 60.0f);
    stream.Seek(0, eSeekOrigin::Start);
    GetReportingAPI()->ReadBlock(u"", stream, 0);
}

class ProgressTrackerTest : public ::testing::Test {
protected:
    // Reads an empty block instead of calling ResetBlock, because a reset keeps the reported
    // names. The empty reported set is given explicitly for the same reason: a block without one
    // leaves the old names in place.
    void SetUp() override {
        SetStoredPlayMinutes(0);
        const Names none;
        ReadBlock(MakeBlock(none, {}, &none));
        tables.sink.sent.clear();
    }

    // Event and parameter names are looked up in the loaded tables, so the tests do not depend on
    // how the demo tables spell them.
    std::vector<sSentEvent> Milestones() const { return tables.sink.Named(MilestoneName()); }
    static std::string MilestoneName() {
        cReportEventDef def;
        GetReportingAPI()->FindEventDef(cProgressTracker::kMilestoneEvent, def);
        return def.m_name;
    }
    // The milestone event has one parameter for each play time slot, so the slot number serves as
    // the index. An index outside the table throws.
    static std::string SlotName(int32_t slot) {
        cReportEventDef def;
        GetReportingAPI()->FindEventDef(cProgressTracker::kMilestoneEvent, def);
        return def.m_params.at(static_cast<size_t>(slot)).m_name;
    }
    size_t ValueReports() const {
        cReportEventDef def;
        GetReportingAPI()->FindEventDef(cProgressTracker::kValueEvent, def);
        return tables.sink.Named(def.m_name).size();
    }

    // A member, so the event tables and the sink are in place before SetUp reads its first block.
    cReportingTables tables{ReadDemoTable(ReportingAPI::kEngineEvents),
                            ReadDemoTable(ReportingAPI::kGameEvents)};
};

TEST_F(ProgressTrackerTest, ReachedNamesAreReportedOnceAndRemembered) {
    const Names reached = {"cellar", "garden"};
    const Names reported = {"garden"};
    ReadBlock(MakeBlock(reached, {}, &reported));
    const std::vector<sSentEvent> sent = Milestones();
    // Of cellar and garden only cellar has not been reported yet, so exactly one event goes out.
    // It uses slot 0 because SetUp set the play time to 0.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].entries, (cReportEntries{{SlotName(0), "cellar"}}));
    EXPECT_EQ(GetProgressTracker()->GetReported(), reached);

    // What is written back holds the new report, so the next run stays quiet.
    const std::string written = WriteBlock();
    // Sets are written in sorted order, so the bytes can be compared directly.
    EXPECT_EQ(written, MakeBlock(reached, {}, &reached));
    tables.sink.sent.clear();
    ReadBlock(written);
    EXPECT_TRUE(Milestones().empty());
}

TEST_F(ProgressTrackerTest, EveryStoredValueIsReportedAtEachRead) {
    const Names none;
    const Values values = {{"a", 10}, {"b", -3}, {"c", 70}, {"a", 40}};
    for (int read = 1; read <= 2; ++read) {
        // The sink is not cleared between reads. The block holds four entries under three names,
        // so the total is 3 after the first read and 6 after the second.
        ReadBlock(MakeBlock(none, values, &none));
        EXPECT_EQ(ValueReports(), 3u * static_cast<size_t>(read));
    }
    // A repeated name keeps its last amount.
    const std::map<std::string, int32_t> kept = {{"a", 40}, {"b", -3}, {"c", 70}};
    EXPECT_EQ(GetProgressTracker()->GetValues(), kept);
    EXPECT_TRUE(Milestones().empty());
}

TEST_F(ProgressTrackerTest, PlayTimeSlots) {
    struct Case {
        float minutes;
        int32_t slot;
    };
    // Slots are 30 minutes wide and the lower bound belongs to the slot: 89 / 30 gives 2, while 90
    // gives 3. Everything from 150 minutes on falls into slot 5, and a negative time counts as
    // slot 0.
    const Case kCases[] = {{0, 0},  {29.9f, 0}, {30, 1},  {89, 2},   {89.99f, 2},
                           {90, 3}, {149, 4},   {150, 5}, {6000, 5}, {-10, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(cProgressTracker::GetPlayTimeSlot(c.minutes * 60.0f), c.slot) << c.minutes;
    EXPECT_EQ(cProgressTracker::GetPlayTimeSlot(std::numeric_limits<float>::quiet_NaN()), 0);

    // The slot is taken from the total play time the reporting keeps.
    SetStoredPlayMinutes(89);
    // Exactly 100 is enough to count as reached, and the 250 below shows that a larger value works
    // too.
    GetProgressTracker()->CheckMilestone("lighthouse", 100.0f);
    SetStoredPlayMinutes(200);
    GetProgressTracker()->CheckMilestone("beacon", 250.0f);
    const std::vector<sSentEvent> sent = Milestones();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].entries, (cReportEntries{{SlotName(2), "lighthouse"}}));
    EXPECT_EQ(sent[1].entries, (cReportEntries{{SlotName(5), "beacon"}}));
}

TEST_F(ProgressTrackerTest, MilestoneNeedsAHundred) {
    // NaN compares false with every number, so it must not slip through as a reached milestone.
    // None of these values may mark the name as reported either.
    const float kValues[] = {99.99f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float value : kValues)
        GetProgressTracker()->CheckMilestone("door", value);
    EXPECT_TRUE(Milestones().empty());
    EXPECT_TRUE(GetProgressTracker()->GetReported().empty());
}

TEST_F(ProgressTrackerTest, ResetAndOlderBlocksKeepTheReportedNames) {
    const Names reached = {"door"};
    // "door" is already in the reported set, so this read sends no milestone.
    ReadBlock(MakeBlock(reached, {{"door", 5}}, &reached));
    GetProgressTracker()->ResetBlock(u"");
    EXPECT_TRUE(GetProgressTracker()->GetReached().empty());
    EXPECT_TRUE(GetProgressTracker()->GetValues().empty());
    EXPECT_EQ(GetProgressTracker()->GetReported(), reached);

    // A version 0 block has no reported set: "door" stays reported.
    ReadBlock(MakeBlock(reached, {}, nullptr), 0);
    EXPECT_TRUE(Milestones().empty());
    EXPECT_EQ(GetProgressTracker()->GetReached(), reached);
}

TEST_F(ProgressTrackerTest, DamagedBlocksResetTheTrackerAndAreLogged) {
    const Names before = {"kept", "old"};
    const std::string valid = MakeBlock({"x", "y"}, {{"v", 1}, {"w", 2}}, &before);
    std::vector<std::string> damaged;
    // Takes every shorter beginning of a valid block, from no bytes up to all but the last one, so
    // the end of data falls inside each field in turn.
    for (size_t cut = 0; cut < valid.size(); ++cut)
        damaged.push_back(valid.substr(0, cut));
    // Huge counts with no data behind them: first for the reached names, then 0x0FFFFFFF for the
    // values after an empty first group.
    damaged.push_back(std::string("\xFF\xFF\xFF\xFF", 4));
    damaged.push_back(std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x0F", 8));
    // Announces one name but follows with 0xFFFFFFF0 and two letters. The letters are a separate
    // string because "a" and "b" are hex digits and would be taken into the escape before them.
    damaged.push_back(std::string("\x01\x00\x00\x00\xF0\xFF\xFF\xFF", 8) + "ab");
    for (const std::string& bytes : damaged) {
        // Fills the tracker first, so the checks below show that old content was cleared and not
        // just absent.
        ReadBlock(MakeBlock({"old"}, {{"old", 9}}, &before));
        // Reading the good block reported its value 9, and that event must not count against the
        // damaged one.
        tables.sink.sent.clear();
        cLogCapture log;
        ReadBlock(bytes);
        EXPECT_GE(log.ErrorCount(), 1) << bytes.size();
        EXPECT_TRUE(GetProgressTracker()->GetReached().empty()) << bytes.size();
        EXPECT_TRUE(GetProgressTracker()->GetValues().empty()) << bytes.size();
        EXPECT_EQ(GetProgressTracker()->GetReported(), before) << bytes.size();
        // In the longer cuts x and y were readable and not yet reported. The empty sink shows that
        // no event leaves before the whole block has proved good.
        EXPECT_TRUE(tables.sink.sent.empty()) << bytes.size();
    }
}

}  // namespace
