// The extras book played as a player plays it: from the main menu (the
// chapter finished), the book opens with its music and history locked; the
// wallpapers' gallery enlarges a picture, the slide show steps on with its
// cross-fade, and "set" exports the picture as a wallpaper (into a folder
// of this test's own pictures, the desktop's part replaced) and says where
// it went, that the desktop took it, or that it failed; once the whole
// story is finished the music page plays the lighthouse's movie with its
// subtitles and the soundtrack plays two tracks in turn and gives the
// menu's theme back; the puzzle gallery's sign leads into the gallery and
// a door there into a puzzle. The game runs in this process on the
// offscreen GL driver with the packed demo content, and writes the
// screenshots the README shows into the build's screenshots.

#include "core/TextConvert.h"
#include "engine/graphics/Graphics.h"
#include "engine/profiles/WallpaperManager.h"
#include "engine/resources/Config.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/TextObject.h"
#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/video/MoviePlayerObject.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/text/TextFit.h"
#include "game/extras/DisplayPath.h"
#include "game/extras/ExtraContentForm.h"
#include "game/menus/MainMenuForm.h"
#include "game/menus/MainMenuRules.h"
#include "game/extras/PictureGallery.h"
#include "game/extras/Playlist.h"
#include "game/extras/SlideShowForm.h"
#include "game/screens/TabGroup.h"
#include "game/extras/VideoGallery.h"
#include "game/logic/FormNavigator.h"
#include "game/main/MenuStartup.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/game/main/LoopbackMovieSound.h"
#include "tests/game/main/PngFile.h"
#include "tests/game/main/WatchedPreloader.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr float kExtrasSettleTime = 1.5f;

class ExtrasPlayTest : public cLocationPlay {
protected:
    void SetUp() override {
        cMainMenuForm::ResetFirstShow();
        m_sound.OpenDevice();
        setenv("XDG_PICTURES_DIR", m_pictures.Path().c_str(), 1);
        // Every text of the menu and the extras is checked against its box.
        SetTextFitCheck(true);
    }
    void TearDown() override {
        SetTextFitCheck(false);
        for (const std::string& line : m_fitLog.Lines())
            EXPECT_EQ(line.find("text leaves its box"), std::string::npos) << line;
        UninstallMenus();
        cLocationPlay::TearDown();
        cLoopbackMovieSound::Close();
        SetLoadingForm(nullptr);
        unsetenv("XDG_PICTURES_DIR");
    }
    void AfterFrame() override {
        m_sound.Follow(kPlayFrameTime);
        // Movies decode their pictures as they are drawn; a screen switch
        // waits for the screen fade to capture a drawn frame.
        DrawFrame();
    }

