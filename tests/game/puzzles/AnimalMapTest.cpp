// The animal map on the bench: figures dropped from the inventory on a
// place or on the tray, figures picked and swapped with their fade, the
// completion raised once the last swap's fade has ended, the full map that
// takes no more figures, the heroine's remarks, and the state text through
// a save, a rebuilt map and a load.

#include "game/puzzles/AnimalMap.h"

#include "game/logic/ScreenFlowRole.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The heroine's remarks, as "dialog/text".
class cRemarks : public cScreenFlowRole {
public:
    void SayHeroinePhrase(const std::string& dialog, const std::string& textId) override {
        said.push_back(dialog + "/" + textId);
    }
    std::vector<std::string> said;
};

// The position in this array is the figure's number in placements and in the saved text: the eagle
// is 0, the giraffe 2, the kangaroo 4.
constexpr const char* kMapAnimals[] = {"eagle", "parrot", "giraffe", "panda", "kangaroo"};
constexpr int kTrayX = 100;
constexpr int kTrayY = 320;

class AnimalMapTest : public PuzzleBenchTest {
protected:
    // Place n at x = 100 (n + 1), y = 0; the tray at (100, 300); the back
    // under all of them; the figures (hidden, each with its light) beside.
    HcL1Map* MakeMap(int places = 5) {
        AddHitSquare(room, "back", 0.0f, -50.0f, 800.0f);
        for (int n = 0; n < places; ++n)
            AddHitSquare(room, "place_" + std::to_string(n), 100.0f * static_cast<float>(n + 1), 0.0f);
        AddHitSquare(room, "figures_place", 100.0f, 300.0f);
        for (const char* animal : kMapAnimals) {
            auto* figure = new cGameObject(animal, room);
            figure->GetProperties().SetVisible(false);
            new cGameObject("light", figure);
        }
        auto* map = new HcL1Map("map", room);
        // Entering reads the saved state from the record, so a test that loads a state must store
        // it before calling MakeMap.
        map->OnEnter();
        return map;
    }
    // A click takes two frames, one with the button down and one with it up. Place n stands at x =
    // 100 (n + 1), hence the n + 1.
    void ClickPlace(HcL1Map* map, int n) {
        Frame(map, ButtonX(n + 1), 20, true);
        Frame(map, ButtonX(n + 1), 20, false);
    }
    void ClickTray(HcL1Map* map) {
        Frame(map, kTrayX + 20, kTrayY, true);
        Frame(map, kTrayX + 20, kTrayY, false);
    }
    // Adds one unit and selects it, as if the player had just taken the item from the panel.
    void Hold(const std::string& item) {
        inventory.items[item] += 1;
        inventory.selected = item;
    }
    // Element 12 is the matrix's x translation. Figures and places are both children of the room,
    // so their local values can be compared directly.
    static float X(cGameObject* object) { return object->GetTransform().GetLocalMatrix().m[12]; }
    // The text is "i", a tab, then the figure number on each place with -1 for an empty one; a
    // solved map stores "v" instead of the numbers.
    std::string SavedText() { return Record().PeekVariable("__hc_vx_l1_4_map_state"); }

    cRemarks remarks;
    // Declared after the remarks it points to, so it is destroyed before them.
    cInstalledRole<cScreenFlowRole> m_remarksRole{&remarks};
};

TEST_F(AnimalMapTest, TheGiraffeStartsOnPlaceZeroAndAFigureDroppedThereTakesTheFirstEmptyPlace) {
    HcL1Map* map = MakeMap();
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, -1, -1, -1, -1}));
    EXPECT_TRUE(map->GetFigure(2)->GetProperties().IsVisible());
    EXPECT_FLOAT_EQ(X(map->GetFigure(2)), X(map->GetPlaces()[0]));
    Hold("vx_eagle");
    // Place 0 already holds the giraffe, so the eagle goes to place 1, the first empty one.
    ClickPlace(map, 0);
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, 0, -1, -1, -1}));
    EXPECT_TRUE(map->GetFigure(0)->GetProperties().IsVisible());
    EXPECT_FALSE(inventory.HasItem("vx_eagle", 1));
    EXPECT_EQ(inventory.selected, "");
    EXPECT_EQ(SavedText(), "i\t2 0 -1 -1 -1");
}

TEST_F(AnimalMapTest, AnItemThatIsNoFigureIsAWrongClickAndGoesBack) {
    HcL1Map* map = MakeMap();
    for (const bool onTray : {false, true}) {
        Hold("(4)eraser");
        if (onTray)
            ClickTray(map);
        else
            ClickPlace(map, 3);
        EXPECT_TRUE(inventory.HasItem("(4)eraser", 1));
        EXPECT_EQ(inventory.selected, "") << "the item goes back to the panel";
        ASSERT_FALSE(remarks.said.empty());
        // Only the 13 characters of "special/wrong" are compared, so whatever follows them in the
        // text id does not matter.
        EXPECT_EQ(remarks.said.back().substr(0, 13), "special/wrong");
    }
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, -1, -1, -1, -1}));
}

TEST_F(AnimalMapTest, EmptyClicksGetTheHeroinesRemarks) {
    HcL1Map* map = MakeMap();
    ClickPlace(map, 4);
    ClickTray(map);
    EXPECT_EQ(remarks.said, (std::vector<std::string>{"puzzles/figure_place", "puzzles/map"}));
}

