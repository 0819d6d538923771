/*
 * Feeds small event tables, and then the demo's own, to the reporting singleton and checks what
 * arrives at a recording sink. A report starts from a token or an event id, is resolved through
 * the tables, has its placeholders filled and is either sent whole or dropped. Further tests cover
 * the event object that sends or ends its report when destroyed, the play time stored with a
 * profile, and the listeners registered for saved blocks. A cReportingTables object has to be
 * alive while reports are made, since it provides both the tables and the sink.
 */
#include "engine/profiles/ReportingAPI.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/PlayTimeReporter.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/ProgressTracker.h"
#include "engine/profiles/RatePrompt.h"
#include "engine/profiles/ReportEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"

#include "tests/engine/profiles/ReportingTestTables.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Event 10 is defined by both tables; the game's tokens 500 and 501 point
// at it. The engine's second value of event 10 is the first value without
// an "id", so it takes the default token.
const char* const kEngineTable = R"(<events>
  <event id="10" name="Engine ten">
    <param name="p"><value val="engine" id="500"/><value val="second"/></param>
  </event>
  <event id="11" name="Needs two">
    <param name="first" value_type="generic"/>
    <param name="second" value_type="generic"/>
  </event>
  <event id="12" name="Timed" timed="true">
    <param name="p" value_type="generic" optional="1"/>
  </event>
  <event id="13" name="Sequence">
    <param name="t" value_type="timed_sequence" optional="true"/>
  </event>
  <event id="14" name="Score @who@">
    <param name="@who@ said"><value val="@who@ and @who@" id="600"/></param>
  </event>
  <event id="15" name="">
    <param name="x"><value val="v" id="700"/></param>
  </event>
  <event id="16" name="Picked">
    <param name="colour"><value val="red" id="800"/><value val="blue" id="801"/></param>
    <param name="size" optional="true"><value val="small" id="802"/><value val="large" id="803"/></param>
  </event>
</events>)";

// Token 501 sits on the second value of event 10 here. With both tables loaded it reports the
// second value of the engine's event 10, so a token stands for an event and a position, not for a
// text.
const char* const kGameTable = R"(<events>
  <event id="10" name="Game ten">
    <param name="p"><value val="game" id="500"/><value val="other" id="501"/></param>
  </event>
  <event id="20" name="Game twenty">
    <param name="p"><value val="g"/></param>
  </event>
</events>)";

// When sent is false nothing may reach the sink, and name and entries are not looked at.
struct sExpected {
    bool sent;
    const char* name;
    cReportEntries entries;
};

