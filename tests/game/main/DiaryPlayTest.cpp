// The diary, its map and the goals window played through the game screen as
// a player plays them: after the hall's first steps (the rug, the key, the
// front door) the goals window ticks the door; after a walk to the garden
// and back, the keeper's diary from the drawer adds his notes to the journal,
// opens the diary on them (presses on it leave the close-up under it open)
// and opens the map, which shows the hall visited and the garden marked
// (something still waits there); the portrait's answer in the study writes
// the desk lock's code on a new journal page; the tab the diary was left on
// comes back in a game loaded from the save.
// The game runs in this process on the offscreen GL driver with the packed
// demo content.

#include "engine/graphics/RenderPass.h"
#include "engine/graphics/Texture.h"
#include "engine/model/ModelInstance.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GeometryObject.h"
#include "engine/scene/TextObject.h"
#include "platform/gpu/BgraImage.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/TextureFormats.h"
#include "game/conversation/DialogManager.h"
#include "game/diary/Diary.h"
#include "game/diary/GoalsPage.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/LocationsMapForm.h"
#include "game/screens/TabGroup.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GoalsForm.h"
#include "game/panel/ToolTip.h"
#include "game/state/LocationRecord.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kDiarySettleTime = 1.0f;
constexpr float kDiaryTalkLineTime = 0.8f;
constexpr float kDiaryTalkSettleTime = 2.5f;
constexpr int kDiaryJournalTab = 0;
constexpr int kDiaryMapTab = 1;
constexpr int kDiaryGoalsTab = 2;

