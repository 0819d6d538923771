/*
 * Drives the rate prompt singleton without a real window or browser. A fixture installs a factory
 * that records each opening and keeps the prompt's answer callback, and a URL opener that records
 * links, while the demo's event tables feed a recording sink. A test opens the prompt, calls
 * Answer with a result, then looks at the prompt's flags, the links and the sent events. The saved
 * block is both the way to put the prompt into a known state and the way to read its whole state
 * back.
 */
#include "engine/profiles/RatePrompt.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/ReportingAPI.h"
#include "core/UrlOpener.h"
#include "engine/profiles/StoreLinks.h"

#include "tests/engine/profiles/ReportingTestTables.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lays out the saved block: a 32-bit counter, low byte first, then one byte for each flag, six
// bytes in all. The cast stores -1 as 0xFFFFFFFF, and WriteBlock must give the same bytes back.
std::string MakeBlock(int32_t counter, bool rated, bool declined) {
    cMemoryStream stream;
    WriteU32(stream, static_cast<uint32_t>(counter));
    WriteBool(stream, rated);
    WriteBool(stream, declined);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

void ReadRateBlock(const std::string& bytes) {
    cMemoryStream stream;
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing left the position at the end, so without this the prompt would find no bytes to
    // read.
    stream.Seek(0, eSeekOrigin::Start);
    GetRatePrompt()->ReadBlock(u"", stream, cRatePrompt::kBlockVersion);
}

std::string WriteRateBlock() {
    cMemoryStream stream;
    GetRatePrompt()->WriteBlock(u"", stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// Stands in for the window: remembers each opening and lets the test answer.
class RatePromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prompt outlives each fixture. A complete block sets all three fields, while
        // ResetBlock would keep an earlier test's declined flag.
        ReadRateBlock(MakeBlock(-1, false, false));
        // The window counts as open until a test calls Answer, because the callback is only stored
        // here and not called.
        SetRatePromptFormFactory([this](bool fromButton, cRatePromptHandler done) {
            opened.push_back(fromButton);
            answer = std::move(done);
        });
        SetUrlOpener([this](const std::string& url) {
            links.push_back(url);
            return true;
        });
        // The tables member is built before SetUp runs, so its sink was already installed while
        // the block was read.
        tables.sink.sent.clear();
    }
    void TearDown() override {
        // Both lambdas hold this fixture's address and the prompt lives on, so they have to go
        // before the fixture is destroyed.
        SetRatePromptFormFactory(nullptr);
        SetUrlOpener(nullptr);
    }
    void Answer(eRatePromptResult result) {
        ASSERT_TRUE(answer);
        // The callback is taken out and the member cleared before the call. If the call opened a
        // new window, clearing afterwards would throw away that window's callback. The explicit
        // nullptr also makes a second Answer without a window fail at the assertion, as a
        // moved-from function has no specified state.
        cRatePromptHandler done = std::move(answer);
        answer = nullptr;
        done(result);
    }
    std::vector<sSentEvent> Answers() const {
        // The sink knows events by name only, so the event's name is first looked up by id in the
        // loaded tables.
        cReportEventDef def;
        GetReportingAPI()->FindEventDef(cRatePrompt::kAnswerEvent, def);
        return tables.sink.Named(def.m_name);
    }

    cReportingTables tables{ReadDemoTable(ReportingAPI::kEngineEvents),
                            ReadDemoTable(ReportingAPI::kGameEvents)};
    std::vector<bool> opened;
    cRatePromptHandler answer;
    std::vector<std::string> links;
};

TEST_F(RatePromptTest, OnlyOneWindowAtATime) {
    cRatePrompt* prompt = GetRatePrompt();
    EXPECT_TRUE(prompt->Show());
    EXPECT_FALSE(prompt->Show());
    EXPECT_FALSE(prompt->OpenFromButton(nullptr, -1));
    // One element shows that neither refused call reached the factory. False is what Show passes,
    // as opposed to the button.
    EXPECT_EQ(opened, (std::vector<bool>{false}));
    Answer(rprRemindLater);
    EXPECT_FALSE(prompt->IsShowing());
}

TEST_F(RatePromptTest, RatingShutsOnlyTheButtonEntry) {
    cRatePrompt* prompt = GetRatePrompt();
    ASSERT_TRUE(prompt->Show());
    Answer(rprRateTapped);
    EXPECT_TRUE(prompt->IsRated());
    EXPECT_FALSE(prompt->OpenFromButton(nullptr, -1));
    EXPECT_TRUE(prompt->Show());
    // The refused button call left no entry between the two openings by Show.
    EXPECT_EQ(opened, (std::vector<bool>{false, false}));
}

TEST_F(RatePromptTest, AnswersThatLeaveThePlayerAskable) {
    // Remind later goes first, while the declined flag is still false from SetUp; nothing reloads
    // the block between the two rounds.
    const eRatePromptResult kResults[] = {rprRemindLater, rprNoThanks};
    for (eRatePromptResult result : kResults) {
        cRatePrompt* prompt = GetRatePrompt();
        ASSERT_TRUE(prompt->OpenFromButton(nullptr, -1)) << result;
        Answer(result);
        EXPECT_FALSE(prompt->IsRated()) << result;
        EXPECT_EQ(prompt->IsDeclined(), result == rprNoThanks) << result;
        ASSERT_TRUE(prompt->OpenFromButton(nullptr, -1)) << result;
        Answer(result);
        ASSERT_TRUE(prompt->Show()) << result;
        Answer(result);
    }
}

TEST_F(RatePromptTest, ButtonLevelsMustRise) {
    ReadRateBlock(MakeBlock(5, false, false));
    cRatePrompt* prompt = GetRatePrompt();
    // A level has to be above the stored counter: with 5 stored, 5 and 2 are refused and leave it
    // alone, while 6 opens the window and becomes the new counter.
    EXPECT_FALSE(prompt->OpenFromButton(nullptr, 5));
    EXPECT_FALSE(prompt->OpenFromButton(nullptr, 2));
    EXPECT_EQ(prompt->GetCounter(), 5);
    EXPECT_TRUE(prompt->OpenFromButton(nullptr, 6));
    EXPECT_EQ(prompt->GetCounter(), 6);
    Answer(rprNoThanks);
    // The level reaches the report through "@N@".
    const std::vector<sSentEvent> sent = Answers();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].entries, (cReportEntries{{"Answer", "No thanks"}, {"No thanks at level", "6"}}));
    // Level -1 is no level: it neither checks nor moves the counter.
    EXPECT_TRUE(prompt->OpenFromButton(nullptr, -1));
    EXPECT_EQ(prompt->GetCounter(), 6);
}

