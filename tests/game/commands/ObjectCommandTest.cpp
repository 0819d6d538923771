// The object commands on a location without a screen form: the click
// conditions, the visibility and click-enable changes they leave in the
// location's record, the record queries and the hint nodes they report.

#include "CommandTestSupport.h"

#include "core/MemoryStream.h"
#include "engine/scene/GameObject.h"
#include "game/commands/ClickCmd.h"
#include "game/commands/HideCmd.h"
#include "game/commands/IsVisibleCmd.h"
#include "game/commands/ShowCmd.h"
#include "game/state/LocationRecord.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The record's log as "code path arg,arg" lines.
std::vector<std::string> Logged(const LocationFormProfile& record) {
    std::vector<std::string> lines;
    for (const cRecordCommand& command : record.m_commands) {
        // The code is written as its number, so the expected lines below pin the enum's values: 7
        // is the click-enable change, 6 the visibility, and 4 the entry that holds 0.000000 after
        // a hide and 1.000000 after a show.
        std::string line = std::to_string(static_cast<int>(command.m_code)) + " " + command.m_object;
        // The first argument follows a space and later ones a comma, so arguments a and b give "6
        // vase a,b". A command without arguments ends at the object's name.
        for (size_t i = 0; i < command.m_arguments.size(); ++i)
            line += (i == 0 ? " " : ",") + command.m_arguments[i];
        lines.push_back(line);
    }
    return lines;
}

using ClickParseTest = CommandFixture;

TEST_F(ClickParseTest, PrefixesOfTheName) {
    struct Case {
        const char* name;
        const char* item;
        bool noHint;
        bool plain;
    };
    // A star is looked for first and a plus after it, each at most once. "*+key" therefore sets
    // both flags, while in "+*key" the star comes too late and stays in the item's name, as does
    // the second star of "**key". An empty name and a lone "*" both leave no item.
    const Case kCases[] = {
        {"", "", false, false},       {"key", "key", false, false},   {"*key", "key", true, false},
        {"+key", "key", false, true}, {"*+key", "key", true, true},   {"+*key", "*key", false, true},
        {"*", "", true, false},       {"**key", "*key", true, false},
    };
    for (const Case& c : kCases) {
        auto click = Parse<cClick>(std::string("<click name=\"") + c.name + "\"/>");
        EXPECT_EQ(click->GetItemName(), c.item) << c.name;
        EXPECT_EQ(click->IsNoHint(), c.noHint) << c.name;
        EXPECT_EQ(click->IsPlain(), c.plain) << c.name;
    }
}

TEST_F(ClickParseTest, DescribeAddsTheItem) {
    auto click = Parse<cClick>(R"(<click name="*+key" result="a"/>)");
    std::string text;
    click->Describe(text);
    // The item is shown without its prefixes, after the text that a command with a result already
    // gives.
    EXPECT_EQ(text, "result=a click key");
}

TEST_F(ClickParseTest, LastPathSurvivesSaveAndLoad) {
    auto click = Parse<cClick>(R"(<click name="key"/>)");
    // The fake host stands in for the mouse: a click needs the pressed flag, the path under the
    // cursor and a selected item that matches the command's own.
    host.pressed = true;
    host.clickedPath = "drawer.knob";
    host.selectedItem = "key";
    click->Start();
    ASSERT_EQ(click->Update(), eCommandCode::Done);

    cMemoryStream stream;
    ASSERT_TRUE(click->Save(stream));
    auto loaded = Parse<cClick>(R"(<click name="key"/>)");
    // Saving leaves the stream's position at its end, so it has to go back to the start before
    // anything can be read.
    stream.Seek(0, eSeekOrigin::Start);
    ASSERT_TRUE(loaded->Load(stream));
    EXPECT_EQ(loaded->GetLastPath(), "drawer.knob");

    // A record cut inside the path is refused.
    cMemoryStream cut;
    // "drawer.knob" alone is 11 characters, so 6 bytes cannot hold the whole path whatever is
    // stored in front of it.
    cut.Write(stream.GetData(), 6);
    cut.Seek(0, eSeekOrigin::Start);
    auto refused = Parse<cClick>(R"(<click name="key"/>)");
    EXPECT_FALSE(refused->Load(cut));
}

