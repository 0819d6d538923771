#include "engine/profiles/PlayerNotice.h"

#include "engine/profiles/LowQuality.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the installed shower and arrow switch were given.
std::vector<std::u16string> g_shown;
bool g_showerAnswer = true;
std::vector<bool> g_arrows;

bool RecordNotice(const std::u16string& title, const std::u16string& text) {
    g_shown.push_back(title + u" / " + text);
    return g_showerAnswer;
}

void RecordArrow(bool systemArrow) {
    g_arrows.push_back(systemArrow);
}

class PlayerNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown.clear();
        g_arrows.clear();
        g_showerAnswer = true;
    }
    void TearDown() override {
        SetPlayerNoticeShower(nullptr);
        SetLowQualityArrowSwitch(nullptr);
    }
};

// The player data has no windows: without a shower a notice is not shown,
// and the caller learns it; with one, the shower's answer is the caller's.
TEST_F(PlayerNoticeTest, ANoticeReachesTheInstalledShowerAndItsAnswerComesBack) {
    EXPECT_FALSE(ShowPlayerNotice(u"Title", u"Text"));
    EXPECT_FALSE(ShowPlayerNoticeById("profile_damaged_title", "profile_damaged_text"));
    EXPECT_TRUE(g_shown.empty());

    SetPlayerNoticeShower(RecordNotice);
    EXPECT_TRUE(ShowPlayerNotice(u"Title", u"Text"));
    g_showerAnswer = false;  // the box is busy
    EXPECT_FALSE(ShowPlayerNotice(u"Again", u"Later"));
    EXPECT_EQ(g_shown, (std::vector<std::u16string>{u"Title / Text", u"Again / Later"}));

    SetPlayerNoticeShower(nullptr);
    EXPECT_FALSE(ShowPlayerNotice(u"Gone", u"Gone"));
    EXPECT_EQ(g_shown.size(), 2u);
}

// Low quality switches the system arrow only when the mask names it, and
// only through the installed switch.
TEST_F(PlayerNoticeTest, LowQualitySwitchesTheArrowThroughTheInstalledSwitch) {
    const int savedMask = LowQualityEffects;
    LowQualityEffects = kLowQualitySystemCursor;
    ApplyLowQualityEffects(true);  // no switch: nothing to call
    SetLowQualityArrowSwitch(RecordArrow);
    ApplyLowQualityEffects(true);
    ApplyLowQualityEffects(false);
    LowQualityEffects = 0;
    ApplyLowQualityEffects(true);
    LowQualityEffects = savedMask;
    EXPECT_EQ(g_arrows, (std::vector<bool>{true, false}));
}

}  // namespace
