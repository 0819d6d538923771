// The screens a player meets, each written twice: in a 1024 x 768 window,
// and full screen on a 1280 x 800 display with "keep the picture's shape" on
// (the 4:3 picture between bars). Each test opens its screens straight away
// (a switch of the command line, then the clicks that bring a screen up) and
// writes each to the build folder's screenshots/<size>/<name>.png (docs/
// keeps copies: docs/<name>.png and docs/1280x800/<name>.png): the close-ups
// over their rooms, the mini-games' instructions over the panel, the
// chessboard's coordinates, the stair's arrow, the score counter, a carried
// item at the pointer, the keeper's portrait talking (the strip down and
// raised), the keeper's comic and talk, the chapter's end, the
// main menu with its more games and high scores, the bonus chapter's news,
// the extras' wallpaper viewer and where a wallpaper went, the diary, a
// dialog over a place. Every text they show is checked against its box.
// And the intro's subtitle stands centred under the full screen's picture,
// stretched or between bars.
//
// The game runs in this process on an X server of its own (Xvfb, through
// SDL's X11 driver): the offscreen driver's desktop is always 1024 x 768.

#include "core/TextConvert.h"
#include "core/UrlOpener.h"
#include "engine/menus/MoreGames.h"
#include "engine/menus/MoreGamesWindow.h"
#include "engine/profiles/WallpaperManager.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/TextObject.h"
#include "engine/text/TextFit.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/conversation/DialogManager.h"
#include "game/conversation/DialogShadowForm.h"
#include "game/conversation/PhraseBubbleForm.h"
#include "game/diary/Diary.h"
#include "game/extras/ExtraContentForm.h"
#include "game/extras/PictureGallery.h"
#include "game/extras/SlideShowForm.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/FormCache.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/CursorStartup.h"
#include "game/menus/ChapterEndForm.h"
#include "game/menus/HighScoreForm.h"
#include "game/menus/MainMenuForm.h"
#include "game/menus/MainMenuRules.h"
#include "game/movies/CutSceneForm.h"
#include "game/movies/MovieForm.h"
#include "game/panel/GamePanel.h"
#include "game/screens/TabGroup.h"
#include "tests/game/main/MenuPlay.h"
#include "tests/game/main/MinigamePlay.h"
#include "tests/game/main/PngFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWideWidth = 1280;
constexpr int kWideHeight = 800;
// Long enough for a location's fade, a close-up's zoom, a game's rise.
constexpr float kScreenSettleTime = 2.5f;

// A display mode the screens are written in.
struct sScreenMode {
    const char* name;
    int width;
    int height;
    // Full screen on the whole display with the picture's shape kept; else
    // a window of the mode's size.
    bool fullScreen;
};
const sScreenMode kScreenModes[] = {{"1024x768", 1024, 768, false},
                                    {"1280x800", kWideWidth, kWideHeight, true}};

class cScreenshotsPlay : public cMenuPlay {
protected:
    static void SetUpTestSuite() {
        if (cXvfbDisplay::IsInstalled())
            s_display = std::make_unique<cXvfbDisplay>(kWideWidth, kWideHeight);
    }
    static void TearDownTestSuite() { s_display.reset(); }