class ClickRunTest : public ScriptFixture {
protected:
    void SetUp() override {
        // Two clicks share the target "door" and differ only in the item they need, so the
        // selected item alone must pick between them. The third has the plus prefix and its own
        // target. Each writes a variable of its own, which shows which click was taken.
        Load(R"(<script><state name="startup">
              <click><set_variables result="door"><item name="plain_door" arg="1"/></set_variables></click>
              <click name="key">
                <set_variables result="door"><item name="key_door" arg="1"/></set_variables>
              </click>
              <click name="+lamp"><set_variables result="lamp"><item name="lamp" arg="1"/></set_variables></click>
            </state></script>)");
    }
    void Press(const std::string& path, const std::string& item) {
        // Results of an earlier press are erased first; otherwise a variable set by one case would
        // still read "1" in the next.
        Record().m_variables.erase("plain_door");
        Record().m_variables.erase("key_door");
        Record().m_variables.erase("lamp");
        host.pressed = true;
        host.clickedPath = path;
        host.selectedItem = item;
        Frame();
        // The press lasts for a single frame, so a later Frame() does not take the same click
        // again.
        host.pressed = false;
    }
    bool Set(const std::string& name) { return Record().PeekVariable(name) == "1"; }
};

TEST_F(ClickRunTest, TheSelectedItemDecidesWhichClickIsTaken) {
    struct Case {
        const char* path;
        const char* item;
        bool plainDoor;
        bool keyDoor;
        bool lamp;
    };
    // A selected item keeps the plain click from being taken: "rope" on the door fits neither the
    // plain click nor the one that wants "key", so nothing is set.
    const Case kCases[] = {
        {"door", "", true, false, false},     // no item: the plain click
        {"door", "key", false, true, false},  // the right item
        {"door", "rope", false, false, false}, {"lamp", "lamp", false, false, true},
        {"", "", false, false, false},  // a press on empty space takes nothing
    };
    for (const Case& c : kCases) {
        Press(c.path, c.item);
        EXPECT_EQ(Set("plain_door"), c.plainDoor) << c.path << " " << c.item;
        EXPECT_EQ(Set("key_door"), c.keyDoor) << c.path << " " << c.item;
        EXPECT_EQ(Set("lamp"), c.lamp) << c.path << " " << c.item;
    }
}

TEST_F(ClickRunTest, NoPressNoClick) {
    host.pressed = false;
    // The path is set on purpose: a target under the cursor without a press must not count as a
    // click.
    host.clickedPath = "door";
    Frame();
    EXPECT_FALSE(Set("plain_door"));
}

TEST_F(ClickRunTest, TheTakenClickIsLogged) {
    // The capture has to exist before the press, since the line is logged while the frame runs.
    cLogCapture log;
    Press("door", "");
    EXPECT_TRUE(log.Contains("Clicked on: door"));
}

// The visibility commands against a location "hall" on screen as a plain
// form: objects are found, but nothing fades without a location form.
class VisibilityTest : public CommandFixture {
protected:
    void SetUp() override {
        form.GetProperties().SetVisible(true);
        // The names cover the cases of the prefix rule: "c_" and "p_" with something after them, a
        // name without a prefix, and the bare prefix "c_".
        for (const char* name : {"c_box", "p_key", "vase", "c_"}) {
            auto* object = new cGameObject(name, &form);
            object->GetProperties().SetVisible(true);
        }
        // The form is entered twice because the world is asked in two ways: for the form on top
        // and for an open form by its name.
        world.topForm = &form;
        world.openForms["hall"] = &form;
        // Asking for the record creates it. Without this call the hall would have no record, which
        // the queries treat differently from an empty one.
        Record();
    }
    void Run(const std::string& text) {
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep the null
        // command from being started.
        auto command = ParseAny(text);
        ASSERT_NE(command, nullptr);
        command->Start();
        // Without a location form there is no fade to wait for, so a single update must report
        // Done.
        EXPECT_EQ(command->Update(), eCommandCode::Done);
    }