    static cFormNavigator* Navigator() { return cFormNavigator::GetInstance(); }
    static cMainMenuForm* Menu() {
        return dynamic_cast<cMainMenuForm*>(Navigator()->GetScreenForm(eScreen::MainMenu));
    }
    static cExtraContentForm* Extras() {
        return dynamic_cast<cExtraContentForm*>(Navigator()->GetScreenForm(eScreen::ExtraContent));
    }
    // Frames in real time until the screen is current and its form works
    // (the navigator builds a screen on its loader thread).
    bool WaitForScreen(eScreen screen) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame(m_at, false);
            cGameForm* form = Navigator()->GetScreenForm(screen);
            if (!Navigator()->IsSwitching() && Navigator()->GetCurrentScreen() == screen && form &&
                form->GetState() == gfsWorking) {
                Wait(kExtrasSettleTime);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "screen " << static_cast<int>(screen) << " never came up";
        return false;
    }
    void StartAtMainMenu() {
        // The offscreen window cannot grow to a full screen of another size:
        // the desktop is made its size, so the screenshots hold the screen.
        ASSERT_NO_FATAL_FAILURE(StartPlayers("extras_play_test", [](cConfig&) {
            GetGraphics()->OverrideDesktop(kPlayScreenWidth, kPlayScreenHeight,
                                           sIntRect{0, 0, kPlayScreenWidth, kPlayScreenHeight});
        }));
        m_sound.FollowClock();
        InstallMenus(*m_game);
        cStandardDialogs::Create();
        cGame::StartHandler handler;
        ASSERT_FALSE(m_game->RunCommandLine({}, handler));
        StartWatchedPreloader(m_preloader);
        ASSERT_TRUE(WaitForScreen(eScreen::MainMenu));
    }
    void Click(cGameObject* object) {
        ASSERT_NE(object, nullptr);
        Press(object->GetTransform().GetCollisionRef().HasShape() ? ShapeMiddle(object)
                                                                  : PictureMiddle(object));
        Wait(kExtrasSettleTime);
    }
    // The first player gives a name; the chapter is finished (and so the
    // extras open), but not yet the whole story.
    void NameAPlayerWhoFinishedTheChapter() {
        cEditBoxDialog* dialog = cStandardDialogs::GetEditBox();
        ASSERT_TRUE(WaitUntil([dialog] { return dialog->GetState() == gfsWorking; }, kExtrasSettleTime));
        dialog->GetNode().FindDescendant("edit_box")->GetProperties().SetByName("text", "Clara");
        Click(dialog->GetNode().FindDescendant("ok"));
        cGameProfile* player = GetCurrentPlayerProfile();
        ASSERT_NE(player, nullptr);
        player->GetVariable("global.game_finished") = "true";
        player->GetVariable("global.vx_mode") = "true";
        Menu()->OnProfileChosen();
        ASSERT_NO_FATAL_FAILURE(DismissMessages());
        ASSERT_TRUE(Menu()->GetNode().FindDescendant("extra_content")->IsEnabled());
    }
    // Clicks away the messages the menu shows (the chapter's news).
    void DismissMessages() {
        cMessageBoxOk* box = cStandardDialogs::GetOkBox();
        for (int i = 0; i < 4; ++i) {
            if (!WaitUntil([box] { return box->GetState() == gfsWorking; }, kExtrasSettleTime))
                return;
            Click(box->GetNode().FindDescendant("ok"));
        }
    }
    // The OK message's text, then a click on its button.
    std::string ReadAndCloseMessage() {
        cMessageBoxOk* box = cStandardDialogs::GetOkBox();
        if (!WaitUntil([box] { return box->GetState() == gfsWorking; }, kExtrasSettleTime))
            return "(no message)";
        auto* text = dynamic_cast<cTextObject*>(box->GetNode().FindDescendant("text_window"));
        const std::string shown = text ? WideToUtf8String(text->GetTextVisual().GetText()) : "(no text)";
        auto* title = dynamic_cast<cTextObject*>(box->GetNode().FindDescendant("text_title"));
        m_lastTitle = title ? WideToUtf8String(title->GetTextVisual().GetText()) : "(no title)";
        Click(box->GetNode().FindDescendant("ok"));
        return shown;
    }
    static std::string PageNumberShown(cSlideShowForm* slides) {
        auto* number = dynamic_cast<cTextObject*>(slides->GetControls()->GetNode().FindDescendant("page"));
        return number ? WideToUtf8String(number->GetTextVisual().GetText()) : "(no page number)";
    }
    static std::string Localised(const char* id) { return WideToUtf8String(GetTextManager()->GetText(id)); }
    cGameObject* Tab(const char* name) const { return Extras()->GetNode().FindChild(name); }
    void OpenExtras() {
        Click(Menu()->GetNode().FindDescendant("extra_content"));
        ASSERT_TRUE(WaitForScreen(eScreen::ExtraContent));
        ASSERT_NE(Extras(), nullptr);
    }
    // The window's picture for the README.
    static void SaveScreenshot(const std::string& name) {
        cGraphics* graphics = GetGraphics();
        ASSERT_TRUE(graphics->BeginFrame());
        GetObjectManager()->Render();
        std::vector<uint8_t> bgra;
        const bool read =
            graphics->GetDevice()->ReadBackBuffer(sGpuRect{0, 0, kPlayScreenWidth, kPlayScreenHeight}, bgra);
        graphics->EndFrame();
        ASSERT_TRUE(read);
        const std::string path = std::string(GAME_SCREENSHOT_DIR) + "/" + name;
        EXPECT_TRUE(WriteBgraPng(path, kPlayScreenWidth, kPlayScreenHeight, bgra)) << path;
    }
    static std::vector<uint8_t> ReadBytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    cTempFolder m_pictures;
    std::string m_lastTitle;  // of the message ReadAndCloseMessage closed
    cLogCapture m_fitLog;
    cLoopbackMovieSound m_sound;
    cPreloader* m_preloader = nullptr;
};