    void SetUp() override {
        if (!s_display)
            GTEST_SKIP() << "Xvfb is not installed (scripts/packages.txt lists it)";
        ASSERT_TRUE(s_display->IsRunning()) << s_display->GetError();
        const char* display = std::getenv("DISPLAY");
        m_oldDisplay = display ? display : "";
        setenv("DISPLAY", s_display->GetName().c_str(), 1);
        m_videoDriver = "x11";
        cMenuPlay::SetUp();
        SetTextFitCheck(true);
    }
    void TearDown() override {
        SetTextFitCheck(false);
        cMenuPlay::TearDown();
        if (m_oldDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", m_oldDisplay.c_str(), 1);
        for (const std::string& line : m_log.Lines())
            EXPECT_EQ(line.find("text leaves its box"), std::string::npos) << line;
    }

    // The 1280 x 800 display, and on it the mode: full screen with bars
    // beside the picture, or a window of the mode's size.
    static void ApplyMode(const sScreenMode& mode, bool shapeKept = true) {
        cGraphics* graphics = GetGraphics();
        graphics->OverrideDesktop(kWideWidth, kWideHeight, sIntRect{0, 0, kWideWidth, kWideHeight});
        cVideoSettings settings = graphics->GetAppliedSettings();
        settings.window = !mode.fullScreen;
        settings.widescreen = shapeKept;
        // The picture's own size: full screen keeps its shape.
        settings.width = mode.fullScreen ? kPlayScreenWidth : mode.width;
        settings.height = mode.fullScreen ? kPlayScreenHeight : mode.height;
        ASSERT_TRUE(graphics->ResetDevice(settings));
        ASSERT_EQ(graphics->GetBackBufferWidth(), mode.width);
        ASSERT_EQ(graphics->GetBackBufferHeight(), mode.height);
        if (mode.fullScreen && shapeKept)
            ASSERT_GT(graphics->GetWindowOffsetX(), 100) << "no bars beside the picture";
    }
    // The game with a switch of the command line, in the mode once the
    // player's record (which holds the display mode) is read.
    void StartWith(const std::vector<std::string>& words, const std::string& location) {
        ASSERT_NO_FATAL_FAILURE(StartPlayers("screenshots_test"));
        cStandardDialogs::Create();
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch(words, location));
        ASSERT_NO_FATAL_FAILURE(ApplyMode(m_mode));
        m_at = {m_mode.width - 4, 4};
        Wait(kScreenSettleTime);
    }
    // The game from its start up to the main menu, where a first player
    // gives a name; then the mode.
    void StartAtTheMenu(const char* player) {
        ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
        ASSERT_NO_FATAL_FAILURE(GiveFirstName(player));
        ASSERT_NO_FATAL_FAILURE(ApplyMode(m_mode));
        Wait(kScreenSettleTime);
    }

    // The whole back buffer as the next frame draws it.
    void SaveScreen(const std::string& name) {
        cGraphics* graphics = GetGraphics();
        if (m_mode.fullScreen)
            ASSERT_GT(graphics->GetWindowOffsetX(), 100)
                << "the display mode changed: no bars beside the picture";
        ASSERT_TRUE(graphics->BeginFrame());
        GetObjectManager()->Render();
        std::vector<uint8_t> bgra;
        const bool read =
            graphics->GetDevice()->ReadBackBuffer(sGpuRect{0, 0, m_mode.width, m_mode.height}, bgra);
        graphics->EndFrame();
        ASSERT_TRUE(read);
        const std::string path = std::string(GAME_SCREENSHOT_DIR) + "/" + m_mode.name + "/" + name + ".png";
        EXPECT_TRUE(WriteBgraPng(path, m_mode.width, m_mode.height, bgra)) << path;
        m_shot = std::move(bgra);
    }

    // The last saved screen's pixel; black outside the window.
    struct sRgb {
        int r = 0, g = 0, b = 0;
    };
    sRgb ShotPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_mode.width || y >= m_mode.height || m_shot.empty())
            return {};
        const uint8_t* p = &m_shot[(static_cast<size_t>(y) * m_mode.width + x) * 4];
        return {p[2], p[1], p[0]};
    }
    // The rows from first towards last (either way) where some pixel in the
    // columns [left, right] passes the test; -1 when none does.
    template <class Test>
    int FirstRowWith(int first, int last, int left, int right, Test test) const {
        const int step = last >= first ? 1 : -1;
        for (int y = first; y != last + step; y += step)
            for (int x = left; x <= right; ++x)
                if (test(ShotPixel(x, y)))
                    return y;
        return -1;
    }
    // Pixels of the picture's 768 rows in this mode's window.
    double Scaled(int pixels) const { return pixels * GetGraphics()->GetGameViewport().height / 768.0; }

    cLocationForm* OpenCloseUp(const std::vector<std::string>& chain) {
        cLocationForm* innermost = m_game->GetLocation();
        for (const std::string& name : chain) {
            cSubLocationManager& closeUps = innermost->GetSubLocations();
            innermost = closeUps.Open(closeUps.GetOrCreate(name));
            EXPECT_NE(innermost, nullptr) << name;
            if (!innermost)
                return nullptr;
            Wait(kScreenSettleTime);
        }
        return innermost;
    }
    void CloseCloseUps() {
        m_game->GetLocation()->GetSubLocations().CloseOpen(true);
        Wait(kScreenSettleTime);
    }
    // Presses the object's hit shape and waits for the game to come up.
    // The panel stands lowered until the game's instruction raises it.
    template <class Form>
    void OpenGame(cGameObject* from) {
        ASSERT_NE(GetGamePanel(), nullptr);
        EXPECT_FALSE(GetGamePanel()->IsPanelShown()) << "the panel stands raised before the game";
        Press(ShapeMiddle(from));
        ASSERT_TRUE(WaitUntil(
            [] {
                const Form* form = dynamic_cast<Form*>(GetActiveMinigame());
                return form && form->GetState() == gfsWorking;
            },
            kScreenSettleTime))
            << "the mini-game did not come up";
        Wait(kScreenSettleTime);
    }

    // A movie decodes its pictures as it is drawn.
    void AfterFrame() override {
        cMenuPlay::AfterFrame();
        if (cMovieForm* movie = Movie(); movie && movie->IsOpen())
            DrawFrame();
    }

    cLogCapture m_log;
    std::vector<uint8_t> m_shot;  // the last saved screen, BGRA
    std::string m_oldDisplay;
    sScreenMode m_mode = kScreenModes[1];
    static std::unique_ptr<cXvfbDisplay> s_display;
};

