#include "game/tutorial/HelpManager.h"

#include "core/Matrix.h"
#include "core/MemoryStream.h"
#include "engine/app/Input.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/RoleSlot.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/logic/LocationSoundRecorder.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two arrows; "arrow_d" with its text and skip box, "arrow_lt" bare.
const char* const kArrowModel = R"(<scene>
  <object name="arrow_d">
    <object name="help_window"><object name="text_help"/></object>
    <object name="skiptutor"/>
  </object>
  <object name="arrow_lt"/>
</scene>)";

// Takes every press of the left button, except while a tutorial hint is on
// screen: the rule the location and the panel follow.
class cClickTaker : public cGameObject {
public:
    using cGameObject::cGameObject;
    bool HandleInput() override {
        if (cInput::Instance()->WentDown(kInputCodeMouseLeft) && !GetRole<cTutorialRole>().IsHintShown())
            ++clicks;
        return cGameObject::HandleInput();
    }
    int clicks = 0;
};

// Asks, at each press of the left button, whether the press is the hint's:
// the rule of what the hint's window lies over (the diary's frame).
class cHintPressProbe : public cGameObject {
public:
    using cGameObject::cGameObject;
    bool HandleInput() override {
        if (cInput::Instance()->WentDown(kInputCodeMouseLeft))
            answers.push_back(GetRole<cTutorialRole>().IsHintPress());
        return cGameObject::HandleInput();
    }
    std::vector<bool> answers;
};

class HelpManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("data/arrow_help.rscene", kArrowModel);
        GetResourceManager()->AddFile("data");
        effect = new cGameObject("effect", GetObjectManager()->GetRoot());
        effect->GetProperties().SetVisible(true);
        // Made before the manager is attached: the manager still goes first
        // in the input walk, as it does before the game's panel and locations.
        taker = new cClickTaker("location", effect);
        probe = new cHintPressProbe("diary", effect);
        help = new cHelpManager(effect);
        taker->GetProperties().SetVisible(true);
        probe->GetProperties().SetVisible(true);
        target = AddTarget("button", -500.0f);
        light = new cGameObject("glow", target);
        // The tests aim the pick ray themselves: the camera would aim it from
        // the pointer of whatever input an earlier test left behind.
        GetObjectManager()->GetCameraObject()->SetMakesPickRay(false);
        // The input service outlives a test, which may end with the button
        // held: each starts with it up, so its first press goes down.
        cInput* input = cInput::Get();
        input->OnMouseButton(eMouseButton::Left, false);
        input->Update(0.0f);
        GetObjectManager()->Update(0.0f);
        help->Show();
        MouseOver(true);
    }
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    cGameObject* AddTarget(const std::string& name, float z) {
        auto* object = new cGameObject(name, effect);
        cMatrix local;
        local.SetTranslation(30.0f, 40.0f, z);
        object->GetTransform().SetLocalMatrix(local);
        object->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        object->GetProperties().SetVisible(true);
        return object;
    }
    // The pick ray through the target, or far beside it.
    void MouseOver(bool onTarget) {
        m_onTarget = onTarget;
        const float x = onTarget ? 30.0f : 300.0f;
        GetObjectManager()->SetPickRay(x, 40.0f, -2000.0f, 0.0f, 0.0f, 4000.0f);
    }
    // One frame: input (with or without a press), then the update.
    void Frame(bool press, float dt = 0.1f) {
        cInput* input = cInput::Get();
        input->OnMouseButton(eMouseButton::Left, press);
        input->Update(dt);
        // The tree's update may aim the ray anew.
        MouseOver(m_onTarget);
        GetObjectManager()->DispatchInput();
        GetObjectManager()->Update(dt);
    }
    // A press and its release, after the click delay has run out.
    void ClickAfterDelay() {
        Frame(false, cHelpManager::kClickDelay + 0.05f);
        Frame(true);
        Frame(false);
    }
    std::string Light() { return light->GetProperties().GetByName("light"); }

    sTimedPlayerScope players;
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
    // The profile the help manager reads, as the game's script world hands it out.
    cFakeScriptWorld world;
    cLocationSoundRecorder sounds;
    cBoxShape m_shape{cBox(cVector3(-5.0f, -5.0f, -5.0f), cVector3(5.0f, 5.0f, 5.0f))};
    cGameObject* effect = nullptr;
    cHelpManager* help = nullptr;
    cClickTaker* taker = nullptr;
    cHintPressProbe* probe = nullptr;
    cGameObject* target = nullptr;
    cGameObject* light = nullptr;
    bool m_onTarget = true;
};

}  // namespace

