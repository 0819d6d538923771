// The hint search over the scripts of several locations: which step the hint
// button gets from the graph of locations, close-ups and things to do.

#include "CommandTestSupport.h"
#include "FakePanelParts.h"

#include "game/logic/HintManager.h"
#include "game/state/LocationRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One location to load: its name is the key in the script cache as well as the name of its record
// in the profile, and doors in other scripts refer to it by that name.
struct sScript {
    const char* name;
    const char* state;  // "" leaves the script never entered
    const char* text;
    std::vector<std::string> clickable;  // objects the record logs visible and clickable
};

// One row of the scenario table. The last three fields describe the single expected step and are
// compared only when "found" is true, so rows that expect no hint leave them at their defaults.
struct sCase {
    const char* label;
    std::vector<sScript> scripts;
    std::vector<std::string> held;   // inventory items
    std::vector<std::string> lists;  // hidden-object records of the profile
    bool found;
    eHintKind kind = eHintKind::None;
    std::string object = {};
    std::string target = {};
};

class HintGraphTest : public ::testing::Test {
protected:
    // The script cache is reached through a global accessor and is not owned by the fixture, so
    // scripts left in it would be seen by the next test.
    void TearDown() override { cScriptCache::Get()->Clear(); }

    // Returns nothing because the fatal assertions need a void function. Such a failure leaves
    // only this method, and the caller carries on with its next step.
    void Add(const sScript& script) {
        cXmlDocument document;
        const std::string text = script.text;
        ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), script.name));
        cScenarioScript* added = cScriptCache::Get()->AddScript(script.name, document);
        ASSERT_NE(added, nullptr);
        if (*script.state)
            added->SetCurrentState(script.state);
        // The record is taken by reference, so the commands added below land in the profile that
        // the search reads.
        LocationFormProfile& record = world.profile.GetLocationProfile(script.name);
        for (const std::string& object : script.clickable) {
            record.AddCommand(eRecordCode::Visible, object, "true");
            record.AddCommand(eRecordCode::ClickEnable, object, "1");
        }
    }

    // Scripts, held items and hidden-object records are all in place before the manager is made
    // and asked. The answer comes back through the parameters, because Run is void like Add.
    void Run(const sCase& c, std::vector<cHintAction>& out, bool& found) {
        for (const sScript& script : c.scripts)
            Add(script);
        for (const std::string& item : c.held)
            panel.held[item] = 1;
        for (const std::string& list : c.lists)
            world.profile.AddIspyRecord(list, "text");
        // The search starts in "hall", which is why each scenario has a script of that name.
        cGameHintManager manager("hall");
        found = manager.FindHint(out, true);
    }

    cFakeScriptWorld world;
    cFakePanelParts panel;
};

// The three shared scripts are the building blocks of the graph: a click on "door" leads to
// another location, a click on "cabinet" opens a close-up, and a click on "box" is something to do
// on the spot. The scenarios combine them by giving one script's target as the name of another.
const char* const kDoorToGarden =
    R"(<script><state name="s"><click><location result="door"><item name="garden"/></location></click></state></script>)";
const char* const kCabinetToDrawer =
    R"(<script><state name="s"><click><sublocation result="cabinet"><item name="drawer"/></sublocation></click></state></script>)";
const char* const kBoxAction =
    R"(<script><state name="s"><click><show result="box"><item name="lamp"/></show></click></state></script>)";

