/*
 * Drives the game statistics service against a fake host and checks play time, counters, score and
 * high score entry. The host's plain flags decide which profile block is written, which chapter is
 * in play and what is finished; tests flip them between calls and then read back the block or the
 * submitted scores. When the host gives no profile, or there is no host, counters go to a block
 * inside the service, Update adds no time and no high score is entered.
 */
#include "game/state/GameStatistics.h"

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The game above the statistics, as plain fields.
class cFakeHost : public cGameStatisticsHost {
public:
    // A null result is how the host says that no profile is chosen. Setting hasProfile in the
    // middle of a test switches the service between its own block and profileData.
    cStatisticsBlock* GetProfileStatistics() override { return hasProfile ? &profileData : nullptr; }
    bool IsBonusChapterInPlay() override { return bonusInPlay; }
    bool IsMainChapterFinished() override { return mainFinished; }
    bool IsBonusChapterFinished() override { return bonusFinished; }
    std::u16string GetPlayerName() override { return u"Ann"; }
    bool IsLocationShown() override { return locationShown; }
    void AddHighScore(int32_t score, const std::u16string& playerName) override {
        submitted.emplace_back(score, playerName);
    }

    bool hasProfile = true;
    cStatisticsBlock profileData;
    bool bonusInPlay = false;
    bool mainFinished = false;
    bool bonusFinished = false;
    bool locationShown = true;
    std::vector<std::pair<int32_t, std::u16string>> submitted;
};

// Each test has its own service (not the process one), so no state leaks between tests.
class GameStatisticsTest : public ::testing::Test {
protected:
    GameStatisticsTest() { stats.SetHost(&host); }

    // Declared before stats, which is given its address, so that it is built first and destroyed
    // last.
    cFakeHost host;
    cGameStatistics stats;
};

constexpr int kFramesPerSecond = 60;
constexpr double kFrame = 1.0 / kFramesPerSecond;

}  // namespace

TEST_F(GameStatisticsTest, TenHoursOfFramesSumWithoutDrift) {
    // That is 2,160,000 additions of 1/60, which has no exact binary form. A float32 sum would
    // drift badly: near 36000 its step is 1/256 s, so each 1/60 would be rounded to 4/256.
    const int64_t frames = int64_t(10) * 3600 * kFramesPerSecond;
    for (int64_t i = 0; i < frames; ++i)
        stats.Update(kFrame);
    EXPECT_NEAR(host.profileData.m_mainTime, 36000.0, 1e-3);
    EXPECT_EQ(host.profileData.m_bonusTime, 0.0);

    // The stored float32 keeps the sum to the millisecond as well.
    cMemoryStream stream;
    ASSERT_TRUE(host.profileData.Write(stream));
    cBinaryReader in(stream.GetData(), stream.GetSize(), "stats");
    cStatisticsBlock read;
    ASSERT_TRUE(read.Read(in));
    // 36000 is exact in float32, and a sum off by less than half a step, about 0.00195 s, rounds
    // back to it.
    EXPECT_NEAR(read.m_mainTime, 36000.0, 1e-3);
}

TEST_F(GameStatisticsTest, PlayTimeGoesToTheChapterInPlayOnlyWhileALocationShows) {
    struct Case {
        const char* what;
        bool hasProfile, locationShown, bonusInPlay;
        double mainSeconds, bonusSeconds;
    };
    const Case kCases[] = {
        {"main chapter", true, true, false, 60.0, 0.0},
        {"bonus chapter", true, true, true, 0.0, 60.0},
        {"no location on screen", true, false, false, 0.0, 0.0},
    };
    for (const Case& c : kCases) {
        // Time adds up in the block, so each case starts from a new one.
        host.profileData = cStatisticsBlock();
        host.hasProfile = c.hasProfile;
        host.locationShown = c.locationShown;
        host.bonusInPlay = c.bonusInPlay;
        for (int i = 0; i < 60 * kFramesPerSecond; ++i)
            stats.Update(kFrame);
        EXPECT_NEAR(host.profileData.m_mainTime, c.mainSeconds, 1e-9) << c.what;
        EXPECT_NEAR(host.profileData.m_bonusTime, c.bonusSeconds, 1e-9) << c.what;
    }
}

