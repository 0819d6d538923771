// The hint button played through the demo's story as a stuck player uses
// it: at each step the button is pressed once its lamp has reloaded, and
// what it marks must be the next thing to do. In the hall: the rug, the key,
// the door with the held key (the arrow over the key once the strip has
// scrolled to it), the oil can's body, the drawer's close-up and, inside it,
// the drawer, the diary and the spout, then the door to the garden. In the
// garden the rake that is still to be taken (its spot, then the fountain
// where it is used half a second later), the handle, the gate with the oil
// can, then the way to the study, its bookshelf and, in the bookshelf's
// hidden-object list, a thing still to find. The lamp's reload is saved
// with the game and goes on where it was in a game started from the save.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/logic/ActiveAreaStars.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/Game.h"
#include "game/main/GameScriptWorld.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManager.h"
#include "game/panel/IspyManager.h"
#include "game/script/HintNode.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The longest reload of the lamp (a casual player's full reload) and its
// unlock clip, with room to spare.
constexpr float kHintLongestReload = 35.0f;
// Long enough for a hint's search, its sound and its marks to start.
constexpr float kHintShowTime = 0.25f;

constexpr int32_t Kind(eHintKind kind) {
    return static_cast<int32_t>(kind);
}

class HintPlayTest : public cInventoryPlay {
protected:
    static cHintButton* Button() {
        cGamePanel* panel = GetGamePanel();
        return panel ? panel->GetHintButton() : nullptr;
    }
    static GamePanelMascot* Mascot() {
        cGamePanel* panel = GetGamePanel();
        return panel ? panel->GetMascot() : nullptr;
    }
    cLocationForm* Innermost() const {
        cLocationForm* form = Location();
        while (form && form->GetSubLocations().GetOpen())
            form = form->GetSubLocations().GetOpen();
        return form;
    }

    // The player waits for the lamp, presses the button and looks at the
    // scene again (the pointer leaves the panel, which then lowers).
    void PressHint() {
        ASSERT_NE(Button(), nullptr);
        ASSERT_NE(Mascot(), nullptr);
        ASSERT_TRUE(WaitUntil([] { return Mascot()->IsReady(); }, kHintLongestReload))
            << "the lamp never reloaded";
        Press(ShapeMiddle(Button()->GetButton()));
        Frame({kPlayScreenWidth / 2, kPlayScreenHeight / 3}, false);
        Wait(kHintShowTime);
    }

    // How many of the hint's marks stand over the middle of the object's
    // picture in the innermost location, in front of it.
    int MarksOver(const std::string& name) const {
        cLocationForm* location = Innermost();
        cGameObject* object = location ? location->FindObject(name) : nullptr;
        if (!object) {
            ADD_FAILURE() << "no object " << name << " to look for marks over";
            return 0;
        }
        const cVector3 centre = GetPictureCentre(object);
        int marks = 0;
        for (const cTimedEffect& effect : location->GetActiveAreaStars().GetTimedEffects()) {
            if (effect.m_key != cActiveAreaStars::kHintKey || !effect.m_object)
                continue;
            const cVector3 at = effect.m_object->GetTransform().GetWorldMatrix().GetTranslation();
            if (std::fabs(at.x - centre.x) < 1.0f && std::fabs(at.y - centre.y) < 1.0f && at.z < centre.z)
                ++marks;
        }
        return marks;
    }

    // A press that shows the step: its kind, the object it marks and the
    // item it needs.
    void ExpectHint(eHintKind kind, const std::string& object, const std::string& item = {}) {
        ASSERT_NO_FATAL_FAILURE(PressHint());
        const cHintAction& shown = Button()->GetCurrentAction();
        EXPECT_EQ(shown.m_kind, Kind(kind)) << GetHintKindName(static_cast<eHintKind>(shown.m_kind));
        EXPECT_EQ(shown.m_object, object);
        EXPECT_EQ(shown.m_item, item);
        if (item.empty()) {
            EXPECT_GE(MarksOver(object), 1) << "nothing marks " << object;
        }
    }