TEST_F(HintGraphTest, Scenarios) {
    // Rows read: label, scripts, held items, hidden-object records, found, then kind, object and
    // target of the step. In the two-hop row the thing to do is the box inside "drawer", yet the
    // expected step is opening "drawer" through "cabinet", since the hint names the first move
    // from "hall" and not the goal. In the row with the key in the garden nothing is held, but the
    // vase there yields the key, so the box in the hall already counts as reachable.
    const sCase kCases[] = {
        {"a location never entered points at itself with empty texts",
         {{"hall", "", kBoxAction, {"box"}}},
         {},
         {},
         true,
         eHintKind::Action,
         "",
         ""},
        {"an action here", {{"hall", "s", kBoxAction, {"box"}}}, {}, {}, true, eHintKind::Action, "box", ""},
        {"two hops: the close-up on the way is opened first",
         {{"hall", "s", kCabinetToDrawer, {"cabinet"}}, {"drawer", "s", kBoxAction, {"box"}}},
         {},
         {},
         true,
         eHintKind::OpenSubLocAny,
         "cabinet",
         "drawer"},
        {"an unvisited neighbour is suggested through its self-edge",
         {{"hall", "s", kDoorToGarden, {"door"}}, {"garden", "", kBoxAction, {}}},
         {},
         {},
         true,
         eHintKind::SwitchLocation,
         "door",
         "garden"},
        {"a nearer goal beats an unvisited neighbour",
         {{"hall",
           "s",
           R"(<script><state name="s"><click><location result="door"><item name="garden"/></location>
                <show result="box"><item name="lamp"/></show></click></state></script>)",
           {"door", "box"}},
          {"garden", "", kBoxAction, {}}},
         {},
         {},
         true,
         eHintKind::Action,
         "box",
         ""},
        {"an item neither held nor obtainable gives no edge",
         {{"hall",
           "s",
           R"(<script><state name="s"><click name="key"><show result="box"><item name="lamp"/></show></click></state></script>)",
           {"box"}}},
         {},
         {},
         false},
        {"a held item gives the edge",
         {{"hall",
           "s",
           R"(<script><state name="s"><click name="key"><show result="box"><item name="lamp"/></show></click></state></script>)",
           {"box"}}},
         {"key"},
         {},
         true,
         eHintKind::Action,
         "box",
         ""},
        {"an item a click yields elsewhere is obtainable",
         {{"hall",
           "s",
           R"(<script><state name="s"><click><location result="door"><item name="garden"/></location></click>
                <click name="key"><show result="box"><item name="lamp"/></show></click></state></script>)",
           {"box", "door"}},
          {"garden",
           "s",
           R"(<script><state name="s"><click><command result="vase"><item name="take" a="key"/></command></click></state></script>)",
           {"vase"}}},
         {},
         {},
         true,
         eHintKind::Action,
         "box",
         ""},
        {"states naming each other end",
         {{"hall",
           "a",
           R"(<script><state name="a"><state name="b"/></state><state name="b"><state name="a"/></state></script>)",
           {}}},
         {},
         {},
         false},
        {"a state naming itself ends",
         {{"hall",
           "a",
           R"(<script><state name="a"><call><item name="a"/></call><state name="a"/></state></script>)",
           {}}},
         {},
         {},
         false},
        {"a named state is followed",
         {{"hall",
           "a",
           R"(<script><state name="a"><state name="b"/></state>
                <state name="b"><click><show result="box"><item name="lamp"/></show></click></state></script>)",
           {"box"}}},
         {},
         {},
         true,
         eHintKind::Action,
         "box",
         ""},
        {"states of two scripts naming each other end, the way there is kept",
         {{"hall",
           "a",
           R"(<script><state name="a"><state name="b"/></state><state name="b"><state name="a"/>
                <click><location result="door"><item name="garden"/></location></click></state></script>)",
           {"door"}},
          {"garden",
           "x",
           R"(<script><state name="x"><state name="y"/></state><state name="y"><state name="x"/>
                <click><location result="gate"><item name="hall"/></location></click></state>
                <state name="z"/></script>)",
           {"gate"}}},
         {},
         {},
         false},
        {"startup without an action node gives no actions",
         {{"hall",
           "startup",
           R"(<script><state name="startup"><click><sublocation result="cabinet"><item name="drawer"/></sublocation></click></state></script>)",
           {"cabinet"}},
          {"drawer", "s", kBoxAction, {"box"}}},
         {},
         {},
         false},
        {"startup with an action node gives its actions",
         {{"hall",
           "startup",
           R"(<script><state name="startup"><click><show result="box"><item name="lamp"/></show></click></state></script>)",
           {"box"}}},
         {},
         {},
         true,
         eHintKind::Action,
         "box",
         ""},
        {"firstrun still follows its named state",
         {{"hall",
           "firstrun",
           R"(<script><state name="firstrun"><state name="b"/></state>
                <state name="b"><click><show result="box"><item name="lamp"/></show></click></state></script>)",
           {"box"}}},
         {},
         {},
         true,
         eHintKind::Action,
         "box",
         ""},
        {"a close-up is no candidate without a hidden-object record",
         {{"hall", "s", kCabinetToDrawer, {"cabinet"}}},
         {},
         {},
         false},
        {"a close-up with a hidden-object record is a candidate",
         {{"hall", "s", kCabinetToDrawer, {"cabinet"}}},
         {},
         {"drawer"},
         true,
         eHintKind::OpenSubLocAny,
         "cabinet",
         "drawer"},
    };
    // The rows run one after another in the same fixture, so whatever a row sets up must be undone
    // at the end of the loop body.
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.label);
        std::vector<cHintAction> out;
        bool found = false;
        Run(c, out, found);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            // Fatal, since the lines below index the first element. Leaving the test here skips
            // the clean-up at the end of the loop, but TearDown still empties the cache.
            ASSERT_EQ(out.size(), 1u);
            // The action stores its kind as a plain integer, hence the cast.
            EXPECT_EQ(out[0].m_kind, static_cast<int32_t>(c.kind));
            EXPECT_EQ(out[0].m_object, c.object);
            EXPECT_EQ(out[0].m_target, c.target);
        } else {
            // A search that finds nothing must also leave the list empty, not just return false.
            EXPECT_TRUE(out.empty());
        }
        // Without this reset rows would pass or fail through their predecessors. The key held in
        // "a held item gives the edge", for example, would still be there in the next row, which
        // is meant to show that a key not held but obtainable is enough. The new profile drops the
        // logged visible and clickable objects and the hidden-object records as well.
        cScriptCache::Get()->Clear();
        panel.held.clear();
        world.profile = cGameProfile();
    }
}

