// The main menu's rules that depend only on the profile and the input:
// where a start leads, when a click may end the intro, the chapter messages
// each player gets once, and the chapter words that only developers may use.

#include "engine/profiles/CheatSettings.h"
#include "game/menus/MainMenuRules.h"
#include "game/state/GameProfile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A place the player left wins outright: the first row returns "garden" though canBuild refuses
// every name, and the second keeps it though the bonus chapter could be built. Only an empty
// current place makes the choice depend on the chapter and on canBuild.
TEST(MainMenuRulesTest, AStartGoesOnWhereThePlayerLeftElseToTheChaptersFirstPlace) {
    struct Case {
        const char* current;
        bool bonus;
        std::set<std::string> buildable;
        const char* expected;
    };
    // The last row pins that the bonus chapter does not fall back to the main chapter's first
    // place: with only "location_1_1" buildable, a bonus start still goes to "hall".
    const Case kCases[] = {
        {"garden", false, {}, "garden"},
        {"garden", true, {"vx_location_1_1"}, "garden"},
        {"", false, {"location_1_1"}, "location_1_1"},
        {"", true, {"location_1_1", "vx_location_1_1"}, "vx_location_1_1"},
        // The demo has neither chapter's first place: it begins in the hall.
        {"", false, {}, "hall"},
        {"", true, {"location_1_1"}, "hall"},
    };
    for (const Case& c : kCases) {
        const auto canBuild = [&c](const std::string& name) { return c.buildable.count(name) > 0; };
        EXPECT_EQ(ChooseMenuStartLocation(c.current, c.bonus, canBuild), c.expected)
            << "current \"" << c.current << "\", bonus " << c.bonus;
    }
}

// A visit to the extras' galleries keeps the story's place for "continue",
// also across a walk from room to room, and a new gallery visit from the
// galleries does not overwrite it.
TEST(MainMenuRulesTest, AGalleryVisitKeepsTheStorysPlace) {
    cGameProfile profile;
    profile.SetCurrentLocation("study");
    RememberStoryLocation(profile);
    profile.SetCurrentLocation("gallery_puzzles");
    EXPECT_EQ(StoryLocation(profile), "study");
    // The current place is now itself a gallery, so remembering must leave the stored "study"
    // alone; storing the current place here would send "continue" back into a gallery.
    profile.SetCurrentLocation("gallery_hc_code_pad");
    RememberStoryLocation(profile);
    EXPECT_EQ(StoryLocation(profile), "study") << "a second visit lost the story's place";
    // Outside the galleries the current place takes precedence over the remembered one, so the
    // "study" stored earlier no longer counts.
    profile.SetCurrentLocation("garden");
    EXPECT_EQ(StoryLocation(profile), "garden") << "back in the story, the story goes on where it is";

    // Nothing is remembered from a profile without a place, so the answer in a gallery is empty,
    // the value for which ChooseMenuStartLocation picks a chapter's first place.
    cGameProfile fresh;
    RememberStoryLocation(fresh);
    fresh.SetCurrentLocation("gallery_minigames");
    EXPECT_EQ(StoryLocation(fresh), "") << "a player without a story starts one";
    EXPECT_TRUE(IsGalleryLocation("gallery_ispy"));
    // The gallery mark counts only at the start of a name, not further inside it.
    EXPECT_FALSE(IsGalleryLocation("hall_gallery_"));
}

TEST(MainMenuRulesTest, TheClickThatOpenedTheMenuDoesNotEndTheIntro) {
    // The guard is passed by reference and carried through all four calls, so their order matters:
    // the first call swallows its click and clears the guard, and only then can a later click end
    // the intro.
    bool guard = true;
    EXPECT_FALSE(ClickEndsIntro(guard, true, true)) << "the first frame's click ended the intro";
    EXPECT_FALSE(guard) << "the guard holds past its frame";
    EXPECT_FALSE(ClickEndsIntro(guard, false, true));
    EXPECT_FALSE(ClickEndsIntro(guard, true, false)) << "a first run skipped the intro";
    EXPECT_TRUE(ClickEndsIntro(guard, true, true));
}