TEST_F(RatePromptTest, RateLinkOnlyForRating) {
    // The window gives result, and the caller's handler receives told. They differ only for
    // rprRateTapped, which the handler gets as rprRate.
    struct Case {
        bool fromButton;
        eRatePromptResult result;
        eRatePromptResult told;
        bool link;
        const char* answer;
    };
    const Case kCases[] = {
        {true, rprRate, rprRate, true, "Rate"},
        {false, rprRateTapped, rprRate, true, "Rate"},
        {true, rprNoThanks, rprNoThanks, false, "No thanks"},
        {false, rprRemindLater, rprRemindLater, false, "Remind later"},
    };
    for (const auto& c : kCases) {
        // Without a fresh block the rating of the second row would still stand and the button
        // entry of the third row would be refused.
        ReadRateBlock(MakeBlock(-1, false, false));
        links.clear();
        tables.sink.sent.clear();
        std::vector<int> told;
        cRatePrompt* prompt = GetRatePrompt();
        const cRatePromptHandler handler = [&told](eRatePromptResult result) { told.push_back(result); };
        if (c.fromButton) {
            ASSERT_TRUE(prompt->OpenFromButton(handler, -1));
        } else {
            // Show takes no handler, so it is set beforehand; the button entry takes it as an
            // argument. Both routes must end in the same single call.
            prompt->SetOnClosed(handler);
            ASSERT_TRUE(prompt->Show());
        }
        Answer(c.result);
        EXPECT_EQ(links, c.link ? std::vector<std::string>{GetStoreLinks()->GetUrl(cRatePrompt::kRateLink)}
                                : std::vector<std::string>{})
            << c.result;
        EXPECT_EQ(told, std::vector<int>{c.told}) << c.result;
        const std::vector<sSentEvent> sent = Answers();
        ASSERT_EQ(sent.size(), 1u) << c.result;
        EXPECT_EQ(sent[0].entries, (cReportEntries{{"Answer", c.answer}})) << c.result;
        // The handler is told once: a late answer of a closed window is ignored.
        prompt->OnButton(c.result);
        EXPECT_EQ(told.size(), 1u) << c.result;
        EXPECT_EQ(links.size(), c.link ? 1u : 0u) << c.result;
    }
}