TEST(ReportingTest, ReportsFollowTheTables) {
    cReportingTables tables(kEngineTable, kGameTable);
    ReportingAPI* api = GetReportingAPI();
    const std::map<std::string, std::string> who = {{"who", "Ann"}};
    struct Case {
        const char* what;
        std::function<void()> report;
        sExpected expected;
    };
    // In the placeholder row one map fills the event name, the parameter name and the value, but
    // only the first "@who@" of each text: "@who@ and @who@" becomes "Ann and @who@". Token 803 is
    // the second value of "size"; its position is applied to the first parameter, giving "blue",
    // and the optional "size" is left out. A custom event without a parameter still carries one
    // entry with an empty name and value.
    const Case kCases[] = {
        {"engine table wins for token 500",
         [&] { api->Report(500); },
         {true, "Engine ten", {{"p", "engine"}}}},
        {"game token of the shared id uses the engine's values",
         [&] { api->Report(501); },
         {true, "Engine ten", {{"p", "second"}}}},
        {"default token kept by the first value without id",
         [&] { api->Report(1000039); },
         {true, "Engine ten", {{"p", "second"}}}},
        {"placeholders replaced once",
         [&] { api->Report(600, &who); },
         {true, "Score Ann", {{"Ann said", "Ann and @who@"}}}},
        {"a token of a later parameter selects the first parameter's value",
         [&] { api->Report(803); },
         {true, "Picked", {{"colour", "blue"}}}},
        {"required parameter missing", [&] { api->EventById(11); }, {false, "", {}}},
        {"second required parameter missing", [&] { api->ReportNow(11, "x"); }, {false, "", {}}},
        {"text for an enumerated parameter", [&] { api->ReportNow(10, "free text"); }, {false, "", {}}},
        {"timed event", [&] { api->EventById(12); }, {false, "", {}}},
        {"timed sequence parameter", [&] { api->EventById(13); }, {false, "", {}}},
        {"event without a name keeps its token but is unknown", [&] { api->Report(700); }, {false, "", {}}},
        {"unknown id", [&] { api->EventById(99); }, {false, "", {}}},
        {"custom event", [&] { api->CustomEvent("Rate tapped"); }, {true, "Rate tapped", {{"", ""}}}},
        {"custom event with a parameter",
         [&] { api->CustomEvent("Shown", "where", "menu"); },
         {true, "Shown", {{"where", "menu"}}}},
    };
    for (const auto& c : kCases) {
        // The sink keeps adding events, so it is emptied for the count below to cover this row
        // alone.
        tables.sink.sent.clear();
        c.report();
        if (!c.expected.sent) {
            EXPECT_TRUE(tables.sink.sent.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(tables.sink.sent.size(), 1u) << c.what;
        const sSentEvent& sent = tables.sink.sent[0];
        EXPECT_EQ(sent.name, c.expected.name) << c.what;
        EXPECT_EQ(sent.entries, c.expected.entries) << c.what;
        EXPECT_FALSE(sent.timed) << c.what;
    }
}

TEST(ReportingTest, TablesKeepTheFirstDefinitionAndSkipAMissingResource) {
    {
        // The inner scope ends before the next tables are made. Otherwise the engine resource
        // would still be registered and the game-only part below would find it.
        cReportingTables tables(kEngineTable, kGameTable);
        cReportEventDef def;
        ASSERT_TRUE(GetReportingAPI()->FindEventDef(10, def));
        EXPECT_EQ(def.m_name, "Engine ten");
        EXPECT_TRUE(GetReportingAPI()->FindEventDef(20, def));
        EXPECT_FALSE(GetReportingAPI()->FindEventDef(15, def));
    }
    // With no engine table the game's event 10 is the first one found, and the default token
    // 1000039 moves to the first value without an id in the game table, "g" of event 20.
    cReportingTables onlyGame("", kGameTable);
    cReportEventDef def;
    ASSERT_TRUE(GetReportingAPI()->FindEventDef(10, def));
    EXPECT_EQ(def.m_name, "Game ten");
    GetReportingAPI()->Report(1000039);
    ASSERT_EQ(onlyGame.sink.sent.size(), 1u);
    EXPECT_EQ(onlyGame.sink.sent[0].name, "Game twenty");
}

TEST(ReportingTest, UnknownTokenIsLoggedAndNothingSent) {
    cReportingTables tables(kEngineTable, kGameTable);
    cLogCapture log;
    // Neither table has a value with this id, and it is not the default token either.
    GetReportingAPI()->Report(424242);
    EXPECT_TRUE(log.Contains("Try to report invalide token 424242"));
    EXPECT_TRUE(tables.sink.sent.empty());
}

TEST(ReportingTest, StartedTimedEventIsEndedNotSentAgain) {
    cReportingTables tables(kEngineTable, kGameTable);
    {
        // The scope matters: leaving it destroys the event, and that ends the timed report with
        // the parameters it has by then. So the start carries "first", the end "after start", and
        // the second Send is refused without a record.
        cReportEvent event(12);
        EXPECT_TRUE(event.SetParamText(0, "first"));
        EXPECT_TRUE(event.Send(false));
        EXPECT_FALSE(event.Send(false));
        event.SetParamText(0, "after start");
    }
    ASSERT_EQ(tables.sink.sent.size(), 2u);
    EXPECT_TRUE(tables.sink.sent[0].timed);
    EXPECT_FALSE(tables.sink.sent[0].ended);
    EXPECT_EQ(tables.sink.sent[0].Value("p"), "first");
    EXPECT_TRUE(tables.sink.sent[1].ended);
    EXPECT_EQ(tables.sink.sent[1].entries, (cReportEntries{{"p", "after start"}}));
}

TEST(ReportingTest, ParameterPositionsOutOfRangeAreRefused) {
    cReportingTables tables(kEngineTable, kGameTable);
    struct Case {
        int32_t param, value;
        bool accepted;
    };
    // Event 16 has two parameters with two values each, so 0 and 1 are the valid positions on both
    // sides; the refused rows lie just outside, above and below.
    const Case kCases[] = {{0, 0, true},  {1, 1, true},   {0, 2, false},
                           {2, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : kCases) {
        cReportEvent event(16);
        EXPECT_EQ(event.SetParamValue(c.param, c.value), c.accepted) << c.param << " " << c.value;
        // The event comes from the tables, so it takes no custom parameter, whatever became of the
        // value before.
        EXPECT_FALSE(event.SetCustomParam("x", "y"));
    }
}

TEST(ReportingTest, ValueKinds) {
    struct Case {
        const char* text;
        eReportValueKind kind;
    };
    // The match is exact and minds case. Any other text, the empty one included, means enumerated,
    // which is why parameters without a value_type accept only their listed values.
    const Case kCases[] = {{"generic", vtGeneric},
                           {"timed_single", vtTimedSingle},
                           {"timed_sequence", vtTimedSequence},
                           {"Generic", vtEnumerated},
                           {"", vtEnumerated},
                           {"enumerated", vtEnumerated}};
    for (const auto& c : kCases)
        EXPECT_EQ(ParseValueKind(c.text), c.kind) << c.text;
}

TEST(ReportingTest, PlayTimeBuckets) {
    struct Case {
        float seconds;
        int32_t bucket;
    };
    // Below ten minutes the bucket is the started minute: 59.9 s gives 1, 60 s gives 2, 599 s
    // gives 10. From 600 s on it is the end of the started ten minutes: 600 and 1199 give 20, 1200
    // gives 30. Negative and NaN times fall into the first bucket.
    const Case kCases[] = {{0, 1},     {59.9f, 1}, {60, 2},
                           {599, 10},  {600, 20},  {1199, 20},
                           {1200, 30}, {-5, 1},    {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : kCases)
        EXPECT_EQ(GetPlayTimeBucket(c.seconds), c.bucket) << c.seconds;
    // Converting an infinite float to an integer is undefined in C++, so the function has to
    // handle it before any cast; the test asks only for a positive bucket.
    EXPECT_GT(GetPlayTimeBucket(std::numeric_limits<float>::infinity()), 0);
}

cMemoryStream Block(const std::string& bytes) {
    cMemoryStream stream;
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The reader starts where the stream stands, so the copy is handed over rewound.
    stream.Seek(0, eSeekOrigin::Start);
    return stream;
}

TEST(ReportingTest, PlayTimeBlockRoundTripAndDamage) {
    cReportingTables tables("", "");
    ReportingAPI* api = GetReportingAPI();
    cMemoryStream written;
    // 4321.5 has an exact binary form, so the comparisons below can ask for equality.
    WriteFloat(written, 4321.5f);
    written.Seek(0, eSeekOrigin::Start);
    api->ReadBlock(u"", written, 0);
    EXPECT_EQ(api->GetStoredPlaySeconds(), 4321.5f);
    cMemoryStream back;
    api->WriteBlock(u"", back);
    EXPECT_EQ(back.GetSize(), 4u);
    back.Seek(0, eSeekOrigin::Start);
    float seconds = 0;
    ASSERT_TRUE(ReadFloat(back, seconds));
    EXPECT_EQ(seconds, 4321.5f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string nanBytes(4, '\0');
    std::memcpy(nanBytes.data(), &nan, 4);
    // Three blocks are too short for a float. The fourth is -1.0f, low byte first, with its length
    // given because of the zero bytes. The last is NaN, which no comparison with zero as a plain
    // "less than" would catch.
    const std::string damaged[] = {"", "\x01", "\x01\x02\x03", std::string("\x00\x00\x80\xBF", 4), nanBytes};
    for (const std::string& bytes : damaged) {
        // A good block is loaded first each time, so the zero found afterwards comes from the
        // damaged block and not from the previous pass.
        written.Seek(0, eSeekOrigin::Start);
        api->ReadBlock(u"", written, 0);
        // Created after the good read, so exactly one error must come from the damaged block.
        cLogCapture log;
        cMemoryStream block = Block(bytes);
        api->ReadBlock(u"", block, 0);
        EXPECT_EQ(api->GetStoredPlaySeconds(), 0.0f) << bytes.size();
        EXPECT_EQ(log.ErrorCount(), 1) << bytes.size();
    }
    api->ResetBlock(u"");
    EXPECT_EQ(api->GetStoredPlaySeconds(), 0.0f);
}

TEST(ReportingTest, OneReporterPerProcessUnderTheRoot) {
    cReportingTables tables("", "");
    cObjectManager* manager = GetObjectManager();
    cMemoryStream block;
    WriteFloat(block, 30.0f);
    for (int i = 0; i < 2; ++i) {
        // The previous read used up the four bytes. Reading the block twice must not leave a
        // second reporter behind.
        block.Seek(0, eSeekOrigin::Start);
        GetReportingAPI()->ReadBlock(u"", block, 0);
    }
    manager->Update(0.0f);
    int reporters = 0;
    for (const cGameObject* child : manager->GetRoot()->GetNode().GetChildren())
        reporters += child->GetName() == "reporting_api" ? 1 : 0;
    EXPECT_EQ(reporters, 1);
    ASSERT_NE(GetReportingAPI()->GetReporter(), nullptr);
    // The 30 seconds read from the block fall into the first bucket.
    EXPECT_EQ(GetReportingAPI()->GetReporter()->GetLastBucket(), 1);
    // Deleted here, before tables goes out of scope, so the recording sink is still installed
    // while the manager goes.
    delete cObjectManager::Instance();
}

// Every report this program makes must find what it needs in the demo's
// tables: the tokens, and the events with the shapes their reporters use.
TEST(ReportingTest, DemoTablesCoverTheProgramsReports) {
    cReportingTables tables(ReadDemoTable(ReportingAPI::kEngineEvents),
                            ReadDemoTable(ReportingAPI::kGameEvents));
    ReportingAPI* api = GetReportingAPI();
    const int32_t kTokens[] = {1000010, 1000011, 1000013, 1000021, 1000022, 1000023,
                               1000024, 1000025, 1000026, 1000027, 1000028, 1000029,
                               1000030, 1000031, 1000033, 1000038, 1000039};
    for (int32_t token : kTokens) {
        tables.sink.sent.clear();
        cLogCapture log;
        // A token passes only if it sends exactly one report and logs no error on the way.
        api->Report(token);
        EXPECT_EQ(tables.sink.sent.size(), 1u) << token;
        EXPECT_EQ(log.ErrorCount(), 0) << token;
    }
    struct Case {
        const char* what;
        std::function<void()> report;
    };
    // The first three rows fill an event by hand and the others use the short calls. Positions
    // count from zero in the demo's tables, so a table edit that reorders parameters or values can
    // break a row.
    const Case kCases[] = {
        {"1000008",
         [] {
             // Send is not called: the event sends its report when it is destroyed at the end of
             // the lambda. The count after the call relies on that.
             cReportEvent event(1000008);
             EXPECT_TRUE(event.SetParamValue(0, 0));
             event.SetParam("N", "10");
         }},
        {"1000010 with a level",
         [] {
             cReportEvent event(1000010);
             EXPECT_TRUE(event.SetParamValue(0, 2));
             // Position 3 needs the event to have at least four parameters, and value 0 needs the
             // fourth one to list a value.
             EXPECT_TRUE(event.SetParamValue(3, 0));
             event.SetParam("N", "4");
         }},
        {"1000012 in the last slot",
         [] {
             cReportEvent event(1000012);
             EXPECT_TRUE(event.SetParamText(5, "chapter_one"));
         }},
        {"1000013", [&] { api->EventById(1000013); }},
        {"1000014", [&] { api->EventById(1000014); }},
        {"2000000", [&] { api->ReportNow(2000000, "hint_2"); }},
        {"2000001", [&] { api->ReportNow(2000001, "hint_2"); }},
    };
    for (const auto& c : kCases) {
        tables.sink.sent.clear();
        c.report();
        ASSERT_EQ(tables.sink.sent.size(), 1u) << c.what;
        for (const auto& [name, value] : tables.sink.sent[0].entries) {
            // A leftover "@" means that a placeholder such as "@N@" was not given its text.
            EXPECT_EQ(name.find('@'), std::string::npos) << c.what;
            EXPECT_EQ(value.find('@'), std::string::npos) << c.what;
        }
    }
    cReportEventDef milestone;
    ASSERT_TRUE(api->FindEventDef(1000012, milestone));
    // Text goes into the last of the six slots above, at position 5. None of them may be
    // enumerated, because such a parameter takes listed values and not a free text like
    // "chapter_one".
    ASSERT_EQ(milestone.m_params.size(), 6u);
    for (const cReportParamDef& param : milestone.m_params)
        EXPECT_NE(param.m_kind, vtEnumerated) << param.m_name;
}

TEST(ReportingTest, PublisherServicesKeepTheirBlocksInTheCommonRecord) {
    CreateProfileListeners();
    struct Case {
        int32_t id;
        cProfileListener* listener;
        int32_t version;
    };
    // Saved records store the id and version beside each block, so these numbers belong to the
    // file format: under another id, a block already saved would no longer find its listener.
    const Case kCases[] = {{0, GetRatePrompt(), 0}, {1, GetProgressTracker(), 1}, {3, GetReportingAPI(), 0}};
    cProfileListeners& listeners = GetProfileManager()->GetListeners();
    const auto& common = listeners.GetMap(u"");
    for (const auto& c : kCases) {
        const auto found = common.find(c.id);
        ASSERT_NE(found, common.end()) << c.id;
        EXPECT_EQ(found->second.listener, c.listener) << c.id;
        EXPECT_EQ(found->second.blockVersion, c.version) << c.id;
    }
    for (const auto& c : kCases)
        EXPECT_EQ(listeners.GetMap(u"Ann").count(c.id), 0u) << c.id;
}

}  // namespace