TEST_F(GameStatisticsTest, BrokenFrameTimesAreIgnored) {
    cLogCapture log;
    stats.AddPlayTime(10.0);
    stats.AddPlayTime(-5.0);
    stats.AddPlayTime(std::numeric_limits<double>::quiet_NaN());
    stats.AddPlayTime(std::numeric_limits<double>::infinity());
    // Only the first call counts; a single NaN let through would turn the total into NaN for good.
    EXPECT_EQ(host.profileData.m_mainTime, 10.0);
    EXPECT_TRUE(log.Contains("frame time"));
}

TEST_F(GameStatisticsTest, WithoutAProfileTheServiceKeepsItsOwnBlock) {
    host.hasProfile = false;
    EXPECT_EQ(stats.GetData(), cStatisticsBlock());
    EXPECT_EQ(stats.Increment(eStatCounter::MinigamesWon), 1);
    EXPECT_EQ(stats.Increment(eStatCounter::MinigamesWon), 2);
    EXPECT_EQ(stats.GetData().m_counters[2], 2);
    EXPECT_EQ(host.profileData, cStatisticsBlock());

    // Update adds no time without a profile, even with a location shown.
    stats.Update(1.0);
    EXPECT_EQ(stats.GetData().m_mainTime, 0.0);
    // Finished flags of a profile that does not exist earn no bonus.
    host.mainFinished = host.bonusFinished = true;
    // Two minigames at 5000 each; with the finished flags counted it would be 235000.
    EXPECT_EQ(stats.GetScore(), 10000);

    // A profile chosen later is counted in its own block.
    host.hasProfile = true;
    // The profile block has its own count, so nothing from the service's block is carried over.
    EXPECT_EQ(stats.Increment(eStatCounter::MorphingFound), 1);
    EXPECT_EQ(host.profileData.m_counters[3], 1);
}

TEST_F(GameStatisticsTest, ScoreAddsTheBonusOfEachFinishedChapter) {
    struct Case {
        bool mainFinished, bonusFinished;
        int32_t expected;
    };
    const Case kCases[] = {
        {false, false, 5000},
        {true, false, 5000 + 180000},
        {false, true, 5000 + 45000},
        {true, true, 5000 + 180000 + 45000},
    };
    // One minigame is worth 5000 and is the base of each expected score.
    host.profileData.Increment(eStatCounter::MinigamesWon);
    for (const Case& c : kCases) {
        host.mainFinished = c.mainFinished;
        host.bonusFinished = c.bonusFinished;
        EXPECT_EQ(stats.GetScore(), c.expected) << c.mainFinished << c.bonusFinished;
    }
}

TEST_F(GameStatisticsTest, FinishingAChapterEntersTheScoreUnderThePlayersName) {
    host.profileData.Increment(eStatCounter::MorphingFound);
    host.mainFinished = true;
    // Six hours of play leave nothing of the 180000 bonus, so the score is the 1000 of the one
    // MorphingFound count.
    host.profileData.m_mainTime = 21600.0;
    stats.OnGameFinished(false);
    stats.SubmitHighScore();
    using tRecords = std::vector<std::pair<int32_t, std::u16string>>;
    // Both calls above enter a record, so the same score appears twice.
    EXPECT_EQ(host.submitted, (tRecords{{1000, u"Ann"}, {1000, u"Ann"}}));
}

TEST_F(GameStatisticsTest, SubmittingWithoutAProfileIsSkipped) {
    host.hasProfile = false;
    cLogCapture log;
    stats.SubmitHighScore();
    stats.OnGameFinished(true);
    EXPECT_TRUE(host.submitted.empty());
    EXPECT_TRUE(log.Contains("no current profile"));
}

TEST(GameStatisticsServiceTest, WithoutAHostNothingIsEnteredAndTheOwnBlockCounts) {
    cGameStatistics stats;
    cLogCapture log;
    EXPECT_EQ(stats.Increment(eStatCounter::HintsUsed), 1);
    stats.Update(1.0);
    EXPECT_EQ(stats.GetData().m_mainTime, 0.0);
    stats.SubmitHighScore();
    EXPECT_TRUE(log.Contains("no current profile"));
    // A used hint adds nothing to the score.
    EXPECT_EQ(stats.GetScore(), 0);
}
