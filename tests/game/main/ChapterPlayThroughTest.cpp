// The whole chapter played as a player plays it, from the main menu to the
// score at its end: a first player gives a name and starts a new game; in
// the hall the rug gives the key, the key the front door, the coat stand the
// oil can's body and the drawer the keeper's diary (read into the journal)
// and the can's spout; in
// the study the keeper's portrait talks, the bookshelf's list is searched
// (the ring in its box), the bells on the desk are won, the desk's code lock
// gives the matches and the toy castle the wick. There the player goes back
// to the main menu, which saves the game, and quits. The game starts again,
// "Continue" goes on in the study; in the garden the rake fishes the can's
// handle out of the fountain, the can goes together and frees the gate; the
// lighthouse's cut-scene plays until Escape skips it, the stair leads to
// the lamp room, the keeper is found (his comic clicked through), the oil,
// the wick, the oil feed's valves and the matches relight the lamp, and the
// chapter ends: the score with its play time, hints (one in the hall, one on
// the bookshelf's list) and mini-games, then the high-score table with
// the player's entry, the chapter marked finished in the profile; its OK
// leads back to the main menu, which brings the bonus chapter's news once
// and opens the extras.
//
// Every step is a click (or a drag-free press) at an object found by its
// name, turned into a screen point. The game runs in this process on the
// offscreen GL driver with the packed demo content of the build's bin/;
// each frame hands it the pointer and the left button, time goes in fixed
// steps.

#include "engine/app/BuildInfo.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/TextObject.h"
#include "engine/text/TextFit.h"
#include "game/conversation/DialogManager.h"
#include "game/menus/ChapterEndForm.h"
#include "game/movies/CutSceneForm.h"
#include "game/menus/MainMenuRules.h"
#include "game/movies/MovieForm.h"
#include "game/conversation/PhraseBubbleForm.h"
#include "game/logic/FormCache.h"
#include "game/logic/FormsManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/AddInventoryForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/puzzles/CastleDrawer.h"
#include "game/state/GameStatistics.h"
#include "tests/game/main/BellsPlay.h"
#include "tests/game/main/MenuPlay.h"
#include "tests/game/main/PngFile.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kThroughPlayer = "Ada";
// Long enough for a location's fade, a close-up's zoom and a flight.
constexpr float kThroughSettleTime = 3.0f;
// The mascot's longest reload after a hint.
constexpr float kHintReloadTime = 35.0f;

class ChapterPlayThroughTest : public cBellsPlayOn<cMenuPlay> {
protected:
    // Every text the player meets is checked against its box.
    void SetUp() override {
        cBellsPlayOn<cMenuPlay>::SetUp();
        SetTextFitCheck(true);
    }
    void TearDown() override {
        SetTextFitCheck(false);
        cMenuPlay::TearDown();
        GetEditionFlags()->Set(0);
    }
    // The player's screen is the window's size: the offscreen window cannot
    // grow to a full screen of another size, so the desktop is made its size.
    void StartAtTheMenu() {
        ASSERT_NO_FATAL_FAILURE(StartAtMainMenu([](cConfig&) {
            GetGraphics()->OverrideDesktop(kPlayScreenWidth, kPlayScreenHeight,
                                           sIntRect{0, 0, kPlayScreenWidth, kPlayScreenHeight});
        }));
        ASSERT_EQ(GetGraphics()->GetGameViewport().width, kPlayScreenWidth);
    }
    void AfterFrame() override {
        cMenuPlay::AfterFrame();
        // A movie decodes its pictures as it is drawn, and a switch of
        // locations waits for the screen fade to capture a drawn frame.
        const GameMainForm* game = GetGameMainForm();
        if (cMovieForm* movie = Movie();
            (movie && movie->IsOpen()) || (game && game->GetLoadState() != glsRunning))
            DrawFrame();
    }
    cLocationForm* CloseUp(cLocationForm* form = nullptr) const {
        form = form ? form : Location();
        return form ? form->GetSubLocations().GetOpen() : nullptr;
    }