std::unique_ptr<cXvfbDisplay> cScreenshotsPlay::s_display;

class ScreenshotsTest : public cScreenshotsPlay, public ::testing::WithParamInterface<sScreenMode> {
protected:
    void SetUp() override {
        m_mode = GetParam();
        cScreenshotsPlay::SetUp();
    }
};

class IntroSubtitleTest : public cScreenshotsPlay {};

// The hall with the panel's score counter, the drawer's close-up over it, a
// question over the place, and a carried item at the pointer.
TEST_P(ScreenshotsTest, TheHallItsDrawerADialogAndACarriedItem) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"-location", "hall", "-inv", "oilcan_body"}, "hall"));
    ASSERT_NO_FATAL_FAILURE(SaveScreen("hall"));
    ASSERT_NE(OpenCloseUp({"hall_drawer"}), nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("close_up_hall_drawer"));
    CloseCloseUps();

    const TextManager* texts = GetTextManager();
    ASSERT_TRUE(ShowYesNoDialog(texts->GetText("dialogs/demo/yn_title"),
                                texts->GetText("dialogs/demo/yn_text"), cDelegateHandle(),
                                cDelegateHandle()));
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("dialog_over_hall"));
    Click(cStandardDialogs::GetYesNoBox()->GetNode().FindDescendant("no"));

    // The raised panel: the score counter, the held things.
    StartCursors(GetFrameworkUtils()->GetData());
    ASSERT_NO_FATAL_FAILURE(RaisePanel());
    ASSERT_NO_FATAL_FAILURE(SaveScreen("panel_raised"));
    ASSERT_NO_FATAL_FAILURE(SelectHeld("oilcan_body"));
    Frame(ShapeMiddle(Object("door")), false);
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("item_on_cursor"));
}

