// The hidden-object list command in a real location form (the record it
// creates and fills, the objects it shows and arms, its wait on the panel's
// end effect before it closes the list), the journey command on the
// profile, and what both report to the hint search.

#include "CommandTestSupport.h"
#include "LocationFormFixtures.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/KeyframePlayerFactory.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/commands/IspyCmd.h"
#include "game/commands/JourneyCmd.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/panel/GamePanel.h"
#include "game/panel/IspyItemVisual.h"
#include "game/state/LocationRecord.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The roles name the form on top and record the list updates asked for.
class cRecordingIspyLists : public cTopScreenFlow, public cIspyListsRole {
public:
    // Nothing is started here; the call is only noted as form name and delayed flag, so a test can
    // compare the whole vector and also catch a second or missing call.
    void StartList(cLocationForm* form, bool delayed) override {
        started.emplace_back(form->GetName(), delayed);
    }
    std::vector<std::pair<std::string, bool>> started;
};

// Fixture with a real location form named "hall", built from scene files in a temporary folder and
// a script put straight into the cache. Tests parse a command with Parse, drive it with Run, then
// read the outcome from three places: the profile's list record, the form's record commands and
// the calls noted in roles.
class IspyCommandTest : public ::testing::Test {
protected:
    // The order matters: scene files are written before the folder is added, and the script is
    // cached under the form's name before the form is built. A failed ASSERT leaves SetUp and
    // skips the test body, but TearDown still runs, so the raw pointers start as null.
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("data/hall.rscene", R"(<scene>
            <object name="cup"/><object name="cup_sh"/><object name="key"/>
            <object name="lamp"/><object name="vase"/></scene>)");
        m_folder.WriteFile("data/gamepanel.rscene", R"(<scene><object name="hide_panel_parent"/></scene>)");
        m_folder.WriteFile("data/end_effect.rscene", R"(<scene><object name="glow"/></scene>)");
        GetResourceManager()->AddFile("data");
        cScriptCache::Get()->Clear();
        cXmlDocument document;
        // The startup state is empty, so the hall's own script brings no list or journey commands
        // of its own into a test.
        const std::string text = R"(<script><state name="startup"/></script>)";
        ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), "hall"));
        ASSERT_NE(cScriptCache::Get()->AddScript("hall", document), nullptr);
        InstallRole<cScreenFlowRole>(&roles);
        InstallRole<cIspyListsRole>(&roles);
        form = new cLocationForm("hall", GetObjectManager()->GetRoot());
        ASSERT_TRUE(form->HasScene());
        ASSERT_TRUE(form->Init());
        ASSERT_NE(form->GetRecord(), nullptr);
        // Whatever building and Init left in the record is dropped, so Armed() sees only what the
        // command under test adds.
        form->GetRecord()->m_commands.clear();
        world.topForm = form;
        roles.top = form;
        // The host is what a parsed command takes as its location form. The same form is also set
        // as the top form of the world and of the roles, so the three agree.
        binding.host = form;
    }
    // The panel and the form go before the object and resource managers, which are deleted last.
    // Most tests make no panel, and deleting null does nothing.
    void TearDown() override {
        delete panel;
        // The factory is global; without this reset, later tests would still get timed players
        // after StartEndEffect.
        SetKeyframePlayerFactory(nullptr);
        UninstallRole<cScreenFlowRole>(&roles);
        UninstallRole<cIspyListsRole>(&roles);
        delete form;
        cScriptCache::Get()->Clear();
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    template <class T>
    std::unique_ptr<T> Parse(const std::string& text) {
        // The binding is passed at parse time, so a test that wants another host must change it
        // before calling Parse.
        return ParseBoundCommand<T>(text, binding);
    }
    // One Start and a single Update; the code returned is that of the first update. A command that
    // has to wait is driven by hand instead.
    eCommandCode Run(cCommand& command) {
        command.Start();
        return command.Update();
    }
    // Null when the profile holds no open list for the hall. It is looked up afresh on each call,
    // so a test never keeps a pointer to a record that a command has closed.
    cIspyRecord* List() { return world.profile.FindIspy("hall"); }
    // The objects of the list, name -> interactive.
    std::map<std::string, bool> Listed() {
        // A missing record and an empty one both give an empty map, which is why the table test
        // checks List() separately.
        std::map<std::string, bool> listed;
        if (cIspyRecord* list = List()) {
            for (const auto& [name, entry] : list->m_objects)
                listed[name] = entry.interactive;
        }
        return listed;
    }
    // The objects the location's record armed for clicks.
    std::vector<std::string> Armed() {
        // The names keep the order of the record commands, so a comparison with the expected
        // vector also checks the order in which objects were armed.
        std::vector<std::string> armed;
        for (const cRecordCommand& command : form->GetRecord()->m_commands) {
            // The arguments are compared as a whole: exactly one, "true". A click command with
            // "false" does not count as armed.
            if (command.m_code == eRecordCode::ClickEnable &&
                command.m_arguments == std::vector<std::string>{"true"})
                armed.push_back(command.m_object);
        }
        return armed;
    }
    // The object found is used unchecked, so the name must be one from the hall's scene.
    bool Visible(const char* name) { return form->FindSceneObject(name)->GetProperties().IsVisible(); }

    // A game panel whose end effect runs on a timed player of 1 s.
    cTimedClipPlayer* StartEndEffect() {
        // Installed before the panel is built, so the end effect gets a player whose time the test
        // sets itself. Both arguments are ignored: every object gets the same kind of player.
        SetKeyframePlayerFactory([](cObjectTransform&, const std::string&) {
            return std::unique_ptr<cKeyframeClipPlayer>(std::make_unique<cTimedClipPlayer>());
        });
        panel = new cGamePanel(nullptr);
        panel->PlayEndEffect();
        cGameObject* effect = panel->GetNode().FindChild("endeffect");
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is noted
        // here and null is returned for the caller to check.
        EXPECT_NE(effect, nullptr);
        if (!effect)
            return nullptr;
        // The pointer returned is borrowed: the test moves its time but must not delete it, since
        // the panel is deleted in TearDown.
        cTimedClipPlayer* player = GiveClips(effect, {{"play_effect", 1.0f}});
        SetAnimation(effect, "play_effect");
        return player;
    }

    cFormWorld world;
    cRecordingIspyLists roles;
    // Both pointers are owned by the fixture and deleted in TearDown, because they must go before
    // the managers do.
    cLocationForm* form = nullptr;
    cGamePanel* panel = nullptr;
    sScriptBinding binding{"hall", nullptr, nullptr};

private:
    cTempFolder m_folder;
    // Declared after m_folder because it needs the folder's path. Members are destroyed in
    // reverse, so this one goes first, while the folder still exists.
    cScopedCurrentFolder m_current{m_folder.Path()};
};