    // Presses the way until the switch begins (a script takes a press only
    // in a frame in which its click runs), then waits for the place.
    void WalkThrough(const std::string& way, const std::string& location) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            Press(ShapeMiddle(Object(way)));
            if (WaitUntil([] { return GetGameMainForm()->GetLoadState() != glsRunning; }, 1.0f))
                break;
        }
        if (!WaitForLocation(location)) {
            SaveScreen("play_through_lost_at_" + way);
            FAIL() << way << " did not lead to " << location << " (see screenshots/play_through_lost_at_"
                   << way << ".png)";
        }
        Wait(kThroughSettleTime);
    }
    // Presses the object until the phrase bubble shows (the script takes a
    // press only in a frame in which its click runs), then closes it.
    void TalkInBubble(const std::string& speaker) {
        bool shown = false;
        for (int attempt = 0; attempt < 4 && !shown; ++attempt) {
            Press(ShapeMiddle(Object(speaker)));
            shown = WaitUntil([] { return Bubble() && Bubble()->IsBubbleShown(); }, kThroughSettleTime);
        }
        ASSERT_TRUE(shown) << speaker << " says nothing";
        ASSERT_NO_FATAL_FAILURE(CloseBubble());
    }
    // A comic the script shows: it plays over the place with the random
    // sounds off; a click shows each next panel, the last click closes it.
    void ClickThroughComic(const std::string& name) {
        cFormCache* cache = GetActiveFormCache();
        ASSERT_NE(cache, nullptr);
        cCutSceneForm* comic = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                comic = dynamic_cast<cCutSceneForm*>(cache->FindPopupForm(name));
                return comic && comic->GetState() == gfsWorking;
            },
            kThroughSettleTime))
            << "the comic " << name << " does not show";
        auto* location = dynamic_cast<cLocationForm*>(comic->GetParent());
        ASSERT_NE(location, nullptr);
        EXPECT_FALSE(location->GetLocationSounds().IsRandomEnabled());
        int clicks = 0;
        for (; clicks < 8 && comic->IsPlaying(); ++clicks) {
            Press(sPixel{512, 384});
            Wait(0.9f);
        }
        EXPECT_FALSE(comic->IsPlaying());
        // Three panels, the prompt's fade, then the click that closes it.
        EXPECT_EQ(clicks, 4);
        ASSERT_TRUE(WaitUntil([&] { return comic->GetState() == gfsClosed; }, kThroughSettleTime));
        EXPECT_TRUE(location->GetLocationSounds().IsRandomEnabled());
    }
    void CloseBubble() {
        ASSERT_TRUE(WaitUntil([] { return Bubble()->GetState() == gfsWorking; }, kThroughSettleTime));
        Press(PictureMiddle(Bubble()->GetCloseButton()));
        ASSERT_TRUE(WaitUntil([] { return !Bubble()->IsBubbleShown(); }, kThroughSettleTime));
        const std::vector<cGameObject*>& stack = GetObjectManager()->GetModalStack();
        EXPECT_EQ(std::find(stack.begin(), stack.end(), Bubble()), stack.end())
            << "the closed bubble still takes the input:" << ModalStack();
    }
    // An item that stays held is put back with the right button.
    void DropHeld() {
        if (GetRole<cInventoryRole>().GetSelectedName().empty())
            return;
        GetInput()->OnMouseButton(eMouseButton::Right, true);
        Frame(m_at, false);
        GetInput()->OnMouseButton(eMouseButton::Right, false);
        Frame(m_at, false);
    }
    // Uses a held item on an object of the scene; an item that stays held
    // is put back with the right button.
    void Use(const std::string& item, const std::string& object) {
        ASSERT_NO_FATAL_FAILURE(SelectHeld(item));
        Click(ShapeMiddle(Object(object)));
        DropHeld();
        ASSERT_EQ(GetRole<cInventoryRole>().GetSelectedName(), "") << item << " still hangs at the pointer";
    }

    // A press on the hint button once the mascot is ready again.
    void UseHint() {
        cHintButton* button = GetGamePanel()->GetHintButton();
        GamePanelMascot* mascot = GetGamePanel()->GetMascot();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(mascot, nullptr);
        ASSERT_TRUE(WaitUntil([mascot] { return mascot->IsReady(); }, kHintReloadTime))
            << "the hint never reloads";
        const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::HintsUsed);
        Press(ShapeMiddle(button->GetButton()));
        Frame({kPlayScreenWidth / 2, kPlayScreenHeight / 3}, false);
        EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::HintsUsed), before + 1)
            << "a hint not counted";
        Wait(kThroughSettleTime);
    }

    // The hall: the key, the front door, the can's body, the drawer.
    void PlayHall() {
        Click(ShapeMiddle(Object("rug")));
        ASSERT_NE(PickUp(Object("key"), "key"), nullptr);
        ASSERT_NO_FATAL_FAILURE(Use("key", "door"));
        ASSERT_EQ(Variable("hall.door_locked"), "false");
        ASSERT_NE(PickUp(Object("oilcan_body"), "oilcan_body"), nullptr);
        Click(ShapeMiddle(Object("drawer")));
        cLocationForm* drawer = CloseUp();
        ASSERT_TRUE(drawer && drawer->GetName() == "hall_drawer");
        Click(ShapeMiddle(Object(drawer, "drawer")));
        ASSERT_NO_FATAL_FAILURE(ReadKeepersDiary(drawer));
        // The player closes the emptied drawer with a click beside it.
        ASSERT_NE(StartPickUp(Object(drawer, "oilcan_spout"), "oilcan_spout"), nullptr);
        Click(LeftOfPicture(Object(drawer, "frame.background")));
        ASSERT_TRUE(WaitUntil([&] { return CloseUp() == nullptr; }, kThroughSettleTime));
        Wait(kThroughSettleTime);
    }

    // The study's portrait: the greeting, then the three answers, clicking
    // the talk on until each is over.
    static cDialogManager* Dialogs() {
        GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<cDialogManager*>(game->GetDialogManager()) : nullptr;
    }
    bool TalkTo(const std::string& value) {
        for (int attempt = 0; attempt < 4 && !Dialogs()->HasPendingDialog(); ++attempt) {
            Press(ShapeMiddle(Object("portrait")));
            WaitUntil([] { return Dialogs()->HasPendingDialog(); }, 0.8f);
        }
        for (int click = 0; click < 12; ++click) {
            if (Variable("study.portrait_talk") == value && !Dialogs()->HasPendingDialog())
                return true;
            Press(sPixel{600, 500});
            Wait(0.8f);
        }
        return false;
    }
    void PlayPortrait() {
        for (const char* next : {"lamp", "sea", "code", "done"}) {
            ASSERT_TRUE(TalkTo(next)) << next;
            Wait(kThroughSettleTime);
        }
        ASSERT_EQ(Variable("global.keeper_clue"), "true");
    }

    // The matches on the lamp before it is ready: the heroine says what it
    // still needs, and the matches stay in the inventory.
    void TryTheMatchesTooEarly() {
        ASSERT_NO_FATAL_FAILURE(SelectHeld("matches"));
        Click(ShapeMiddle(Object("lamp")));
        ASSERT_TRUE(WaitUntil([] { return Dialogs()->HasPendingDialog(); }, kThroughSettleTime))
            << "the matches on the cold lamp say nothing";
        EXPECT_EQ(Dialogs()->GetCurrentTopic(), "matches_too_early");
        Wait(1.0f);
        ASSERT_NO_FATAL_FAILURE(SaveScreen("lighthouse_matches_too_early"));
        for (int click = 0; click < 6 && Dialogs()->HasPendingDialog(); ++click) {
            Press(sPixel{600, 500});
            Wait(0.8f);
        }
        ASSERT_FALSE(Dialogs()->HasPendingDialog()) << "the remark does not close";
        EXPECT_EQ(Profile().GetInventoryCount("matches"), 1);
        DropHeld();
        Wait(kThroughSettleTime);
    }

    // The bookshelf's list: the ring in its box first, then the rest; the
    // things found are handed over.
    void FindOnShelf(const std::string& name) {
        cLocationForm* shelf = CloseUp();
        ASSERT_TRUE(shelf && shelf->GetName() == "study_ispy_shelf");
        Press(PictureMiddle(Object(shelf, name)));
        Wait(kThroughSettleTime);
    }
    void PlayShelf() {
        Click(ShapeMiddle(Object("shelf")));
        cLocationForm* shelf = CloseUp();
        ASSERT_TRUE(shelf && shelf->GetName() == "study_ispy_shelf");
        Click(ShapeMiddle(Object(shelf, "box")));
        cLocationForm* box = CloseUp(shelf);
        ASSERT_TRUE(box && box->GetName() == "study_ispy_box");
        Press(PictureMiddle(Object(box, "ring")));
        Wait(kThroughSettleTime);
        Click(LeftOfPicture(Object(box, "frame.background")));
        ASSERT_EQ(CloseUp(shelf), nullptr) << "the box stayed open";
        // Stuck on the list: the hint button shows one of its things.
        ASSERT_NO_FATAL_FAILURE(UseHint());
        for (const char* name : {"candle@1", "candle@2", "lens", "quill", "hourglass", "compass", "shell"})
            ASSERT_NO_FATAL_FAILURE(FindOnShelf(name));
        FormsManager* forms = GetGameMainForm()->GetFormsManager();
        ASSERT_TRUE(WaitUntil([&] { return forms->IsFormOnTop(cAddInventoryForm::kFormName); },
                              4.0f * kThroughSettleTime))
            << "the list did not end in its window";
        Wait(kThroughSettleTime);
        Click(ShapeMiddle(forms->FindForm(cAddInventoryForm::kFormName)->GetNode().FindDescendant("close")));
        Wait(kThroughSettleTime);
        for (const char* item : {"lens", "quill", "candle"})
            ASSERT_GT(Profile().GetInventoryCount(item), 0) << item;
    }

    // The desk: the bells won leave the code's note; the code opens the lock
    // and the matches are taken.
    void PlayDesk() {
        Click(ShapeMiddle(Object("desk")));
        cLocationForm* desk = CloseUp();
        ASSERT_TRUE(desk && desk->GetName() == "study_desk");
        ASSERT_NO_FATAL_FAILURE(OpenBells(Object(desk, "bells")));
        ASSERT_NO_FATAL_FAILURE(SetAllBellsRight());
        ASSERT_NO_FATAL_FAILURE(RingToWin());
        ASSERT_EQ(Variable("study_desk.bells_won"), "true");
        ASSERT_NO_FATAL_FAILURE(ReopenTheWonBells(desk));
        for (const char digit : std::string("3174"))
            Press(ShapeMiddle(Object(desk, std::string("lock.c_button") + digit)));
        Wait(kThroughSettleTime);
        ASSERT_EQ(Variable("study_desk.desk_open"), "true");
        Click(ShapeMiddle(Object(desk, "matches")));
        ASSERT_TRUE(WaitUntil([&] { return CloseUp() == nullptr; }, kThroughSettleTime));
        ASSERT_EQ(Profile().GetInventoryCount("matches"), 1);
    }

    // The won bells are not played again: a click on their board brings
    // nothing up, and their form shown again (as a script would) stays
    // closed; neither counts a won mini-game, so the score stays.
    void ReopenTheWonBells(cLocationForm* desk) {
        cGameStatistics* statistics = GetGameStatistics();
        const int32_t score = statistics->GetScore();
        const int32_t won = statistics->GetData().Get(eStatCounter::MinigamesWon);
        ASSERT_EQ(won, 1);
        Press(ShapeMiddle(Object(desk, "bells")));
        Wait(kBellsSettleTime);
        EXPECT_TRUE(BellsClosed()) << "the won bells came up again";
        cFormCache* cache = GetActiveFormCache();
        ASSERT_NE(cache, nullptr);
        cGameForm* bells = cache->GetMinigameForm("l2_2_minigame_bell");
        ASSERT_NE(bells, nullptr);
        bells->Show();
        Wait(kBellsSettleTime);
        EXPECT_TRUE(BellsClosed()) << "the won bells showed again";
        EXPECT_NE(bells->GetState(), gfsWorking);
        EXPECT_EQ(statistics->GetData().Get(eStatCounter::MinigamesWon), won) << "a second win was counted";
        EXPECT_EQ(statistics->GetScore(), score) << "the score grew without a game played";
    }

    // The toy castle: a crown in every window opens its drawer with the wick.
    void PlayCastle() {
        Click(ShapeMiddle(Object("toy_castle")));
        cLocationForm* castle = CloseUp();
        ASSERT_TRUE(castle && castle->GetName() == "study_castle");
        auto* lock = dynamic_cast<HcL2Castle*>(castle->FindSceneObject("castle"));
        ASSERT_NE(lock, nullptr);
        for (const int r : {1, 1, 2, 4}) {
            const auto& row = lock->GetRows()[r - 1];
            Press(ShapeMiddle(row.buttons[row.current].click));
            Wait(0.4f);
        }
        ASSERT_TRUE(lock->IsSolved());
        Wait(kThroughSettleTime);
        Click(ShapeMiddle(Object(castle, "wick")));
        ASSERT_TRUE(WaitUntil([&] { return CloseUp() == nullptr; }, kThroughSettleTime));
        ASSERT_EQ(Profile().GetInventoryCount("lamp_wick"), 1);
    }

    // The garden: the handle fished out, the can put together, the gate
    // freed and through it to the lighthouse.
    void PlayGarden() {
        ASSERT_NO_FATAL_FAILURE(FishOutHandle());
        ASSERT_NE(StartPickUp(Object("oilcan_handle"), "oilcan_handle"), nullptr);
        ASSERT_TRUE(WaitUntil(
            [] {
                return GetRole<cInventoryRole>().GetSelectedName().empty() &&
                       Inventory()->FindItem("oilcan") && !Inventory()->IsBusy();
            },
            2.0f * kThroughSettleTime))
            << "the can did not go together";
        ASSERT_NO_FATAL_FAILURE(Use("oilcan", "gate"));
        ASSERT_EQ(Variable("garden.gate_oiled"), "true");
        ASSERT_EQ(Profile().GetInventoryCount("oilcan"), 1) << "the can keeps its oil for the lamp";
    }

    // The lighthouse: its cut-scene, the climb, the keeper, the lamp.
    void PlayLighthouse() {
        ASSERT_NO_FATAL_FAILURE(WalkThrough("gate_open", "lighthouse"));
        ASSERT_TRUE(WaitUntil([] { return Movie() && Movie()->IsOpen(); }, kThroughSettleTime))
            << "the cut-scene did not start";
        EXPECT_EQ(Movie()->GetMovieName(), "lighthouse_arrival");
        // Skipped with Escape, as players do, with the panel up from the
        // garden: the room comes at once, with no menu behind the movie.
        ASSERT_NO_FATAL_FAILURE(SkipMovieWithEscape());
        Wait(kThroughSettleTime);
        ASSERT_NO_FATAL_FAILURE(WalkThrough("stairs", "lighthouse_top"));
        Press(ShapeMiddle(Object("keeper")));
        ASSERT_NO_FATAL_FAILURE(HearTheFoundKeeper("keeper_found"));
        ASSERT_TRUE(WaitUntil([&] { return IsShown(Object("keeper")); }, kThroughSettleTime))
            << "the keeper stays awake once he has said what the lamp needs";
        ASSERT_EQ(Variable("lighthouse_top.keeper_found"), "true");
        ASSERT_NO_FATAL_FAILURE(Use("oilcan", "lamp"));
        ASSERT_NO_FATAL_FAILURE(Use("lamp_wick", "lamp"));
        ASSERT_NO_FATAL_FAILURE(TryTheMatchesTooEarly());
        ASSERT_NO_FATAL_FAILURE(OpenTheOilFeed());
        ASSERT_NO_FATAL_FAILURE(LightTheLamp());
        Wait(kInventorySettleTime + 1.0f);
        ASSERT_NO_FATAL_FAILURE(SaveScreen("lighthouse_lit"));
        ASSERT_NO_FATAL_FAILURE(HearTheThanks());
    }
    // The keeper, woken the first time: his comic, then his words of the
    // text id in the bubble, until the player closes it.
    void HearTheFoundKeeper(const std::string& words) {
        ASSERT_NO_FATAL_FAILURE(ClickThroughComic("comic_keeper"));
        ASSERT_TRUE(WaitUntil([] { return Bubble() && Bubble()->IsBubbleShown(); }, kThroughSettleTime))
            << "the keeper says nothing after the comic";
        EXPECT_TRUE(IsShown(Object("keeper_awake"))) << "the keeper talks in his sleep";
        EXPECT_FALSE(IsShown(Object("keeper")));
        ASSERT_NO_FATAL_FAILURE(ExpectBubbleSays(words));
        ASSERT_NO_FATAL_FAILURE(CloseBubble());
    }
    void ExpectBubbleSays(const std::string& words) {
        ASSERT_TRUE(WaitUntil([] { return Bubble()->GetState() == gfsWorking; }, kThroughSettleTime));
        EXPECT_EQ(Shown(Bubble()->GetTextObject()),
                  WideToUtf8String(GetTextManager()->GetText("dialogs/bubble/" + words)));
    }
    // The valves of the oil feed set right: the lamp is ready. The plate
    // above the valves tells their aim; the one below says when the oil
    // flows.
    void OpenTheOilFeed() {
        EXPECT_TRUE(IsShown(Object("valves_target")));
        EXPECT_FALSE(IsShown(Object("valves_flowing")));
        for (const char* valve : {"1", "1", "1", "2", "2", "3"}) {
            Press(ShapeMiddle(Object(std::string("valves.c_valve_") + valve)));
            Wait(0.6f);
        }
        Wait(kThroughSettleTime);
        ASSERT_EQ(Variable("lighthouse_top.lamp_ready"), "true");
        EXPECT_TRUE(IsShown(Object("valves_flowing"))) << "the solved valves show nothing";
    }
    // The matches on the ready lamp: it burns, the matches are used up and
    // the keeper wakes.
    void LightTheLamp() {
        ASSERT_NO_FATAL_FAILURE(SelectHeld("matches"));
        Press(ShapeMiddle(Object("lamp")));
        ASSERT_TRUE(WaitUntil([&] { return IsShown(Object("lamp_lit")); }, kThroughSettleTime))
            << "the lamp does not burn";
        EXPECT_EQ(GetRole<cInventoryRole>().GetSelectedName(), "") << "the matches still hang at the pointer";
        EXPECT_EQ(Profile().GetInventoryCount("matches"), 0);
        EXPECT_TRUE(WaitUntil([&] { return IsShown(Object("keeper_awake")); }, kThroughSettleTime))
            << "the burning lamp does not wake the keeper";
    }
    // The keeper thanks the player for the burning lamp.
    void HearTheThanks() {
        ASSERT_TRUE(WaitUntil([] { return Bubble()->IsBubbleShown(); }, kThroughSettleTime))
            << "the keeper does not thank the player";
        ASSERT_NO_FATAL_FAILURE(ExpectBubbleSays("keeper_thanks"));
        ASSERT_NO_FATAL_FAILURE(CloseBubble());
    }
    static bool AimDone(const std::string& id) {
        const auto& aims = GetScriptProfile()->m_aims;
        return std::any_of(aims.begin(), aims.end(),
                           [&](const sAim& aim) { return aim.id == id && aim.state == sAim::kCompleted; });
    }

    static cChapterEndForm* ChapterEnd() {
        cGameObject* camera = GetObjectManager()->GetCamera();
        return camera ? dynamic_cast<cChapterEndForm*>(
                            camera->GetNode().FindDescendant(cChapterEndForm::kFormName))
                      : nullptr;
    }
    static std::string Shown(cGameObject* object) {
        auto* text = dynamic_cast<cTextObject*>(object);
        return text ? WideToUtf8String(text->GetTextVisual().GetText()) : std::string();
    }
    // The screen as the next frame draws it, into screenshots/<name>.png.
    static void SaveScreen(const std::string& name) {
        ASSERT_TRUE(GetGraphics()->BeginFrame());
        GetObjectManager()->Render();
        std::vector<uint8_t> bgra;
        ASSERT_TRUE(GetGraphics()->GetDevice()->ReadBackBuffer(
            sGpuRect{0, 0, kPlayScreenWidth, kPlayScreenHeight}, bgra));
        GetGraphics()->EndFrame();
        EXPECT_TRUE(WriteBgraPng(std::string(GAME_SCREENSHOT_DIR) + "/" + name + ".png", kPlayScreenWidth,
                                 kPlayScreenHeight, bgra));
    }
    // The forms that take the input, bottom first, with their states.
    static std::string ModalStack() {
        std::string names;
        for (cGameObject* object : GetObjectManager()->GetModalStack()) {
            const auto* form = dynamic_cast<const cGameForm*>(object);
            names += " " + object->GetName() + "(" + std::to_string(form ? form->GetState() : -1) + ")";
        }
        return names.empty() ? " (none)" : names;
    }
    static std::string ChapterText(const std::string& path) {
        return Shown(ChapterEnd()->GetNode().FindByPath(path));
    }
};