// The keeper's portrait in the study talks: the heroine's line beside her
// medallion with the strip down and then raised under the pointer, his
// answer waiting for its mark. The study's close-ups cover the room; the
// bells on the desk come up with their instruction while the panel stays
// lowered.
TEST_P(ScreenshotsTest, TheStudysConversationCloseUpsAndTheBellsInstruction) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"-location", "study"}, "study"));
    StartCursors(GetFrameworkUtils()->GetData());
    auto dialogs = [] {
        GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<cDialogManager*>(game->GetDialogManager()) : nullptr;
    };
    ASSERT_NE(dialogs(), nullptr);
    const sPixel middle{m_mode.width / 2, m_mode.height / 2};
    auto askPortrait = [&] {
        Press(ShapeMiddle(Object("portrait")));
        m_at = middle;
        return WaitUntil([&] { return dialogs()->HasPendingDialog(); }, kScreenSettleTime);
    };
    // A click on the room takes a line away (after the 0.2 s a new line
    // ignores clicks, and the windows' moves).
    auto nextLine = [&] {
        Press(middle);
        Wait(0.8f);
    };
    ASSERT_TRUE(askPortrait()) << "the portrait does not talk";
    Wait(0.8f);
    nextLine();
    ASSERT_TRUE(dialogs()->IsHeroineSpeaking()) << "the heroine does not answer the greeting";
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("conversation"));
    // The strip rises under the pointer and stays while the pointer is on it.
    ASSERT_NO_FATAL_FAILURE(RaisePanel());
    cGameObject* rail = GetGamePanel()->GetNode().FindDescendant("mouse_over");
    ASSERT_NE(rail, nullptr);
    Frame(ShapeMiddle(rail), false);
    Wait(1.0f);
    ASSERT_TRUE(GetGamePanel()->IsPanelShown());
    ASSERT_NO_FATAL_FAILURE(SaveScreen("conversation_panel_raised"));
    m_at = middle;
    for (int line = 0; line < 8 && dialogs()->HasPendingDialog(); ++line)
        nextLine();
    ASSERT_FALSE(dialogs()->HasPendingDialog()) << "the greeting did not end";
    // The next question: the heroine asks and chooses, a click taking each
    // line away, until his answer about the lamp waits for the mark.
    Wait(kScreenSettleTime);
    ASSERT_TRUE(askPortrait()) << "the portrait does not answer";
    for (int line = 0; line < 8 && dialogs()->GetCurrentTopic() != "answer_lamp"; ++line) {
        Wait(0.8f);
        if (dialogs()->IsHeroineSpeaking())
            Press(middle);
    }
    ASSERT_EQ(dialogs()->GetCurrentTopic(), "answer_lamp");
    m_at = middle;
    Wait(kScreenSettleTime);
    cGameObject* mark = dialogs()->GetShadow()->GetClickToContinue();
    ASSERT_TRUE(mark && mark->GetProperties().IsVisibleInTree()) << "the answer shows no mark";
    ASSERT_NO_FATAL_FAILURE(SaveScreen("conversation_continue"));
    Press(PictureMiddle(mark));
    m_at = middle;
    ASSERT_TRUE(WaitUntil([&] { return !dialogs()->HasPendingDialog(); }, kScreenSettleTime));
    Wait(kScreenSettleTime);

    const struct {
        std::vector<std::string> chain;
        const char* screenshot;
    } kCloseUps[] = {{{"study_castle"}, "close_up_study_castle"},
                     {{"study_ispy_shelf", "study_ispy_box"}, "close_up_study_box"},
                     {{"study_desk"}, "close_up_study_desk"}};
    cLocationForm* desk = nullptr;
    for (const auto& closeUp : kCloseUps) {
        if (desk)
            CloseCloseUps();
        desk = OpenCloseUp(closeUp.chain);
        ASSERT_NE(desk, nullptr) << closeUp.screenshot;
        ASSERT_NO_FATAL_FAILURE(SaveScreen(closeUp.screenshot));
    }
    ASSERT_NO_FATAL_FAILURE((OpenGame<cBellsMinigame>(Object(desk, "bells"))));
    ASSERT_NO_FATAL_FAILURE(SaveScreen("minigame_bells"));
}

// Mini-games from the gallery's rooms, each with its instruction over the
// panel, and the chessboard with its coordinates: one start each (a game
// started twice in one test may find the X server's window not yet gone).
TEST_P(ScreenshotsTest, TheTubesInstruction) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"-location", "gallery_vx_l1_2_minigame"}, "gallery_vx_l1_2_minigame"));
    ASSERT_NO_FATAL_FAILURE(OpenGame<cHardcodeForm>(Object("board")));
    ASSERT_NO_FATAL_FAILURE(SaveScreen("minigame_tubes"));
}

TEST_P(ScreenshotsTest, TheBoxSearchsInstruction) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"-location", "gallery_minigame_2_3_box"}, "gallery_minigame_2_3_box"));
    ASSERT_NO_FATAL_FAILURE(OpenGame<cHardcodeForm>(Object("board")));
    ASSERT_NO_FATAL_FAILURE(SaveScreen("minigame_box_search"));
}

TEST_P(ScreenshotsTest, TheChessboardsCoordinates) {
    ASSERT_NO_FATAL_FAILURE(
        StartWith({"-location", "gallery_hc_chessboard_controller"}, "gallery_hc_chessboard_controller"));
    ASSERT_NO_FATAL_FAILURE(SaveScreen("chessboard"));
}

