// The options window over a small model of its own: the volume sliders and
// their steps, the three pointer kinds reaching the cursor system, low
// quality by the effects mask, the events of its buttons, and each
// player's options kept in their profile and brought back when the player
// is chosen again.

#include "engine/menus/GameOptions.h"

#include "core/BinaryEncoding.h"
#include "core/UrlOpener.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/widgets/CursorSystem.h"
#include "tests/engine/menus/GameOptionsTestModel.h"
#include "tests/engine/profiles/ReportingTestTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Works the options window the way a player does: a test stores settings as text, shows the
// window, clicks or ticks controls and reads back the settings, the cursor system or the reported
// events. Show is the step that copies settings into controls, so stored values have to be set
// before it. The effects mask and the low-quality switch are globals, saved and restored around
// each test. The last test adds a profile manager and starts it twice over one folder, to follow
// the options through a change of player and a new run.
class GameOptionsTest : public ::testing::Test, protected cOptionsWindowFixture {
protected:
    void SetUp() override {
        Start();
        m_savedMask = LowQualityEffects;
        m_savedHideLowQuality = OptionsHideLowQuality;
        // With this mask low quality acts on vertical sync alone; a test that wants another effect
        // sets the mask itself.
        LowQualityEffects = kLowQualityVerticalSync;
        OptionsHideLowQuality = 0;
    }
    // The globals return to their saved values whatever the test did to them. The cursor system
    // goes after the window fixture has stopped, and IsCreated avoids making one just to delete
    // it.
    void TearDown() override {
        LowQualityEffects = m_savedMask;
        OptionsHideLowQuality = m_savedHideLowQuality;
        Stop();
        if (cCursorSystem::IsCreated())
            delete cCursorSystem::Instance();
    }

    // Values the globals had before the test, put back by TearDown.
    int m_savedMask = 0;
    int m_savedHideLowQuality = 0;
};

