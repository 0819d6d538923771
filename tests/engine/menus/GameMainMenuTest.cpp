// The engine's main menu: its store, newsletter and more-games buttons, the
// store front's more-games answer, the child forms that follow the menu to
// a new parent, the first working menu's sound message, and the developers'
// console word and "cheats" button. A model without an element leaves its
// binding out without a word.

#include "engine/menus/GameMainMenu.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "core/UrlOpener.h"
#include "engine/profiles/CheatSettings.h"
#include "engine/menus/PagedProfileMenu.h"
#include "engine/menus/ProfileMenu.h"
#include "engine/profiles/RatePrompt.h"
#include "engine/menus/LinkButtons.h"
#include "engine/profiles/StoreLinks.h"
#include "engine/resources/Config.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/EditBox.h"
#include "tests/engine/profiles/ReportingTestTables.h"
#include "tests/engine/menus/UserListFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every element the menu binds: the store button at the top, the rest on
// a board, the more-games button behind a backdrop with its "new" badge.
const char* const kFullMenu = R"(<scene>
  <object name="appstore"/>
  <object name="board">
    <object name="subscribe"/><object name="rating"/><object name="jump"/><object name="cheats"/>
    <object name="newsletter_wnq"/>
  </object>
  <object name="main_menu_back"><object name="more_games"><object name="mark"/></object></object>
</scene>)";

// Fixture for a menu built from the scene text that Model() returns. It records opened addresses
// and reported events instead of letting them leave the test, and puts back the state that
// outlives a single menu: the first-working mark, the rating block, the cheat settings and the
// store button's configuration.
class GameMainMenuTest : public cUserListFixture {
protected:
    void SetUp() override {
        // Written before the base fixture starts, so the model is on disk by the time a menu is
        // built. Model() is virtual and SetUp runs after construction, so a derived fixture's
        // scene is the one used.
        m_folder.WriteFile("data/mainmenu.rscene", Model());
        cUserListFixture::SetUp();
        // The recorder answers true, as if the address had been opened. It captures this, so
        // TearDown has to remove it before the fixture is destroyed.
        SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // The mark is shared by the menus of the process. Without the reset, whether a test sees
        // the first-working message would depend on the tests run before it.
        cGameMainMenu::ResetFirstWorking();
        GetRatePrompt()->ResetBlock(u"");
    }
    void TearDown() override {
        SetUrlOpener(nullptr);
        // Asking IsCreated first avoids creating the settings just to delete them. Deleting them
        // keeps developer mode from reaching the next test.
        if (cCheatSettings::IsCreated())
            delete cCheatSettings::Instance();
        for (const char* name : {"app_visible", "app_enabled", "app_link"})
            GetConfig()->SetText(name, "");
        GetRatePrompt()->ResetBlock(u"");
        cUserListFixture::TearDown();
    }
    virtual const char* Model() const { return kFullMenu; }

    // A menu attached under the camera, shown and brought to working.
    cGameMainMenu* OpenMenu(cGameMainMenu* menu = nullptr) {
        // Takes a ready menu or makes a plain one. The state is checked with EXPECT because ASSERT
        // cannot be used in a function that returns a value, so the caller gets the menu even when
        // it did not reach working.
        if (!menu)
            menu = new cGameMainMenu();
        Attach(menu);
        menu->Show();
        // Ten steps of 0.1 s allow one second of game time for appearing; the bound keeps a stuck
        // menu from hanging the test.
        for (int i = 0; i < 10 && menu->GetState() != gfsWorking; ++i)
            GetObjectManager()->Update(0.1f);
        EXPECT_EQ(menu->GetState(), gfsWorking);
        return menu;
    }
    // Searches at any depth below the menu. The tests use the result at once, so the name must be
    // in the model.
    static cGameObject* Find(cGameMainMenu* menu, const char* name) {
        return menu->GetNode().FindDescendant(name);
    }
    // DeleteLater only queues the deletion; the update carries it out, and its zero time step
    // moves no animation on.
    static void Close(cGameMainMenu* menu) {
        menu->DeleteLater();
        GetObjectManager()->Update(0.0f);
    }

