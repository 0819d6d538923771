// The hall's first-visit tutorial played as a new player meets it: once the
// key is picked up, the game screen explains the panel's strip, then the
// hint button, then the strip's first slot, which does not blink (it holds
// the key only when the key was found first): any click dismisses that
// hint. Each dismissing click also does what it would have done without the
// hint, once; in whatever order the hall's things were found, the key taken
// from its slot while the last hint is up opens the door. The profile keeps
// which hints were seen: after the game part is saved and loaded again and
// the hall is entered anew, none comes back.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "engine/scene/GameObject.h"
#include "core/MemoryStream.h"
#include "game/tutorial/HelpManager.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/InventoryManager.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The hint's window drops in and the script's next pass asks for the next.
constexpr float kHintSettleTime = 1.0f;

class TutorialPlayTest : public cInventoryPlay {
protected:
    static cHelpManager* Help() {
        GameMainForm* screen = GetGameMainForm();
        return screen ? dynamic_cast<cHelpManager*>(screen->GetHelpManager()) : nullptr;
    }
    // The hint on screen, "" when none.
    static std::string ShownHint() {
        cHelpManager* help = Help();
        return help && help->IsShown() ? help->GetHelpId() : std::string();
    }
    static cGameObject* PanelObject(const std::string& path) {
        cGamePanel* panel = GetGamePanel();
        cGameObject* object = panel ? panel->GetNode().FindByPath(path) : nullptr;
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    // A new player, who meets the tutorials, in the hall.
    void StartNewPlayerInHall(const char* name) {
        m_tutorials = true;
        ASSERT_NO_FATAL_FAILURE(StartPlayers(name));
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-location", "hall"}, "hall"));
        Wait(kInventorySettleTime);
    }
    // The arrow of the kind shows, and the window stands at the target.
    static void ExpectArrowAt(const char* kind, cGameObject* target) {
        cHelpManager* help = Help();
        ASSERT_NE(help, nullptr);
        cGameObject* arrow = help->GetArrow(kind);
        ASSERT_NE(arrow, nullptr) << kind;
        EXPECT_TRUE(IsShown(arrow)) << kind;
        ASSERT_NE(target, nullptr);
        const cVector3 form = help->GetHelpForm()->GetTransform().GetWorldMatrix().GetTranslation();
        const cVector3 at = target->GetTransform().GetWorldMatrix().GetTranslation();
        EXPECT_NEAR(form.x, at.x, 1.0f) << kind;
        EXPECT_NEAR(form.y, at.y, 1.0f) << kind;
    }
};

}  // namespace

TEST_F(TutorialPlayTest, TheHallExplainsThePanelTheHintAndTheFirstItemOncePerProfile) {
    ASSERT_NO_FATAL_FAILURE(StartNewPlayerInHall("tutorial_play_test"));
    ASSERT_NE(Help(), nullptr) << "the game screen built no help manager";
    EXPECT_EQ(ShownHint(), "") << "nothing to explain before the first thing is picked up";
    Click(ShapeMiddle(Object("rug")));
    ASSERT_NE(PickUp(Object("key"), "key"), nullptr);

    // The strip first; while it is up the hall takes no click of its own.
    ASSERT_TRUE(WaitUntil([] { return ShownHint() == "panel"; }, kHintSettleTime));
    cGameObject* slot = PanelObject("hide_panel_parent/inv_panel/slots_clip/slots_parent/inventory_0");
    ASSERT_NO_FATAL_FAILURE(ExpectArrowAt("dr", slot));
    Wait(kHintSettleTime);
    // The click that dismisses it wakes the cat, once.
    cLogCapture log;
    Click(ShapeMiddle(Object("cat")));
    EXPECT_EQ(log.CountLines("Clicked on: cat"), 1) << "the dismissing click went on once";
    EXPECT_EQ(Variable("hall.cat_pose"), "awake");
    EXPECT_TRUE(Profile().IsHelpShown("panel"));

    // Then the hint button; a press on it dismisses the hint and asks for a
    // hint, which shows the door the held key opens.
    ASSERT_TRUE(WaitUntil([] { return ShownHint() == "hint"; }, kHintSettleTime));
    cGameObject* hint = PanelObject("hint_panel/hint");
    ASSERT_NO_FATAL_FAILURE(ExpectArrowAt("lt", hint));
    Wait(kHintSettleTime);
    Press(ShapeMiddle(hint));
    EXPECT_TRUE(Profile().IsHelpShown("hint"));
    cHintButton* button = GetGamePanel()->GetHintButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCurrentAction().m_object, "door") << "the press reached the hint button";
    Frame({kPlayScreenWidth / 2, kPlayScreenHeight / 3}, false);

    // Then the slot, without a blink: the click on it dismisses the hint and
    // takes the key.
    ASSERT_TRUE(WaitUntil([] { return ShownHint() == "item"; }, kHintSettleTime));
    cInventoryItem* key = HeldItem("key");
    ASSERT_NE(key, nullptr);
    Wait(kHintSettleTime);
    EXPECT_EQ(slot->GetTransform().GetLocalColor().a, 1.0f) << "the first slot blinks";
    ASSERT_NO_FATAL_FAILURE(RaisePanel());
    Press(ShapeMiddle(key));
    EXPECT_EQ(ShownHint(), "");
    EXPECT_NE(AttachedToCursor(), nullptr) << "the click on the slot also took the key";

    // Saved and loaded, the profile still knows them: entering the hall
    // again shows none.
    // (Read into a profile of its own: the live locations keep pointers
    // into the player's records.)
    cMemoryStream stream;
    ASSERT_TRUE(Profile().Write(stream));
    cGameProfile loaded;
    ASSERT_EQ(loaded.ReadGamePart(stream.GetData(), stream.GetSize(), "saved"), eGamePartRead::Loaded);
    for (const char* id : {"panel", "hint", "item"})
        EXPECT_TRUE(loaded.IsHelpShown(id)) << id;
    Profile().m_helpShown = loaded.m_helpShown;
    ASSERT_TRUE(GetGameMainForm()->SwitchLocation("study", std::string()));
    ASSERT_TRUE(WaitForLocation("study"));
    ASSERT_TRUE(GetGameMainForm()->SwitchLocation("hall", std::string()));
    ASSERT_TRUE(WaitForLocation("hall"));
    EXPECT_FALSE(WaitUntil([] { return !ShownHint().empty(); }, kInventorySettleTime))
        << "hint " << ShownHint() << " came again";
}