    // The form has no parent and belongs to the fixture; the objects made in SetUp are attached to
    // it and found through its node.
    cGameObject form{"hall", nullptr};
};

TEST_F(VisibilityTest, HideSwitchesClickEnableOnlyForPrefixedObjects) {
    struct Case {
        const char* object;
        std::vector<std::string> logged;
    };
    // The order of the entries is part of the check: click-enable first, then visibility, then the
    // fade value. For "vase" the first entry is missing. "c_" counts as unprefixed too, because
    // nothing follows the prefix.
    const Case kCases[] = {
        {"c_box", {"7 c_box false", "6 c_box false", "4 c_box 0.000000"}},
        {"p_key", {"7 p_key false", "6 p_key false", "4 p_key 0.000000"}},
        {"vase", {"6 vase false", "4 vase 0.000000"}},
        {"c_", {"6 c_ false", "4 c_ 0.000000"}},
    };
    for (const Case& c : kCases) {
        // Each case starts with an empty log, so the comparison covers what this one hide wrote
        // and nothing older.
        Record().m_commands.clear();
        Run(std::string("<hide><item name=\"") + c.object + "\"/></hide>");
        EXPECT_EQ(Logged(Record()), c.logged) << c.object;
    }
}

TEST_F(VisibilityTest, ShowWritesTheOppositeAndDontEnableKeepsClicks) {
    Run(R"(<show><item name="c_box"/></show>)");
    EXPECT_EQ(Logged(Record()),
              (std::vector<std::string>{"7 c_box true", "6 c_box true", "4 c_box 1.000000"}));
    Record().m_commands.clear();
    // "dont_enable" comes before the object's name and is read as an option: it takes away the
    // entry with code 7 and gets no entry of its own.
    Run(R"(<show><item name="dont_enable"/><item name="c_box"/></show>)");
    EXPECT_EQ(Logged(Record()), (std::vector<std::string>{"6 c_box true", "4 c_box 1.000000"}));
}