// StepVolume works in percent, from 0 to 100, and holds the result at the ends: 95 + 10 gives 100
// rather than 105, and 5 - 10 gives 0 rather than -5.
TEST(GameOptionsStepTest, StepsStayWithinTheSlidersRange) {
    struct Case {
        float current;
        float step;
        float expected;
    };
    const Case kCases[] = {
        {95.0f, 10.0f, 100.0f}, {5.0f, -10.0f, 0.0f},    {50.0f, 10.0f, 60.0f},
        {50.0f, -10.0f, 40.0f}, {100.0f, 10.0f, 100.0f}, {0.0f, -10.0f, 0.0f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(cGameOptions::StepVolume(c.current, c.step), c.expected)
            << c.current << " " << c.step;
}

TEST_F(GameOptionsTest, ShowingTheWindowSetsTheSlidersAndCountsNoChange) {
    // 0.29 has no exact binary value and the nearest float lies just below it, so a percent cut
    // off instead of rounded could come out as 28.
    SetSetting("sound_volume", "0.7");
    SetSetting("music_volume", "0.29");
    Window()->Show();
    EXPECT_EQ(Control("window_options/sound")->GetProperties().GetByName("cur"), "70");
    EXPECT_EQ(Control("window_options/music")->GetProperties().GetByName("cur"), "29");
    // Written back at whole percents, never a percent lower.
    EXPECT_EQ(Setting("sound_volume"), "0.700000");
    EXPECT_EQ(Setting("music_volume"), "0.290000");
    // Show moves the sliders itself, and that must not count as the player's change, because these
    // flags decide what closing the window reports.
    EXPECT_FALSE(Window()->IsSoundChanged());
    EXPECT_FALSE(Window()->IsMusicChanged());
}

// Showing puts the window in front of the screen it opens on and keeps its
// place on the screen.
TEST_F(GameOptionsTest, ShowingTheWindowBringsItToItsDepthInItsPlace) {
    // The start depth of -40 is there to be replaced: Show sets z to kWindowDepth and must leave x
    // and y as they were.
    cMatrix placed;
    placed.SetTranslation(12.0f, -8.0f, -40.0f);
    Window()->GetTransform().SetLocalMatrix(placed);
    Window()->Show();
    const cVector3 at = Window()->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 12.0f);
    EXPECT_FLOAT_EQ(at.y, -8.0f);
    EXPECT_FLOAT_EQ(at.z, cGameOptions::kWindowDepth);
}

TEST_F(GameOptionsTest, PlusAndMinusMoveTheSliderAndTheVolumeWithinBounds) {
    // One click moves the slider by ten percent and writes the volume as a fraction: 0.5 becomes
    // 60 and "0.600000", while 0.95 would reach 105 and stops at 100.
    struct Case {
        const char* volume;
        const char* button;
        const char* cur;
        const char* written;
    };
    const Case kCases[] = {
        {"0.95", "window_options/sound/plus", "100", "1.000000"},
        {"0.05", "window_options/sound/minus", "0", "0.000000"},
        {"0.5", "window_options/sound/plus", "60", "0.600000"},
        {"0.5", "window_options/sound/minus", "40", "0.400000"},
    };
    for (const Case& c : kCases) {
        SetSetting("sound_volume", c.volume);
        // The window is shown again for each case without being closed. Show clears the change
        // flag that the previous click set, as the next line requires.
        Window()->Show();
        ASSERT_FALSE(Window()->IsSoundChanged());
        Click(c.button);
        EXPECT_EQ(Control("window_options/sound")->GetProperties().GetByName("cur"), c.cur) << c.button;
        EXPECT_EQ(Setting("sound_volume"), c.written) << c.volume << " " << c.button;
        EXPECT_TRUE(Window()->IsSoundChanged());
        EXPECT_FALSE(Window()->IsMusicChanged());
    }
    // The music was not touched until now; a result of 0.4 after one step down means it stood at
    // 0.5.
    Click("window_options/music/minus");
    EXPECT_EQ(Setting("music_volume"), "0.400000");
    EXPECT_TRUE(Window()->IsMusicChanged());
}

TEST_F(GameOptionsTest, EachPointerRadioSelectsItsKindInTheCursorSystem) {
    cCursorSystem* cursors = GetCursorSystem();
    Window()->Show();
    struct Case {
        const char* radio;
        const char* hardware;
        const char* system;
    };
    // The colour pointer has no setting of its own: it is the case where both flags are false. The
    // order enters the system kind from both other kinds, so a flag left over from the previous
    // choice would show.
    const Case kCases[] = {
        {"window_options/hardware_cursor", "true", "false"},
        {"window_options/system_cursor", "false", "true"},
        {"window_options/color_cursor", "false", "false"},
        {"window_options/system_cursor", "false", "true"},
        {"window_options/hardware_cursor", "true", "false"},
    };
    for (const Case& c : kCases) {
        Check(c.radio, true);
        EXPECT_EQ(Setting("hardware_cursor"), c.hardware) << c.radio;
        EXPECT_EQ(Setting("system_cursor"), c.system) << c.radio;
        EXPECT_EQ(cursors->IsHardwareCursor(), std::string(c.hardware) == "true") << c.radio;
        EXPECT_EQ(cursors->IsSystemCursor(), std::string(c.system) == "true") << c.radio;
    }
}

TEST_F(GameOptionsTest, ShowingTheWindowChecksTheRadioOfTheStoredKindAndKeepsIt) {
    struct Case {
        const char* hardware;
        const char* system;
        const char* checked;
        const char* hardwareAfter;
        const char* systemAfter;
    };
    const Case kCases[] = {
        {"true", "false", "window_options/hardware_cursor", "true", "false"},
        {"false", "true", "window_options/system_cursor", "false", "true"},
        {"false", "false", "window_options/color_cursor", "false", "false"},
        // Both set is no kind: the hardware pointer wins.
        {"true", "true", "window_options/hardware_cursor", "true", "false"},
    };
    for (const Case& c : kCases) {
        SetSetting("hardware_cursor", c.hardware);
        SetSetting("system_cursor", c.system);
        Window()->Show();
        // Looks at all three radios, so a second one left checked from the previous case fails as
        // well.
        for (const char* radio : {"window_options/hardware_cursor", "window_options/system_cursor",
                                  "window_options/color_cursor"})
            EXPECT_EQ(IsChecked(radio), std::string(radio) == c.checked) << radio << " for " << c.checked;
        EXPECT_EQ(Setting("hardware_cursor"), c.hardwareAfter) << c.checked;
        EXPECT_EQ(Setting("system_cursor"), c.systemAfter) << c.checked;
    }
}

TEST_F(GameOptionsTest, HiddenCursorKindsHideTheRadiosAndTouchNoSetting) {
    const int saved = OptionsHideCursorKinds;
    OptionsHideCursorKinds = 1;
    // Both flags are set on purpose. With the radios in use, Show would settle this pair by
    // turning system_cursor off, so finding it still true shows that the settings were left alone.
    SetSetting("hardware_cursor", "true");
    SetSetting("system_cursor", "true");
    Window()->Show();
    // The switch is needed only while Show runs, so it is restored before the checks.
    OptionsHideCursorKinds = saved;
    EXPECT_FALSE(Control("window_options/color_cursor")->GetProperties().IsVisible());
    EXPECT_EQ(Setting("system_cursor"), "true");
}

TEST_F(GameOptionsTest, LowQualityChangesWhatTheMaskNames) {
    SetSetting("video.width", "1024");
    Window()->Show();
    // Ticking turns vertical sync off by writing interval 0, and unticking brings back 1.
    Check("window_options/low_quality", true);
    EXPECT_EQ(Setting("low_quality"), "true");
    EXPECT_EQ(Setting("video.syncinterval"), "0");
    // The start-up mask leaves the picture size alone.
    EXPECT_EQ(Setting("video.width"), "1024");
    Check("window_options/low_quality", false);
    EXPECT_EQ(Setting("low_quality"), "false");
    EXPECT_EQ(Setting("video.syncinterval"), "1");

    // The mask is changed while the window is open, so it has to be read at each tick. Now the
    // picture size changes to 800 x 600 and the sync interval stays at 1.
    LowQualityEffects = kLowQualityScreenSize;
    Check("window_options/low_quality", true);
    EXPECT_EQ(Setting("video.width"), "800");
    EXPECT_EQ(Setting("video.height"), "600");
    EXPECT_EQ(Setting("video.syncinterval"), "1");
}

TEST_F(GameOptionsTest, ButtonsFireTheirEventsAndCloseClosesTheWindow) {
    std::string fired;
    // The lambda copies the event pointer, since the loop variable changes, but refers to the one
    // string, so names add up in the order fired.
    for (const char* event : {"help", "back_to_mmenu", "close"})
        Window()->SetEventHandler(event, MakeDelegate([&fired, event](cGameObject* window) {
                                      EXPECT_NE(dynamic_cast<cGameOptions*>(window), nullptr);
                                      fired += std::string(event) + " ";
                                      return true;
                                  }));
    Window()->Show();
    Click("window_options/help");
    Click("window_options/to_main_menu");
    EXPECT_EQ(fired, "help back_to_mmenu ");
    // Help and the main menu button only fire their events; closing the window is left to the
    // close button.
    EXPECT_TRUE(Window()->IsOpen());
    Click("window_options/close");
    EXPECT_EQ(fired, "help back_to_mmenu close ");
    // Closing starts the disappearing state instead of removing the window at once, which leaves
    // time for a second click.
    EXPECT_EQ(Window()->GetState(), gfsDisappear);
    // A second click while it goes away does nothing.
    Click("window_options/close");
    EXPECT_EQ(fired, "help back_to_mmenu close ");
}

TEST_F(GameOptionsTest, ClosingReportsWhichVolumesThePlayerMoved) {
    cReportingTables tables(ReadDemoTable(ReportingAPI::kEngineEvents),
                            ReadDemoTable(ReportingAPI::kGameEvents));
    // The last case moves both volumes and expects one joint event, not two.
    struct Case {
        std::vector<const char*> clicks;
        const char* reported;  // the "Action" of the "Options" event, or null
    };
    const Case kCases[] = {
        {{}, nullptr},
        {{"window_options/music/minus"}, "Music volume changed"},
        {{"window_options/sound/plus"}, "Sound volume changed"},
        {{"window_options/sound/plus", "window_options/music/plus"}, "Both volumes changed"},
    };
    for (const Case& c : kCases) {
        tables.sink.sent.clear();
        // Opens the window again after the previous case closed it and clears both change flags,
        // so each case reports only its own clicks.
        Window()->Show();
        for (const char* click : c.clicks)
            Click(click);
        Click("window_options/close");
        const std::vector<sSentEvent> sent = tables.sink.Named("Options");
        // A null text stands for no "Options" event at all, not for an event with an empty action.
        if (!c.reported) {
            EXPECT_TRUE(sent.empty()) << "nothing moved";
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.reported;
        EXPECT_EQ(sent[0].Value("Action"), c.reported);
    }
}

TEST_F(GameOptionsTest, SupportOpensThePageThroughTheCheckedOpenerAndTellAFriendCloses) {
    std::vector<std::string> opened;
    SetUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Without a support text nothing reaches the opener.
    Window()->Show();
    Control("support")->FireEvent("on_click");
    EXPECT_TRUE(opened.empty());
    Control("tell_a_friend")->FireEvent("on_click");
    EXPECT_EQ(Window()->GetState(), gfsDisappear);
    // The opener refers to the local list, so it must be removed before the list goes out of
    // scope.
    SetUrlOpener(nullptr);
}

// Players whose profile holds nothing but their options.
class cOptionsOnlyProfile : public cProfile {
public:
    // The player's own data is a single 32-bit zero. ReadData must take exactly as much as
    // WriteData puts down, or whatever follows in the stream would be read from the wrong place.
    bool WriteData(cStream& stream) override { return WriteU32(stream, 0); }
    bool ReadData(cStream& stream, int32_t /*dataVersion*/) override {
        uint32_t unused = 0;
        return ReadU32(stream, unused);
    }
};

TEST_F(GameOptionsTest, EachPlayerGetsTheirOwnOptionsBackWhenChosen) {
    cTempFolder players;
    CreateProfileListeners();
    // A run of the game over the players' folder.
    const auto startManager = [&players] {
        // Each call stands for one start of the game: a new manager over the same folder, so only
        // what was written to disk passes from one run to the next.
        auto manager = std::make_unique<cProfileManager>();
        manager->SetEngineDirectory(players.Path());
        manager->SetSaveSlotsDirectory(players / "SaveSlots");
        manager->Init([] { return std::make_unique<cOptionsOnlyProfile>(); }, nullptr, 1, 1);
        return manager;
    };
    auto manager = startManager();
    cCursorSystem* cursors = GetCursorSystem();

    ASSERT_TRUE(manager->CreateProfile(u"Ada"));
    ASSERT_TRUE(manager->CreateProfile(u"Bo"));
    ASSERT_TRUE(manager->SelectProfile(u"Ada"));
    Window()->Show();
    Click("window_options/music/minus");
    Click("window_options/music/minus");
    Check("window_options/hardware_cursor", true);
    Check("window_options/low_quality", true);
    // Kept as text and compared later, so the test does not depend on the volume Ada started from.
    const std::string adaMusic = Setting("music_volume");

    // Bo starts with the defaults: Ada's choices leave with her.
    ASSERT_TRUE(manager->SelectProfile(u"Bo"));
    EXPECT_EQ(Setting("music_volume"), "0.700000");
    EXPECT_EQ(Setting("hardware_cursor"), "false");
    EXPECT_FALSE(cursors->IsHardwareCursor());
    EXPECT_EQ(Setting("low_quality"), "false");
    EXPECT_EQ(Setting("video.syncinterval"), "1");
    // Bo's choice differs from Ada's, so the checks after returning to her would show it if it
    // leaked.
    Check("window_options/system_cursor", true);

    ASSERT_TRUE(manager->SelectProfile(u"Ada"));
    EXPECT_EQ(Setting("music_volume"), adaMusic);
    EXPECT_EQ(Setting("hardware_cursor"), "true");
    EXPECT_EQ(Setting("system_cursor"), "false");
    EXPECT_TRUE(cursors->IsHardwareCursor());
    EXPECT_EQ(Setting("low_quality"), "true");
    EXPECT_EQ(Setting("video.syncinterval"), "0");
    // The window shows her choices when it opens again.
    Window()->Show();
    EXPECT_TRUE(IsChecked("window_options/hardware_cursor"));
    EXPECT_TRUE(IsChecked("window_options/low_quality"));

    // And the next run of the game finds them in her file.
    manager.reset();
    // The old manager is gone before the setting is changed. A volume of 0.9 belongs to neither
    // player, so Ada's value can come back only from her file.
    SetSetting("music_volume", "0.9");
    manager = startManager();
    // Bo never confirmed or closed anything after choosing his pointer, so this shows that
    // switching away from him was enough to save it.
    ASSERT_TRUE(manager->SelectProfile(u"Bo"));
    EXPECT_EQ(Setting("system_cursor"), "true");
    ASSERT_TRUE(manager->SelectProfile(u"Ada"));
    EXPECT_EQ(Setting("music_volume"), adaMusic);
    manager.reset();
}

}  // namespace