    // The hall's story up to the open door, with a press at each step.
    void PlayHallToTheOpenDoor() {
        // The cat only dozes and wakes: it is never a step.
        Click(ShapeMiddle(Object("cat")));
        EXPECT_EQ(Variable("hall.cat_pose"), "awake");
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "rug"));
        Click(ShapeMiddle(Object("rug")));
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "key"));
        ASSERT_NE(PickUp(Object("key"), "key"), nullptr);

        // The key is held: the door is marked once the strip has scrolled to
        // the key, and the arrow points down at the key's slot.
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "door", "key"));
        ASSERT_TRUE(WaitUntil([] { return Button()->GetShowMode() == cHintButton::smIdle; },
                              cHintButton::kInventoryWaitSeconds));
        EXPECT_GE(MarksOver("door"), 1);
        cGameObject* arrow = Button()->GetArrow();
        cInventoryItem* key = HeldItem("key");
        ASSERT_TRUE(arrow && key);
        EXPECT_TRUE(arrow->GetProperties().IsVisible()) << "no arrow over the key";
        EXPECT_NEAR(arrow->GetTransform().GetWorldMatrix().GetTranslation().x,
                    key->GetTransform().GetWorldMatrix().GetTranslation().x, 1.0f);

        ASSERT_NO_FATAL_FAILURE(SelectHeld("key"));
        Click(ShapeMiddle(Object("door")));
        ASSERT_EQ(Variable("hall.door_locked"), "false");
    }

    // The can's body and the drawer: the way into the close-up, then the
    // steps inside it; the empty drawer closes by itself.
    void PlayBodyAndDrawer() {
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "oilcan_body"));
        ASSERT_NE(PickUp(Object("oilcan_body"), "oilcan_body"), nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::OpenSubLocAny, "drawer"));
        EXPECT_EQ(Button()->GetCurrentAction().m_target, "hall_drawer");

        Click(ShapeMiddle(Object("drawer")));
        cLocationForm* drawer = Location()->GetSubLocations().GetOpen();
        ASSERT_TRUE(drawer && drawer->GetName() == "hall_drawer");
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "drawer"));
        Click(ShapeMiddle(Object(drawer, "drawer")));
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "diary"));
        ASSERT_NO_FATAL_FAILURE(ReadKeepersDiary(drawer));
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "oilcan_spout"));
        ASSERT_NE(PickUp(Object(drawer, "oilcan_spout"), "oilcan_spout"), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return Location()->GetSubLocations().GetOpen() == nullptr; },
                              kInventorySettleTime))
            << "the empty drawer stayed open";
        Wait(kInventorySettleTime);

        // Nothing is left in the hall: the garden is next, and the drawer is
        // never offered again.
        ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::SwitchLocation, "door"));
        EXPECT_EQ(Button()->GetCurrentAction().m_target, "garden");
    }

    void WalkTo(const std::string& door, const std::string& location) {
        Press(ShapeMiddle(Object(door)));
        ASSERT_TRUE(WaitForLocation(location));
        Wait(kInventorySettleTime);
    }
};