class DiaryPlayTest : public cInventoryPlay {
protected:
    static cDiary* Diary() {
        const GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<cDiary*>(game->GetDiary()) : nullptr;
    }
    static cGoalsForm* Goals() {
        cGamePanel* panel = GetGamePanel();
        return panel ? panel->GetGoalsForm() : nullptr;
    }
    static cDialogManager* Dialogs() {
        GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<cDialogManager*>(game->GetDialogManager()) : nullptr;
    }
    static std::u16string Text(const char* id) { return GetTextManager()->GetText(id); }
    // What a text object shows; empty for anything else.
    static std::u16string Shown(cGameObject* object) {
        auto* text = dynamic_cast<cTextObject*>(object);
        return text ? text->GetTextVisual().GetText() : std::u16string();
    }
    uint32_t MapFlags(const std::string& location) {
        const LocationFormProfile* record = Profile().FindLocationProfile(location);
        return record ? record->m_mapFlags : 0;
    }
    // The hall's first steps: the key from under the rug opens the door.
    void OpenFrontDoor() {
        Click(ShapeMiddle(Object("rug")));
        ASSERT_NE(PickUp(Object("key"), "key"), nullptr);
        Wait(kInventorySettleTime);
        ASSERT_NO_FATAL_FAILURE(SelectHeld("key"));
        Click(ShapeMiddle(Object("door")));
        ASSERT_EQ(Variable("hall.door_locked"), "false");
    }
    // The keeper's diary from the drawer's close-up: a click on it reads it
    // into the heroine's diary, which opens on his notes, and nothing goes
    // to the pointer or the strip. The diary and the close-up are closed
    // again.
    void TakeKeepersDiary() {
        Click(ShapeMiddle(Object("drawer")));
        cLocationForm* closeUp = Location()->GetSubLocations().GetOpen();
        ASSERT_NE(closeUp, nullptr) << "the drawer's close-up did not open";
        Click(ShapeMiddle(Object(closeUp, "drawer")));
        Click(ShapeMiddle(Object(closeUp, "diary")));
        ASSERT_TRUE(WaitUntil([] { return Diary() && Diary()->GetState() == gfsWorking; }, kDiarySettleTime))
            << "the keeper's diary did not open the heroine's";
        Wait(kDiarySettleTime);
        EXPECT_EQ(Diary()->GetTabs()->GetActiveTab(), kDiaryJournalTab);
        EXPECT_EQ(JournalText(1, "text"), Text("diary/keeper_text"))
            << "his notes are not on the open spread";
        EXPECT_EQ(Inventory()->GetSelectedItem(), nullptr);
        EXPECT_EQ(AttachedToCursor(), nullptr) << "the diary hangs at the pointer";
        EXPECT_EQ(Profile().GetInventoryCount("diary"), 0) << "the diary went into the strip";
        for (const sInventoryEntry& held : Held())
            EXPECT_NE(held.name, "diary") << "the diary went into the strip";
        EXPECT_FALSE(IsShown(Object(closeUp, "diary"))) << "the diary stayed in the drawer";
        // Presses on the diary, the one that closes it too, are the diary's:
        // the close-up under it, with the spout still in the drawer, stays.
        ASSERT_NO_FATAL_FAILURE(ClickTab(kDiaryGoalsTab));
        ASSERT_NO_FATAL_FAILURE(ClickTab(kDiaryJournalTab));
        ASSERT_NO_FATAL_FAILURE(CloseDiary());
        ASSERT_EQ(Location()->GetSubLocations().GetOpen(), closeUp)
            << "a press on the diary closed the close-up";
        Click(LeftOfPicture(Object(closeUp, "frame.background")));
        ASSERT_EQ(Location()->GetSubLocations().GetOpen(), nullptr) << "the close-up stayed open";
    }
    // The panel's book opens the diary.
    void OpenDiary() {
        ASSERT_NO_FATAL_FAILURE(RaisePanel());
        cGameObject* book = GetGamePanel()->GetNode().FindDescendant("book_back");
        ASSERT_NE(book, nullptr) << "the panel has no diary book";
        Press(ShapeMiddle(book));
        ASSERT_TRUE(WaitUntil([] { return Diary() && Diary()->GetState() == gfsWorking; }, kDiarySettleTime))
            << "the diary did not open";
        Wait(kDiarySettleTime);
        EXPECT_TRUE(IsOverlayOpen(eOverlay::Diary));
        EXPECT_TRUE(Profile().m_diaryOpen);
    }
    // A click on the leather left of the pages closes it.
    void CloseDiary() {
        cGameObject* frame = Diary()->GetNode().FindChild("left");
        ASSERT_NE(frame, nullptr);
        Press(ShapeMiddle(frame));
        ASSERT_TRUE(WaitUntil([] { return !IsOverlayOpen(eOverlay::Diary); }, kDiarySettleTime))
            << "a click on the frame did not close the diary";
        Wait(kDiarySettleTime);
        EXPECT_FALSE(Profile().m_diaryOpen);
    }
    void ClickTab(int index) {
        cGameObject* tab = Diary()->GetTabs()->GetTab(static_cast<size_t>(index));
        ASSERT_NE(tab, nullptr);
        Press(ShapeMiddle(tab));
        Wait(kDiarySettleTime);
        EXPECT_EQ(Diary()->GetTabs()->GetActiveTab(), index);
    }
    // The text of a half-page of the journal's spread on screen.
    std::u16string JournalText(int half, const char* part) {
        cDiaryPage* journal = Diary()->GetJournal();
        cFadeForm* page = journal->GetHalfPage(journal->GetSpread(), half);
        EXPECT_NE(page, nullptr) << "no half-page " << half;
        return page ? Shown(page->GetNode().FindChild(part)) : std::u16string();
    }
    // The portrait, asked until it has given the clue to the desk's code.
    void AskPortraitForTheCode() {
        cGameObject* portrait = Object("portrait");
        ASSERT_NE(portrait, nullptr);
        for (int question = 0; question < 6 && Variable("global.keeper_clue") != "true"; ++question) {
            Wait(kDiaryTalkSettleTime);
            Press(ShapeMiddle(portrait));
            for (int click = 0; click < 10 && Dialogs()->HasPendingDialog(); ++click) {
                Wait(kDiaryTalkLineTime);
                Press(sPixel{600, 500});
            }
            Wait(kDiaryTalkLineTime);
        }
        ASSERT_EQ(Variable("global.keeper_clue"), "true") << "the portrait never gave the clue";
        Wait(kDiaryTalkSettleTime);
    }
};

