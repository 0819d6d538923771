// The game panel: the cross-fade between sub-panels, the rules of raising and
// lowering, the lock, what a right press does to the selection, the state the
// profile keeps, the effects it runs and owns, the effect table and its
// matrix text, and its place in the game screen (built through the factory,
// installed as the panel link, its parts as their roles, while the screen is
// published), and the hidden-object manager it owns (a spirits list through
// the roles).
//
// The panel is built from a small model of the test's own; its clips run on
// timed players, so a slide can be stopped half-way.

#include "game/panel/GamePanel.h"

#include "engine/app/Input.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/KeyframePlayerFactory.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/DialogRole.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/TutorialRole.h"
#include "game/panel/CursorManager.h"
#include "game/panel/EffectsDesc.h"
#include "game/panel/InventoryManager.h"
#include "game/panel/IspyManager.h"
#include "game/panel/SpiritsInventory.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/logic/LocationSoundRecorder.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The panel and the tests find their parts by these names, so a name changed here has to change in
// the lookups too, such as those for "menu" and "button_goals".
const char* const kPanelModel = R"(<scene>
  <object name="hide_panel_parent">
    <object name="inv_panel"><object name="mouse_over"/></object>
    <object name="minigame_panel"><object name="minigame"/></object>
    <object name="ispy_panel"/>
    <object name="spirits_panel"/>
    <object name="lock_flag"/>
    <object name="button_goals"/>
    <object name="menu"/>
  </object>
</scene>)";

// With a clip of one second, the player's time reads directly as the share of the slide done.
constexpr float kShowPanelSeconds = 1.0f;

// A timed player that also remembers the direction it was last given.
class cDirectedClipPlayer : public cTimedClipPlayer {
public:
    // A fresh play runs forward, so a panel that wants the clip backwards has to set the direction
    // after it starts the clip. The slide test reads the direction left at the end.
    void Play(const std::string& clip) override {
        cTimedClipPlayer::Play(clip);
        forward = true;
    }
    void SetForward(bool isForward) override { forward = isForward; }
    bool forward = true;
};

// An inventory that counts what the panel asks of it.
class cCountingInventory : public cInventoryManagerBase {
public:
    using cInventoryManagerBase::cInventoryManagerBase;
    // The overrides count and do nothing else, so no items or saved selection are needed to see
    // which calls the panel passes on.
    void ResetSelection() override { ++resets; }
    void Combine(const std::vector<std::string>&) override { ++combines; }
    void RestoreFromProfile() override {}
    int resets = 0;
    int combines = 0;
};

// A running effect that reports its life to the test.
struct sEffectLog {
    // The effects write here even as they are destroyed, so the log must outlive each of them,
    // including those the panel still owns.
    int alive = 0;
    int updates = 0;
    int draws = 0;
    bool depthTestWhileDrawn = true;
    std::vector<sPanelEffectRequest> requests;
};

class cCountingEffect : public cPanelEffectSystem {
public:
    // The life is counted in calls of Update and not in seconds, so the size of the time step does
    // not matter to when the effect is done.
    cCountingEffect(sEffectLog& log, int lifeFrames) : m_log(log), m_framesLeft(lifeFrames) { ++m_log.alive; }
    ~cCountingEffect() override { --m_log.alive; }
    void Update(float) override {
        ++m_log.updates;
        --m_framesLeft;
    }
    void Draw() override {
        ++m_log.draws;
        // Reads the device state from inside the draw call, the one moment at which the panel's
        // change to the depth test can be seen.
        m_log.depthTestWhileDrawn = GetGraphics()->GetDepthTest();
    }
    bool IsDone() const override { return m_framesLeft <= 0; }

private:
    sEffectLog& m_log;
    int m_framesLeft;
};

// The top location the panel sees when no game screen runs.
class cTopLocation : public cScreenFlowRole {
public:
    // The role is installed for exactly the life of this object. Copies are ruled out because the
    // end of a copy would withdraw a role it never installed.
    cTopLocation() { InstallRole<cScreenFlowRole>(this); }
    ~cTopLocation() override { UninstallRole<cScreenFlowRole>(this); }
    cTopLocation(const cTopLocation&) = delete;
    cTopLocation& operator=(const cTopLocation&) = delete;
    cLocationForm* GetTopLocation() override { return location; }
    cLocationForm* location = nullptr;
};

class GamePanelTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        // The scene type is registered and the model written before a panel is built, since the
        // panel loads its tree from these files.
        RegisterSceneResourceType();
        m_folder.WriteFile("gamepanel.rscene", kPanelModel);
        m_folder.WriteFile("location_1_1.rscene", R"(<scene><object name="floor"/></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        // Called for its effect alone: it makes sure that an object manager exists, which TearDown
        // deletes without asking.
        GetObjectManager();
        // Each clip player made from here on is a cDirectedClipPlayer, which MakePanel relies on
        // for its cast. The test can then stop a clip at a chosen time and read its direction.
        SetKeyframePlayerFactory([](cObjectTransform&, const std::string& binding) {
            auto player = std::make_unique<cDirectedClipPlayer>();
            player->binding = binding;
            return std::unique_ptr<cKeyframeClipPlayer>(std::move(player));
        });
    }

    void TearDown() override {
        SetPanelEffectFactory(nullptr);
        SetGamePanelFactory(nullptr);
        // A panel built without a parent is in no tree, so the object manager would not delete it.
        // Tests that hand theirs to the tree set the pointer to null, which makes this delete do
        // nothing.
        delete m_panel;
        m_panel = nullptr;
        delete cObjectManager::Instance();
        SetKeyframePlayerFactory(nullptr);
        GetResourceManager()->RemoveFile(m_folder.Path());
        cRecordingDeviceTest::TearDown();
    }

    // A new panel (the old one goes first, saving its state), its slide
    // clip on a timed player.
    cGamePanel& MakePanel() {
        // Two panels must not overlap: the old one writes to the profile as it goes, and the new
        // one reads the profile while it is built.
        delete m_panel;
        m_panel = new cGamePanel(nullptr);
        // The cast is unchecked. It holds because the factory set in SetUp makes the players.
        m_player = static_cast<cDirectedClipPlayer*>(GiveClips(
            m_panel, {{"show_panel", kShowPanelSeconds}, {"lock_panel", 0.5f}, {"unlock_panel", 0.5f}}));
        return *m_panel;
    }

    // Writes the pose straight into the profile, where the panel looks it up when asked, so it
    // works before or after the panel is built and starts no slide.
    void SetShown(bool shown) {
        world.profile.GetVariable("gpanel.panel_visible") = shown ? "true" : "false";
    }

    const cColor& ColourOf(ePanelType type) {
        return m_panel->GetSubPanel(type)->GetTransform().GetLocalColor();
    }

    // The input's update turns the reported button into the state the panel reads, so without it
    // HandleInput would miss the press.
    static void PressRight(bool down) {
        GetInput()->OnMouseButton(eMouseButton::Right, down);
        GetInput()->Update(0.0f);
    }

    cFakeScriptWorld world;
    cLocationSoundRecorder sounds;
    cGamePanel* m_panel = nullptr;
    // Borrowed from the current panel. It is renewed by MakePanel and must not be used once that
    // panel is deleted.
    cDirectedClipPlayer* m_player = nullptr;

private:
    cTempFolder m_folder;
};

TEST_F(GamePanelTest, ASwitchToTheShownTypeWhitensItAgainOnlyWhileNoFadeRuns) {
    cGamePanel& panel = MakePanel();
    panel.SetPanelType(PANEL_TYPE_ISPY);
    cGameObject* ispy = panel.GetSubPanel(PANEL_TYPE_ISPY);
    // A faint, disabled sub-panel with no fade under way shows what the repeated request repairs:
    // the alpha jumps from 0.3 to 1 and clicks are taken again.
    ispy->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.3f);
    ispy->GetProperties().SetEnabled(false);
    {
        cLogCapture log;
        panel.SwitchPanel(PANEL_TYPE_ISPY, 0.5f, 0.0f);
        EXPECT_TRUE(log.Contains("Trying to show panel again!"));
        EXPECT_FLOAT_EQ(ColourOf(PANEL_TYPE_ISPY).a, 1.0f);
        EXPECT_TRUE(ispy->IsEnabled());
    }

    // A fade from the inventory: the same request halfway changes nothing.
    panel.SetPanelType(PANEL_TYPE_INVENTORY);
    panel.SwitchPanel(PANEL_TYPE_ISPY, 0.5f, 0.0f);
    // A cross-fade needs two colour tracks, one for the sub-panel going out and one for the one
    // coming in.
    EXPECT_EQ(panel.GetColourTrackCount(), 2u);
    EXPECT_FALSE(panel.GetSubPanel(PANEL_TYPE_INVENTORY)->IsEnabled()) << "the old sub-panel takes no clicks";
    panel.Update(0.2f);
    // The zero step adds no time, so 0.2 of the 0.5 seconds have passed. The checks ask for an
    // alpha strictly between 0 and 1 and leave the shape of the curve open.
    panel.Update(0.0f);
    const float halfway = ColourOf(PANEL_TYPE_ISPY).a;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    {
        cLogCapture log;
        panel.SwitchPanel(PANEL_TYPE_ISPY, 0.5f, 0.0f);
        // During a fade the repeated request must neither log nor whiten, because a jump to full
        // alpha would show as a flash, and the number of tracks must not grow.
        EXPECT_FALSE(log.Contains("Trying to show panel again!"));
        EXPECT_FLOAT_EQ(ColourOf(PANEL_TYPE_ISPY).a, halfway);
        EXPECT_EQ(panel.GetColourTrackCount(), 2u);
    }
    // The ten steps add a full second, more than the 0.3 left of the fade, so both tracks have
    // finished and been removed.
    for (int frame = 0; frame < 10; ++frame)
        panel.Update(0.1f);
    EXPECT_EQ(panel.GetColourTrackCount(), 0u);
    EXPECT_FLOAT_EQ(ColourOf(PANEL_TYPE_ISPY).a, 1.0f);
    EXPECT_FLOAT_EQ(ColourOf(PANEL_TYPE_INVENTORY).a, 0.0f);
    EXPECT_EQ(world.Peek("global.panel_type"), "2");
}

