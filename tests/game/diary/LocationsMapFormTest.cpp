/*
 * Tests the locations map from its flag rules up to the form built from a scene model. The first
 * tests check the pure functions that turn flags into marks and object names into location keys.
 * The next group runs the hint search, which credits things to do in a graph to locations on the
 * map. The form tests then join these: visits and hint targets set flags in the profile, and
 * UpdateMarks turns those flags into visible objects, so flag changes must come before that call.
 */
#include "game/diary/LocationsMapForm.h"

#include "core/MemoryStream.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/diary/LocationsMapWalk.h"
#include "game/logic/LocationsGraph.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two blocks: the house (hall and study) and the shore (garden and the
// lighthouse); the garden has no "fill_" mark.
const char* const kMapModel = R"(<scene>
  <object name="l_block_house">
    <object name="location_hall"/>
    <object name="location_study"/>
  </object>
  <object name="l_block_shore">
    <object name="location_garden"/>
    <object name="vx_location_lighthouse"/>
  </object>
  <object name="marks">
    <object name="act_hall"/><object name="fill_hall"/>
    <object name="act_study"/><object name="fill_study"/>
    <object name="act_garden"/>
    <object name="act_lighthouse"/><object name="fill_lighthouse"/>
  </object>
  <object name="i_hall"/>
  <object name="i_garden"/>
  <object name="c_map_hall"/>
</scene>)";

TEST(MapFlagsTest, MarksOfTheFlags) {
    struct Case {
        uint32_t flags;
        sMapMarks marks;
    };
    // The marks are, in order, the location itself, its "act_" object and its "fill_" object. A
    // visited location shows one of the last two: the fill if it is a hint target, otherwise the
    // act. The last case shows that this choice does not depend on the location being revealed.
    const Case kCases[] = {
        {0, {false, false, false}},
        {kMapRevealed, {true, false, false}},
        // A hint target never visited shows no mark.
        {kMapRevealed | kMapHintTarget, {true, false, false}},
        {kMapRevealed | kMapVisited, {true, true, false}},
        {kMapRevealed | kMapVisited | kMapHintTarget, {true, false, true}},
        {kMapVisited, {false, true, false}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MapMarksFor(c.flags), c.marks) << c.flags;
}

TEST(MapFlagsTest, KeysOfMapObjects) {
    struct Case {
        const char* name;
        const char* key;
    };
    // The key is whatever follows "location_", with or without "vx_" in front. A name without that
    // part gives an empty key, and so does one with nothing after it.
    const Case kCases[] = {{"location_hall", "hall"},
                           {"vx_location_hall", "hall"},
                           {"location_", ""},
                           {"vx_hall", ""},
                           {"hall", ""}};
    for (const Case& c : kCases)
        EXPECT_EQ(MapLocationKey(c.name), c.key) << c.name;
}

// A graph of the hint search: things to do lead to the goal vertex "".
class HintTargetTest : public ::testing::Test {
public:
    // The vertices are named on the spot, so a test lists only its edges. The default object gives
    // an edge a target; passing an empty one makes a thing to do that must not count.
    void Edge(const std::string& from, const std::string& to, eHintKind kind,
              const std::string& object = "x") {
        cHintEdge edge;
        edge.m_action.m_kind = static_cast<int32_t>(kind);
        edge.m_action.m_object = object;
        graph.AddEdge(graph.GetVertex(from), graph.GetVertex(to), edge);
    }
    // The predicate tells the search which vertices are locations on the map. "hall_drawer",
    // "box", "lid" and "attic" are not, so anything found there has to be traced back to one that
    // is.
    std::vector<std::string> Targets() {
        return FindHintTargets(graph, [](const std::string& name) {
            return name == "hall" || name == "study" || name == "garden";
        });
    }
    cLocationsGraph graph;
};

TEST_F(HintTargetTest, ThingsToDoAreCreditedToTheirLocations) {
    Edge("hall", "study", eHintKind::SwitchLocation);
    Edge("study", "", eHintKind::Action);
    Edge("hall", "hall_drawer", eHintKind::OpenSubLocAny);
    // A close-up's thing to do belongs to the location it opens from.
    Edge("hall_drawer", "", eHintKind::Ispy);
    // Counted kinds only, and only with a target.
    Edge("garden", "", eHintKind::Click);
    Edge("garden", "", eHintKind::Wait, "");
    // "study" is credited directly, and "hall" through the drawer that opens from it. "garden"
    // gets nothing: Click is not a counted kind, and its Wait has no object.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"study", "hall"}));
}

TEST_F(HintTargetTest, ACycleOfCloseUpsCreditsNobody) {
    // Tracing back from "lid" leads to "box" and then to "lid" again without meeting a location,
    // so the search has to notice the loop to end at all.
    Edge("box", "lid", eHintKind::OpenSubLocAny);
    Edge("lid", "box", eHintKind::OpenSubLocAny);
    Edge("lid", "", eHintKind::Wait);
    // A vertex nothing leads to credits nobody either.
    Edge("attic", "", eHintKind::Action);
    Edge("study", "", eHintKind::Wait);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"study"}));
}

