// The study's hidden-object scene played through the game screen as a
// player plays it: the bookshelf opens the close-up "study_ispy_shelf",
// whose list of eight things shows on the panel; each find flies to its
// line, the two candles share one line ("Candle x 2", then "Candle", then
// struck out), the signet ring is found only while its little box is open,
// the game is saved half way and loaded again with the found things still
// found, and the last find closes the list: the panel shows the inventory
// again, the close-up closes and the window that ends the scene hands the
// keeper's things over into the inventory. The wall cupboard above the
// desk swings open under the pointer and shuts when it leaves, and takes no
// click from anything.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "engine/app/BuildInfo.h"
#include "core/Singleton.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/resources/Config.h"
#include "core/TextConvert.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TextObject.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/Game.h"
#include "game/main/ProfileStartup.h"
#include "game/panel/AddInventoryForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManager.h"
#include "game/panel/IspyManager.h"
#include "game/panel/IspyTextControl.h"
#include "game/puzzles/HoverDoor.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Long enough for a default fade, a close-up's zoom and the panel's
// cross-fade to end.
constexpr float kStudySettleTime = 2.5f;
// A found thing's flight to its line and the line's animation.
constexpr float kFlightTime = 3.0f;
constexpr const char* kShelf = "study_ispy_shelf";
constexpr const char* kBox = "study_ispy_box";