TEST(MainMenuRulesTest, EachChapterMessageComesOncePerProfile) {
    cGameProfile profile;
    EXPECT_EQ(DueChapterMessage(profile), nullptr) << "a new player got a chapter message";

    profile.GetVariable("global.vx_mode") = "true";
    const sChapterMessage* opened = DueChapterMessage(profile);
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(opened->textId, "vx/main_menu/vx_available");
    MarkChapterMessageShown(profile, *opened);
    EXPECT_EQ(DueChapterMessage(profile), nullptr) << "the same message came twice";

    // "global.vx_mode" is still "true" here, so the first message's mark must hide that message
    // alone and let the second through. Once both are marked nothing is due, though both variables
    // stay set.
    profile.GetVariable("global.vx_finished") = "true";
    const sChapterMessage* passed = DueChapterMessage(profile);
    ASSERT_NE(passed, nullptr);
    EXPECT_STREQ(passed->textId, "vx/main_menu/vx_pass");
    MarkChapterMessageShown(profile, *passed);
    EXPECT_EQ(DueChapterMessage(profile), nullptr);

    // The same variable is set as on the first profile, so only a mark kept per profile lets the
    // message come again.
    cGameProfile other;
    other.GetVariable("global.vx_mode") = "true";
    EXPECT_NE(DueChapterMessage(other), nullptr) << "another player's message was taken as shown";
}

TEST(MainMenuRulesTest, ChapterWordsActInDeveloperModeOnly) {
    struct Case {
        const char16_t* typed;
        bool developer;
        eCheatWord expected;
    };
    // One leading character of any kind is skipped, two are not, and a word cut short does not
    // match. "walnut" is no chapter word, so it gives None even in developer mode.
    const Case kCases[] = {
        {u"plumtart", true, eCheatWord::MainChapterFinished},
        {u"`plumtart", true, eCheatWord::MainChapterFinished},
        {u"hazelnuts", true, eCheatWord::BothChaptersFinished},
        {u"xhazelnuts", true, eCheatWord::BothChaptersFinished},
        {u"xxhazelnuts", true, eCheatWord::None},
        {u"plumtar", true, eCheatWord::None},
        {u"walnut", true, eCheatWord::None},
        {u"", true, eCheatWord::None},
        {u"plumtart", false, eCheatWord::None},
        {u"hazelnuts", false, eCheatWord::None},
    };
    // The message prints the word's length because a standard narrow stream has no output for
    // char16_t text; 11, for instance, points to the row with two stray characters.
    for (const Case& c : kCases)
        EXPECT_EQ(ParseCheatWord(c.typed, c.developer), c.expected)
            << "developer " << c.developer << ", word " << std::u16string(c.typed).size();
}

TEST(MainMenuRulesTest, AChapterWordMarksItsChaptersFinished) {
    // Each word gets a fresh profile, so a variable set by one word cannot hide that another
    // failed to set it.
    cGameProfile main;
    ApplyCheatWord(main, eCheatWord::MainChapterFinished);
    EXPECT_EQ(main.PeekVariable("global.game_finished"), "true");
    EXPECT_NE(main.PeekVariable("global.vx_finished"), "true");

    cGameProfile both;
    ApplyCheatWord(both, eCheatWord::BothChaptersFinished);
    EXPECT_EQ(both.PeekVariable("global.game_finished"), "true");
    EXPECT_EQ(both.PeekVariable("global.vx_finished"), "true");

    cGameProfile none;
    ApplyCheatWord(none, eCheatWord::None);
    EXPECT_NE(none.PeekVariable("global.game_finished"), "true");
}

TEST(MainMenuRulesTest, TheConsoleWordMayFollowOneStrayCharacter) {
    EXPECT_TRUE(cCheatSettings::MatchesTypedWord(u"walnut", u"walnut"));
    EXPECT_TRUE(cCheatSettings::MatchesTypedWord(u"~walnut", u"walnut"));
    EXPECT_FALSE(cCheatSettings::MatchesTypedWord(u"walnuts", u"walnut"));
    // An empty word matches nothing, neither equal empty input nor "x", where skipping the stray
    // character would leave an empty rest equal to it.
    EXPECT_FALSE(cCheatSettings::MatchesTypedWord(u"", u""));
    EXPECT_FALSE(cCheatSettings::MatchesTypedWord(u"x", u""));
}

}  // namespace