// Each row is a full command run from a clean start. Rows show that items are carried out one
// after another: the record must exist by the time an object is added for it to be listed, while
// showing and arming do not depend on the record.
TEST_F(IspyCommandTest, ItemsFillTheListInOrder) {
    struct Case {
        const char* items;
        bool listExists;
        std::map<std::string, bool> listed;
        std::vector<std::string> armed;
    };
    const Case kCases[] = {
        // The record comes first: the objects are listed.
        {R"(<item name="enable" type="text"/><item name="add_item" a="cup" b="key"/>)",
         true,
         {{"cup", false}, {"key", false}},
         {"cup", "key"}},
        // The record comes after them: they are only shown.
        {R"(<item name="add_item" a="cup"/><item name="enable" type="text"/>)", true, {}, {"cup"}},
        // No record at all.
        {R"(<item name="add_item" a="cup"/>)", false, {}, {"cup"}},
        {R"(<item name="enable" type="text"/><item name="add_interactive" a="lamp"/><item name="add_item" a="key"/>)",
         true,
         {{"key", false}, {"lamp", true}},
         {"lamp", "key"}},
        // An unknown object changes nothing.
        {R"(<item name="enable" type="text"/><item name="add_item" a="ghost" b="cup"/>)",
         true,
         {{"cup", false}},
         {"cup"}},
        // Plain items are shown and armed, never listed.
        {R"(<item name="enable" type="text"/><item name="item" a="vase"/>)", true, {}, {"vase"}},
    };
    for (const Case& c : kCases) {
        // Drops the record left by the row before; otherwise the row with no "enable" item would
        // still find a list.
        world.profile.SetIspyFinished("hall");
        form->GetRecord()->m_commands.clear();
        // All four are hidden first, so an object found visible afterwards was shown by this row's
        // command.
        for (const char* name : {"cup", "key", "lamp", "vase"})
            form->FindSceneObject(name)->GetProperties().SetVisible(false);
        roles.started.clear();
        auto command = Parse<cIspyCmd>(std::string("<ispy>") + c.items + "</ispy>");
        EXPECT_EQ(Run(*command), eCommandCode::Done) << c.items;
        EXPECT_EQ(List() != nullptr, c.listExists) << c.items;
        // The map is sorted by name while armed keeps item order: the row with lamp and key
        // expects key, lamp here but lamp, key below.
        EXPECT_EQ(Listed(), c.listed) << c.items;
        EXPECT_EQ(Armed(), c.armed) << c.items;
        for (const std::string& name : c.armed)
            EXPECT_TRUE(Visible(name.c_str())) << c.items << " " << name;
        // The manager brings its lists in line after the panel delay.
        EXPECT_EQ(roles.started, (std::vector<std::pair<std::string, bool>>{{"hall", true}})) << c.items;
    }
}