    // Collects the reported events in its sink, so tests can count them.
    cReportingTables tables{ReadDemoTable(ReportingAPI::kEngineEvents),
                            ReadDemoTable(ReportingAPI::kGameEvents)};
    std::vector<std::string> opened;
};

TEST_F(GameMainMenuTest, TheStoreButtonFollowsTheConfigurationAndOpensOnlyWebAddresses) {
    // Visible and enabled are separate switches. The second case opens its link although the
    // button is disabled, because the event is fired directly on the object; the third is visible
    // and enabled but opens nothing, since its link is not a web address.
    const struct {
        const char* visible;
        const char* enabled;
        const char* link;
        bool shown;
        bool usable;
        bool opens;
    } kCases[] = {
        {"", "", "", false, false, false},
        {"true", "false", "https://example.org/app", true, false, true},
        {"1", "true", "file:///etc/passwd", true, true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.link);
        GetConfig()->SetText("app_visible", c.visible);
        GetConfig()->SetText("app_enabled", c.enabled);
        GetConfig()->SetText("app_link", c.link);
        opened.clear();
        // The menu is neither attached nor shown, so the checks below hold for what construction
        // alone has read from the configuration. That is why the three values are set first and
        // each case builds a new menu.
        auto* menu = new cGameMainMenu();
        cGameObject* store = menu->GetNode().FindChild("appstore");
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->IsVisible(), c.shown);
        EXPECT_EQ(store->IsEnabled(), c.usable);
        store->FireEvent("on_click");
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{});
        delete menu;
    }
}

TEST_F(GameMainMenuTest, SubscribeReportsAndMoreGamesOpensTheStorePage) {
    cGameMainMenu* menu = OpenMenu();
    // Opening the menu may already have reported something, so only the difference counts.
    const size_t before = tables.sink.sent.size();
    Find(menu, "subscribe")->FireEvent("on_click");
    EXPECT_EQ(tables.sink.sent.size(), before + 1);
    EXPECT_TRUE(opened.empty());
    Find(menu, "more_games")->FireEvent("on_click");
    EXPECT_EQ(opened, std::vector<std::string>{GetStoreLinks()->GetUrl(cStoreLinks::kMoreGames)});
    EXPECT_EQ(menu->GetMoreGamesMark(), menu->GetNode().FindByPath("main_menu_back/more_games/mark"));
    Close(menu);
}

TEST_F(GameMainMenuTest, TheStoreFrontsMoreGamesAnswerReachesTheMenuWhileItLives) {
    cGameMainMenu* menu = OpenMenu();
    // The reference is to the handler held by the link buttons, which the open menu has put there.
    // It is checked again after Close, when it must be empty, or a late answer would call into a
    // deleted menu.
    const auto& handler = GetLinkButtons()->GetMoreGamesHandler();
    ASSERT_TRUE(handler);
    // The player rated meanwhile: a shown page updates the rating button.
    cMemoryStream rated;
    // The block is written by hand as one 32-bit value with all bits set and two flags. Writing
    // leaves the position at the end, hence the seek back before ReadBlock.
    WriteU32(rated, static_cast<uint32_t>(-1));
    WriteBool(rated, true);
    WriteBool(rated, false);
    rated.Seek(0, eSeekOrigin::Start);
    GetRatePrompt()->ReadBlock(u"", rated, 0);
    ASSERT_TRUE(Find(menu, "rating")->IsVisible());
    // Reading the block does not touch the button by itself, and neither does an answer of false;
    // only true makes the menu look at the rating again and hide it.
    handler(false);
    EXPECT_TRUE(Find(menu, "rating")->IsVisible());
    handler(true);
    EXPECT_FALSE(Find(menu, "rating")->IsVisible());
    Close(menu);
    EXPECT_FALSE(GetLinkButtons()->GetMoreGamesHandler());
}

// A menu whose child forms follow it to another parent.
class cMovingMenu : public cGameMainMenu {
public:
    cMovingMenu() { m_childFormsStay = false; }
};