TEST_F(HintPlayTest, TheButtonShowsEachNextStepOfTheHallTheGardenAndTheStudy) {
    cLogCapture log;
    ASSERT_TRUE(StartPlay("hint_play_test"));
    ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
    ASSERT_NO_FATAL_FAILURE(PlayHallToTheOpenDoor());
    ASSERT_NO_FATAL_FAILURE(PlayBodyAndDrawer());
    ASSERT_NO_FATAL_FAILURE(WalkTo("door", "garden"));

    // The rake is still to be taken: its spot is marked, and the fountain
    // where it is used half a second later.
    ASSERT_NO_FATAL_FAILURE(PressHint());
    EXPECT_EQ(Button()->GetCurrentAction().m_object, "fountain");
    EXPECT_EQ(Button()->GetCurrentAction().m_item, "rake");
    EXPECT_EQ(MarksOver("rake"), 1);
    EXPECT_EQ(MarksOver("fountain"), 0) << "the use spot came with the take spot";
    Wait(cHintButton::kUseSpotDelay);
    EXPECT_EQ(MarksOver("fountain"), 1) << "the use spot never followed";
    ASSERT_NO_FATAL_FAILURE(FishOutHandle());

    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "oilcan_handle"));
    ASSERT_NE(StartPickUp(Object("oilcan_handle"), "oilcan_handle"), nullptr);
    ASSERT_TRUE(WaitUntil(
        [] {
            return Held() == tInventory{{"oilcan", 1}} && !Inventory()->IsBusy();
        },
        2.0f * kInventorySettleTime))
        << ::testing::PrintToString(Held());
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "gate", "oilcan"));
    ASSERT_NO_FATAL_FAILURE(SelectHeld("oilcan"));
    Click(ShapeMiddle(Object("gate")));
    ASSERT_EQ(Variable("garden.gate_oiled"), "true");

    // The path beyond the open gate leads on to the lighthouse, where the
    // keeper is to be found; the player goes back through the hall to the
    // study first.
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::SwitchLocation, "path"));
    EXPECT_EQ(Button()->GetCurrentAction().m_target, "lighthouse");
    ASSERT_NO_FATAL_FAILURE(WalkTo("door", "hall"));
    ASSERT_NO_FATAL_FAILURE(WalkTo("study_door", "study"));

    // The bookshelf's list waits in its close-up; inside, the button marks
    // a thing still to find.
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::OpenSubLocAny, "shelf"));
    EXPECT_EQ(Button()->GetCurrentAction().m_target, "study_ispy_shelf");
    Click(ShapeMiddle(Object("shelf")));
    ASSERT_TRUE(
        WaitUntil([] { return GetGamePanel()->GetPanelType() == PANEL_TYPE_ISPY; }, kInventorySettleTime));
    ASSERT_NO_FATAL_FAILURE(PressHint());
    EXPECT_EQ(Button()->GetShowMode(), cHintButton::smSpot);
    cGameObject* spot = Button()->GetHintEffect();
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(spot->GetProperties().IsVisible()) << "the hidden-object hint shows no spot";
    const cVector3 at = spot->GetTransform().GetWorldMatrix().GetTranslation();
    std::string marked;
    for (const char* name :
         {"lens", "quill", "candle@1", "candle@2", "hourglass", "compass", "shell", "box"}) {
        const cVector3 centre = GetPictureCentre(Object(Innermost(), name));
        if (std::fabs(at.x - centre.x) < 1.0f && std::fabs(at.y - centre.y) < 1.0f)
            marked = name;
    }
    EXPECT_NE(marked, "") << "the spot at " << at.x << ", " << at.y << " marks nothing on the list";
    EXPECT_EQ(log.ErrorCount(), 0);
}

// A hint locks the lamp for the full reload; the reload is saved with the
// game and goes on where it left off in the game loaded from that save.
TEST_F(HintPlayTest, TheLampReloadsAfterAHintAndTheLoadedGameGoesOnWithTheReload) {
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("hint_play_test", {"-location", "hall"}, "hall"));
    Wait(kInventorySettleTime);
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "rug"));
    GamePanelMascot* mascot = Mascot();
    EXPECT_EQ(mascot->GetReloadTime(), cHintButton::kCasualReload);
    EXPECT_FALSE(mascot->IsReady());
    EXPECT_FALSE(Button()->GetButton()->GetProperties().IsEnabled())
        << "the button takes presses while reloading";

    // A third of the way the player quits; the game is saved.
    Wait(cHintButton::kCasualReload / 3.0f);
    ASSERT_EQ(mascot->GetState(), GamePanelMascot::msReloading);
    m_game->Save();
    const LocationFormProfile* panelRecord = Profile().FindLocationProfile(cGameProfile::kPanelScope);
    ASSERT_NE(panelRecord, nullptr);
    const auto state = panelRecord->m_variables.find("__hint_state");
    ASSERT_NE(state, panelRecord->m_variables.end()) << "the save holds no reload";
    float progress = -1.0f;
    ASSERT_TRUE(ParseMascotProgress(state->second, progress)) << state->second;
    EXPECT_GT(progress, 0.3f);
    EXPECT_LT(progress, 0.5f);
    EndProcess();

    // A new process loads the save: the lamp goes on reloading from there,
    // neither ready at once nor starting over.
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("hint_play_test", {"-load"}, "hall"));
    mascot = Mascot();
    ASSERT_NE(mascot, nullptr);
    EXPECT_EQ(mascot->GetState(), GamePanelMascot::msReloading) << "the reload was dropped";
    const float left = (1.0f - progress) * cHintButton::kCasualReload;
    EXPECT_FALSE(WaitUntil([&] { return mascot->IsReady(); }, left - 2.0f));
    EXPECT_TRUE(WaitUntil([&] { return mascot->IsReady(); }, 4.0f)) << "the reload started over";
    EXPECT_TRUE(Button()->GetButton()->GetProperties().IsEnabled());
}