class StudyPlayTest : public cLocationPlay {
protected:
    // The game's start-up, then the game screen in the study (or where the
    // save left off).
    void StartGame(const std::vector<std::string>& words) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("study_play_test", words, "study"));
        Wait(kStudySettleTime);
    }

    cLocationForm* Study() const { return m_game->GetLocation(); }
    cLocationForm* OpenCloseUp(cLocationForm* form) const {
        return form ? form->GetSubLocations().GetOpen() : nullptr;
    }
    cLocationForm* Shelf() const {
        cLocationForm* open = OpenCloseUp(Study());
        return open && open->GetName() == kShelf ? open : nullptr;
    }

    void Click(sPixel at) {
        Press(at);
        Wait(kStudySettleTime);
    }

    static cIspyManager* Manager() {
        cGamePanel* panel = GetGamePanel();
        return panel ? panel->GetIspyManager() : nullptr;
    }
    static cTextIspyControl* ShelfList() {
        cIspyManager* manager = Manager();
        if (!manager)
            return nullptr;
        for (const auto& control : manager->GetControls())
            if (control->GetListName() == kShelf && !control->IsFinished())
                return dynamic_cast<cTextIspyControl*>(control.get());
        return nullptr;
    }
    const cIspyRecord* Record() const { return Profile().FindIspy(kShelf); }
    bool IsFound(const std::string& name) const {
        const cIspyRecord* record = Record();
        const auto entry = record ? record->m_objects.find(name) : decltype(record->m_objects.end()){};
        return record && entry != record->m_objects.end() && entry->second.found;
    }
    // The texts of the list's lines, top to bottom (empty lines left out).
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        if (cTextIspyControl* list = ShelfList())
            for (cGameObject* line : list->GetLines())
                if (auto* shown = dynamic_cast<cTextObject*>(line);
                    shown && !shown->GetTextVisual().GetText().empty())
                    lines.push_back(WideToUtf8(shown->GetTextVisual().GetText()));
        return lines;
    }
    static bool HasLine(const std::string& text) {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    static int CandleCount() {
        cTextIspyControl* list = ShelfList();
        if (!list)
            return -100;
        const auto count = list->GetCounts().find(u"Candle");
        return count == list->GetCounts().end() ? -100 : count->second;
    }

    // The bookshelf opens its close-up; the list comes up on the panel.
    void OpenShelf() {
        Click(ShapeMiddle(Object(Study(), "shelf")));
        ASSERT_NE(Shelf(), nullptr) << "the bookshelf's close-up did not open";
        ASSERT_TRUE(
            WaitUntil([] { return GetGamePanel()->GetPanelType() == PANEL_TYPE_ISPY; }, kStudySettleTime))
            << "the panel never showed the list";
        ASSERT_NE(ShelfList(), nullptr);
    }

    // A press on a listed thing: it is found and flies to its line.
    void Find(const std::string& name) {
        cLocationForm* shelf = Shelf();
        ASSERT_NE(shelf, nullptr);
        cGameObject* object = Object(shelf, name);
        ASSERT_TRUE(IsShown(object)) << name << " is not on the shelf";
        Press(PictureMiddle(object));
        ASSERT_TRUE(IsFound(name)) << name << " was not found";
        Wait(kFlightTime);
        EXPECT_FALSE(IsShown(object)) << name << " is back on the shelf after its flight";
    }

    // The box opens its close-up (or shows it again) with the ring in it.
    cLocationForm* OpenBox() {
        Click(ShapeMiddle(Object(Shelf(), "box")));
        cLocationForm* box = OpenCloseUp(Shelf());
        EXPECT_TRUE(box && box->GetName() == kBox) << "the box did not open";
        return box && box->GetName() == kBox ? box : nullptr;
    }

    // A real search: the shelf's clutter stands in front of every listed
    // thing on it and spans its picture, so each is partly hidden.
    void ExpectThingsAmongClutter() {
        cGameObject* clutter = Object(Shelf(), "frame.clutter");
        ASSERT_TRUE(IsShown(clutter)) << "the shelf has no clutter";
        clutter->GetTransform().UpdateBounds();
        const cBox& spread = clutter->GetTransform().GetWorldBounds();
        const float clutterDepth = clutter->GetTransform().GetWorldMatrix().m[14];
        for (const char* name : {"lens", "quill", "candle@1", "candle@2", "hourglass", "compass", "shell"}) {
            cGameObject* thing = Object(Shelf(), name);
            ASSERT_NE(thing, nullptr);
            thing->GetTransform().UpdateBounds();
            const cBox& picture = thing->GetTransform().GetWorldBounds();
            EXPECT_LT(clutterDepth, thing->GetTransform().GetWorldMatrix().m[14])
                << name << " stands in front";
            EXPECT_TRUE(picture.m_min.x >= spread.m_min.x && picture.m_max.x <= spread.m_max.x &&
                        picture.m_min.y >= spread.m_min.y && picture.m_max.y <= spread.m_max.y)
                << name << " lies outside the clutter";
        }
    }

    // The two candles: one line "Candle x 2", then "Candle", then struck out.
    void FindCandles() {
        EXPECT_TRUE(HasLine("Candle x 2")) << ::testing::PrintToString(Lines());
        ASSERT_NO_FATAL_FAILURE(Find("candle@1"));
        EXPECT_TRUE(HasLine("Candle")) << ::testing::PrintToString(Lines());
        EXPECT_FALSE(HasLine("Candle x 2"));
        EXPECT_EQ(CandleCount(), 0 + 1) << "one candle still to find";
        ASSERT_NO_FATAL_FAILURE(Find("candle@2"));
        EXPECT_EQ(CandleCount(), -1) << "the candles' line is not struck out";
    }

    // The ring lies in the box: behind the closed box it cannot be found,
    // in the open box it can.
    void FindRing() {
        cLocationForm* box = OpenBox();
        ASSERT_NE(box, nullptr);
        cGameObject* ring = Object(box, "ring");
        // The box was made while the shelf's script was bound, before the
        // shelf was placed: it still lies in front of the shelf.
        const auto depth = [](cLocationForm* form) {
            return form->GetSceneRoot()->GetTransform().GetWorldMatrix().m[14];
        };
        EXPECT_LT(depth(box), depth(Shelf()) - 100.0f) << "the box's pictures would mix with the shelf's";
        const sPixel ringAt = PictureMiddle(ring);
        // Closed again without a find: a press where the ring lay finds nothing.
        Click(LeftOfPicture(Object(box, "frame.background")));
        ASSERT_EQ(OpenCloseUp(Shelf()), nullptr) << "the box stayed open";
        Press(ringAt);
        Wait(kStudySettleTime);
        EXPECT_FALSE(IsFound("ring")) << "the ring was found behind the closed box";
        ASSERT_NE(OpenBox(), nullptr);
        Press(ringAt);
        EXPECT_TRUE(IsFound("ring")) << "the ring in the open box was not found";
        Wait(kFlightTime);
        Click(LeftOfPicture(Object(OpenCloseUp(Shelf()), "frame.background")));
        ASSERT_EQ(OpenCloseUp(Shelf()), nullptr) << "the box stayed open";
    }
};