TEST_F(DiaryPlayTest, JournalMapAndGoalsFollowTheStoryAndTheLastTabIsSaved) {
    cLogCapture log;
    // A player of her own, so that the game is saved and loaded again.
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("diary_play_test", {"-location", "hall"}, "hall"));
    Wait(kInventorySettleTime);
    ASSERT_NE(Diary(), nullptr) << "the game screen made no diary";
    ASSERT_NE(Goals(), nullptr) << "the panel made no goals window";
    EXPECT_EQ(Profile().m_diary, std::vector<std::string>{"diary_page_arrival"});

    // The door is open: the goals window ticks it.
    ASSERT_NO_FATAL_FAILURE(OpenFrontDoor());
    ASSERT_NO_FATAL_FAILURE(RaisePanel());
    cGameObject* goalsButton = GetGamePanel()->GetNode().FindDescendant("button_goals");
    ASSERT_NE(goalsButton, nullptr);
    Press(ShapeMiddle(goalsButton));
    Wait(kDiarySettleTime);
    ASSERT_TRUE(Goals()->IsShowing());
    EXPECT_EQ(Shown(Goals()->GetLine(0)), Text("goals/relight"));
    EXPECT_EQ(Shown(Goals()->GetLine(1)), Text("goals/front_door"));
    EXPECT_EQ(Shown(Goals()->GetLine(2)), Text("goals/keeper_diary"));
    EXPECT_FALSE(Text("goals/front_door").empty());
    EXPECT_FALSE(Goals()->GetTick(0)->IsVisible());
    EXPECT_TRUE(Goals()->GetTick(1)->IsVisible()) << "the open door is not ticked";
    EXPECT_FALSE(Goals()->GetTick(2)->IsVisible());
    EXPECT_FLOAT_EQ(Goals()->GetAlpha(), 1.0f);
    Press(sPixel{kPlayScreenWidth / 2, 200});
    ASSERT_TRUE(WaitUntil([] { return !Goals()->IsShowing(); }, kDiarySettleTime)) << "a click left it open";
    Wait(kDiarySettleTime);

    // Out to the garden and back: the map will know it.
    Press(ShapeMiddle(Object("door")));
    ASSERT_TRUE(WaitForLocation("garden"));
    Wait(kInventorySettleTime);
    Press(ShapeMiddle(Object("door")));
    ASSERT_TRUE(WaitForLocation("hall"));
    Wait(kInventorySettleTime);

    // The keeper's diary: his notes join the journal, and the map opens.
    ASSERT_NO_FATAL_FAILURE(TakeKeepersDiary());
    EXPECT_EQ(Variable("global.map_enabled"), "true");
    ASSERT_NO_FATAL_FAILURE(OpenDiary());
    EXPECT_EQ(Diary()->GetTabs()->GetActiveTab(), kDiaryJournalTab);
    EXPECT_EQ(Diary()->GetJournal()->GetSpread(), 0);
    EXPECT_EQ(JournalText(0, "text"), Text("diary/arrival_text"));
    EXPECT_EQ(JournalText(1, "text"), Text("diary/keeper_text"));
    EXPECT_FALSE(Text("diary/keeper_text").empty());

    ASSERT_NO_FATAL_FAILURE(ClickTab(kDiaryMapTab));
    cLocationsMapForm* map = Diary()->GetMap();
    EXPECT_EQ(map->GetState(), gfsWorking);
    // The hall: visited, and the drawer's spout still waits there.
    EXPECT_EQ(MapFlags("hall"), kMapVisited | kMapHintTarget | kMapRevealed);
    EXPECT_TRUE(IsShown(map->GetNode().FindDescendant("fill_hall")));
    EXPECT_FALSE(IsShown(map->GetNode().FindDescendant("act_hall")));
    EXPECT_TRUE(IsShown(map->GetNode().FindDescendant("i_hall")));
    // The garden behind the house: visited, the oil can's handle still
    // waits there. The study shows with the house, not visited yet.
    EXPECT_EQ(MapFlags("garden"), kMapVisited | kMapHintTarget | kMapRevealed);
    EXPECT_TRUE(IsShown(map->GetNode().FindDescendant("fill_garden")));
    EXPECT_TRUE(IsShown(map->GetNode().FindDescendant("location_study")));
    EXPECT_FALSE(IsShown(map->GetNode().FindDescendant("act_study")));
    EXPECT_FALSE(IsShown(map->GetNode().FindDescendant("fill_study")));
    EXPECT_FALSE(IsShown(map->GetNode().FindDescendant("location_lighthouse")));
    Frame(ShapeMiddle(map->GetNode().FindDescendant("c_map_garden")), false);
    Frame(m_at, false);
    EXPECT_EQ(map->GetTooltipTextId(), "map_garden");
    // The title itself is what the pointer shows.
    EXPECT_FALSE(Text("map_garden").empty());
    EXPECT_EQ(GetGamePanel()->GetCursorManager()->GetToolTip().GetText(), Text("map_garden"));
    EXPECT_EQ(Variable(cDiary::kLastTabVariable), "1");
    ASSERT_NO_FATAL_FAILURE(CloseDiary());

    // The portrait's clue writes the desk lock's code on a new page.
    Click(ShapeMiddle(Object("study_door")));
    ASSERT_TRUE(WaitForLocation("study"));
    ASSERT_NO_FATAL_FAILURE(AskPortraitForTheCode());
    ASSERT_NO_FATAL_FAILURE(OpenDiary());
    EXPECT_EQ(Diary()->GetTabs()->GetActiveTab(), kDiaryMapTab) << "the diary forgot its last tab";
    ASSERT_NO_FATAL_FAILURE(ClickTab(kDiaryJournalTab));
    EXPECT_EQ(Diary()->GetJournal()->GetSpread(), 1) << "the diary opens on its last spread";
    EXPECT_EQ(JournalText(0, "code"), u"3 1 7 4");
    EXPECT_EQ(JournalText(0, "code"), Text("diary/code_digits"));
    ASSERT_NO_FATAL_FAILURE(ClickTab(kDiaryGoalsTab));
    // The goals page lists what the goals window lists: the goal, then the
    // objectives, the done ones marked.
    const std::u16string done = u" (" + Text("diary/goal_done") + u")";
    EXPECT_EQ(Shown(Diary()->GetGoals()->GetNode().FindChild("text_left")),
              Text("goals/relight") + u"\n" + Text("goals/front_door") + done + u"\n" +
                  Text("goals/keeper_diary") + done + u"\n" + Text("goals/gate") + u"\n" +
                  Text("goals/desk"));
    ASSERT_NO_FATAL_FAILURE(CloseDiary());

    // The goals tab comes back in a game loaded from the save.
    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("diary_play_test", {"-load"}, "study"));
    Wait(kInventorySettleTime);
    ASSERT_NO_FATAL_FAILURE(OpenDiary());
    EXPECT_EQ(Diary()->GetTabs()->GetActiveTab(), kDiaryGoalsTab);
    EXPECT_EQ(Profile().m_diary.size(), 3u);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The drawer's two things in either order: the keeper's diary opens the