// The keeper's diary from the panel's book in the hall: the journal with
// its page number, then the map with the house visited.
TEST_P(ScreenshotsTest, TheDiarysJournalAndMap) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"-location", "hall"}, "hall"));
    // As the keeper's diary from the hall's drawer leaves it: the heroine's
    // arrival and his notes in the journal, the map open.
    Profile().m_diary = {"diary_page_arrival", "diary_page_keeper"};
    Profile().GetVariable("global.map_enabled") = "true";
    ASSERT_NO_FATAL_FAILURE(RaisePanel());
    cGameObject* book = GetGamePanel()->GetNode().FindDescendant("book_back");
    ASSERT_NE(book, nullptr) << "the panel has no diary book";
    Press(ShapeMiddle(book));
    auto diary = [] {
        GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<cDiary*>(game->GetDiary()) : nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return diary() && diary()->GetState() == gfsWorking; }, kScreenSettleTime))
        << "the diary did not open";
    m_at = {m_mode.width - 4, 4};
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("diary_journal"));
    Press(ShapeMiddle(diary()->GetTabs()->GetTab(1)));
    m_at = {m_mode.width - 4, 4};
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("diary_map"));
}

// The intro's subtitle stands centred under the movie however the full
// screen shows the picture: stretched over it, or between bars.
TEST_F(IntroSubtitleTest, StandsCentredUnderAFullScreenStretchedOrWithItsShapeKept) {
    ASSERT_NO_FATAL_FAILURE(StartPlayers("wide_screenshots_test"));
    m_sound.FollowClock();
    cGame::StartHandler handler;
    ASSERT_TRUE(m_game->RunCommandLine({"-empty"}, handler));
    for (const bool shapeKept : {false, true}) {
        SCOPED_TRACE(shapeKept ? "shape kept" : "stretched");
        cGraphics* graphics = GetGraphics();
        ASSERT_NO_FATAL_FAILURE(ApplyMode(m_mode, shapeKept));
        cGameObject* camera = GetObjectManager()->GetCamera();
        auto* form = new cMovieForm("movie_form", camera);
        form->Play(camera, "main_menu_intro", true);
        // The third line shows.
        for (float t = 0.0f; t < 7.5f; t += kPlayFrameTime) {
            m_game->Update(kPlayFrameTime);
            m_sound.Follow(kPlayFrameTime);
            DrawFrame();
        }
        ASSERT_TRUE(graphics->BeginFrame());
        GetObjectManager()->Render();
        std::vector<uint8_t> bgra;
        ASSERT_TRUE(graphics->GetDevice()->ReadBackBuffer(sGpuRect{0, 0, kWideWidth, kWideHeight}, bgra));
        graphics->EndFrame();
        if (shapeKept)
            ASSERT_NO_FATAL_FAILURE(SaveScreen("movie_intro"));
        // The line's white letters in the black band under the picture, left
        // of the skip button.
        const sGpuViewport picture = graphics->GetViewport();
        int left = kWideWidth, right = -1;
        for (int y = picture.y + picture.height * 80 / 100; y < picture.y + picture.height; ++y)
            for (int x = picture.x; x < picture.x + picture.width * 84 / 100; ++x) {
                const uint8_t* p = &bgra[(static_cast<size_t>(y) * kWideWidth + x) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GT(right, left) << "no subtitle under the picture";
        EXPECT_NEAR((left + right) / 2, picture.x + picture.width / 2, picture.width / 50)
            << "the subtitle runs from " << left << " to " << right << " under a picture from " << picture.x
            << " to " << picture.x + picture.width;
        form->Close();
        Wait(kScreenSettleTime);
    }
}

// In the lamp room the keeper's comic asks to be clicked on, then he talks;
// the chapter's end follows.
TEST_P(ScreenshotsTest, TheKeepersComicAndTalkAndTheChaptersEnd) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"-location", "lighthouse_top"}, "lighthouse_top"));
    StartCursors(GetFrameworkUtils()->GetData());
    Press(ShapeMiddle(Object("keeper")));
    cFormCache* cache = GetActiveFormCache();
    ASSERT_NE(cache, nullptr);
    cCutSceneForm* comic = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            comic = dynamic_cast<cCutSceneForm*>(cache->FindPopupForm("comic_keeper"));
            return comic && comic->GetState() == gfsWorking;
        },
        kScreenSettleTime))
        << "the keeper's comic does not show";
    const sPixel middle{m_mode.width / 2, m_mode.height / 2};
    // Three panels, a click each; then the prompt fades in, and a click
    // closes the comic.
    for (int clicks = 0; clicks < 3; ++clicks) {
        Press(middle);
        Wait(0.9f);
    }
    Wait(1.5f);
    ASSERT_EQ(comic->GetState(), gfsWorking) << "the comic closed before its prompt";
    ASSERT_NO_FATAL_FAILURE(SaveScreen("comic"));
    Press(middle);
    ASSERT_TRUE(WaitUntil([] { return Bubble() && Bubble()->IsBubbleShown(); }, kScreenSettleTime))
        << "the keeper says nothing after the comic";
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("lighthouse_keeper_talks"));
    Press(PictureMiddle(Bubble()->GetCloseButton()));
    Wait(kScreenSettleTime);

    sChapterSummary summary;
    summary.playSeconds = 3723.0;
    summary.hintsUsed = 2;
    summary.minigamesWon = 1;
    summary.score = 123456;
    ASSERT_NE(OpenChapterEndForm(summary, {}), nullptr);
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("chapter_end"));
}