TEST_F(StudyPlayTest, TheShelfIsSearchedSavedLoadedAndCompletedAndItsThingsAreHandedOver) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGame({"-location", "study"}));
    ASSERT_NO_FATAL_FAILURE(OpenShelf());
    EXPECT_EQ(Record()->m_objects.size(), 8u);
    EXPECT_EQ(Lines().size(), 7u) << "seven texts for eight things: " << ::testing::PrintToString(Lines());
    ASSERT_NO_FATAL_FAILURE(ExpectThingsAmongClutter());
    ASSERT_NO_FATAL_FAILURE(FindCandles());
    ASSERT_NO_FATAL_FAILURE(FindRing());
    ASSERT_NO_FATAL_FAILURE(Find("lens"));

    // Half way: the game is saved and ends; a new one loads the save.
    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartGame({"-load"}));
    if (!Shelf()) {
        ASSERT_NO_FATAL_FAILURE(OpenShelf());
    }
    ASSERT_TRUE(WaitUntil([] { return ShelfList() != nullptr; }, kStudySettleTime));
    EXPECT_TRUE(IsFound("ring"));
    for (const char* found : {"candle@1", "candle@2", "lens"}) {
        EXPECT_TRUE(IsFound(found)) << found;
        EXPECT_FALSE(IsShown(Object(Shelf(), found))) << found << " is back on the shelf";
    }
    EXPECT_FALSE(HasLine("Candle x 2"));
    EXPECT_FALSE(IsFound("quill"));

    for (const char* name : {"quill", "hourglass", "compass", "shell"})
        ASSERT_NO_FATAL_FAILURE(Find(name));
    // The hourglass leaves its ring in the dust.
    // The list is complete: the panel shows the inventory, the close-up closes.
    EXPECT_TRUE(
        WaitUntil([] { return GetGamePanel()->GetPanelType() == PANEL_TYPE_INVENTORY; }, kStudySettleTime));
    EXPECT_TRUE(WaitUntil([&] { return Shelf() == nullptr; }, kStudySettleTime))
        << "the close-up stayed open";
    EXPECT_EQ(Record(), nullptr) << "the finished list keeps its record";

    // The study hands the things over in the window that ends the scene.
    GameMainForm* screen = GetGameMainForm();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return screen->GetFormsManager()->IsFormOnTop(cAddInventoryForm::kFormName); },
                  2.0f * kStudySettleTime))
        << "the window that ends the scene did not come up";
    auto* form =
        dynamic_cast<cAddInventoryForm*>(screen->GetFormsManager()->FindForm(cAddInventoryForm::kFormName));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetItems().size(), 3u);
    Wait(kStudySettleTime);
    cGameObject* close = form->GetNode().FindDescendant("close");
    ASSERT_NE(close, nullptr);
    Click(ShapeMiddle(close));
    Wait(kFlightTime);
    cInventoryManager* inventory = GetGamePanel()->GetOwnInventoryManager();
    for (const char* item : {"lens", "quill", "candle"})
        EXPECT_NE(inventory->FindItem(item), nullptr) << item << " is not in the inventory";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(StudyPlayTest, TheListLeftUnfinishedGoesDownWithItsCloseUpAndStaysDownAfterALoad) {
    ASSERT_NO_FATAL_FAILURE(StartGame({"-location", "study"}));
    ASSERT_NO_FATAL_FAILURE(OpenShelf());
    ASSERT_NO_FATAL_FAILURE(Find("lens"));
    const auto inventoryShown = [] { return GetGamePanel()->GetPanelType() == PANEL_TYPE_INVENTORY; };

    // A click beside the close-up closes it with the list unfinished.
    Click(LeftOfPicture(Object(Shelf(), "frame.background")));
    ASSERT_EQ(Shelf(), nullptr) << "the close-up stayed open";
    EXPECT_TRUE(WaitUntil(inventoryShown, kStudySettleTime)) << "the list stayed raised over the study";
    EXPECT_EQ(ShelfList(), nullptr);
    ASSERT_NE(Record(), nullptr) << "the unfinished list keeps its record";
    EXPECT_TRUE(IsFound("lens"));

    // Into the hall: its panel shows the inventory.
    Click(ShapeMiddle(Object(Study(), "door")));
    ASSERT_TRUE(WaitForLocation("hall"));
    Wait(kStudySettleTime);
    EXPECT_TRUE(inventoryShown()) << "the study's list is raised over the hall";

    // A save made in the hall loads with the inventory, not a blank list.
    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("study_play_test", {"-load"}, "hall"));
    Wait(kStudySettleTime);
    EXPECT_TRUE(inventoryShown()) << "the list came back raised after the load";
    EXPECT_TRUE(IsFound("lens")) << "the list's progress is kept for the next visit";
}