// The state offers two candidates: a delay that is still waiting with a command inside it, and a
// box that can be clicked at once. The click alone would give an Action on "box", as in the
// scenario "an action here"; the waiting delay turns the answer into Wait.
TEST_F(HintGraphTest, WaitingCommandWithActionsWinsOverTheStatesOwnGoal) {
    Add({"hall",
         "s",
         R"(<script><state name="startup"/><state name="s">
              <delay><item name="100"/><show><item name="lamp"/></show></delay>
              <click><show result="box"><item name="lamp"/></show></click></state></script>)",
         {"box"}});
    cFakeScriptHost host;
    cScenarioManager running(host, "hall");
    ASSERT_TRUE(running.BindScript());
    // Set after binding, so that the update below runs "s" whatever state binding has left
    // current.
    cScriptCache::Get()->FindCachedScript("hall")->SetCurrentState("s");
    // A single update starts the delay without letting it finish, which is the situation the
    // search has to notice.
    running.Update();
    cGameHintManager manager("hall");
    std::vector<cHintAction> out;
    ASSERT_TRUE(manager.FindHint(out, false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_kind, static_cast<int32_t>(eHintKind::Wait));
    // The step names no object or target: there is nothing to point at while the script waits.
    // IsEmpty does not look at the kind, so a Wait step can be empty.
    EXPECT_TRUE(out[0].IsEmpty());
}

// The key is taken by a click on "lid" that is nested in a click on "vase". The remembered pair
// names "vase", the outer object, because that is the one to be clicked first.
TEST_F(HintGraphTest, TakeAndApplyPairsStayAfterTheSearch) {
    Add({"hall",
         "s",
         R"(<script><state name="s"><click><command result="vase"><click><command result="lid"><item name="take" a="key"/></command></click></command></click></state></script>)",
         {"vase", "lid"}});
    cGameHintManager manager("hall");
    std::vector<cHintAction> out;
    // Run for what it leaves in the manager, which FindAction reads afterwards. Whether a hint was
    // found does not matter here, so the result is not checked.
    manager.FindHint(out, false);
    cHintAction pair;
    ASSERT_TRUE(manager.FindAction("key", pair));
    EXPECT_EQ(pair.m_kind, static_cast<int32_t>(eHintKind::TakeAndApply));
    EXPECT_EQ(pair.m_object, "vase");
    // An item that no click in the scripts yields has no pair.
    EXPECT_FALSE(manager.FindAction("coin", pair));
}

