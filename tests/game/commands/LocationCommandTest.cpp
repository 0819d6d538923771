// The location, close-up, mini-game and animation commands on a location
// without a screen form: what they ask of the game screen, the sounds they
// choose, the record entries they leave and the hint nodes they report.

#include "CommandTestSupport.h"

#include "game/commands/AnimationCmd.h"
#include "game/commands/AnimationRndCmd.h"
#include "game/commands/LocationCmd.h"
#include "game/commands/MinigameCmd.h"
#include "game/commands/ScriptSound.h"
#include "game/commands/SublocationCmd.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/state/LocationRecord.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the game screen. Every switch asked for is noted, even one that is then refused,
// so a test can tell a refused request from one never made.
class cSwitchRecorder : public cScreenFlowRole {
public:
    bool IsPanelHidden() override { return panelHidden; }
    bool SwitchLocation(const std::string& name, const std::string& argument, bool exitToRoot) override {
        // Packs the three arguments into one text: garden with argument gate gives
        // "garden\|gate\|-", and garden with exit to root gives "garden\|\|root".
        switches.push_back(name + "|" + argument + "|" + (exitToRoot ? "root" : "-"));
        return !refuse;
    }

    bool panelHidden = false;
    // The screen turns every switch down (a place that cannot be built).
    bool refuse = false;
    std::vector<std::string> switches;
};

// Installs the recorder and takes the sounds for the test's lifetime.
class cScreenStandIn {
public:
    // The sink keeps the address of this object, so sounds land in its own vector as long as it
    // lives.
    cScreenStandIn() {
        InstallRole<cScreenFlowRole>(&flow);
        SetScriptSoundSink([this](const std::string& name) { sounds.push_back(name); });
    }
    // Runs before the members are destroyed, so neither the sink nor the role slot is left
    // pointing at a dead recorder.
    ~cScreenStandIn() {
        SetScriptSoundSink(nullptr);
        UninstallRole<cScreenFlowRole>(&flow);
    }
    // A copy would not be the object the sink writes to, and its destructor would take away the
    // sink the first one still needs.
    cScreenStandIn(const cScreenStandIn&) = delete;
    cScreenStandIn& operator=(const cScreenStandIn&) = delete;

    cSwitchRecorder flow;
    std::vector<std::string> sounds;
};

class LocationCommandTest : public CommandFixture {
protected:
    // The first command of that keyword in the element's tree.
    template <class T>
    T* Find(cCommand& root) {
        // The root is tried first, so a script whose outermost element is the wanted command works
        // as well. The cast relies on the keyword naming the class.
        if (root.GetKeyword() == T::Keyword())
            return static_cast<T*>(&root);
        std::vector<cCommand*> found;
        root.FindByKeyword(T::Keyword(), found);
        // Null when the tree has no such command; callers check this before using the result.
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }

    cScreenStandIn screen;
};

// Up or left on the outermost command gives indoor steps, down or no cursor gives outdoor ones.
// Two nested rows hold the same two arrows in opposite order: down outside and left inside gives
// outdoors, the reverse gives indoors, so the inner cursor is ignored. A "with_sound" item
// overrides the cursor.
TEST_F(LocationCommandTest, FootstepsFollowTheCursorOfTheOutermostCommand) {
    struct Case {
        const char* script;
        const char* sound;
    };
    const Case kCases[] = {
        {R"(<location><item name="garden"/></location>)", "footsteps_outdoors"},
        {R"(<command><item name="cursor" arg="up"/><location><item name="garden"/></location></command>)",
         "footsteps_indoors"},
        {R"(<command><item name="cursor" arg="down"/><location><item name="garden"/></location></command>)",
         "footsteps_outdoors"},
        {R"(<command><item name="cursor" arg="down"/>
              <command><item name="cursor" arg="left"/><location><item name="garden"/></location></command>
            </command>)",
         "footsteps_outdoors"},
        {R"(<command><item name="cursor" arg="left"/>
              <command><item name="cursor" arg="down"/><location><item name="garden"/></location></command>
            </command>)",
         "footsteps_indoors"},
        {R"(<command><item name="show_panel"/><location><item name="garden"/></location></command>)",
         "footsteps_outdoors"},
        {R"(<command><item name="cursor" arg="up"/>
              <location><item name="garden"/><item name="with_sound" arg="creak"/></location></command>)",
         "creak"},
    };
    for (const Case& c : kCases) {
        auto root = ParseAny(c.script);
        ASSERT_NE(root, nullptr) << c.script;
        // Points into the tree owned by root, so root has to outlive it.
        const cLocationCmd* location = Find<cLocationCmd>(*root);
        ASSERT_NE(location, nullptr) << c.script;
        EXPECT_EQ(location->ChooseSound(), c.sound) << c.script;
    }
}