TEST_F(HelpManagerTest, TheGateTakesExpertModeTheSwitchTheShownIdsAndForce) {
    struct Case {
        const char* what;
        bool expert;
        bool tutorialsOn;
        bool alreadyShown;
        bool force;
        bool shows;
    };
    const Case kCases[] = {
        {"a fresh hint", false, true, false, false, true},
        {"tutorials switched off", false, false, false, false, false},
        {"tutorials off, forced", false, false, false, true, true},
        {"expert play", true, true, false, false, false},
        {"expert play, forced", true, true, false, true, false},
        {"already shown", false, true, true, false, false},
        {"already shown, forced: never twice", false, true, true, true, false},
    };
    for (const Case& c : kCases) {
        help->HideHelp();
        world.profile.m_expertMode = c.expert;
        world.profile.m_helpEnabled = c.tutorialsOn;
        world.profile.m_helpShown.clear();
        if (c.alreadyShown)
            world.profile.SetHelpShown("panel");
        EXPECT_EQ(help->ShowHelp("d", "panel", target, nullptr, c.force), c.shows) << c.what;
        EXPECT_EQ(help->IsShown(), c.shows) << c.what;
        EXPECT_EQ(GetRole<cTutorialRole>().IsHintShown(), c.shows) << c.what;
        EXPECT_EQ(help->GetHelpForm()->IsVisible(), c.shows) << c.what;
    }
    // An empty id is no promise to show once: it comes every time.
    world.profile.m_expertMode = false;
    world.profile.m_helpEnabled = true;
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(help->ShowHelp("d", "", target, nullptr, false)) << time;
        ClickAfterDelay();
        EXPECT_FALSE(help->IsShown()) << time;
    }
}

TEST_F(HelpManagerTest, TheArrowOfTheKindShowsWithItsTextAndTheWindowTakesTheTargetsPlace) {
    ASSERT_TRUE(help->ShowHelp("d", "panel", target, nullptr, false));
    cGameObject* arrow = help->GetArrow("d");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_FALSE(help->GetArrow("lt")->IsVisible());
    EXPECT_EQ(help->GetArrow("rt"), nullptr) << "a kind the model lacks maps to nothing";
    EXPECT_EQ(arrow->GetNode().FindByPath("help_window/text_help")->GetProperties().GetByName("text_id"),
              "help\\help_panel");
    EXPECT_EQ(sounds.calls.size(), 1u);

    struct Case {
        float targetZ;
        float windowZ;
    };
    const Case kCases[] = {{-500.0f, -1000.0f}, {-1000.0f, -1100.0f}, {-1200.0f, -1300.0f}};
    for (const Case& c : kCases) {
        help->HideHelp();
        cGameObject* deep = AddTarget("deep", c.targetZ);
        GetObjectManager()->Update(0.0f);
        ASSERT_TRUE(help->ShowHelp("lt", "", deep, nullptr, false));
        GetObjectManager()->Update(0.0f);
        const cVector3 at = help->GetHelpForm()->GetTransform().GetWorldMatrix().GetTranslation();
        EXPECT_EQ(at.x, 30.0f) << c.targetZ;
        EXPECT_EQ(at.y, 40.0f) << c.targetZ;
        EXPECT_EQ(at.z, c.windowZ) << c.targetZ;
        help->HideHelp();
        deep->DeleteLater();
    }
}

TEST_F(HelpManagerTest, TheDismissingClickReachesWhatLiesBelowExactlyOnce) {
    ASSERT_TRUE(help->ShowHelp("d", "panel", target, nullptr, false));
    // Within the click delay a click neither dismisses nor passes.
    Frame(true, 0.1f);
    Frame(false, 0.1f);
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(taker->clicks, 0);

    ClickAfterDelay();
    EXPECT_FALSE(help->IsShown());
    EXPECT_TRUE(world.profile.IsHelpShown("panel"));
    EXPECT_EQ(taker->clicks, 1) << "the click that dismissed the hint goes on once";
    // Later clicks are ordinary ones.
    Frame(true);
    Frame(false);
    EXPECT_EQ(taker->clicks, 2);
}

// What lies under the window leaves the hint its press: while the hint is
// up, and in the walk of the press that dismisses it, which reaches it after
// the manager; the next press is an ordinary one.
TEST_F(HelpManagerTest, ThePressThatDismissesTheHintIsTheHintsForTheRestOfItsWalk) {
    ASSERT_TRUE(help->ShowHelp("d", "panel", target, nullptr, false));
    Frame(true, 0.1f);
    Frame(false, 0.1f);
    ClickAfterDelay();
    ASSERT_FALSE(help->IsShown());
    EXPECT_TRUE(world.profile.IsHelpShown("panel"));
    Frame(true);
    Frame(false);
    EXPECT_EQ(probe->answers, (std::vector<bool>{true, true, false}))
        << "a press within the delay, the dismissing press, a later press";
}