// The strip's hint dismissed by a click on bare wall, which the hall's
// script answers in the same pass: the hints still come in their order, the
// hint button's before the slot's.
TEST_F(TutorialPlayTest, AClickOnBareWallDismissesTheFirstHintAndTheNextComeInTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(StartNewPlayerInHall("tutorial_order_play_test"));
    Click(ShapeMiddle(Object("rug")));
    ASSERT_NE(PickUp(Object("key"), "key"), nullptr);
    ASSERT_TRUE(WaitUntil([] { return ShownHint() == "panel"; }, kHintSettleTime));
    Wait(kHintSettleTime);
    // The wall between the picture and the door.
    Click(sPixel{480, 100});
    EXPECT_TRUE(Profile().IsHelpShown("panel"));
    ASSERT_TRUE(WaitUntil([] { return !ShownHint().empty(); }, kHintSettleTime)) << "no next hint";
    EXPECT_EQ(ShownHint(), "hint") << "a later hint went first";
}

namespace {

// What the hall gives before its key: each order of its three finds puts
// the key in another slot of the strip.
struct sHallFindOrder {
    const char* name;
    // The find taken before the key, "" for none.
    const char* before;
};

void PrintTo(const sHallFindOrder& order, std::ostream* out) {
    *out << order.name;
}

const sHallFindOrder kHallFindOrders[] = {
    {"KeyFirst", ""},
    {"SpoutThenKey", "oilcan_spout"},
    {"BodyThenKey", "oilcan_body"},
};

class TutorialKeyPlayTest : public TutorialPlayTest, public ::testing::WithParamInterface<sHallFindOrder> {
protected:
    // The spout from the drawer's close-up, which then closes again.
    void TakeSpout() {
        Click(ShapeMiddle(Object("drawer")));
        cLocationForm* closeUp = Location()->GetSubLocations().GetOpen();
        ASSERT_NE(closeUp, nullptr) << "the drawer's close-up did not open";
        Click(ShapeMiddle(Object(closeUp, "drawer")));
        ASSERT_NE(PickUp(Object(closeUp, "oilcan_spout"), "oilcan_spout"), nullptr);
        Click(LeftOfPicture(Object(closeUp, "frame.background")));
        ASSERT_TRUE(WaitUntil([this] { return Location()->GetSubLocations().GetOpen() == nullptr; },
                              kInventorySettleTime))
            << "the drawer's close-up stayed open";
    }
};

}  // namespace

// The last hint asks the player to take an item and use it. Whatever the
// strip held before the key, the player who takes the key from its slot
// while that hint is up holds it, and opens the door with it.
TEST_P(TutorialKeyPlayTest, TheKeyTakenWhileTheItemHintIsUpOpensTheDoor) {
    ASSERT_NO_FATAL_FAILURE(StartNewPlayerInHall("tutorial_key_play_test"));
    const std::string before = GetParam().before;
    if (before == "oilcan_spout")
        ASSERT_NO_FATAL_FAILURE(TakeSpout());
    else if (!before.empty())
        ASSERT_NE(PickUp(Object(before), before), nullptr);
    Click(ShapeMiddle(Object("rug")));
    ASSERT_NE(PickUp(Object("key"), "key"), nullptr);

    // The strip's and the hint button's hints, each dismissed by a click on
    // the wall between the picture and the door.
    for (const char* id : {"panel", "hint"}) {
        ASSERT_TRUE(WaitUntil([id] { return ShownHint() == id; }, kHintSettleTime)) << id;
        Wait(kHintSettleTime);
        Click(sPixel{480, 100});
    }
    ASSERT_TRUE(WaitUntil([] { return ShownHint() == "item"; }, kHintSettleTime));
    Wait(kHintSettleTime);

    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(SelectHeld("key"));
    EXPECT_EQ(ShownHint(), "") << "the press on the key left the hint up";
    Click(ShapeMiddle(Object("door")));
    EXPECT_EQ(Variable("hall.door_locked"), "false") << "the key did not open the door";
    EXPECT_EQ(Profile().GetInventoryCount("key"), 0);
    EXPECT_FALSE(log.Contains("a click was not taken (a tutorial hint is shown)"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(HallFindOrders, TutorialKeyPlayTest, ::testing::ValuesIn(kHallFindOrders),
                         [](const ::testing::TestParamInfo<sHallFindOrder>& info) {
                             return info.param.name;
                         });