TEST_F(ChapterPlayThroughTest, FromTheMenuThroughASaveToTheScoreAtTheChaptersEnd) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName(kThroughPlayer));
    Click(MenuButton("start_zm"));
    ASSERT_TRUE(WaitForLocation("hall"));
    ASSERT_NO_FATAL_FAILURE(SkipTutorials());
    Wait(kThroughSettleTime);
    // A hint in the hall, before anything is done there.
    ASSERT_NO_FATAL_FAILURE(UseHint());
    ASSERT_NO_FATAL_FAILURE(PlayHall());
    ASSERT_NO_FATAL_FAILURE(WalkThrough("study_door", "study"));
    ASSERT_NO_FATAL_FAILURE(PlayPortrait());
    ASSERT_NO_FATAL_FAILURE(PlayShelf());
    ASSERT_NO_FATAL_FAILURE(PlayDesk());
    ASSERT_NO_FATAL_FAILURE(PlayCastle());

    // Half way: back to the main menu (the game is saved) and out.
    ASSERT_NO_FATAL_FAILURE(BackToMenu());
    Click(MenuButton("quit_vx"));
    Click(cStandardDialogs::GetYesNoBox()->GetNode().FindDescendant("yes"));
    ASSERT_TRUE(GetApplication()->IsQuitting());
    UninstallMenus();
    SetLoadingForm(nullptr);
    EndProcess();

    // The game again: "Continue" goes on in the study with what was found.
    cMainMenuForm::ResetFirstShow();
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu());
    EXPECT_EQ(CurrentPlayer(), kThroughPlayer);
    ASSERT_TRUE(IsShown(MenuButton("continue")));
    Click(MenuButton("continue"));
    ASSERT_TRUE(WaitForLocation("study"));
    ASSERT_NO_FATAL_FAILURE(SkipTutorials());
    Wait(kThroughSettleTime);
    for (const char* item : {"oilcan_body", "oilcan_spout", "matches", "lamp_wick"})
        ASSERT_EQ(Profile().GetInventoryCount(item), 1) << item;
    EXPECT_EQ(Profile().m_diary,
              (std::vector<std::string>{"diary_page_arrival", "diary_page_keeper", "diary_page_code"}))
        << "the journal lost what the hall and the study added";

    ASSERT_NO_FATAL_FAILURE(WalkThrough("door", "hall"));
    ASSERT_NO_FATAL_FAILURE(WalkThrough("door", "garden"));
    // The chapter ends as in the game binary's edition (its start-up sets
    // it; here after the players' folder is chosen, whose name it changes):
    // finishing marks the profile's "global.game_finished". The player's
    // file stays in the folder chosen before ("Quenwick_Ossivane"), while a
    // start in this edition reads "Quenwick_Ossivane_VX": a second start in
    // this process finds no player, and the game binary sees the file only
    // when it is copied there.
    GetEditionFlags()->Set(1);
    ASSERT_NO_FATAL_FAILURE(PlayGarden());
    ASSERT_NO_FATAL_FAILURE(PlayLighthouse());

    // The chapter's end: the score with its parts, then the table.
    ASSERT_TRUE(
        WaitUntil([] { return ChapterEnd() && ChapterEnd()->GetState() == gfsWorking; }, kThroughSettleTime))
        << "the chapter's end did not come up";
    // The lamp room's finale runs once: no second thanks over the end.
    Wait(kThroughSettleTime);
    EXPECT_FALSE(Bubble()->IsBubbleShown()) << "the keeper thanks the player again";
    EXPECT_EQ(GetObjectManager()->GetModalTop(), ChapterEnd()) << ModalStack();
    const cStatisticsBlock& statistics = GetGameStatistics()->GetData();
    EXPECT_EQ(ChapterText("score/minigames_value"), "1") << "the bells were won";
    EXPECT_EQ(ChapterText("score/hints_value"), "2") << "the hall's hint and the list's";
    EXPECT_EQ(ChapterText("score/play_time_value"), cChapterEndForm::FormatPlayTime(statistics.m_mainTime));
    const std::string score = ChapterText("score/score_value");
    EXPECT_EQ(score, std::to_string(GetGameStatistics()->GetScore()));
    EXPECT_GT(statistics.m_mainTime, 60.0) << "the play time was not counted";
    ASSERT_NO_FATAL_FAILURE(SaveScreen("chapter_end"));
    Click(ChapterEnd()->GetNode().FindByPath("score/next"));
    ASSERT_TRUE(ChapterEnd()->IsTableShown());
    bool entered = false;
    for (int row = 1; row <= 10; ++row)
        entered = entered || (ChapterText("table/player_" + std::to_string(row)) == kThroughPlayer &&
                              ChapterText("table/high_scores_" + std::to_string(row)) == score);
    EXPECT_TRUE(entered) << "the player's score is not in the table";
    EXPECT_EQ(Profile().PeekVariable("global.game_finished"), "true") << "the chapter is not marked finished";

    // OK closes the end and goes back to the main menu, the news of the
    // bonus chapter first, and the extras open; the bonus chapter starts
    // afresh from its own button, with no "Continue" beside it.
    Click(ChapterEnd()->GetNode().FindByPath("table/ok"));
    ASSERT_TRUE(
        WaitUntil([] { return !ChapterEnd() || ChapterEnd()->GetState() != gfsWorking; }, kThroughSettleTime))
        << "OK did not close the chapter's end; the modal stack: " << ModalStack();
    ASSERT_TRUE(WaitForMenu()) << "the chapter's end did not lead to the main menu";
    EXPECT_EQ(ChapterEnd(), nullptr) << "the chapter's end is still there";
    cMessageBoxOk* news = cStandardDialogs::GetOkBox();
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(WaitUntil([news] { return news->GetState() == gfsWorking; }, kThroughSettleTime))
        << "the main menu brings no chapter message";
    EXPECT_EQ(Shown(news->GetNode().FindDescendant("text_window")),
              WideToUtf8String(GetTextManager()->GetText("vx/main_menu/vx_available")));
    Click(news->GetNode().FindDescendant("ok"));
    cGameProfile* player = GetCurrentPlayerProfile();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->PeekVariable("global.zm_end_message_shown"), "1");
    EXPECT_TRUE(MenuButton("extra_content")->IsEnabled()) << "the extras stay locked";
    EXPECT_TRUE(IsShown(MenuButton("start_vx")));
    EXPECT_FALSE(IsShown(MenuButton("continue"))) << "\"Continue\" leads where the bonus chapter starts";

    // The menu's high scores list the player with the chapter's score.
    Click(MenuButton("high_score"));
    auto* scores = dynamic_cast<cGameForm*>(Menu()->GetNode().FindDescendant(cHighScoreForm::kFormName));
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->GetState(), gfsWorking) << "the high scores do not show";
    bool listed = false;
    for (int row = 1; row <= 10; ++row) {
        const std::string n = std::to_string(row);
        listed = listed || (Shown(scores->GetNode().FindByPath("back/player_" + n)) == kThroughPlayer &&
                            Shown(scores->GetNode().FindByPath("back/high_scores_" + n)) == score);
    }
    EXPECT_TRUE(listed) << "the main menu's high scores do not list the player";
    ASSERT_NO_FATAL_FAILURE(SaveScreen("main_menu_high_scores"));
    Click(scores->GetNode().FindDescendant("ok"));

    EXPECT_EQ(log.ErrorCount(), 0);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("text leaves its box"), std::string::npos) << line;
}