TEST_F(LocationCommandTest, SwitchAsksTheScreenAndPlaysItsSound) {
    struct Case {
        const char* script;
        const char* expectedSwitch;
        std::vector<std::string> sounds;
    };
    // An item name starting with # is read from a variable, so "#next" must lead to cellar. The
    // empty item after it in that row must not wipe the destination out.
    Var("next") = "cellar";
    // Item order does not matter: flags and sound may come before the destination. Two rows are
    // silent for different reasons, one because of "no_sound" and one because its destination is
    // toyvault, which plays no steps by default.
    const Case kCases[] = {
        {R"(<location><item name="garden" arg="gate"/></location>)", "garden|gate|-", {"footsteps_outdoors"}},
        {R"(<location><item name="exit_to_root"/><item name="garden"/></location>)",
         "garden||root",
         {"footsteps_outdoors"}},
        {R"(<location><item name="with_sound" arg="no_sound"/><item name="garden"/></location>)",
         "garden||-",
         {}},
        {R"(<location><item name="toyvault"/></location>)", "toyvault||-", {}},
        {R"(<location><item name="#next"/><item name=""/></location>)", "cellar||-", {"footsteps_outdoors"}},
    };
    for (const Case& c : kCases) {
        screen.flow.switches.clear();
        screen.sounds.clear();
        auto command = ParseAny(c.script);
        command->Start();
        // The answer is Executed, not Done. LocationChildrenNeverRun below shows that children of
        // such a command are not run.
        EXPECT_EQ(command->Update(), eCommandCode::Executed) << c.script;
        // Comparing with a one-element vector also proves that Start and Update together asked the
        // screen only once.
        EXPECT_EQ(screen.flow.switches, std::vector<std::string>{c.expectedSwitch}) << c.script;
        EXPECT_EQ(screen.sounds, c.sounds) << c.script;
    }
}

// The request reaches the screen and the command still answers Executed; only the sound is
// missing, so the steps depend on the screen's answer.
TEST_F(LocationCommandTest, ASwitchTheScreenRefusesPlaysNoSteps) {
    screen.flow.refuse = true;
    auto command = ParseAny(R"(<location><item name="lighthouse"/></location>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Executed);
    EXPECT_EQ(screen.flow.switches, std::vector<std::string>{"lighthouse||-"});
    EXPECT_TRUE(screen.sounds.empty()) << "the player does not walk anywhere";
}

TEST_F(LocationCommandTest, NoDestinationIsLoggedAndSwitchesNothing) {
    cLogCapture log;
    // The variable has no value, so the destination is empty. Start alone reports this with one
    // error, and the screen is never asked.
    auto command = ParseAny(R"(<location><item name="#unset"/></location>)");
    command->Start();
    EXPECT_TRUE(screen.flow.switches.empty());
    EXPECT_TRUE(screen.sounds.empty());
    EXPECT_EQ(log.ErrorCount(), 1);
}

// With no game screen to play on, the command finishes at once with the result "win", so a script
// goes on as if the game had been solved.
TEST_F(LocationCommandTest, WithoutAGameScreenGameCountsAsSkippedAndSaysSoOnce) {
    cLogCapture log;
    auto command = ParseAny(R"(<game><item name="lock_puzzle" arg="topic"/></game>)");
    for (int run = 0; run < 2; ++run) {
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        EXPECT_EQ(command->GetResult(), "win");
    }
    // Two runs, one line: the message is not repeated for the same command, whereas the score
    // sound is played on each run.
    EXPECT_EQ(log.CountLines("lock_puzzle"), 1);
    EXPECT_EQ(screen.sounds, (std::vector<std::string>{"show_score", "show_score"}));

    // Bound again while it "waited": it starts again by itself.
    command->OnBind();
    // Cleared so that the sound checked next can only come from the Update that follows, which no
    // Start precedes.
    screen.sounds.clear();
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    EXPECT_EQ(screen.sounds, std::vector<std::string>{"show_score"});
}

// The getters show what the items set, and the played list what comes of it. With no sound item
// GetSound() is empty yet "show_score" is played; "no_sound" is kept as the sound name and plays
// nothing; "gong" replaces the default even when the game has no name.
TEST_F(LocationCommandTest, GameItems) {
    struct Case {
        const char* script;
        const char* name;
        const char* argument;
        const char* sound;
        bool fullscreen;
        std::vector<std::string> played;
    };
    const Case kCases[] = {
        {R"(<game><item name="lock" arg="t"/></game>)", "lock", "t", "", false, {"show_score"}},
        {R"(<game><item name="fullscreen"/><item name="lock"/><item name="with_sound" arg="no_sound"/></game>)",
         "lock",
         "",
         "no_sound",
         true,
         {}},
        {R"(<game><item name="with_sound" arg="gong"/><item/></game>)", "", "", "gong", false, {"gong"}},
    };
    for (const Case& c : kCases) {
        screen.sounds.clear();
        auto game = Parse<cMinigameCmd>(c.script);
        EXPECT_EQ(game->GetName(), c.name) << c.script;
        EXPECT_EQ(game->GetArgument(), c.argument) << c.script;
        EXPECT_EQ(game->GetSound(), c.sound) << c.script;
        EXPECT_EQ(game->IsFullscreen(), c.fullscreen) << c.script;
        // The getters are checked before this call, so parsing alone fills them, while the sound
        // is played by Start.
        game->Start();
        EXPECT_EQ(screen.sounds, c.played) << c.script;
    }
}

// Attributes count by position, not by name: action, animation, object. With object="cat" written
// first, cat is taken as the action, start as the animation and walk as the object. Cat is no
// known action, so the entry is "1 walk start", the same code that stop and jump give.
TEST_F(LocationCommandTest, AnimationItemsByPositionBecomeRecordCommands) {
    struct Case {
        const char* item;
        std::vector<std::string> logged;
    };
    // Loop leaves two entries, first code 2 with true and then code 0; finish leaves one with code
    // 2 and false. An item without an object leaves the object empty, hence the two spaces in "0
    // intro". The object "global.thing" leaves no entry in this record.
    const Case kCases[] = {
        {R"(<item action="start" animation="walk" object="cat"/>)", {"0 cat walk"}},
        {R"(<item a="finish" b="walk" c="cat"/>)", {"2 cat walk,false"}},
        {R"(<item action="stop" animation="walk" object="cat"/>)", {"1 cat walk"}},
        {R"(<item action="loop" animation="walk" object="cat"/>)", {"2 cat walk,true", "0 cat walk"}},
        {R"(<item action="jump" animation="walk" object="cat"/>)", {"1 cat walk"}},
        {R"(<item object="cat" action="start" animation="walk"/>)", {"1 walk start"}},
        {R"(<item action="start" animation="intro"/>)", {"0  intro"}},
        {R"(<item action="start" animation="#anim" object="#who"/>)", {"0 dog run"}},
        {R"(<item action="start" animation="walk" object="global.thing"/>)", {}},
    };
    Var("anim") = "run";
    Var("who") = "dog";
    for (const Case& c : kCases) {
        // The entries pile up in the location's record, so each row starts by emptying it.
        Record().m_commands.clear();
        auto command = ParseAny(std::string("<animation>") + c.item + "</animation>");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        std::vector<std::string> lines;
        for (const cRecordCommand& logged : Record().m_commands) {
            // The code is written as its number, so the expected texts depend on the numeric
            // values of the enum. A space comes before the first argument and a comma before each
            // further one, as in "2 cat walk,true".
            std::string line = std::to_string(static_cast<int>(logged.m_code)) + " " + logged.m_object;
            for (size_t i = 0; i < logged.m_arguments.size(); ++i)
                line += (i == 0 ? " " : ",") + logged.m_arguments[i];
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.logged) << c.item;
    }
}

TEST_F(LocationCommandTest, AnimationItemTooShortIsLoggedAndSkipped) {
    // Touched before the log capture begins, so anything logged while fetching the record is not
    // counted as an error of the command.
    Record();
    cLogCapture log;
    auto command = ParseAny(
        R"(<animation><item action="start"/><item action="start" animation="walk" object="cat"/></animation>)");
    command->Start();
    EXPECT_EQ(log.ErrorCount(), 1);
    // The short item leaves no entry, but the complete one after it is still carried out.
    ASSERT_EQ(Record().m_commands.size(), 1u);
    EXPECT_EQ(Record().m_commands[0].m_object, "cat");

    std::string text;
    command->Describe(text);
    // The short item is kept in the description: its animation name is empty, so only its comma is
    // left before "walk,".
    EXPECT_EQ(text, "animation(,walk,)");
}

// An item whose name is a number sets the interval, the others add an animation with its weight.
// Defaults are 180 and 1. In the row with "-3" and "-1" both values are refused: the interval
// stays at 180, the weight becomes 0 and two errors are logged. An empty item is skipped without
// an error.
TEST_F(LocationCommandTest, IdleAnimationsParse) {
    struct Case {
        const char* script;
        float interval;
        std::vector<std::pair<std::string, float>> animations;
        int errors;
    };
    const Case kCases[] = {
        {R"(<animation_rnd><item/><item name="yawn"/></animation_rnd>)", 180.0f, {{"yawn", 1.0f}}, 0},
        {R"(<animation_rnd><item name="45"/><item name="yawn" arg="2.5"/><item name="blink"/></animation_rnd>)",
         45.0f,
         {{"yawn", 2.5f}, {"blink", 1.0f}},
         0},
        {R"(<animation_rnd><item name="-3"/><item name="yawn" arg="-1"/></animation_rnd>)",
         180.0f,
         {{"yawn", 0.0f}},
         2},
        {R"(<animation_rnd/>)", 180.0f, {}, 0},
    };
    for (const Case& c : kCases) {
        // Made anew for each row, so the error count starts from zero.
        cLogCapture log;
        auto command = Parse<cAnimationRndCmd>(c.script);
        EXPECT_FLOAT_EQ(command->GetInterval(), c.interval) << c.script;
        std::vector<std::pair<std::string, float>> animations;
        for (const sRandomAnimation& animation : command->GetAnimations())
            animations.emplace_back(animation.m_name, animation.m_weight);
        // Weights are compared exactly, which works because 2.5, 1 and 0 have exact float values.
        // A new row with a weight such as 0.1 needs care.
        EXPECT_EQ(animations, c.animations) << c.script;
        EXPECT_EQ(log.ErrorCount(), c.errors) << c.script;
    }
}

TEST_F(LocationCommandTest, SublocationItems) {
    // The name stands between two flag items, so each item is recognised by its own name and not
    // by its place.
    auto open = Parse<cSublocationCmd>(
        R"(<sublocation><item name="instant_close"/><item name="drawer" arg="squeak"/><item name="no_fade"/></sublocation>)");
    EXPECT_TRUE(open->IsOpening());
    EXPECT_EQ(open->GetName(), "drawer");
    EXPECT_EQ(open->GetSound(), "squeak");
    EXPECT_TRUE(open->IsInstantClose());
    EXPECT_TRUE(open->IsNoFade());
    EXPECT_FALSE(open->IsFullscreen());

    auto window = Parse<cSublocationCmd>(
        R"(<sublocation><item name="fullscreen"/><item name="drawer"/></sublocation>)");
    // No sound was given, so the default is "window"; being fullscreen does not change it.
    EXPECT_EQ(window->GetSound(), "window");
    EXPECT_TRUE(window->IsFullscreen());

    // Both "!" and an empty name turn the command into a closing one.
    EXPECT_FALSE(Parse<cSublocationCmd>(R"(<sublocation><item name="!"/></sublocation>)")->IsOpening());
    EXPECT_FALSE(Parse<cSublocationCmd>(R"(<sublocation><item name=""/></sublocation>)")->IsOpening());
}

// The same command object is used throughout. It is refused on both runs while the panel is hidden
// and goes through once the flag is cleared, so the flag is asked on every run and a refusal
// leaves nothing behind.
TEST_F(LocationCommandTest, SublocationIsNotExecutedWhilePanelIsHidden) {
    screen.flow.panelHidden = true;
    auto open = ParseAny(R"(<sublocation><item name="drawer"/></sublocation>)");
    for (int run = 0; run < 2; ++run) {
        open->Start();
        EXPECT_EQ(open->Update(), eCommandCode::NotExecuted);
    }
    screen.flow.panelHidden = false;
    open->Start();
    // No location form to open it in: nothing to wait for.
    EXPECT_EQ(open->Update(), eCommandCode::Done);
}

// One state for each kind of command, loaded but never run by the test, which only reads the hint
// nodes. The hidden_walk state nests two "hint" commands around a location to check how such
// wrappers are reported.
class LocationHintTest : public ScriptFixture {
protected:
    void SetUp() override {
        Load(R"(<script>
          <state name="startup"/>
          <state name="walk"><location><item name="garden"/><state name="x"/></location></state>
          <state name="hidden_walk">
            <hint><item name="only_for_hint_search"/>
              <hint><item name="only_for_hint_search"/><location><item name="#dest"/></location></hint>
            </hint>
          </state>
          <state name="game"><game><item name="lock"/><state result="win" name="won"/></game></state>
          <state name="open"><sublocation><item name="drawer"/><state name="x"/></sublocation></state>
          <state name="close"><sublocation><item name="!"/></sublocation></state>
          <state name="animate"><animation><item action="start" animation="a" object="cat"/></animation></state>
        </script>)");
    }
    cScreenStandIn screen;
};

TEST_F(LocationHintTest, Reports) {
    struct Case {
        const char* state;
        std::vector<std::pair<eHintKind, std::string>> nodes;
    };
    // Set after SetUp has loaded the script, so "#dest" has to be resolved when hints are
    // gathered, not when the script is read.
    Var("dest") = "cellar";
    // Games and close-ups put their name in m_target, but a location switch leaves it empty and
    // uses m_item, checked separately below.
    const Case kCases[] = {
        {"walk", {{eHintKind::SwitchLocation, ""}}},      {"game", {{eHintKind::Minigame, "lock"}}},
        {"open", {{eHintKind::OpenSubLocAny, "drawer"}}}, {"close", {{eHintKind::Action, ""}}},
        {"animate", {{eHintKind::Animation, ""}}},
    };
    for (const Case& c : kCases) {
        std::vector<std::pair<eHintKind, std::string>> nodes;
        for (const cHintNode& node : Hints(c.state).GetChildren())
            nodes.emplace_back(node.m_kind, node.m_target);
        EXPECT_EQ(nodes, c.nodes) << c.state;
    }
    // The switch names its destination; the children report inside it.
    const cHintNode& walk = Hints("walk").GetChildren()[0];
    EXPECT_EQ(walk.m_item, "garden");
    ASSERT_EQ(walk.GetChildCount(), 1u);
    EXPECT_EQ(walk.GetChildren()[0].m_kind, eHintKind::SwitchState);
    // Inside two "hint" commands kept for the hint search: one pass-through
    // node before the switch, wherever the enclosing commands put them.
    std::vector<const cHintNode*> flat;
    // Walks the tree without recursion, using this vector as a stack, so the check does not depend
    // on how deep the nodes lie.
    std::vector<const cHintNode*> open{&Hints("hidden_walk")};
    while (!open.empty()) {
        const cHintNode* node = open.back();
        open.pop_back();
        flat.push_back(node);
        // Children are pushed last to first, so the first is popped next and flat ends up in the
        // order of the script. The index runs from the count down to 1 because an unsigned value
        // cannot pass below zero.
        for (size_t i = node->GetChildCount(); i > 0; --i)
            open.push_back(&node->GetChildren()[i - 1]);
    }
    std::vector<eHintKind> kinds;
    for (const cHintNode* node : flat) {
        // Other kinds, such as that of the enclosing nodes, are left out, so the comparison below
        // covers just the pass-through nodes and the switch.
        if (node->m_kind == eHintKind::PassThrough || node->m_kind == eHintKind::SwitchLocation)
            kinds.push_back(node->m_kind);
        if (node->m_kind == eHintKind::SwitchLocation) {
            EXPECT_EQ(node->m_item, "cellar");
        }
    }
    // Two nested "hint" commands must add only one PassThrough between them, and it has to come
    // before the switch.
    EXPECT_EQ(kinds, (std::vector<eHintKind>{eHintKind::PassThrough, eHintKind::SwitchLocation}));
    // The game's children report inside its node.
    const cHintNode& game = Hints("game").GetChildren()[0];
    ASSERT_EQ(game.GetChildCount(), 1u);
    // A nested state is reported with its name as the target, here the state "won" that belongs to
    // the result "win".
    EXPECT_EQ(game.GetChildren()[0].m_target, "won");
}

class LocationRunTest : public ScriptFixture {
protected:
    cScreenStandIn screen;
};

TEST_F(LocationRunTest, GameRunsTheWinBranch) {
    // The two branches differ only in their result attribute. The game counts as won at once, so a
    // single frame must run the first and leave the second alone.
    Load(R"(<script><state name="startup">
          <game><item name="lock"/><set_variables result="win"><item name="won" arg="1"/></set_variables>
            <set_variables result="lose"><item name="lost" arg="1"/></set_variables></game>
        </state></script>)");
    Frame();
    EXPECT_EQ(Record().PeekVariable("won"), "1");
    // A variable that was never set reads as empty text, so this proves that the losing branch did
    // not run.
    EXPECT_EQ(Record().PeekVariable("lost"), "");
}

// The child would set a variable if it ran. The check on the switch shows that the location
// command itself did run, so the empty variable is not due to a state that never started.
TEST_F(LocationRunTest, LocationChildrenNeverRun) {
    Load(R"(<script><state name="startup">
          <location><item name="garden"/><set_variables><item name="after" arg="1"/></set_variables></location>
        </state></script>)");
    Frame();
    EXPECT_EQ(Record().PeekVariable("after"), "");
    EXPECT_EQ(screen.flow.switches, std::vector<std::string>{"garden||-"});
}

}  // namespace