TEST_F(GameMainMenuTest, ChildFormsFollowTheMenuOnlyWhenTheyDoNotStay) {
    for (const bool stay : {true, false}) {
        SCOPED_TRACE(stay);
        cGameMainMenu* menu = OpenMenu(stay ? new cGameMainMenu() : new cMovingMenu());
        cProfileMenu* players = menu->GetProfileMenu();
        ASSERT_NE(players, nullptr);
        cGameObject* camera = GetObjectManager()->GetCamera();
        // The profile menu hangs beside the main menu under the camera, not below it, so moving
        // the main menu does not carry it along by itself.
        ASSERT_EQ(players->GetParent(), camera);
        auto* stage = new cGameObject("stage", GetObjectManager()->GetRoot());
        menu->GetNode().SetParent(stage, true);
        EXPECT_EQ(players->GetParent(), stay ? camera : stage);
        // Takes the profile menu off the stage before the stage is deleted; in the staying case it
        // is there already.
        players->GetNode().SetParent(camera, true);
        Close(menu);
        stage->DeleteLater();
        GetObjectManager()->Update(0.0f);
    }
}

// The sound device failed to start: the first working menu of the process
// says so, once; developer mode then gets its gestures without a second
// dialog.
TEST_F(GameMainMenuTest, TheFirstWorkingMenuTellsOfAFailedSoundDeviceOnce) {
    // The options must be set before the first GetSoundManager call, which starts the device with
    // them. The made-up name makes that start fail.
    sSoundDeviceOptions options;
    options.device = sSoundDeviceOptions::DEVICE_NAMED;
    options.deviceName = "no such sound device";
    options.startThread = false;
    cSoundManager::SetDeviceOptions(options);
    {
        cLogCapture log;
        ASSERT_FALSE(GetSoundManager()->IsDeviceOk());
    }
    GetCheatSettings()->SetCheatMode(true, false, false);
    cGameMainMenu* menu = OpenMenu();
    EXPECT_TRUE(IsOpen(OkBox()));
    // The sound message takes the place of the "Cheats" announcement, yet the gesture object must
    // still be created.
    EXPECT_NE(Shown(OkBox(), "text_title"), "Cheats");
    EXPECT_NE(GetCheatSettings()->GetGestureObject(), nullptr);
    Click(OkBox(), "ok");
    Close(menu);
    // No ResetFirstWorking here: the second menu is a later one in the same process and has to
    // stay silent.
    menu = OpenMenu();
    EXPECT_FALSE(IsOpen(OkBox())) << "told again";
    Close(menu);
    // The manager with the failed device is removed and the default options return, so the next
    // use starts afresh.
    delete cSoundManager::Instance();
    cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
}

TEST_F(GameMainMenuTest, WithSoundDeveloperModeIsAnnouncedWithItsGesturesAtTheFirstWorking) {
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        // Each round needs its own first working menu; without this the second round would
        // announce nothing.
        cGameMainMenu::ResetFirstWorking();
        GetCheatSettings()->SetCheatMode(developer, false, false);
        cGameMainMenu* menu = OpenMenu();
        EXPECT_EQ(IsOpen(OkBox()), developer);
        EXPECT_EQ(GetCheatSettings()->GetGestureObject() != nullptr, developer);
        if (developer) {
            EXPECT_EQ(Shown(OkBox(), "text_title"), "Cheats");
            Click(OkBox(), "ok");
        }
        Close(menu);
    }
}

// The console word brings the developers' elements at once: no new menu,
// no restart.
TEST_F(GameMainMenuTest, TheConsoleWordBringsTheSaveSlotsAndTheCheatsButtonAtOnce) {
    cGameMainMenu* menu = OpenMenu();
    EXPECT_FALSE(Find(menu, "jump")->IsVisible());
    EXPECT_FALSE(Find(menu, "cheats")->IsVisible());
    EXPECT_EQ(menu->GetSaveSlotsSlot().GetForm(), nullptr);
    cEditBox* console = menu->GetConsole();
    // Entering the word takes two steps, as with a typed line: the text is set, then the enter
    // event makes the menu read it.
    console->GetProperties().SetByName("text", cCheatSettings::kDefaultConsoleWord);
    console->FireEvent("on_enter");
    EXPECT_TRUE(GetCheatSettings()->IsCheatMode());
    EXPECT_TRUE(Find(menu, "jump")->IsVisible());
    EXPECT_TRUE(Find(menu, "cheats")->IsVisible());
    ASSERT_NE(menu->GetSaveSlotsSlot().GetForm(), nullptr);
    Click(OkBox(), "ok");
    Find(menu, "jump")->FireEvent("on_click");
    EXPECT_TRUE(menu->GetSaveSlotsSlot().GetForm()->IsVisible());
    // Queued here and deleted by the update inside Close, together with the menu.
    menu->GetSaveSlotsSlot().GetForm()->DeleteLater();
    Close(menu);
}