// The lamp room in either order: the keeper woken first, then the lamp lit,
// or the lamp lit while he still sleeps, which wakes him. Either way he
// shows his comic and says his first words once (worded for a lamp that
// burns already when it does), the search for him gives way to the lamp
// on the goals, both end done, he thanks the player and the chapter ends.
struct sLampRoomOrder {
    const char* name;
    bool keeperFirst;
    const char* firstWords;  // his first words' text id in the bubble group
};

void PrintTo(const sLampRoomOrder& order, std::ostream* out) {
    *out << order.name;
}

constexpr sLampRoomOrder kLampRoomOrders[] = {
    {"KeeperThenLamp", true, "keeper_found"},
    {"LampThenKeeper", false, "keeper_found_lit"},
};

class LampRoomOrderTest : public ChapterPlayThroughTest,
                          public ::testing::WithParamInterface<sLampRoomOrder> {
protected:
    // Up the stair with all the lamp needs, the search for the keeper on
    // the goals (as the tower's foot adds it).
    void StartInTheLampRoom() {
        ASSERT_NO_FATAL_FAILURE(StartPlayAsTestPlayer("lamp_room_order_test"));
        cGameProfile* profile = GetCurrentGameProfile();
        profile->m_inventory = {{"oilcan", 1}, {"lamp_wick", 1}, {"matches", 1}};
        profile->AddAim("goals/find_keeper");
        ASSERT_NO_FATAL_FAILURE(StartGameAt("lighthouse_top"));
    }
};