TEST_F(IspyCommandTest, ListedObjectRecordsWhereItWasListedAndShowsItsShadow) {
    auto command = Parse<cIspyCmd>(
        R"(<ispy><item name="enable" type="single_text"/><item name="add_item" a="cup"/></ispy>)");
    Run(*command);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->m_controlType, "single_text");
    // The state is also kept in a script variable of the location: "true" once the list is
    // started, and "false" after a "disable" item closes it.
    EXPECT_EQ(world.Peek("hall.ispy_started"), "true");
    const sIspyObject& cup = List()->m_objects.at("cup");
    EXPECT_FALSE(cup.found);
    EXPECT_EQ(cup.locationName, "hall");
    // The shadow is a separate scene object, named like the object with "_sh" added.
    EXPECT_TRUE(Visible("cup_sh"));
}

TEST_F(IspyCommandTest, SecondEnableKeepsTheListAndItsFoundFlags) {
    // The record is prepared with a type other than the one the command asks for and with cup
    // already found, so a rebuilt record would differ in both.
    world.profile.AddIspyRecord("hall", "single_text").m_objects["cup"].found = true;
    auto command =
        Parse<cIspyCmd>(R"(<ispy><item name="enable" type="text"/><item name="add_item" a="key"/></ispy>)");
    Run(*command);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(world.profile.m_ispyRecords.size(), 1u);
    // "enable" asked for "text", but the existing "single_text" stays; only key is added beside
    // cup.
    EXPECT_EQ(List()->m_controlType, "single_text");
    EXPECT_TRUE(List()->m_objects.at("cup").found);
    EXPECT_EQ(Listed(), (std::map<std::string, bool>{{"cup", false}, {"key", false}}));
}

TEST_F(IspyCommandTest, EnableWithoutTypeIsLoggedAndStartsATextList) {
    cLogCapture log;
    auto command = Parse<cIspyCmd>(R"(<ispy><item name="enable"/></ispy>)");
    // The error is counted before Run, so the missing type is already reported while parsing.
    EXPECT_GE(log.ErrorCount(), 1);
    Run(*command);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->m_controlType, "text");
}

TEST_F(IspyCommandTest, UnknownObjectIsLoggedByName) {
    cLogCapture log;
    cIspyItemVisual visual;
    // On failure the visual must stay empty. The same visual is then passed again with a real
    // object, and this time the object, its location and its shadow are filled in.
    EXPECT_FALSE(FindISpy(*form, "ghost", visual));
    EXPECT_TRUE(log.Contains("FindISpy: Object \"ghost\" does not exist in location \"hall\""));
    EXPECT_EQ(visual.GetObject(), nullptr);
    ASSERT_TRUE(FindISpy(*form, "cup", visual));
    EXPECT_EQ(visual.GetObject(), form->FindSceneObject("cup"));
    EXPECT_EQ(visual.GetLocation(), form);
    EXPECT_EQ(visual.GetShadow(), form->FindSceneObject("cup_sh"));
}

TEST_F(IspyCommandTest, WithoutLocationFormNothingRuns) {
    // Must come before Parse, which hands the binding to the command. Without a host the "enable"
    // item creates no record and asks for no list update.
    binding.host = nullptr;
    auto command = Parse<cIspyCmd>(R"(<ispy><item name="enable" type="text"/></ispy>)");
    EXPECT_EQ(Run(*command), eCommandCode::NotExecuted);
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(roles.started.empty());
}

// The closing command keeps the record until the end effect has reached 0.3 on its clip of length
// 1.0. At 0.0 and 0.29 it answers Wait and the list is still there; at 0.3 the same command
// finishes, removes the list and asks for the update once.
TEST_F(IspyCommandTest, DisableWaitsForTheEndEffectThenClosesTheList) {
    world.profile.AddIspyRecord("hall", "text");
    cTimedClipPlayer* effect = StartEndEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(panel->IsEndEffectPlaying());
    auto command = Parse<cIspyCmd>(R"(<ispy><item name="disable"/></ispy>)");
    command->Start();
    // Starting a closing command asks the manager for nothing.
    EXPECT_TRUE(roles.started.empty());
    for (float time : {0.0f, 0.29f}) {
        // Nothing advances this clock by itself, so the limit can be approached exactly.
        effect->time = time;
        EXPECT_EQ(command->Update(), eCommandCode::Wait) << time;
        EXPECT_NE(List(), nullptr) << time;
    }
    effect->time = 0.3f;
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(world.Peek("hall.ispy_started"), "false");
    EXPECT_EQ(roles.started, (std::vector<std::pair<std::string, bool>>{{"hall", true}}));
}