TEST_F(VisibilityTest, NamesReadVariablesAndMissingScopesAreSkipped) {
    // An item that starts with "#" is replaced by the value of that variable, so "#which" hides
    // "vase" and is logged under that name.
    Var("which") = "vase";
    Run(R"(<hide><item name="#which"/><item name="nowhere.thing"/></hide>)");
    // "nowhere" is no scope: the dotted name belongs to the hall.
    EXPECT_EQ(Logged(Record()),
              (std::vector<std::string>{"6 vase false", "4 vase 0.000000", "6 nowhere.thing false",
                                        "4 nowhere.thing 0.000000"}));
    world.hasProfile = false;
    Run(R"(<hide><item name="vase"/></hide>)");  // no record anywhere: nothing, no crash
}

TEST_F(VisibilityTest, PanelObjectsAlsoChangeTheirOwnFlag) {
    // The panel stands outside the hall and is reached through the scope "gpanel" in the item's
    // name, not through the form on top.
    cGameObject panel("gpanel", nullptr);
    auto* button = new cGameObject("map_button", &panel);
    button->GetProperties().SetVisible(true);
    world.panelForm = &panel;
    // Called for its side effect: it creates the panel's record, so that the hide finds one to
    // write to.
    world.profile.GetLocationProfile("gpanel");
    Run(R"(<hide><item name="gpanel.map_button"/></hide>)");
    // For an object of the panel the command changes the live object as well as the record. The
    // record below names it "map_button", without the scope, since the scope has already chosen
    // the record.
    EXPECT_FALSE(button->IsVisible());
    EXPECT_EQ(
        Logged(world.profile.GetLocationProfile("gpanel")),
        (std::vector<std::string>{"7 map_button false", "6 map_button false", "4 map_button 0.000000"}));
    // "nofade" is an option here, not an object; only the button after it is shown again.
    Run(R"(<show><item name="nofade"/><item name="gpanel.map_button"/></show>)");
    EXPECT_TRUE(button->IsVisible());
}

TEST_F(VisibilityTest, EnableAndDisableWriteClickEnableOnly) {
    // Unlike hide and show, these commands need no prefix: "vase" gets its click-enable entry too.
    // "global.flag" is split at the dot and lands as "flag" in the record of "global".
    Run(R"(<disable><item name="vase"/><item name="global.flag"/></disable>)");
    Run(R"(<enable><item name="p_key"/></enable>)");
    EXPECT_EQ(Logged(Record()), (std::vector<std::string>{"7 vase false", "7 p_key true"}));
    EXPECT_EQ(Logged(world.profile.GetLocationProfile("global")), (std::vector<std::string>{"7 flag false"}));
    // Without a profile there is no record to write to.
    world.hasProfile = false;
    Run(R"(<enable><item name="vase"/></enable>)");
}

TEST_F(VisibilityTest, QueriesAnswerFromTheRecord) {
    struct Case {
        const char* command;
        const char* expected;
    };
    // Both spellings of yes are logged, "true" and "1", because the query has to accept either.
    Record().AddCommand(eRecordCode::Visible, "vase", "true");
    Record().AddCommand(eRecordCode::Visible, "p_key", "1");
    Record().AddCommand(eRecordCode::Visible, "c_box", "false");
    Record().AddCommand(eRecordCode::ClickEnable, "vase", "true");
    world.profile.GetLocationProfile("garden");
    // The answer is "true" only if it holds for each item: a visible "vase" next to a hidden
    // "c_box" gives "false", and an empty list gives "true". The two queries read different
    // entries, so "p_key", logged as visible only, is not enabled.
    const Case kCases[] = {
        {R"(<isvisible><item name="vase"/><item name="p_key"/></isvisible>)", "true"},
        {R"(<isvisible><item name="vase"/><item name="c_box"/></isvisible>)", "false"},
        {R"(<isvisible><item name="never_logged"/></isvisible>)", "false"},
        {R"(<isvisible><item name="nowhere_recorded.x"/></isvisible>)", "false"},  // read in the hall
        {R"(<isvisible><item name="garden.gate"/></isvisible>)", "false"},         // recorded, never logged
        {R"(<isvisible/>)", "true"},
        {R"(<isenabled><item name="vase"/></isenabled>)", "true"},
        {R"(<isenabled><item name="p_key"/></isenabled>)", "false"},
    };
    for (const Case& c : kCases) {
        auto command = ParseAny(c.command);
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.command;
        EXPECT_EQ(command->GetResult(), c.expected) << c.command;
    }
    // A scope without a record counts as visible.
    world.hasProfile = false;
    auto command = ParseAny(R"(<isvisible><item name="vase"/></isvisible>)");
    command->Start();
    // The answer is already there after Start; no update is needed to read it.
    EXPECT_EQ(command->GetResult(), "true");
}

TEST_F(VisibilityTest, ShowItemsAfterAFadeAreNames) {
    auto show = Parse<cShowCmd>(
        R"(<show><item name="fade" arg="2"/><item name="dont_enable"/><item name="vase"/></show>)");
    // Options are read from the front, and a fade with a time ends them. "dont_enable" comes after
    // it, so it is taken as an object's name and click-enable stays switched on. Placed before the
    // fade, the same item would be an option.
    EXPECT_EQ(show->GetFadeMode(), eFadeMode::Timed);
    EXPECT_FLOAT_EQ(show->GetFadeTime(), 2.0f);
    EXPECT_TRUE(show->GetSetClickEnable());
    EXPECT_EQ(show->GetNames(), (std::vector<std::string>{"dont_enable", "vase"}));

    // A fade without its time is no fade item.
    auto plain =
        Parse<cShowCmd>(R"(<show><item name="fade"/><item name="nofade"/><item name="vase"/></show>)");
    // The fade without a time is dropped: it neither becomes a name nor ends the options, so the
    // "nofade" after it still counts.
    EXPECT_EQ(plain->GetFadeMode(), eFadeMode::NoFade);
    EXPECT_EQ(plain->GetNames(), (std::vector<std::string>{"vase"}));

    std::string text;
    show->Describe(text);
    // Each name is followed by a comma, the last one too. The options are not part of the text.
    EXPECT_EQ(text, "show(dont_enable,vase,)");
}

TEST_F(VisibilityTest, FinishedOnceOpaqueOrTransparent) {
    cGameObject* vase = form.GetNode().FindChild("vase");
    // None of the three commands is started: IsFinished judges by the object's present state
    // alone, so setting the colour by hand is enough to drive it.
    auto show = Parse<cShowCmd>(R"(<show><item name="vase"/></show>)");
    auto hide = Parse<cHideCmd>(R"(<hide><item name="fade" arg="1"/><item name="vase"/></hide>)");
    auto quickHide = Parse<cHideCmd>(R"(<hide><item name="vase"/></hide>)");
    const float alphas[] = {1.0f, 0.5f, 0.0f};
    for (float alpha : alphas) {
        vase->GetTransform().SetColor(cColor(1.0f, 1.0f, 1.0f, alpha));
        // The colour set above is a local value. It has to be carried through the tree before the
        // commands are asked, or they would judge by the colour of the previous round.
        UpdateWorldAll(&form);
        EXPECT_EQ(show->IsFinished(), alpha == 1.0f) << alpha;
        EXPECT_EQ(hide->IsFinished(), alpha == 0.0f) << alpha;
        EXPECT_TRUE(quickHide->IsFinished()) << alpha;  // the default fade holds nothing back
    }
    // Under a hidden parent a timed fade-out holds nothing back either.
    vase->GetTransform().SetColor(cColor(1.0f, 1.0f, 1.0f, 0.5f));
    // At alpha 0.5 the timed hide was still unfinished in the loop above. Hiding the parent is the
    // one thing that changes its answer here.
    form.GetProperties().SetVisible(false);
    UpdateWorldAll(&form);
    EXPECT_TRUE(hide->IsFinished());
}

// The hint nodes of the click and of the commands below it.
class ObjectHintTest : public ScriptFixture {
protected:
    void SetUp() override {
        form.GetProperties().SetVisible(true);
        door = new cGameObject("door", &form);
        door->GetProperties().SetVisible(true);
        // A target on screen must be visible and clickable to give a hint, so the door starts with
        // both and the tests take them away one at a time.
        door->GetProperties().SetByName("click_enable", "true");
        cMatrix at;
        // Three different coordinates, so that a mixed-up axis would show in the hint's position.
        at.SetTranslation(4.0f, 5.0f, 6.0f);
        door->GetTransform().SetLocalMatrix(at);
        // Must follow the matrix: hints report the door's world position, which this call works
        // out from the local one.
        UpdateWorldAll(&form);
        world.topForm = &form;
        world.openForms["hall"] = &form;
        // "startup" is empty, so loading runs no command. Each other state holds one shape of
        // click or query and is searched by its name through Hints().
        Load(R"(<script>
          <state name="startup"/>
          <state name="use"><click name="key"><show result="door"><item name="lamp"/></show></click></state>
          <state name="plain"><click><hide result="door"><item name="nofade"/><item name="lamp"/></hide></click></state>
          <state name="nohint"><click name="*key"><show result="door"><item name="lamp"/></show></click></state>
          <state name="wait"><click name="key"><delay result="door"><item name="1"/></delay></click></state>
          <state name="query">
            <isvisible><item name="door"/>
              <state result="true" name="shown"/><state result="false" name="hidden"/>
            </isvisible>
          </state>
        </script>)");
    }

    cGameObject form{"hall", nullptr};
    cGameObject* door = nullptr;
};

TEST_F(ObjectHintTest, ClickWithItemReportsUseWithTheChildsNode) {
    // The reference is to the fixture's own tree, so the next call of Hints() replaces what it
    // shows.
    const cHintNode& tree = Hints("use");
    ASSERT_EQ(tree.GetChildCount(), 1u);
    const cHintNode& use = tree.GetChildren()[0];
    EXPECT_EQ(use.m_kind, eHintKind::Use);
    // The target comes from the child's result "door", the item from the click's own name "key":
    // together they say which item to use on what.
    EXPECT_EQ(use.m_target, "door");
    EXPECT_EQ(use.m_item, "key");
    // Taken from the door's translation of (4, 5, 6).
    EXPECT_EQ(use.m_position.x, 4.0f);
    EXPECT_EQ(use.m_position.z, 6.0f);
    // The child's report, then the show's action, then the leaf naming the item.
    ASSERT_EQ(use.GetChildCount(), 1u);
    const cHintNode& reported = use.GetChildren()[0];
    EXPECT_EQ(reported.m_kind, eHintKind::None);
    ASSERT_EQ(reported.GetChildCount(), 1u);
    const cHintNode& action = reported.GetChildren()[0];
    EXPECT_EQ(action.m_kind, eHintKind::Action);
    EXPECT_EQ(action.m_item, "key");
    ASSERT_EQ(action.GetChildCount(), 1u);
    EXPECT_EQ(action.GetChildren()[0].m_item, "key");
    // The context is put back once the click is done.
    EXPECT_EQ(GetHintContext().m_item, "");
    EXPECT_EQ(GetHintContext().m_target, "");
}

// The second state shows that a needed item is not enough by itself: its click asks for "key", yet
// with a delay as its child no hint comes out.
TEST_F(ObjectHintTest, ChildThatReportsNothingMakesNoHint) {
    // A hide with no fade reports no node of its own and, without a needed
    // item, no leaf: the child's node stays empty and the click is not a hint.
    EXPECT_EQ(Hints("plain").GetChildCount(), 0u);
    // A passive child adds no leaf either.
    EXPECT_EQ(Hints("wait").GetChildCount(), 0u);
}

TEST_F(ObjectHintTest, StarredClickAndHiddenTargetReportNothing) {
    // This click is the same as in "use" but for the star, which is therefore what silences it.
    EXPECT_EQ(Hints("nohint").GetChildCount(), 0u);
    door->GetProperties().SetVisible(false);
    EXPECT_EQ(Hints("use").GetChildCount(), 0u);
    // Visibility is restored before click-enable is taken away, so the last check fails for that
    // reason alone.
    door->GetProperties().SetVisible(true);
    door->GetProperties().SetByName("click_enable", "false");
    EXPECT_EQ(Hints("use").GetChildCount(), 0u);
}

TEST_F(ObjectHintTest, TargetOffScreenIsAHintWhenItsRecordSaysClickable) {
    // Both entries are cleared, so the door cannot be found as an object by either way and only
    // the record is left to answer.
    world.topForm = nullptr;
    world.openForms.clear();
    EXPECT_EQ(Hints("use").GetChildCount(), 0u);
    // Both entries are needed to match what is asked of a target on screen: visible and clickable.
    // With nothing logged, the check above finds no hint.
    Record().AddCommand(eRecordCode::Visible, "door", "true");
    Record().AddCommand(eRecordCode::ClickEnable, "door", "1");
    const cHintNode& tree = Hints("use");
    ASSERT_EQ(tree.GetChildCount(), 1u);
    const cHintNode& use = tree.GetChildren()[0];
    EXPECT_EQ(use.m_kind, eHintKind::Use);
    // Without an object there is no position to read, so it stays at zero.
    EXPECT_EQ(use.m_position.x, 0.0f);
    // Here the child reports straight into the click's node.
    ASSERT_EQ(use.GetChildCount(), 1u);
    EXPECT_EQ(use.GetChildren()[0].m_kind, eHintKind::Action);
}

TEST_F(ObjectHintTest, QueryReportsTheBranchOfItsAnswer) {
    // No record of the hall yet: the door counts as visible.
    ASSERT_EQ(Hints("query").GetChildCount(), 1u);
    // The node's target is the name of the state that the answer leads to, so it tells which of
    // the two branches was followed.
    EXPECT_EQ(hints.GetChildren()[0].m_target, "shown");
    // Creating the record turns the answer round: the hall now has one, but the door was never
    // logged in it, which counts as not visible.
    Record();
    ASSERT_EQ(Hints("query").GetChildCount(), 1u);
    EXPECT_EQ(hints.GetChildren()[0].m_target, "hidden");
    // With the entry logged the query answers "true" again, this time from the record.
    Record().AddCommand(eRecordCode::Visible, "door", "true");
    ASSERT_EQ(Hints("query").GetChildCount(), 1u);
    EXPECT_EQ(hints.GetChildren()[0].m_target, "shown");
}

}  // namespace