TEST_F(HelpManagerTest, AHintAskedForInTheFrameOfTheDismissingClickWaitsForTheNextUpdateAndKeepsItsTurn) {
    ASSERT_TRUE(help->ShowHelp("d", "panel", target, nullptr, false));
    Frame(false, cHelpManager::kClickDelay + 0.05f);
    // The press frame's input dismisses; its update passes; the scripts,
    // which run after it, ask for the next hint.
    cInput* input = cInput::Get();
    input->OnMouseButton(eMouseButton::Left, true);
    input->Update(0.1f);
    MouseOver(true);
    GetObjectManager()->DispatchInput();
    GetObjectManager()->Update(0.1f);
    ASSERT_FALSE(help->IsShown());
    EXPECT_TRUE(help->RequestHelp("d", "hint", target, nullptr, false));
    EXPECT_FALSE(help->IsShown()) << "not in the frame whose click is still taking effect";
    EXPECT_TRUE(help->HasWaitingHint());
    // The next hint of the chain, asked for in the same pass, waits its turn:
    // refused, it is asked for again later.
    EXPECT_FALSE(help->RequestHelp("d", "item", target, nullptr, false));
    Frame(false);
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(help->GetHelpId(), "hint") << "a later request went before the one waiting";
    EXPECT_FALSE(help->HasWaitingHint());
    // Outside such a frame a request shows at once.
    help->HideHelp();
    EXPECT_TRUE(help->RequestHelp("d", "item", target, nullptr, false));
    EXPECT_EQ(help->GetHelpId(), "item");
}

TEST_F(HelpManagerTest, WithABlinkObjectOnlyAClickOnItDismissesAndItsAlphaSwingsBack) {
    ASSERT_TRUE(help->ShowHelp("d", "item", target, target, false));
    MouseOver(false);
    ClickAfterDelay();
    EXPECT_TRUE(help->IsShown()) << "a click beside the blinking object";
    EXPECT_EQ(taker->clicks, 0) << "and it reached nothing below";
    for (int frame = 0; frame < 5; ++frame)
        Frame(false, 0.2f);
    EXPECT_LT(target->GetTransform().GetLocalColor().a, 1.0f);
    EXPECT_GE(target->GetTransform().GetLocalColor().a, cHelpManager::kBlinkLow);

    MouseOver(true);
    Frame(true);
    EXPECT_FALSE(help->IsShown());
    EXPECT_EQ(taker->clicks, 1);
    EXPECT_EQ(target->GetTransform().GetLocalColor(), cColor(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(HelpManagerTest, TheTargetsLightGoesOutWheneverTheHintGoes) {
    struct Case {
        const char* how;
        void (*end)(HelpManagerTest&);
    };
    const Case kCases[] = {
        {"dismissed", [](HelpManagerTest& t) { t.ClickAfterDelay(); }},
        {"hidden", [](HelpManagerTest& t) { t.help->HideHelp(); }},
        {"closed", [](HelpManagerTest& t) { t.help->Close(); }},
        {"a location closed", [](HelpManagerTest& t) { t.help->OnLocationClosed(true); }},
        {"skipped",
         [](HelpManagerTest& t) {
             cGameObject* box = t.help->GetArrow("d")->GetNode().FindDescendant("skiptutor");
             box->GetProperties().SetByName("checked", "true");
             t.help->OnSkipTutorClick(box);
         }},
    };
    for (const Case& c : kCases) {
        help->Show();
        world.profile.m_helpEnabled = true;
        ASSERT_TRUE(help->ShowHelp("d", "", target, nullptr, false)) << c.how;
        EXPECT_EQ(Light(), "true") << c.how;
        c.end(*this);
        EXPECT_FALSE(help->IsShown()) << c.how;
        EXPECT_EQ(Light(), "false") << c.how;
        EXPECT_EQ(help->GetHintTarget(), nullptr) << c.how;
    }
}

TEST_F(HelpManagerTest, SkippingSwitchesTutorialsOffWithoutMarkingTheHintShown) {
    ASSERT_TRUE(help->ShowHelp("d", "panel", target, nullptr, false));
    cGameObject* box = help->GetArrow("d")->GetNode().FindDescendant("skiptutor");
    EXPECT_EQ(box->GetProperties().GetByName("checked"), "false");
    box->GetProperties().SetByName("checked", "true");
    help->OnSkipTutorClick(box);
    EXPECT_FALSE(world.profile.m_helpEnabled);
    EXPECT_FALSE(world.profile.IsHelpShown("panel"));
    EXPECT_FALSE(help->GetHelpForm()->IsVisible());
    EXPECT_FALSE(help->ShowHelp("d", "panel", target, nullptr, false));
    EXPECT_TRUE(help->ShowHelp("d", "panel", target, nullptr, true)) << "a forced hint still comes";
}

TEST_F(HelpManagerTest, AHintDismissedOnceStaysShownAfterTheProfileIsSavedAndLoaded) {
    ASSERT_TRUE(help->ShowHelp("d", "panel", target, nullptr, false));
    ClickAfterDelay();
    ASSERT_TRUE(world.profile.IsHelpShown("panel"));
    cMemoryStream stream;
    ASSERT_TRUE(world.profile.Write(stream));

    world.profile.m_helpShown.clear();
    EXPECT_TRUE(help->ShowHelp("d", "panel", target, nullptr, false)) << "a new profile sees it";
    help->HideHelp();
    ASSERT_EQ(world.profile.ReadGamePart(stream.GetData(), stream.GetSize(), "saved"), eGamePartRead::Loaded);
    EXPECT_FALSE(help->ShowHelp("d", "panel", target, nullptr, false));
    EXPECT_TRUE(help->ShowHelp("d", "item", target, nullptr, false)) << "another id still shows";
}