// The "cheats" button toggles developer mode with its gestures and the
// hit-shape view goes with it; "jump" follows the mode.
TEST_F(GameMainMenuTest, TheCheatsButtonsGesturesComeAndGoWithDeveloperMode) {
    GetCheatSettings()->SetCheatMode(true, false, false);
    cGameMainMenu::ResetFirstWorking();
    cGameMainMenu* menu = OpenMenu();
    Click(OkBox(), "ok");
    cGameObject* cheats = Find(menu, "cheats");
    ASSERT_TRUE(cheats->IsVisible()) << "offered while developer mode is on";
    // Switched on before the clicks, so that the final check can show that leaving developer mode
    // turned it off.
    GetObjectManager()->SetShowShapes(true);
    const struct {
        bool on;
        const char* said;
    } kClicks[] = {
        {false, "Cheat mode disabled."}, {true, "Cheat mode enabled."}, {false, "Cheat mode disabled."}};
    // The mode starts on, so the clicks go off, on, off. The button stays visible even when the
    // mode is off, otherwise it could not be turned on again.
    for (const auto& c : kClicks) {
        SCOPED_TRACE(c.said);
        cheats->FireEvent("on_click");
        GetObjectManager()->Update(0.0f);
        EXPECT_EQ(GetCheatSettings()->IsCheatMode(), c.on);
        EXPECT_EQ(GetCheatSettings()->GetGestureObject() != nullptr, c.on);
        if (c.on)
            EXPECT_EQ(GetCheatSettings()->GetGestureObject()->GetName(), cCheatManager::kName);
        EXPECT_EQ(Find(menu, "jump")->IsVisible(), c.on);
        EXPECT_TRUE(cheats->IsVisible());
        EXPECT_EQ(Shown(OkBox(), "text_window"), c.said);
        Click(OkBox(), "ok");
    }
    EXPECT_FALSE(GetObjectManager()->GetShowShapes());
    // The form may or may not exist by now, so it is deleted only if the slot holds one.
    if (cGameForm* slots = menu->GetSaveSlotsSlot().GetForm())
        slots->DeleteLater();
    Close(menu);
}

// A model with none of the elements: nothing is bound and nothing fails.
class GameMainMenuBareTest : public GameMainMenuTest {
protected:
    const char* Model() const override { return "<scene><object name=\"board\"/></scene>"; }
};

TEST_F(GameMainMenuBareTest, MissingElementsAreLeftOutWithoutAWord) {
    GetConfig()->SetText("app_visible", "true");
    GetConfig()->SetText("app_link", "https://example.org/app");
    GetCheatSettings()->SetCheatMode(true, false, false);
    // This capture covers the building and opening of the menu; the second one covers only the
    // direct calls below and also counts warnings.
    cLogCapture buildLog;
    cGameMainMenu* menu = OpenMenu();
    EXPECT_EQ(buildLog.CountLines("Error"), 0);
    cLogCapture log;
    EXPECT_EQ(menu->GetMoreGamesMark(), nullptr);
    // There are no buttons to click, so the handlers are called directly. The link still opens,
    // since it comes from the configuration and not from the element.
    menu->OnCheatsButton();
    menu->OpenAppLink();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/app"});
    EXPECT_EQ(log.CountLines("Error"), 0);
    EXPECT_EQ(log.CountLines("Warning"), 0);
    Click(OkBox(), "ok");
    Close(menu);
}

}  // namespace