TEST_F(GamePanelTest, ThePanelKeepsItsPoseWhereTheRulesSaySo) {
    struct sCase {
        const char* what;
        bool diaryOpen;
        ePanelType type;
        bool firstLocation;
        bool locked;
        bool shownBefore;
        bool raise;
        bool shownAfter;
    };
    const sCase cases[] = {
        {"lowering as asked", false, PANEL_TYPE_INVENTORY, false, false, true, false, false},
        {"raising as asked", false, PANEL_TYPE_INVENTORY, false, false, false, true, true},
        {"the open diary keeps it lowered", true, PANEL_TYPE_INVENTORY, false, false, false, true, false},
        {"the mini-game keeps it raised", false, PANEL_TYPE_MINIGAME, false, false, true, false, true},
        {"the first location keeps it raised", false, PANEL_TYPE_INVENTORY, true, false, true, false, true},
        {"the lock keeps it raised", false, PANEL_TYPE_INVENTORY, false, true, true, false, true},
    };
    cTopLocation flow;
    cLocationForm firstLocation("location_1_1", nullptr);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        world.profile.m_diaryOpen = false;
        // The lock can be set only on a raised inventory, so each case starts raised. The lock
        // case also needs the inventory as the stored type, which the case before it leaves in the
        // profile.
        SetShown(true);
        cGamePanel& panel = MakePanel();
        if (c.locked) {
            ASSERT_TRUE(panel.ToggleLock());
        }
        panel.SetPanelType(c.type);
        // The starting pose is written after the lock and the type are set, so that neither of
        // them decides it.
        SetShown(c.shownBefore);
        world.profile.m_diaryOpen = c.diaryOpen;
        flow.location = c.firstLocation ? &firstLocation : nullptr;
        panel.ShowPanel(c.raise);
        EXPECT_EQ(panel.IsPanelShown(), c.shownAfter);
        const bool slides = m_player->playing && m_player->current == "show_panel";
        EXPECT_EQ(slides, c.shownBefore != c.shownAfter) << "the slide runs only for a change";
        // The timer is at its full length after each request, also where a rule kept the panel in
        // its pose and no slide ran.
        EXPECT_FLOAT_EQ(panel.GetAutoLowerTimer(), cGamePanel::kAutoLowerSeconds);
    }
    world.profile.m_diaryOpen = false;
}