// The puzzle gallery's hidden-object room: the button leads into a list,
// the one begun first; in the word list it marks a thing still to find, in
// the spirits' glade the next spirit to catch.
TEST_F(HintPlayTest, TheGallerysHiddenObjectListsEachHaveTheirHint) {
    cLogCapture log;
    ASSERT_TRUE(StartPlay("hint_play_test"));
    ASSERT_NO_FATAL_FAILURE(StartGameAt("gallery_ispy"));
    const auto open = [this](const char* sign, const char* name, ePanelType panelType) {
        Click(ShapeMiddle(Object(sign)));
        cLocationForm* closeUp = Location()->GetSubLocations().GetOpen();
        EXPECT_TRUE(closeUp && closeUp->GetName() == name) << name << " did not open";
        EXPECT_TRUE(
            WaitUntil([&] { return GetGamePanel()->GetPanelType() == panelType; }, kInventorySettleTime));
        return closeUp && closeUp->GetName() == name ? closeUp : nullptr;
    };
    const auto close = [this](cLocationForm* closeUp) {
        Click(LeftOfPicture(Object(closeUp, "frame.background")));
        EXPECT_EQ(Location()->GetSubLocations().GetOpen(), nullptr) << "the close-up stayed open";
        Wait(kInventorySettleTime);
    };

    // Neither list has started: the first sign leads to a list waiting.
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::OpenSubLocAny, "sign_words"));
    EXPECT_EQ(Button()->GetCurrentAction().m_target, "gallery_ispy_words");
    cLocationForm* words = open("sign_words", "gallery_ispy_words", PANEL_TYPE_ISPY);
    ASSERT_NE(words, nullptr);
    ASSERT_NO_FATAL_FAILURE(PressHint());
    EXPECT_EQ(Button()->GetShowMode(), cHintButton::smSpot);
    cGameObject* spot = Button()->GetHintEffect();
    ASSERT_TRUE(spot && spot->GetProperties().IsVisible()) << "the word list's hint shows no spot";
    const cVector3 at = spot->GetTransform().GetWorldMatrix().GetTranslation();
    std::string marked;
    for (const char* thing : {"anchor", "bell", "fish", "kite", "teacup"}) {
        const cVector3 centre = GetPictureCentre(Object(words, thing));
        if (std::fabs(at.x - centre.x) < 1.0f && std::fabs(at.y - centre.y) < 1.0f)
            marked = thing;
    }
    ASSERT_NE(marked, "") << "the spot at " << at.x << ", " << at.y << " marks nothing on the list";
    // The marked thing is found where the spot shows it.
    cGameObject* thing = Object(words, marked);
    Press(PictureMiddle(thing));
    const cIspyRecord* record = Profile().FindIspy("gallery_ispy_words");
    ASSERT_NE(record, nullptr);
    const auto entry = record->m_objects.find(marked);
    EXPECT_TRUE(entry != record->m_objects.end() && entry->second.found) << marked << " was not found";
    Wait(kInventoryFlightTime);
    close(words);

    // The list begun is nearer than the one still waiting.
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::OpenSubLocAny, "sign_words"));
    cLocationForm* glade = open("sign_spirits", "gallery_ispy_spirits", PANEL_TYPE_SPIRITS);
    ASSERT_NE(glade, nullptr);
    // The glade's script catches the spirits: the next one to catch is marked.
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "owl"));
    Click(ShapeMiddle(Object(glade, "owl")));
    EXPECT_EQ(Variable("gallery_ispy_spirits.owl"), "found");
    ASSERT_NO_FATAL_FAILURE(ExpectHint(eHintKind::Action, "fox"));
    close(glade);
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