// Each picture sheet reads as its viewer counts: the left page top to bottom,
// then the right one, and the n-th thumbnail opens page n.
TEST_F(ExtrasPlayTest, EachSheetsThumbnailsOpenTheViewerAtTheirPlaceInReadingOrder) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(NameAPlayerWhoFinishedTheChapter());
    ASSERT_NO_FATAL_FAILURE(OpenExtras());
    for (const char* tab : {"wallpapers", "outtakes", "conceptart", "developers"}) {
        SCOPED_TRACE(tab);
        Click(Tab(tab));
        cGameForm* page = Extras()->GetPage(tab);
        ASSERT_NE(page, nullptr);
        auto* gallery = dynamic_cast<cPictureGallery*>(page->GetNode().FindChild("gallery"));
        ASSERT_NE(gallery, nullptr);
        std::vector<cGameObject*> sheet = gallery->GetThumbnails()->GetNode().GetChildren();
        ASSERT_FALSE(sheet.empty());
        std::sort(sheet.begin(), sheet.end(), [](cGameObject* a, cGameObject* b) {
            const sPixel pa = ShapeMiddle(a), pb = ShapeMiddle(b);
            const bool leftA = pa.x < kPlayScreenWidth / 2, leftB = pb.x < kPlayScreenWidth / 2;
            return leftA != leftB ? leftA : pa.y < pb.y;
        });
        cSlideShowForm* slides = gallery->GetSlideShow();
        for (size_t i = 0; i < sheet.size(); ++i) {
            Click(sheet[i]);
            ASSERT_EQ(slides->GetState(), gfsWorking) << sheet[i]->GetName() << " opened nothing";
            EXPECT_EQ(PageNumberShown(slides), std::to_string(i + 1)) << sheet[i]->GetName();
            Click(slides->GetControls()->GetNode().FindDescendant("close"));
            ASSERT_NE(slides->GetState(), gfsWorking);
        }
    }
}