// heroine's and it stays until she closes it, even when the spout went
// first and his diary empties the drawer; the emptied close-up closes by
// itself once the diary is closed.
TEST_F(DiaryPlayTest, TheKeepersDiaryStaysOpenUntilClosedWhicheverOfTheDrawersThingsGoesFirst) {
    for (const bool spoutFirst : {false, true}) {
        SCOPED_TRACE(spoutFirst ? "the spout first" : "the diary first");
        cLogCapture log;
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("diary_drawer_test", {"-location", "hall"}, "hall"));
        Wait(kInventorySettleTime);
        Click(ShapeMiddle(Object("drawer")));
        cLocationForm* closeUp = Location()->GetSubLocations().GetOpen();
        ASSERT_NE(closeUp, nullptr) << "the drawer's close-up did not open";
        Click(ShapeMiddle(Object(closeUp, "drawer")));
        if (spoutFirst)
            ASSERT_NE(PickUp(Object(closeUp, "oilcan_spout"), "oilcan_spout"), nullptr);

        Press(ShapeMiddle(Object(closeUp, "diary")));
        ASSERT_TRUE(WaitUntil([] { return Diary() && Diary()->GetState() == gfsWorking; }, kDiarySettleTime))
            << "the keeper's diary did not open the heroine's";
        // Longer than the emptied drawer's pause before it closes.
        Wait(kInventorySettleTime);
        EXPECT_TRUE(IsOverlayOpen(eOverlay::Diary)) << "the diary closed by itself";
        EXPECT_EQ(Diary()->GetState(), gfsWorking);
        EXPECT_EQ(Location()->GetSubLocations().GetOpen(), closeUp) << "the close-up closed under the diary";
        EXPECT_EQ(AttachedToCursor(), nullptr);
        for (const sInventoryEntry& held : Held())
            EXPECT_NE(held.name, "diary") << "the diary went into the strip";
        ASSERT_NO_FATAL_FAILURE(CloseDiary());

        if (!spoutFirst)
            ASSERT_NE(PickUp(Object(closeUp, "oilcan_spout"), "oilcan_spout"), nullptr);
        EXPECT_TRUE(WaitUntil([this] { return Location()->GetSubLocations().GetOpen() == nullptr; },
                              kInventorySettleTime))
            << "the emptied close-up stayed open";
        EXPECT_EQ(Variable("hall.drawer_empty"), "true");
        EXPECT_FALSE(IsOverlayOpen(eOverlay::Diary));
        EXPECT_EQ(log.ErrorCount(), 0);
        EndProcess();
    }
}