// At the tower's foot, after its cut-scene, the stair's arrow points up.
TEST_P(ScreenshotsTest, TheStairsArrowPointsUp) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"-location", "lighthouse"}, "lighthouse"));
    m_sound.FollowClock();
    ASSERT_TRUE(WaitUntil([] { return !Movie() || !Movie()->IsOpen(); }, 14.0f))
        << "the cut-scene did not end";
    Wait(kScreenSettleTime);
    StartCursors(GetFrameworkUtils()->GetData());
    Frame(ShapeMiddle(Object("stairs")), false);
    Wait(1.0f);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("lighthouse_stairs_up"));
}

// The main menu with its buttons (the promotion beside the packs shows
// "More games"), its more games and its high scores.
TEST_P(ScreenshotsTest, TheMainMenuItsMoreGamesAndHighScores) {
    SetUrlOpener([](const std::string&) { return true; });
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("Ada"));
    KorvellMoreGames* promo = GetMoreGames();
    promo->ReadDescription(GAME_BIN_DIR);
    promo->InstallPromo();
    ASSERT_TRUE(promo->IsLoaded()) << "the demo's promotion beside the packs was not read";
    Menu()->UpdateMenuElements(true);
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("main_menu"));
    Click(MenuButton("more_games"));
    cMoreGamesWindow* window = promo->GetWindow();
    ASSERT_NE(window, nullptr);
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("more_games_window"));
    {
        // The title stands in its band: room between its letters and the
        // window's gold border above, and the band's rule below (looked
        // for down the window's middle from its top edge).
        cGameObject* frame = window->GetNode().FindDescendant("window");
        ASSERT_NE(frame, nullptr);
        const cBox& box = frame->GetTransform().GetLocalBounds();
        const sPixel top = ToScreen(frame, cVector3(box.GetCenter().x, box.m_max.y, 0.0f));
        const int reach = static_cast<int>(Scaled(120));
        auto gold = [](sRgb p) {
            return std::abs(p.r - 201) < 25 && std::abs(p.g - 164) < 25 && std::abs(p.b - 90) < 25;
        };
        auto rule = [](sRgb p) {
            return std::abs(p.r - 58) < 12 && std::abs(p.g - 69) < 12 && std::abs(p.b - 120) < 12;
        };
        auto letter = [](sRgb p) { return p.r > 200 && p.g > 170 && p.b > 120 && p.b < 200; };
        const int border = FirstRowWith(top.y, top.y + reach, top.x, top.x, gold);
        ASSERT_GT(border, 0) << "no border at the window's top";
        const int ruleRow = FirstRowWith(border + 1, border + reach, top.x, top.x, rule);
        ASSERT_GT(ruleRow, 0) << "no rule under the title";
        const int first = FirstRowWith(border + 1, ruleRow - 1, top.x - 150, top.x + 150, letter);
        const int last = FirstRowWith(ruleRow - 1, border + 1, top.x - 150, top.x + 150, letter);
        ASSERT_GT(first, 0) << "no title between the border and the rule";
        EXPECT_GE(first - border - 1, Scaled(12)) << "the title touches the window's top border";
        EXPECT_GE(ruleRow - last - 1, Scaled(12)) << "the title touches its rule";
    }
    Click(window->GetCloseButton());
    SetUrlOpener(nullptr);

    Click(MenuButton("high_score"));
    auto* scores = dynamic_cast<cGameForm*>(Menu()->GetNode().FindDescendant(cHighScoreForm::kFormName));
    ASSERT_NE(scores, nullptr);
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("main_menu_high_scores"));
    {
        // The laurel under the title shows whole above row 1's bar (the
        // bars are a row's pitch high, centred on their rows' origins).
        const cVector3 origin(0.0f, 0.0f, 0.0f);
        const sPixel first = ToScreen(scores->GetNode().FindDescendant("rank_1"), origin);
        const sPixel second = ToScreen(scores->GetNode().FindDescendant("rank_2"), origin);
        const int middle = ToScreen(scores->GetNode().FindDescendant("board"), origin).x;
        const int barTop = first.y - (second.y - first.y) / 2;
        auto leaf = [](sRgb p) { return p.g > 100 && p.g > p.r + 12 && p.g > p.b + 30; };
        const int lowest =
            FirstRowWith(first.y, barTop - static_cast<int>(Scaled(40)), middle - 100, middle + 100, leaf);
        ASSERT_GT(lowest, 0) << "no laurel under the title";
        EXPECT_GE(barTop - lowest - 1, Scaled(6)) << "row 1 covers the laurel's foot";
    }
    Click(scores->GetNode().FindDescendant("ok"));
}