TEST_F(RatePromptTest, WithoutAWindowThePromptAnswersRemindLater) {
    SetRatePromptFormFactory(nullptr);
    cLogCapture log;
    cRatePrompt* prompt = GetRatePrompt();
    // With no factory the prompt answers itself at once. Show still returns true, but nothing
    // stays open, so the button entry right after it is accepted too.
    EXPECT_TRUE(prompt->Show());
    EXPECT_TRUE(log.Contains("rate window is not available"));
    EXPECT_FALSE(prompt->IsShowing());
    EXPECT_TRUE(prompt->OpenFromButton(nullptr, -1));
    EXPECT_FALSE(prompt->IsShowing());
    EXPECT_FALSE(prompt->IsRated());
    EXPECT_TRUE(links.empty());
}

TEST_F(RatePromptTest, BlockRoundTrip) {
    const std::string kBlocks[] = {MakeBlock(-1, false, false), MakeBlock(7, true, false),
                                   MakeBlock(0, false, true), MakeBlock(123456, true, true)};
    for (const std::string& block : kBlocks) {
        ReadRateBlock(block);
        EXPECT_EQ(WriteRateBlock(), block);
    }
    // Any non-zero byte is true; it is written back as 1.
    ReadRateBlock(std::string("\x03\x00\x00\x00\x02\x00", 6));
    EXPECT_EQ(WriteRateBlock(), MakeBlock(3, true, false));
}

TEST_F(RatePromptTest, CutBlocksStartAfreshButKeepDeclined) {
    const std::string full = MakeBlock(9, true, false);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        // Each pass starts from values that differ from the expected result, so a reset counter
        // and rating can be told from untouched ones. Cuts run from 0 to 5 bytes; at 4 and 5 the
        // counter 9 is complete, yet it must not be taken over.
        ReadRateBlock(MakeBlock(4, true, true));
        // Made after the good block is read, so it counts only the errors of the cut one.
        cLogCapture log;
        ReadRateBlock(full.substr(0, cut));
        EXPECT_EQ(log.ErrorCount(), 1) << cut;
        EXPECT_EQ(WriteRateBlock(), MakeBlock(-1, false, true)) << cut;
    }
}

TEST_F(RatePromptTest, ResetForgetsTheWindowAndTheRating) {
    cRatePrompt* prompt = GetRatePrompt();
    ReadRateBlock(MakeBlock(3, true, true));
    ASSERT_TRUE(prompt->Show());
    prompt->ResetBlock(u"");
    EXPECT_FALSE(prompt->IsShowing());
    EXPECT_EQ(WriteRateBlock(), MakeBlock(-1, false, true));
    // The open window's answer no longer counts.
    Answer(rprRate);
    EXPECT_FALSE(prompt->IsRated());
    EXPECT_TRUE(Answers().empty());
}

}  // namespace