TEST_F(AnimalMapTest, DropsAndSwapsSolveTheMapOnceTheLastFadeEnds) {
    HcL1Map* map = MakeMap();
    for (const char* item : {"vx_eagle", "vx_parrot", "vx_panda", "vx_kangaroo"}) {
        Hold(item);
        ClickTray(map);
    }
    // Tray drops fill the empty places in order: the giraffe keeps place 0, then eagle, parrot,
    // panda and kangaroo take places 1 to 4.
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, 0, 1, 3, 4}));
    // The giraffe picked: it lights; then swapped with the parrot.
    ClickPlace(map, 0);
    EXPECT_EQ(map->GetSelected(), 2);
    EXPECT_TRUE(map->GetFigure(2)->GetNode().FindChild("light")->GetProperties().IsVisible());
    ClickPlace(map, 2);
    EXPECT_EQ(map->GetSelected(), -1);
    EXPECT_TRUE(map->IsAnimating());
    // Clicks wait while the figures fade across.
    ClickPlace(map, 1);
    EXPECT_EQ(map->GetSelected(), -1);
    // Waits slightly longer than the fade, so rounding in the summed frame times cannot leave it
    // unfinished.
    Wait(map, HcL1Map::kSwapTime + 0.05f);
    EXPECT_FALSE(map->IsAnimating());
    // Places 0 and 2 have traded figures 2 and 1; the click on place 1 during the fade left no
    // trace.
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_FLOAT_EQ(X(map->GetFigure(2)), X(map->GetPlaces()[2]));
    EXPECT_FLOAT_EQ(map->GetFigure(2)->GetTransform().GetLocalColor().a, 1.0f);

    // Swapping places 0 and 1 turns 1 0 2 3 4 into 0 1 2 3 4, where each figure stands on the
    // place of its own number, which is the solution.
    ClickPlace(map, 0);
    ClickPlace(map, 1);
    EXPECT_FALSE(map->IsSolved()) << "the completion waits for the fade";
    EXPECT_FALSE(Record().HasEvent("complete"));
    Wait(map, HcL1Map::kSwapTime + 0.05f);
    EXPECT_TRUE(map->IsSolved());
    EXPECT_TRUE(Record().HasEvent("complete"));
    EXPECT_EQ(SavedText(), "i\tv");
    EXPECT_FALSE(map->IsMouseOver());
}

TEST_F(AnimalMapTest, AFullMapTakesNoMoreFiguresAndDropsNone) {
    // With two places, the giraffe and one dropped figure already fill the map.
    HcL1Map* map = MakeMap(2);
    Hold("vx_eagle");
    ClickTray(map);
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, 0}));
    for (const bool onTray : {true, false}) {
        Hold("vx_parrot");
        if (onTray)
            ClickTray(map);
        else
            ClickPlace(map, 0);
        EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, 0}));
        EXPECT_TRUE(inventory.HasItem("vx_parrot", 1)) << "the figure stays in the inventory";
        EXPECT_FALSE(map->GetFigure(1)->GetProperties().IsVisible());
        // Emptied so that the next pass holds exactly one parrot and its check cannot be met by
        // this pass's unit.
        inventory.items.clear();
    }
}

TEST_F(AnimalMapTest, LeavingWithAFigurePickedPutsItDown) {
    HcL1Map* map = MakeMap();
    ClickPlace(map, 0);
    EXPECT_EQ(map->GetSelected(), 2);
    // The pick is dropped with its light, but the giraffe keeps its place.
    map->OnLeave();
    EXPECT_EQ(map->GetSelected(), -1);
    EXPECT_FALSE(map->GetFigure(2)->GetNode().FindChild("light")->GetProperties().IsVisible());
    EXPECT_EQ(map->GetPlacement()[0], 2);
}

TEST_F(AnimalMapTest, SaveAndLoadKeepThePlacement) {
    HcL1Map* map = MakeMap();
    Hold("vx_panda");
    // An empty place takes the dropped figure itself: the panda lands on place 3 although place 1
    // is the first empty one.
    ClickPlace(map, 3);
    const std::string saved = SavedText();
    EXPECT_EQ(saved, "i\t2 -1 -1 3 -1");
    delete map;

    // In the last case figure 3 is named for places 0 and 1 and ends on place 1, the later one; 9
    // is no figure, so place 2 stays empty, as do the places without a token. A text of only -1
    // leaves even the giraffe off the map.
    const struct {
        std::string text;
        std::vector<int> placement;
        bool solved;
    } kCases[] = {
        {saved, {2, -1, -1, 3, -1}, false},
        {"i\tv", {2, -1, -1, -1, -1}, true},  // solved: the figures stay as the scene shows them
        {"i\t0 1 2 3 4", {0, 1, 2, 3, 4}, true},
        {"i\t-1 -1 -1 -1 -1 4 4", {-1, -1, -1, -1, -1}, false},  // tokens beyond the places are ignored
        {"i\t3 3 9", {-1, 3, -1, -1, -1}, false},                // a figure stands on one place; no figure 9
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // Loops over a copy of the child list, since deleting a child changes the room's own list.
        // The old places and figures must go because MakeMap adds new ones under the same names;
        // the lamp belongs to the bench and stays.
        for (cGameObject* child : std::vector<cGameObject*>(room->GetNode().GetChildren()))
            if (child != lamp)
                delete child;
        Record().m_variables["__hc_vx_l1_4_map_state"] = c.text;
        // Cleared so that a completion raised by an earlier case does not carry over into this
        // one.
        Record().RemoveEvent("complete");
        HcL1Map* again = MakeMap();
        EXPECT_EQ(again->GetPlacement(), c.placement);
        EXPECT_EQ(again->IsSolved(), c.solved);
        if (c.text == "i\t0 1 2 3 4") {
            EXPECT_TRUE(Record().HasEvent("complete")) << "a complete placement solves at once";
        }
    }
}

}  // namespace