TEST_F(GamePanelTest, ASlideUnderWayTurnsRoundWhereItIs) {
    struct sCase {
        const char* what;
        bool shownBefore;
        float slideFor;  // seconds of a raise before the request; 0: at rest
        bool raise;
        float expectedTime;
    };
    const sCase cases[] = {
        {"raising from rest starts at the beginning", false, 0.0f, true, 0.0f},
        {"lowering from rest starts at the end", true, 0.0f, false, kShowPanelSeconds},
        {"lowering during a raise starts where the raise is", false, 0.3f, false, 0.3f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the panel is built, so it is at rest in this pose when the first request
        // comes.
        SetShown(c.shownBefore);
        cGamePanel& panel = MakePanel();
        // Raises for 0.3 seconds first, so that the request meets a slide under way. Lowering then
        // starts at 0.3 and runs back; a start at the clip's end would make the panel jump to
        // fully raised.
        if (c.slideFor > 0.0f) {
            panel.ShowPanel(true);
            panel.Update(c.slideFor);
        }
        panel.ShowPanel(c.raise);
        EXPECT_TRUE(m_player->playing);
        EXPECT_EQ(m_player->current, "show_panel");
        EXPECT_EQ(m_player->forward, c.raise);
        EXPECT_NEAR(m_player->time, c.expectedTime, 1e-5f);
    }
}

TEST_F(GamePanelTest, TheLockFlipsOnlyForTheRaisedInventory) {
    struct sCase {
        ePanelType type;
        bool shown;
        bool flips;
    };
    const sCase cases[] = {
        {PANEL_TYPE_INVENTORY, true, true},
        {PANEL_TYPE_INVENTORY, false, false},
        {PANEL_TYPE_ISPY, true, false},
        {PANEL_TYPE_MINIGAME, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(GetPanelTypeName(c.type)) + (c.shown ? " raised" : " lowered"));
        cGamePanel& panel = MakePanel();
        panel.SetPanelType(c.type);
        SetShown(c.shown);
        // Empties the record, so that the next Take holds nothing but the sounds of the toggle.
        sounds.Take();
        EXPECT_EQ(panel.ToggleLock(), c.flips);
        EXPECT_EQ(panel.IsLocked(), c.flips);
        EXPECT_EQ(sounds.Take().find("play coin02 once") != std::string::npos, c.flips);
        // A refused toggle returns false and plays neither sound nor clip. An accepted one is
        // toggled again, to see that the way back has its own clip.
        if (c.flips) {
            EXPECT_EQ(m_player->current, "lock_panel");
            EXPECT_TRUE(panel.ToggleLock());
            EXPECT_FALSE(panel.IsLocked());
            EXPECT_EQ(m_player->current, "unlock_panel");
        }
    }
}

TEST_F(GamePanelTest, ARightPressReachingThePanelDropsTheSelection) {
    cGamePanel& panel = MakePanel();
    cCountingInventory inventory(panel);
    // The panel borrows this inventory, which is local and gone before TearDown deletes the panel.
    // The reset to null near the end puts the panel's own inventory back in time.
    panel.ResetInventoryManager(&inventory);
    EXPECT_EQ(panel.GetInventoryManager(), &inventory);

    panel.HandleInput();
    EXPECT_EQ(inventory.resets, 0) << "no press";
    PressRight(true);
    panel.HandleInput();
    EXPECT_EQ(inventory.resets, 1);
    // The button is reported down again without a release between, so the input sees it as held
    // and the count stays at one.
    PressRight(true);
    panel.HandleInput();
    EXPECT_EQ(inventory.resets, 1) << "a held button is no new press";
    PressRight(false);

    // The inventory role of the published panel is the current inventory;
    // an empty combination names nothing to make.
    panel.SetPublished(true);
    cInventoryRole& role = GetRole<cInventoryRole>();
    role.ResetSelection();
    EXPECT_EQ(inventory.resets, 2);
    role.CombineItems({});
    EXPECT_EQ(inventory.combines, 0);
    role.CombineItems({"lamp", "oil", "wick"});
    EXPECT_EQ(inventory.combines, 1);

    // Null means the panel's own inventory. The published role follows the change, so callers who
    // ask for the role anew reach the current inventory.
    panel.ResetInventoryManager(nullptr);
    EXPECT_EQ(panel.GetInventoryManager(),
              static_cast<cInventoryManagerBase*>(panel.GetOwnInventoryManager()));
    EXPECT_EQ(&GetRole<cInventoryRole>(), static_cast<cInventoryRole*>(panel.GetOwnInventoryManager()));
}

TEST_F(GamePanelTest, TheLockAndTheTypeComeBackFromTheProfile) {
    SetShown(true);
    cGamePanel& first = MakePanel();
    // The lock is taken while the panel is still a raised inventory, because it would be refused
    // once the spirits type is set.
    ASSERT_TRUE(first.ToggleLock());
    first.SetPanelType(PANEL_TYPE_SPIRITS);
    delete m_panel;
    m_panel = nullptr;
    EXPECT_EQ(world.Peek("gpanel.__inv_panel_locked"), "true");
    EXPECT_EQ(world.Peek("global.panel_type"), "3");

    cGamePanel& second = MakePanel();
    EXPECT_EQ(second.GetPanelType(), PANEL_TYPE_SPIRITS) << "read as the panel is built";
    EXPECT_FLOAT_EQ(ColourOf(PANEL_TYPE_SPIRITS).a, 1.0f);
    EXPECT_FLOAT_EQ(ColourOf(PANEL_TYPE_INVENTORY).a, 0.0f);
    EXPECT_FALSE(second.IsLocked()) << "the lock waits for LoadState";
    // Restoring takes two steps: the type is read when the panel is built, the lock when LoadState
    // is called. A panel that was never loaded shows as unlocked even if the profile says
    // otherwise.
    second.LoadState();
    EXPECT_TRUE(second.IsLocked());
    EXPECT_TRUE(second.IsPanelShown());
    EXPECT_EQ(m_player->current, "lock_panel");
    EXPECT_FALSE(m_player->playing) << "the lock is shown at its end, not played";

    cGamePanel& third = MakePanel();
    // Written after MakePanel, because that call deletes the locked second panel, which saves its
    // state on the way out. LoadState then reads this text.
    world.profile.GetLocationProfile("gpanel").m_variables["__inv_panel_locked"] = "yes";
    third.LoadState();
    EXPECT_FALSE(third.IsLocked()) << "only \"true\" locks";
}

// A stored number that names no panel type (a damaged or foreign save)
// shows the inventory and says so, rather than indexing past the sub-panels.
TEST_F(GamePanelTest, AnUnknownStoredPanelTypeShowsTheInventoryAndIsLogged) {
    // The highest type in use is 3, the spirits panel, so 4 is the first number too high and -1
    // the first too low.
    const char* const kStored[] = {"4", "-1", "99"};
    for (const char* stored : kStored) {
        SCOPED_TRACE(stored);
        world.profile.GetVariable("global.panel_type") = stored;
        // A new capture for each value, opened before the panel is built, since the message is
        // logged during construction. One line is expected, not one for each reader.
        cLogCapture log;
        cGamePanel& panel = MakePanel();
        EXPECT_EQ(panel.GetPanelType(), PANEL_TYPE_INVENTORY);
        EXPECT_FLOAT_EQ(ColourOf(PANEL_TYPE_INVENTORY).a, 1.0f);
        EXPECT_EQ(log.CountLines(std::string("panel type ") + stored + " in the profile is unknown"), 1);
    }
}

// The two list types make sense only with a list to show, so without an open one they fall back to
// the inventory. The mini-game panel does not depend on a list and is kept.
TEST_F(GamePanelTest, ASavedListPanelComesBackRaisedOnlyOverAnOpenList) {
    struct Case {
        int saved;
        bool listOpen;
        int loaded;
    };
    const Case kCases[] = {
        {PANEL_TYPE_ISPY, false, PANEL_TYPE_INVENTORY},
        {PANEL_TYPE_SPIRITS, false, PANEL_TYPE_INVENTORY},
        {PANEL_TYPE_ISPY, true, PANEL_TYPE_ISPY},
        {PANEL_TYPE_MINIGAME, false, PANEL_TYPE_MINIGAME},
    };
    for (const Case& c : kCases) {
        world.profile.SetIspyFinished("shelf");
        world.profile.AddIspyRecord("shelf", "text").m_opened = c.listOpen;
        world.profile.GetVariable("global.panel_type") = std::to_string(c.saved);
        cGamePanel& panel = MakePanel();
        panel.LoadState();
        EXPECT_EQ(panel.GetPanelType(), c.loaded) << c.saved << (c.listOpen ? " over an open list" : "");
        // The fallback is written back, so the profile and the panel agree on the type after
        // loading.
        EXPECT_EQ(world.Peek("global.panel_type"), std::to_string(c.loaded)) << c.saved;
        // The panel goes before the next case prepares the profile, so what it saves on the way
        // out cannot overwrite that case's values.
        delete m_panel;
        m_panel = nullptr;
    }
}

TEST_F(GamePanelTest, TheEffectsThePanelStartsAreItsOwnUntilTheyEnd) {
    sEffectLog effects;
    SetPanelEffectFactory([&effects](const sPanelEffectRequest& request) {
        effects.requests.push_back(request);
        // Each effect is done after two updates, and the log shows whether the panel frees it
        // then.
        return std::make_unique<cCountingEffect>(effects, 2);
    });
    cGamePanel& panel = MakePanel();
    cXmlDocument table;
    const std::string text =
        R"(<effects><effect name="fly_effect" particles="sparks" length="0.8" matrix="2 0 0 0 2 0 0 0 2 7 8 9"/></effects>)";
    ASSERT_TRUE(table.LoadFromMemory(text.data(), text.size(), "effects_desc"));
    panel.GetEffectsDesc().Load(table.GetRoot());

    panel.PlayEffectAt("fly_effect", cVector3(10.0f, 20.0f, 30.0f));
    panel.PlayEffectAt("no_such_effect", cVector3());
    // Two effects were asked for but only one is in the table, so one request reaches the factory.
    // The assertion also guards the index used next.
    ASSERT_EQ(effects.requests.size(), 1u);
    // Points into the vector, so it is good only until another effect adds a request and the
    // storage may move.
    const sPanelEffectRequest& request = effects.requests[0];
    EXPECT_EQ(request.particles, "sparks");
    EXPECT_FLOAT_EQ(request.emitSeconds, 0.8f);
    EXPECT_EQ(request.sequence, "play");
    // The scale of 2 comes from the entry's matrix, while its translation 7, 8, 9 gives way to the
    // position passed in. Row 3 of the matrix holds the translation.
    EXPECT_FLOAT_EQ(request.transform(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(request.transform(3, 0), 10.0f) << "the position replaces the entry's translation";
    EXPECT_FLOAT_EQ(request.transform(3, 2), 30.0f);
    EXPECT_EQ(effects.alive, 1);
    EXPECT_EQ(panel.GetRunningEffectCount(), 1u);

    // Switched on first, so that the check after Render can tell a restored setting from one that
    // was off all along.
    GetGraphics()->SetDepthTest(true);
    panel.Render();
    EXPECT_EQ(effects.draws, 1);
    EXPECT_FALSE(effects.depthTestWhileDrawn);
    EXPECT_TRUE(GetGraphics()->GetDepthTest()) << "the depth test comes back";

    panel.Update(0.1f);
    EXPECT_EQ(effects.alive, 1);
    // The second update brings the frames left to zero, and the panel frees the effect within that
    // same call rather than in the next.
    panel.Update(0.1f);
    EXPECT_EQ(effects.updates, 2);
    EXPECT_EQ(effects.alive, 0) << "freed once done";
    EXPECT_EQ(panel.GetRunningEffectCount(), 0u);

    // One still running goes with the panel.
    panel.PlayEffectAt("fly_effect", cVector3());
    EXPECT_EQ(effects.alive, 1);
    // Deleted here and not left to TearDown, both to read the count and because the log is local
    // to this test.
    delete m_panel;
    m_panel = nullptr;
    EXPECT_EQ(effects.alive, 0);
}

TEST_F(GamePanelTest, WithoutAFactoryNoEffectPlaysAndTheLogSaysSoOncePerName) {
    cEffectsDesc desc;
    cXmlDocument table;
    const std::string text =
        R"(<effects><effect name="fly_effect" particles="sparks"/><effect name="glow"/></effects>)";
    ASSERT_TRUE(table.LoadFromMemory(text.data(), text.size(), "effects_desc"));
    desc.Load(table.GetRoot());
    cLogCapture log;
    // Filled with zeros, so an identity found afterwards must have been written by Play, which
    // hands the matrix out even when it returns no effect.
    cMatrix out(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(desc.Play("fly_effect", cVector3(), &out), nullptr);
    EXPECT_EQ(desc.Play("fly_effect", cVector3()), nullptr);
    EXPECT_EQ(desc.Play("glow", cVector3()), nullptr);
    EXPECT_EQ(out, cMatrix()) << "the entry's matrix is still handed out";
    const std::vector<std::string> lines = log.Lines();
    // Counts the lines that name the effect in quotes. Two plays of "fly_effect" give one line,
    // and "glow" still gets its own, so the log is held down by name and not as a whole.
    const auto count = [&lines](const std::string& name) {
        return std::count_if(lines.begin(), lines.end(), [&name](const std::string& line) {
            return line.find("\"" + name + "\" is not played") != std::string::npos;
        });
    };
    EXPECT_EQ(count("fly_effect"), 1);
    EXPECT_EQ(count("glow"), 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The text holds three numbers for each row, and the fourth column is filled in as 0, 0, 0, 1.
// Tabs, line breaks and exponents are read, so "-1e1" gives -10, and text after the twelfth number
// is ignored.
TEST(ParseMatrix12Test, TwelveNumbersFillFourRowsOfThree) {
    struct sCase {
        const char* text;
        bool parsed;
        cMatrix expected;
    };
    // A matrix of fives as the starting value shows that a failed parse writes nothing, not even
    // the numbers it had read before it stopped.
    const cMatrix marked(5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5);
    const sCase cases[] = {
        {"1 2 3 4 5 6 7 8 9 10 11 12", true, cMatrix(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1)},
        {" 0.5\t-1e1\n0 0 1 0 0 0 1 -2.5 3 4 trailing", true,
         cMatrix(0.5f, -10, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2.5f, 3, 4, 1)},
        {"1 2 3 4 5 6 7 8 9 10 11", false, marked},
        {"1 2 3 x 5 6 7 8 9 10 11 12", false, marked},
        {"", false, marked},
    };
    for (const sCase& c : cases) {
        cMatrix matrix = marked;
        EXPECT_EQ(ParseMatrix12(c.text, matrix), c.parsed) << c.text;
        EXPECT_EQ(matrix, c.expected) << c.text;
    }
}

// Five elements leave three entries: "other" is no effect, and the second "fly_effect" replaces
// the first as a whole, so its length is 0.25 and not 3.
TEST(EffectsDescTest, EntriesTakeTheirDefaultsAndTheLastOfANameWins) {
    cXmlDocument table;
    const std::string text = R"(<effects>
      <effect name="fly_effect" particles="old" length="3"/>
      <other name="ignored" particles="x"/>
      <effect name="plain" particles="dust"/>
      <effect name="fly_effect" particles="sparks" length="0.25" matrix="1 0 0 0 1 0 0 0 1 4 5 6"/>
      <effect name="bent" particles="smoke" matrix="1 2 3"/>
    </effects>)";
    ASSERT_TRUE(table.LoadFromMemory(text.data(), text.size(), "effects_desc"));
    cEffectsDesc desc;
    cLogCapture log;
    desc.Load(table.GetRoot());
    EXPECT_EQ(desc.GetCount(), 3u);
    EXPECT_EQ(desc.Find("ignored"), nullptr);

    const cEffectDescEntry* fly = desc.Find("fly_effect");
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->particles, "sparks");
    EXPECT_FLOAT_EQ(fly->length, 0.25f);
    EXPECT_EQ(fly->matrix.GetTranslation().y, 5.0f);

    const cEffectDescEntry* plain = desc.Find("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->length, 1.0f);
    EXPECT_EQ(plain->matrix, cMatrix());

    const cEffectDescEntry* bent = desc.Find("bent");
    ASSERT_NE(bent, nullptr);
    EXPECT_EQ(bent->matrix, cMatrix()) << "a short matrix keeps the identity";
    // The one error is for the three-number matrix of "bent". The entry itself is kept, and
    // leaving out the matrix or the length, as "plain" does, is no error.
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(GamePanelTest, ThePanelForgetsACursorManagerTheTreeDestroyedFirst) {
    cObjectManager* objects = GetObjectManager();
    // Under the camera beside the manager, as in the game: tearing the tree
    // down destroys the later child, the cursor manager, first.
    m_panel = new cGamePanel(objects->GetCamera());
    // After this update the cursor manager hangs under the camera, where the tree can destroy it
    // apart from the panel that made it.
    objects->Update(0.0f);
    cCursorManager* cursors = m_panel->GetCursorManager();
    ASSERT_NE(cursors, nullptr);
    EXPECT_EQ(cursors->GetParent(), objects->GetCamera());
    m_panel->SetPublished(true);
    EXPECT_EQ(&GetRole<cCursorRole>(), static_cast<cCursorRole*>(cursors));
    // The deletion is carried out by the next update. The panel has to drop its pointer then, or
    // later cursor calls would go to a destroyed object.
    cursors->DeleteLater();
    objects->Update(0.0f);
    EXPECT_EQ(m_panel->GetCursorManager(), nullptr);
    // The role can still be used without a manager: the request and the penalty do nothing
    // harmful, and the system cursor is reported as shown.
    cCursorRole& cursor = GetRole<cCursorRole>();
    cursor.RequestCursor("hand");
    cursor.StartClickPenalty();
    EXPECT_TRUE(cursor.IsSystemCursorShown());
    // The tree owns the panel now.
    m_panel = nullptr;
}

TEST_F(GamePanelTest, TheGameScreenBuildsThePanelAndLendsItAsTheLinkWhilePublished) {
    SetGamePanelFactory([](cGameObject* parent) -> cGamePanelLink* { return new cGamePanel(parent); });
    cObjectManager* objects = GetObjectManager();
    // Building the screen builds the panel through the factory, so it can be fetched at once, but
    // it is lent out as a role only after the screen is attached.
    auto* game = new GameMainForm(GameMainForm::kObjectName, nullptr);
    cGamePanel* panel = GetGamePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(HasRole<cGamePanelLink>()) << "not before the screen is in the tree";

    // Attaching is queued and takes place in the next update, so the parents are checked after it
    // and OnScreenAttached is called last.
    objects->QueueAttach(game, objects->GetRoot(), cDelegateHandle());
    objects->Update(0.0f);
    EXPECT_EQ(panel->GetParent(), objects->GetRoot())
        << "beside the screen, under the effect form's stand-in";
    EXPECT_EQ(panel->GetCursorManager()->GetParent(), objects->GetCamera());
    game->OnScreenAttached();
    ASSERT_TRUE(HasRole<cGamePanelLink>());
    EXPECT_EQ(&GetRole<cGamePanelLink>(), static_cast<cGamePanelLink*>(panel));

    // What a location asks of the cursor reaches the panel's manager.
    GetRole<cCursorRole>().RequestCursor("hand");
    EXPECT_EQ(panel->GetCursorManager()->GetRequestedCursor(), "hand");

    // Shutdown withdraws the roles at once, while the panel leaves the tree only in the following
    // update. In between, the panel exists but cannot be reached through its roles.
    game->Shutdown();
    EXPECT_FALSE(HasRole<cGamePanelLink>());
    EXPECT_FALSE(HasRole<cCursorRole>());
    objects->Update(0.0f);
    EXPECT_EQ(GetGamePanel(), nullptr) << "the panel left the tree";
    // Shutdown leaves the screen object itself alive, so the test has to delete it.
    delete game;
}

}  // namespace

TEST_F(GamePanelTest, ASpiritsListRunsOnItsLocationsInventoryThroughTheRoles) {
    cGamePanel& panel = MakePanel();
    ASSERT_NE(panel.GetIspyManager(), nullptr);
    cLocationForm location("location_1_1", nullptr);
    // The record is the list to run: it carries the location's name, and its text "spirits" makes
    // it a spirits list.
    world.profile.AddIspyRecord("location_1_1", "spirits");
    panel.SetPublished(true);
    cIspyListsRole& lists = GetRole<cIspyListsRole>();
    EXPECT_EQ(&lists, static_cast<cIspyListsRole*>(panel.GetIspyManager()));
    EXPECT_FALSE(lists.HasControls());
    // Starting the list creates a spirits inventory and makes it the panel's current one. Closing
    // deletes it again and gives the panel its own inventory back, so the two calls belong
    // together.
    lists.StartList(&location, false);
    EXPECT_TRUE(lists.HasControls());
    ASSERT_NE(panel.GetSpiritsInventory(), nullptr);
    EXPECT_EQ(panel.GetInventoryManager(), panel.GetSpiritsInventory());
    EXPECT_FALSE(lists.IsListComplete("location_1_1", true));
    EXPECT_FALSE(lists.HandleClick(nullptr, true)) << "a spirits list lists nothing to click";

    lists.CloseList(&location);
    EXPECT_FALSE(lists.HasControls());
    EXPECT_EQ(panel.GetSpiritsInventory(), nullptr);
    EXPECT_EQ(panel.GetInventoryManager(), panel.GetOwnInventoryManager());
    EXPECT_NE(world.profile.FindIspy("location_1_1"), nullptr) << "closing keeps the record";
}

TEST_F(GamePanelTest, TheMenuButtonEndsARemarkOfTheHeroine) {
    cGamePanel& panel = MakePanel();
    cGameObject* menu = panel.GetNode().FindDescendant("menu");
    ASSERT_NE(menu, nullptr);
    // Counts how often a remark is ended and clears the speaking flag, so a second click would
    // find nobody speaking.
    struct cRemark : cDialogRole {
        bool IsHeroineSpeaking() const override { return speaking; }
        void EndDialog() override {
            speaking = false;
            ++ends;
        }
        bool speaking = false;
        int ends = 0;
    } dialogs;
    // Installs the role until the end of the test. It is declared after the object it points to,
    // so it is withdrawn before that object is gone.
    cInstalledRole<cDialogRole> installed(&dialogs);
    menu->FireEvent("on_click");
    EXPECT_EQ(dialogs.ends, 0) << "nobody speaks";
    dialogs.speaking = true;
    menu->FireEvent("on_click");
    EXPECT_EQ(dialogs.ends, 1);
}

TEST_F(GamePanelTest, WhileATutorialHintShowsOnlyTheButtonItPointsAtStaysEnabled) {
    cGamePanel& panel = MakePanel();
    cGameObject* goals = panel.GetNode().FindDescendant("button_goals");
    ASSERT_NE(goals, nullptr);
    struct cHint : cTutorialRole {
        bool IsHintShown() override { return shown; }
        cGameObject* GetHintTarget() override { return shown ? target : nullptr; }
        bool shown = false;
        cGameObject* target = nullptr;
    } hint;
    cInstalledRole<cTutorialRole> installed(&hint);
    struct Case {
        const char* what;
        bool shown;
        cGameObject* target;
        bool enabled;
    };
    // The rows run on one panel, so the third also shows that the button disabled by the second is
    // enabled again. The panel itself serves as the target elsewhere, since any object other than
    // the button will do.
    const Case kCases[] = {
        {"no hint", false, nullptr, true},
        {"a hint elsewhere", true, &panel, false},
        {"a hint at the goals button", true, goals, true},
        {"the hint gone", false, goals, true},
    };
    for (const Case& c : kCases) {
        hint.shown = c.shown;
        hint.target = c.target;
        // The hint is looked up in the panel's update, so a change to it reaches the button with
        // the next frame, even one of zero length.
        panel.Update(0.0f);
        EXPECT_EQ(goals->IsEnabled(), c.enabled) << c.what;
    }
}