TEST_F(ExtrasPlayTest, TheBooksGalleriesSlideShowWallpaperVideoSoundtrackAndPuzzleGallery) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(NameAPlayerWhoFinishedTheChapter());
    ASSERT_NO_FATAL_FAILURE(OpenExtras());

    // Six tabs; music and history stay shut, and a click on one says why.
    cTabGroup* tabs = Extras()->GetTabGroup();
    ASSERT_EQ(tabs->GetTabCount(), 6u);
    EXPECT_FALSE(Tab("music")->IsEnabled());
    EXPECT_FALSE(Tab("history")->IsEnabled());
    EXPECT_TRUE(Tab("conceptart")->IsEnabled());
    Click(Tab("history"));
    EXPECT_EQ(ReadAndCloseMessage(), Localised("extracontent_full_text"));
    EXPECT_EQ(tabs->GetActiveTab(), 0) << "a locked tab opened";
    ASSERT_NO_FATAL_FAILURE(SaveScreenshot("extras.png"));

    // The wallpapers: a thumbnail opens the slide show at its picture.
    auto* gallery =
        dynamic_cast<cPictureGallery*>(Extras()->GetPage("wallpapers")->GetNode().FindChild("gallery"));
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->GetThumbnails()->GetNode().GetChildCount(), 3u);
    cGameObject* first = gallery->GetThumbnails()->GetNode().GetChildren()[0];
    cSlideShowForm* slides = gallery->GetSlideShow();
    Click(first);
    ASSERT_EQ(slides->GetState(), gfsWorking) << "the thumbnail opened nothing";
    EXPECT_EQ(slides->GetPage(slides->GetCurrentPage())->GetName(), first->GetName());
    EXPECT_EQ(PageNumberShown(slides), "1") << "the first wallpaper is not page 1";
    // One close button for the open window: the viewer's, not the book's too.
    cGameObject* bookClose = Extras()->GetNode().FindChild("close");
    EXPECT_TRUE(IsShown(slides->GetControls()->GetNode().FindDescendant("close")));
    EXPECT_FALSE(IsShown(bookClose)) << "the book's close shows beside the viewer's";

    // "next" cross-fades in 0.3 s; a click meanwhile changes nothing.
    const int before = slides->GetCurrentPage();
    cGameObject* next = slides->GetControls()->GetNode().FindDescendant("next");
    Press(ShapeMiddle(next));
    EXPECT_TRUE(slides->IsCrossFading());
    EXPECT_EQ(slides->GetCurrentPage(), before + 1);
    Press(ShapeMiddle(next));
    EXPECT_EQ(slides->GetCurrentPage(), before + 1) << "a click during the cross-fade stepped on";
    Wait(0.5f);
    EXPECT_FALSE(slides->IsCrossFading());
    EXPECT_FLOAT_EQ(slides->GetPage(before)->GetTransform().GetLocalColor().a, 0.0f);
    EXPECT_FLOAT_EQ(slides->GetPage(before + 1)->GetTransform().GetLocalColor().a, 1.0f);
    ASSERT_NO_FATAL_FAILURE(SaveScreenshot("extras_slide_show.png"));

    // "set": the picture fitted to the desktop, written under a fresh name;
    // this desktop takes no wallpaper, so the player learns the file's path.
    WallpaperManager::Get()->SetDesktopSizeQuery([](int& w, int& h) {
        w = 1920;
        h = 1080;
        return true;
    });
    bool desktopTakes = false;
    std::vector<std::string> handed;
    WallpaperManager::Get()->SetDesktopSetter([&](const std::string& path) {
        handed.push_back(path);
        return desktopTakes;
    });
    cGameObject* set = slides->GetControls()->GetNode().FindDescendant("set");
    ASSERT_TRUE(set->GetProperties().IsVisibleInTree());
    Click(set);
    const std::string folder = m_pictures.Path() + "/" + GetBuildInfo()->GetProductId() + "/";
    const std::string file = folder + "Tessarys Wallpaper 1.bmp";
    ASSERT_EQ(handed, std::vector<std::string>{file});
    // The message names the file; a path too long for the window's line is
    // shortened in its middle folders, never cut at the window's edges.
    const std::string title = Localised("wallpapers_title");
    EXPECT_FALSE(title.empty());
    const std::string saved = ReadAndCloseMessage();
    EXPECT_EQ(m_lastTitle, title);
    EXPECT_NE(saved.find(PathForDisplay(file, std::getenv("HOME") ? std::getenv("HOME") : "", 40)),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("/Tessarys Wallpaper 1.bmp"), std::string::npos) << saved;
    const std::vector<uint8_t> bmp = ReadBytes(file);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[18] | bmp[19] << 8, 1920);
    EXPECT_EQ(bmp[22] | bmp[23] << 8, 1080);
    const size_t row = 54 + size_t(1080 - 1 - 540) * 1920 * 3;
    EXPECT_EQ(bmp[row + 239 * 3] | bmp[row + 239 * 3 + 1] | bmp[row + 239 * 3 + 2], 0)
        << "no bar on the left";
    EXPECT_NE(bmp[row + 240 * 3] | bmp[row + 240 * 3 + 1] | bmp[row + 240 * 3 + 2], 0) << "no picture";
    // Where the desktop takes it, the player hears it is installed.
    desktopTakes = true;
    Click(set);
    EXPECT_EQ(ReadAndCloseMessage(), Localised("wallpapers_installed"));
    EXPECT_TRUE(std::filesystem::exists(folder + "Tessarys Wallpaper 2.bmp"));
    // Where nothing can be written (a file stands where the folder should
    // be), the player hears that it failed and the desktop gets nothing.
    const std::string blocked = m_pictures.Path() + "/blocked";
    std::ofstream(blocked) << "a file";
    GetConfig()->SetText("wallpaper_directory", blocked + "/inner/");
    Click(set);
    EXPECT_EQ(ReadAndCloseMessage(), Localised("wallpapers_failed"));
    EXPECT_EQ(handed.size(), 2u) << "a failed export reached the desktop";
    GetConfig()->SetText("wallpaper_directory", folder);
    Click(slides->GetControls()->GetNode().FindDescendant("close"));
    EXPECT_NE(slides->GetState(), gfsWorking);
    EXPECT_TRUE(IsShown(bookClose)) << "the book's close stayed hidden after the viewer closed";

    // The whole story finished: back to the menu and in again, and the
    // music and history open.
    GetCurrentPlayerProfile()->GetVariable("global.vx_finished") = "true";
    Click(Extras()->GetNode().FindDescendant("close"));
    ASSERT_TRUE(WaitForScreen(eScreen::MainMenu));
    ASSERT_NO_FATAL_FAILURE(DismissMessages());
    ASSERT_NO_FATAL_FAILURE(OpenExtras());
    EXPECT_TRUE(Tab("music")->IsEnabled());
    EXPECT_TRUE(Tab("history")->IsEnabled());
    Click(Tab("music"));
    cGameForm* music = Extras()->GetPage("music");
    ASSERT_EQ(music->GetState(), gfsWorking);

    // The lighthouse's movie with its subtitles.
    auto* videos = dynamic_cast<cVideoGallery*>(music->GetNode().FindChild("gallery"));
    ASSERT_NE(videos, nullptr);
    Click(videos->GetThumbnails()->GetNode().FindChild("main_menu_intro"));
    cVideoForm* video = videos->GetVideoForm();
    ASSERT_EQ(video->GetState(), gfsWorking);
    auto* player = dynamic_cast<cMoviePlayerObject*>(video->GetMoviePlayer());
    ASSERT_NE(player, nullptr);
    bool subtitled = false;
    WaitUntil([&] { return subtitled = player->GetMovieVisual().GetShownSubtitle() != nullptr; }, 8.0f);
    EXPECT_TRUE(subtitled) << "no subtitle showed";
    Click(video->GetNode().FindDescendant("skip"));
    EXPECT_NE(video->GetState(), gfsWorking) << "close left the video up";

    // Two tracks in turn, one at a time; stopping gives the theme back.
    cSoundPlayer* sound = GetSoundPlayer();
    auto* first_track = dynamic_cast<cPlaylistEntry*>(music->GetNode().FindDescendant("track_1"));
    auto* second_track = dynamic_cast<cPlaylistEntry*>(music->GetNode().FindDescendant("track_2"));
    ASSERT_NE(first_track, nullptr);
    ASSERT_NE(second_track, nullptr);
    Click(second_track->GetPlayButton());
    EXPECT_TRUE(second_track->IsPlaying());
    EXPECT_TRUE(IsShown(second_track->GetStopButton()));
    EXPECT_FALSE(IsShown(second_track->GetPlayButton()));
    EXPECT_TRUE(sound->IsMusicPlaying());
    Click(first_track->GetPlayButton());
    EXPECT_TRUE(first_track->IsPlaying());
    EXPECT_FALSE(second_track->IsPlaying()) << "two tracks at once";
    EXPECT_TRUE(IsShown(second_track->GetPlayButton())) << "the other line kept its stop button";
    EXPECT_FALSE(IsShown(second_track->GetStopButton()));
    Click(second_track->GetPlayButton());
    Click(second_track->GetStopButton());
    EXPECT_FALSE(second_track->IsPlaying());
    EXPECT_FALSE(first_track->IsPlaying());
    EXPECT_TRUE(sound->IsMusicPlaying()) << "the menu's theme did not come back";

    // The puzzle gallery's sign leads into the gallery, a door into a puzzle.
    Click(Extras()->GetNode().FindDescendant("puzzle_gallery"));
    ASSERT_TRUE(WaitForLocation("gallery_puzzles"));
    Wait(kExtrasSettleTime);
    Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), "door_code_pad")));
    ASSERT_TRUE(WaitForLocation("gallery_hc_code_pad"));
    EXPECT_EQ(GetCurrentPlayerProfile()->PeekVariable(kStoryLocationVariable), "")
        << "a player without a story has no place to keep";
}

}  // namespace