class LocationsMapFormTest : public ::testing::Test {
public:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("data/locations_map.rscene", kMapModel);
        GetResourceManager()->AddFile("data");
        map = new cLocationsMapForm(cLocationsMapForm::kModelName, GetObjectManager()->GetRoot());
    }
    // The map is a child of the root and is left to the object manager, which goes before the
    // resources its model came from.
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }
    // All bits set stands for a location without a profile record, which keeps it apart from a
    // record whose flags are 0.
    uint32_t Flags(const std::string& name) {
        const LocationFormProfile* record = world.profile.FindLocationProfile(name);
        return record ? record->m_mapFlags : 0xffffffffu;
    }
    // A name not found in the map also counts as not shown, so a false result does not prove that
    // the object exists.
    bool Shown(const std::string& name) {
        cGameObject* object = map->GetNode().FindDescendant(name);
        return object && object->IsVisible();
    }

    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
    cFakeScriptWorld world;
    cLocationsMapForm* map = nullptr;
};

// Records keep the model's order, block by block: hall, study, garden, lighthouse. The "vx_"
// prefix is dropped from the lighthouse's name but changes its text id to the "vx/map/" form. The
// garden's missing fill is a null pointer that later code must allow for.
TEST_F(LocationsMapFormTest, RecordsFollowTheBlocks) {
    const auto& records = map->GetLocations();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].m_name, "hall");
    EXPECT_EQ(records[0].m_textId, "map_hall");
    EXPECT_NE(records[0].m_hitArea, nullptr);
    EXPECT_EQ(records[2].m_block, "l_block_shore");
    EXPECT_EQ(records[2].m_fillMark, nullptr);
    EXPECT_EQ(records[3].m_name, "lighthouse");
    EXPECT_EQ(records[3].m_textId, "vx/map/map_lighthouse");
    EXPECT_FALSE(Shown("i_hall"));
}

TEST_F(LocationsMapFormTest, AFirstVisitRevealsTheBlock) {
    map->SetCurrentLocation("hall");
    // The visit marks the hall as visited and reveals its whole block, so the study is revealed
    // without having been visited. The garden is in the other block and does not even get a
    // record.
    EXPECT_EQ(Flags("hall"), kMapVisited | kMapRevealed);
    EXPECT_EQ(Flags("study"), kMapRevealed);
    EXPECT_EQ(Flags("garden"), 0xffffffffu);
    // A place the map does not draw changes no flags.
    map->SetCurrentLocation("hall_drawer");
    EXPECT_EQ(Flags("hall_drawer"), 0xffffffffu);
    EXPECT_EQ(map->GetCurrentLocation(), "hall_drawer");
}

TEST_F(LocationsMapFormTest, MarksShowTheFlags) {
    // Both rooms of the house are visited, ending in the hall. The study then differs from it only
    // by its hint, while the garden has a hint but was never revealed.
    map->SetCurrentLocation("study");
    map->SetCurrentLocation("hall");
    cLocationsGraph graph;
    cHintEdge edge;
    edge.m_action.m_kind = static_cast<int32_t>(eHintKind::Action);
    edge.m_action.m_object = "desk";
    graph.AddEdge(graph.GetVertex("study"), graph.GetVertex(""), edge);
    graph.AddEdge(graph.GetVertex("garden"), graph.GetVertex(""), edge);
    map->MarkHintTargets(&graph);
    map->UpdateMarks();
    // Every location on the map now has a record.
    EXPECT_EQ(Flags("lighthouse"), 0u);
    EXPECT_EQ(Flags("garden"), kMapHintTarget);
    EXPECT_TRUE(Shown("location_hall"));
    EXPECT_TRUE(Shown("location_study"));
    EXPECT_FALSE(Shown("location_garden"));
    EXPECT_TRUE(Shown("act_hall"));
    EXPECT_FALSE(Shown("fill_hall"));
    EXPECT_FALSE(Shown("act_study"));
    // The hint swaps the study's marks: its fill shows in place of its act. The hall has nothing
    // to do and keeps its act.
    EXPECT_TRUE(Shown("fill_study"));
    EXPECT_FALSE(Shown("act_garden"));
    // The "i_" object of the current location shows; it was hidden when the map was made.
    EXPECT_TRUE(Shown("i_hall"));
    // The hint marks are made afresh: with nothing to do, the fill goes.
    map->MarkHintTargets(nullptr);
    map->UpdateMarks();
    EXPECT_TRUE(Shown("act_study"));
    EXPECT_FALSE(Shown("fill_study"));
}

}  // namespace