// A game saved while the keeper's diary was still carried holds it in the
// strip; the game has no such item any more (his notes are in the journal):
// loaded, the strip leaves it out and the profile keeps it, unshown.
TEST_F(DiaryPlayTest, AnOldSaveStillCarryingTheKeepersDiaryKeepsItUnshown) {
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("diary_old_save_test", {"-location", "hall"}, "hall"));
    Wait(kInventorySettleTime);
    Profile().ChangeInventoryCount("key", 1);
    Profile().ChangeInventoryCount("diary", 1);
    m_game->Save();
    EndProcess();

    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("diary_old_save_test", {"-load"}, "hall"));
    Wait(kInventorySettleTime);
    EXPECT_EQ(Held(), (tInventory{{"key", 1}}));
    EXPECT_EQ(Profile().m_inventory, (tInventory{{"key", 1}, {"diary", 1}}));
    EXPECT_EQ(log.CountLines("\"diary\" is no item of this game"), 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(DiaryPlayTest, TheMapPinsTheLampRoomAsAPlaceOfItsOwn) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(
        StartGameByCommandLine("diary_play_test", {"-location", "lighthouse_top"}, "lighthouse_top"));
    Wait(kInventorySettleTime);
    Profile().GetVariable("global.map_enabled") = "true";
    ASSERT_NO_FATAL_FAILURE(OpenDiary());
    ASSERT_NO_FATAL_FAILURE(ClickTab(kDiaryMapTab));
    cLocationsMapForm* map = Diary()->GetMap();
    EXPECT_EQ(map->GetState(), gfsWorking);
    EXPECT_TRUE(IsShown(map->GetNode().FindDescendant("location_lighthouse_top")));
    EXPECT_TRUE(IsShown(map->GetNode().FindDescendant("i_lighthouse_top")));
    EXPECT_FALSE(IsShown(map->GetNode().FindDescendant("i_lighthouse")))
        << "the pin stays at the tower's foot";
    // Its block shows the tower's foot with it.
    EXPECT_TRUE(IsShown(map->GetNode().FindDescendant("location_lighthouse")));
    Frame(ShapeMiddle(map->GetNode().FindDescendant("c_map_lighthouse_top")), false);
    Frame(m_at, false);
    EXPECT_EQ(map->GetTooltipTextId(), "map_lighthouse_top");
    EXPECT_FALSE(Text("map_lighthouse_top").empty());
    ASSERT_NO_FATAL_FAILURE(CloseDiary());
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Pieces marked opaque draw without blending; only a texture without a
// transparent texel lets such a draw drop what it hides (the room under the
// book), so every texture they draw has to be one. The pieces on screen are
// collected: a close-up not opened has not loaded its pictures.
void CollectOpaquePieces(cGameObject* object, std::vector<cGameObject*>& out) {
    if (object->GetProperties().HasFlag(PF_OPAQUE))
        out.push_back(object);
    for (cGameObject* child : object->GetNode().GetChildren()) {
        if (child->IsVisible())
            CollectOpaquePieces(child, out);
    }
}

// The textures a picture's materials draw, by name, read back from their
// processor copies; none for an object that is no picture.
std::vector<std::pair<std::string, sBgraImage>> ReadPictureTextures(cGameObject* piece) {
    std::vector<std::pair<std::string, sBgraImage>> textures;
    auto* geometry = dynamic_cast<cGeometryObject*>(piece);
    cModelInstance* instance = geometry ? geometry->GetPicture().GetModelInstance() : nullptr;
    if (!instance)
        return textures;
    for (const cMaterialController& material : instance->GetMaterials())
        for (int stage = 0; stage < cRenderPass::kMaxStages; ++stage) {
            cDirectXTexture* texture = material.GetLayerTexture(static_cast<unsigned>(stage));
            sBgraImage texels;
            if (texture && texture->GetTexture() && texture->GetTexture()->GetStorage().ReadBgra(texels))
                textures.emplace_back(material.GetStageTextureName(stage), std::move(texels));
        }
    return textures;
}

TEST_F(DiaryPlayTest, TheOpaquePiecesOverAndUnderTheBookDrawSolidTextures) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("diary_play_test", {"-location", "hall"}, "hall"));
    Wait(kInventorySettleTime);
    ASSERT_NO_FATAL_FAILURE(OpenDiary());
    std::vector<cGameObject*> pieces;
    CollectOpaquePieces(Diary(), pieces);
    const size_t inDiary = pieces.size();
    CollectOpaquePieces(Location(), pieces);
    EXPECT_GT(inDiary, 0u) << "the book has no opaque inside";
    EXPECT_GT(pieces.size(), inDiary) << "the hall has no opaque picture";
    for (cGameObject* piece : pieces) {
        const auto textures = ReadPictureTextures(piece);
        EXPECT_FALSE(textures.empty()) << piece->GetName() << ": no texture of it could be read";
        for (const auto& [name, texels] : textures)
            EXPECT_TRUE(IsBgraSolid(texels.pixels.data(), static_cast<int>(texels.width),
                                    static_cast<int>(texels.height), texels.Pitch()))
                << piece->GetName() << " draws " << name << ", which has transparent texels";
    }
    ASSERT_NO_FATAL_FAILURE(CloseDiary());
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The hidden-object list and a mini-game's caption stand where the open
// diary's tabs hang below the book (the list does not go down with the
// panel, and the paused panel under a mini-game does not move): they are out
// of sight while the diary is open, and back once it is closed.
TEST_F(DiaryPlayTest, TheListAndTheCaptionUnderTheTabsHideWhileTheBookIsOpen) {
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("diary_play_test", {"-location", "study"}, "study"));
    Wait(kInventorySettleTime);
    cGamePanel* panel = GetGamePanel();
    ASSERT_NE(panel, nullptr);
    const auto expectHiddenUnderTheBook = [&](cGameObject* words) {
        ASSERT_NE(words, nullptr);
        EXPECT_TRUE(IsShown(words)) << words->GetName() << " does not show before the diary opens";
        GetOverlay(eOverlay::Diary).OpenOverlay();
        ASSERT_TRUE(WaitUntil([] { return Diary() && Diary()->GetState() == gfsWorking; }, kDiarySettleTime))
            << "the diary did not open";
        Wait(kDiarySettleTime);
        EXPECT_FALSE(IsShown(words)) << words->GetName() << " shows under the diary's tabs";
        ASSERT_NO_FATAL_FAILURE(CloseDiary());
        EXPECT_TRUE(IsShown(words)) << words->GetName() << " does not come back";
    };

    // The bookshelf's list.
    Click(ShapeMiddle(Object("shelf")));
    cLocationForm* shelf = Location()->GetSubLocations().GetOpen();
    ASSERT_TRUE(shelf && shelf->GetName() == "study_ispy_shelf");
    ASSERT_TRUE(
        WaitUntil([panel] { return panel->GetPanelType() == PANEL_TYPE_ISPY; }, kInventorySettleTime));
    ASSERT_NO_FATAL_FAILURE(expectHiddenUnderTheBook(panel->GetSubPanel(PANEL_TYPE_ISPY)));
    Click(LeftOfPicture(Object(shelf, "frame.background")));
    ASSERT_EQ(Location()->GetSubLocations().GetOpen(), nullptr) << "the shelf stayed open";

    // The bells on the desk and their instructions.
    Click(ShapeMiddle(Object("desk")));
    cLocationForm* desk = Location()->GetSubLocations().GetOpen();
    ASSERT_TRUE(desk && desk->GetName() == "study_desk");
    Press(ShapeMiddle(Object(desk, "bells")));
    ASSERT_TRUE(WaitUntil(
        [] {
            const auto* bells = dynamic_cast<const cGameForm*>(GetActiveMinigame());
            return bells && bells->GetState() == gfsWorking;
        },
        kInventorySettleTime))
        << "the bells did not come up";
    cGameObject* instructions = panel->GetSubPanel(PANEL_TYPE_MINIGAME);
    ASSERT_NE(instructions, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectHiddenUnderTheBook(instructions->GetNode().FindChild("minigame")));
}

}  // namespace