TEST_P(LampRoomOrderTest, TheKeeperTellsHisStoryOnceAndThanksForTheLamp) {
    const sLampRoomOrder& order = GetParam();
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartInTheLampRoom());
    if (order.keeperFirst) {
        Press(ShapeMiddle(Object("keeper")));
        ASSERT_NO_FATAL_FAILURE(HearTheFoundKeeper(order.firstWords));
        ASSERT_TRUE(WaitUntil([&] { return IsShown(Object("keeper")); }, kThroughSettleTime))
            << "the keeper stays awake once he has said what the lamp needs";
    }
    ASSERT_NO_FATAL_FAILURE(Use("oilcan", "lamp"));
    ASSERT_NO_FATAL_FAILURE(Use("lamp_wick", "lamp"));
    ASSERT_NO_FATAL_FAILURE(OpenTheOilFeed());
    ASSERT_NO_FATAL_FAILURE(LightTheLamp());
    if (!order.keeperFirst)
        ASSERT_NO_FATAL_FAILURE(HearTheFoundKeeper(order.firstWords));
    ASSERT_NO_FATAL_FAILURE(HearTheThanks());
    EXPECT_EQ(Variable("lighthouse_top.keeper_found"), "true");
    EXPECT_TRUE(AimDone("goals/find_keeper")) << "the keeper is still to be found";
    EXPECT_TRUE(AimDone("goals/lamp")) << "the goals do not list the lamp as done";
    ASSERT_TRUE(
        WaitUntil([] { return ChapterEnd() && ChapterEnd()->GetState() == gfsWorking; }, kThroughSettleTime))
        << "the chapter's end did not come up";
    Wait(kThroughSettleTime);
    EXPECT_FALSE(Bubble()->IsBubbleShown()) << "the keeper talks again over the chapter's end";
    EXPECT_EQ(log.ErrorCount(), 0);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("was never added"), std::string::npos) << line;
        EXPECT_EQ(line.find("text leaves its box"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, LampRoomOrderTest, ::testing::ValuesIn(kLampRoomOrders),
                         [](const ::testing::TestParamInfo<sLampRoomOrder>& info) {
                             return info.param.name;
                         });

}  // namespace