TEST_F(StudyPlayTest, TheWallCupboardOpensUnderThePointerAndTakesNoClick) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGame({"-location", "study"}));
    auto* cupboard = dynamic_cast<HcDoor*>(Object(Study(), "cupboard"));
    ASSERT_NE(cupboard, nullptr) << "the study has no hover door";
    const auto alpha = [](cGameObject* object) {
        return object ? object->GetTransform().GetWorldColor().a : -1.0f;
    };
    const auto shut = [&] {
        return cupboard->GetState() == HcDoor::dsAjar && alpha(cupboard->GetAjarChild()) == 1.0f &&
               alpha(cupboard->GetOpenChild()) == 0.0f;
    };
    const auto open = [&] {
        return cupboard->GetState() == HcDoor::dsOpen && alpha(cupboard->GetOpenChild()) == 1.0f &&
               alpha(cupboard->GetAjarChild()) == 0.0f;
    };
    const sPixel onCupboard = ShapeMiddle(cupboard);
    const sPixel onDesk = ShapeMiddle(Object(Study(), "desk"));
    // With the pointer on the doorway the cupboard stays shut.
    Frame(ShapeMiddle(Object(Study(), "door")), false);
    Wait(0.5f);
    EXPECT_TRUE(shut()) << "the cupboard does not start shut";

    // Under the pointer it swings open; a press on it leaves the study as it
    // was: no close-up, no other place, the cupboard still open.
    Frame(onCupboard, false);
    Wait(0.5f);
    EXPECT_TRUE(open()) << "the cupboard did not open under the pointer";
    Click(onCupboard);
    EXPECT_EQ(OpenCloseUp(Study()), nullptr) << "a click on the cupboard opened a close-up";
    EXPECT_EQ(Study()->GetName(), "study") << "a click on the cupboard left the study";
    EXPECT_TRUE(open()) << "the click shut the cupboard";

    // The pointer moves on to the desk below it: the cupboard shuts and the
    // desk's click opens its close-up as before.
    Frame(onDesk, false);
    Wait(0.5f);
    EXPECT_TRUE(shut()) << "the cupboard stayed open after the pointer left";
    Click(onDesk);
    cLocationForm* desk = OpenCloseUp(Study());
    ASSERT_TRUE(desk && desk->GetName() == "study_desk") << "the desk's close-up did not open";

    // Over the open close-up the cupboard's place is the close-up's: it
    // stays shut.
    Frame(onCupboard, false);
    Wait(0.5f);
    EXPECT_TRUE(shut()) << "the cupboard opened behind a close-up";
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