// With no panel built there is no effect to wait for, so the first update already closes the list.
TEST_F(IspyCommandTest, DisableWithoutEndEffectClosesAtOnce) {
    world.profile.AddIspyRecord("hall", "text");
    auto command = Parse<cIspyCmd>(R"(<ispy><item name="disable"/></ispy>)");
    EXPECT_EQ(Run(*command), eCommandCode::Done);
    EXPECT_EQ(List(), nullptr);
}

TEST_F(IspyCommandTest, JourneyKeepsDiaryAndGoals) {
    struct Case {
        const char* items;
        std::vector<std::string> diary;
        std::vector<std::string> goals;
        // Counts update calls, not stored entries: the same note given twice is kept once in the
        // diary but still counts as two updates.
        int diaryUpdates;
    };
    const Case kCases[] = {
        {R"(<item name="diary" entry="note"/><item name="diary" entry="note"/>)", {"note"}, {"start"}, 2},
        {R"(<item name="add_goal" id="hall"/><item name="add_goal" id="hall"/>)", {}, {"start", "hall"}, 0},
        {R"(<item name="remove_goal" id="start"/>)", {}, {}, 0},
        // A goal set that is not listed only plays the animation.
        {R"(<item name="remove_goal" id="cellar"/>)", {}, {"start"}, 0},
        // Objectives have no list; items that name nothing are skipped.
        {R"(<item name="add_aim" id="a"/><item name="complete_aim" id="a"/><item name="diary"/>)",
         {},
         {"start"},
         0},
    };
    for (const Case& c : kCases) {
        world.profile.m_diary.clear();
        // The profile starts each row with the goal "start", so a row that expects an empty list
        // proves a removal, and the others prove that it was left alone.
        world.profile.m_goalSets = {"start"};
        world.diaryUpdates = 0;
        auto command = Parse<cJourneyCmd>(std::string("<journey>") + c.items + "</journey>");
        EXPECT_EQ(Run(*command), eCommandCode::Done) << c.items;
        EXPECT_EQ(world.profile.m_diary, c.diary) << c.items;
        EXPECT_EQ(world.profile.m_goalSets, c.goals) << c.items;
        EXPECT_EQ(world.diaryUpdates, c.diaryUpdates) << c.items;
    }
}

// Called here for the panel and the timed player factory; the end effect itself plays no part. The
// clip is put on the panel object, and removal is tried first because the playing flag is not
// reset in between.
TEST_F(IspyCommandTest, AddedGoalPlaysThePanelsAimAnimation) {
    StartEndEffect();
    cTimedClipPlayer* aim = GiveClips(panel, {{"aim_anim", 1.0f}});
    auto remove = Parse<cJourneyCmd>(R"(<journey><item name="remove_goal" id="hall"/></journey>)");
    Run(*remove);
    EXPECT_FALSE(aim->playing);
    auto add = Parse<cJourneyCmd>(R"(<journey><item name="add_goal" id="hall"/></journey>)");
    Run(*add);
    EXPECT_TRUE(aim->playing);
    EXPECT_EQ(aim->current, "aim_anim");
}

// Nothing is run here: the script is loaded and each state is asked for its hint nodes. "open",
// "fill" and "close" hold the same command with different items, so the kind reported depends on
// the items.
class IspyHintTest : public ScriptFixture {
protected:
    void SetUp() override {
        Load(R"(<script>
          <state name="startup"/>
          <state name="open"><ispy><item name="enable" type="text"/><item name="add_item" a="cup"/>
            <state name="found"/></ispy></state>
          <state name="fill"><ispy><item name="add_item" a="cup"/><state name="more"/></ispy></state>
          <state name="close"><ispy><item name="disable"/></ispy></state>
          <state name="journey"><journey><item name="diary" entry="note"/><state name="next"/></journey></state>
        </script>)");
    }
};

TEST_F(IspyHintTest, Reports) {
    struct Case {
        const char* state;
        eHintKind kind;
        std::vector<eHintKind> children;
    };
    // A command that enables a list is reported as Ispy, while one that only adds objects or
    // closes the list is a plain Action. A nested state appears as a SwitchState node inside the
    // command's own node.
    const Case kCases[] = {
        {"open", eHintKind::Ispy, {eHintKind::SwitchState}},
        {"fill", eHintKind::Action, {eHintKind::SwitchState}},
        {"close", eHintKind::Action, {}},
        {"journey", eHintKind::Action, {eHintKind::SwitchState}},
    };
    for (const Case& c : kCases) {
        const cHintNode& root = Hints(c.state);
        // Stops the test on a wrong count, since the first child is taken by index just below.
        ASSERT_EQ(root.GetChildCount(), 1u) << c.state;
        const cHintNode& node = root.GetChildren()[0];
        EXPECT_EQ(node.m_kind, c.kind) << c.state;
        std::vector<eHintKind> children;
        for (const cHintNode& child : node.GetChildren())
            children.push_back(child.m_kind);
        EXPECT_EQ(children, c.children) << c.state;
    }
}

}  // namespace