// A player who finished the chapter: the menu's news of the bonus chapter,
// then the extras, a wallpaper enlarged, and "set" on a desktop that takes
// no wallpaper says where the picture was saved.
TEST_P(ScreenshotsTest, TheBonusNewsTheWallpaperViewerAndWhereAWallpaperWent) {
    cTempFolder pictures;
    setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("Clara"));
    cGameProfile* player = GetCurrentPlayerProfile();
    ASSERT_NE(player, nullptr);
    player->GetVariable("global.game_finished") = "true";
    player->GetVariable("global.vx_mode") = "true";
    Menu()->OnProfileChosen();
    cMessageBoxOk* box = cStandardDialogs::GetOkBox();
    ASSERT_TRUE(WaitUntil([box] { return box->GetState() == gfsWorking; }, kScreenSettleTime))
        << "no news of the bonus chapter";
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("bonus_chapter_open"));
    for (int i = 0; i < 4 && box->GetState() == gfsWorking; ++i)
        Click(box->GetNode().FindDescendant("ok"));

    Click(MenuButton("extra_content"));
    ASSERT_TRUE(WaitForScreen(eScreen::ExtraContent));
    auto* extras =
        dynamic_cast<cExtraContentForm*>(cFormNavigator::GetInstance()->GetScreenForm(eScreen::ExtraContent));
    ASSERT_NE(extras, nullptr);
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("extras"));
    auto* gallery =
        dynamic_cast<cPictureGallery*>(extras->GetPage("wallpapers")->GetNode().FindChild("gallery"));
    ASSERT_NE(gallery, nullptr);
    Click(gallery->GetThumbnails()->GetNode().GetChildren()[0]);
    cSlideShowForm* slides = gallery->GetSlideShow();
    ASSERT_EQ(slides->GetState(), gfsWorking) << "the thumbnail opened nothing";
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("extras_wallpaper_viewer"));
    // The first wallpaper is page 1, and the open viewer shows one close
    // button: its own.
    auto* number = dynamic_cast<cTextObject*>(slides->GetControls()->GetNode().FindDescendant("page"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(WideToUtf8String(number->GetTextVisual().GetText()), "1");
    EXPECT_TRUE(IsShown(slides->GetControls()->GetNode().FindDescendant("close")));
    EXPECT_FALSE(IsShown(extras->GetNode().FindChild("close")))
        << "the book's close shows beside the viewer's";

    WallpaperManager::Get()->SetDesktopSizeQuery([](int& w, int& h) {
        w = 1920;
        h = 1080;
        return true;
    });
    WallpaperManager::Get()->SetDesktopSetter([](const std::string&) { return false; });
    Click(slides->GetControls()->GetNode().FindDescendant("set"));
    ASSERT_TRUE(WaitUntil([box] { return box->GetState() == gfsWorking; }, kScreenSettleTime))
        << "no word of where the wallpaper went";
    Wait(kScreenSettleTime);
    ASSERT_NO_FATAL_FAILURE(SaveScreen("wallpaper_saved"));
    Click(box->GetNode().FindDescendant("ok"));
    unsetenv("XDG_PICTURES_DIR");
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenshotsTest, ::testing::ValuesIn(kScreenModes),
                         [](const ::testing::TestParamInfo<sScreenMode>& info) {
                             return std::string(info.param.fullScreen ? "FullScreen" : "Window") +
                                    info.param.name;
                         });

}  // namespace