// A long chain of locations, each with a door to the next and the only thing
// to do at its far end: the walk over it must not take the thread's stack,
// and the hint is still the first door.
TEST_F(HintGraphTest, ALongChainOfLocationsIsWalkedWhole) {
    constexpr int kLength = 50000;
    // Room 0 must be called "hall", because the search starts there; the others are "room1",
    // "room2" and so on.
    auto name = [](int i) { return i == 0 ? std::string("hall") : "room" + std::to_string(i); };
    // Stops one short of the end: the last room has no door onward and gets the box instead, added
    // after the loop.
    for (int i = 0; i + 1 < kLength; ++i) {
        const std::string text = R"(<script><state name="s"><click><location result="door"><item name=")" +
                                 name(i + 1) + R"("/></location></click></state></script>)";
        // The pointers into the temporary name and into the text stay valid until the call
        // returns, which is as long as Add reads them.
        Add({name(i).c_str(), "s", text.c_str(), {"door"}});
    }
    Add({name(kLength - 1).c_str(), "s", kBoxAction, {"box"}});
    cGameHintManager manager("hall");
    cLocationsGraph graph;
    // Built separately here only to count the vertices; FindHint below is not given this graph.
    manager.BuildGraph(graph);
    EXPECT_EQ(graph.GetVertexCount(), static_cast<size_t>(kLength) + 1) << "every room and the goal";
    std::vector<cHintAction> out;
    ASSERT_TRUE(manager.FindHint(out, false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_kind, static_cast<int32_t>(eHintKind::SwitchLocation));
    EXPECT_EQ(out[0].m_object, "door");
    // The only goal lies 49999 doors away, but the step handed out is just the first one, from
    // "hall" to "room1".
    EXPECT_EQ(out[0].m_target, "room1");
}

TEST(LocationsGraphTest, VerticesEdgesAndPaths) {
    cLocationsGraph graph;
    // Asking for a name adds a vertex the first time and returns the same index from then on. The
    // empty name is an ordinary name here and gets index 1.
    EXPECT_EQ(graph.GetVertex("hall"), 0u);
    EXPECT_EQ(graph.GetVertex(""), 1u);
    EXPECT_EQ(graph.GetVertex("hall"), 0u);
    // Far vertices are made by the edge.
    graph.AddEdge(0, 3, cHintEdge{{}, 1000});
    graph.AddEdge(3, 1, cHintEdge{{}, 10});
    graph.AddEdge(0, 1, cHintEdge{{}, 2000});
    graph.AddEdge(0, 1, cHintEdge{{}, -4});  // logged, taken as 0
    // The edge to index 3 made the graph grow from two vertices to four, so vertex 2 exists
    // although no edge touches it.
    EXPECT_EQ(graph.GetVertexCount(), 4u);
    EXPECT_EQ(graph.GetVertexName(2), "");
    // The grown vertices have empty names too; the name still finds its first.
    EXPECT_EQ(graph.GetVertex(""), 1u);
    // FindVertex only looks: an unknown name gives kNoVertex, and the count checked next shows
    // that nothing was added.
    EXPECT_EQ(graph.FindVertex("garden"), cLocationsGraph::kNoVertex);
    EXPECT_EQ(graph.GetVertexCount(), 4u);
    std::vector<int32_t> distances;
    std::vector<size_t> predecessors;
    graph.ShortestPaths(0, distances, predecessors);
    // Vertex 1 can be reached for 2000 directly, for 1000 + 10 = 1010 through vertex 3, and for 0
    // by the edge given as -4; the last one wins. Vertex 2 cannot be reached and stays at
    // kInfinity. It is its own predecessor, as is the start vertex, so a walk back along the
    // predecessors has to stop at a vertex that points to itself.
    EXPECT_EQ(distances, (std::vector<int32_t>{0, 0, cLocationsGraph::kInfinity, 1000}));
    EXPECT_EQ(predecessors, (std::vector<size_t>{0, 0, 2, 0}));
}

TEST(HintActionTest, LessIgnoresTheCursorAndEmptyIgnoresTheKind) {
    const cHintAction a{1, "a", "", "", "down"};
    const cHintAction b{1, "a", "", "", "up"};
    // Neither is less than the other, so an ordered container using Less would treat the two as
    // duplicates although their cursors differ.
    EXPECT_FALSE(cHintAction::Less(a, b));
    EXPECT_FALSE(cHintAction::Less(b, a));
    EXPECT_TRUE(cHintAction::Less(a, cHintAction{1, "a", "", "t", ""}));
    // The kind is compared before the object: 0 with "z" comes before 1 with "a".
    EXPECT_TRUE(cHintAction::Less(cHintAction{0, "z", "", "", ""}, a));
    // Neither the kind 10 nor the cursor "down" makes an action non-empty; the texts between them
    // decide.
    EXPECT_TRUE((cHintAction{10, "", "", "", "down"}.IsEmpty()));
    EXPECT_FALSE(a.IsEmpty());
}

}  // namespace
