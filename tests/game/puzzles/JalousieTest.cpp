// The jalousie on the bench: on the first entry it finds the layers
// "back", "box" and "foreground" of its location, and from then on each
// layer stands at its rest moved by its own fraction of the pointer's place
// in the location's space; a missing layer is left out, a second entry
// keeps the first rests, and its saved state is the phase word alone.

#include "game/puzzles/Jalousie.h"

#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where each layer rests: x = 10 n, y = -5 n, z = 100 n.
cVector3 JalousieRest(int n) {
    return cVector3(10.0f * static_cast<float>(n), -5.0f * static_cast<float>(n),
                    100.0f * static_cast<float>(n));
}

class JalousieTest : public PuzzleBenchTest {
protected:
    // The layers named, each at its rest, then the jalousie in the room.
    HcL4Jalousie* MakeJalousie(const std::vector<std::string>& layers) {
        int n = 1;
        for (const std::string& name : layers) {
            cGameObject* layer = room->GetNode().FindChild(name);
            if (!layer)
                layer = new cGameObject(name, room);
            cMatrix local;
            local.SetTranslation(JalousieRest(n++));
            layer->GetTransform().SetLocalMatrix(local);
        }
        auto* jalousie = new HcL4Jalousie("jalousie", room);
        location->UpdateWorld(true, true);
        return jalousie;
    }
    cVector3 At(const char* layer) {
        return room->GetNode().FindChild(layer)->GetTransform().GetLocalMatrix().GetTranslation();
    }
};

TEST_F(JalousieTest, EachLayerFollowsThePointerByItsOwnFraction) {
    HcL4Jalousie* jalousie = MakeJalousie({"back", "box", "foreground"});
    location->GetLogic().EnterPuzzles(*location);
    ASSERT_EQ(jalousie->GetLayers().size(), 3u);
    const struct {
        int x;
        int y;
    } kPoints[] = {{0, 0}, {100, 0}, {0, -200}, {-50, 300}, {0, 0}};
    const struct {
        const char* name;
        float factor;
    } kLayers[] = {{"back", 0.01f}, {"box", 0.04f}, {"foreground", 0.1f}};
    for (const auto& p : kPoints) {
        PointAt(jalousie, p.x, p.y);
        int n = 1;
        for (const auto& layer : kLayers) {
            const cVector3 rest = JalousieRest(n++);
            const cVector3 at = At(layer.name);
            EXPECT_NEAR(at.x, rest.x + layer.factor * static_cast<float>(p.x), 1e-4f)
                << layer.name << " " << p.x;
            EXPECT_NEAR(at.y, rest.y + layer.factor * static_cast<float>(p.y), 1e-4f)
                << layer.name << " " << p.y;
            EXPECT_FLOAT_EQ(at.z, rest.z) << layer.name;
        }
    }
}

TEST_F(JalousieTest, AMissingLayerIsLeftOutAndNothingMovesBeforeTheEntry) {
    HcL4Jalousie* jalousie = MakeJalousie({"back", "foreground"});
    PointAt(jalousie, 100, 100);
    EXPECT_EQ(At("back"), JalousieRest(1)) << "moved before the entry";
    location->GetLogic().EnterPuzzles(*location);
    ASSERT_EQ(jalousie->GetLayers().size(), 2u);
    EXPECT_EQ(jalousie->GetLayers()[0].object->GetName(), "back");
    EXPECT_EQ(jalousie->GetLayers()[1].object->GetName(), "foreground");
    PointAt(jalousie, 100, 0);
    EXPECT_NEAR(At("back").x, JalousieRest(1).x + 1.0f, 1e-4f);
    EXPECT_NEAR(At("foreground").x, JalousieRest(2).x + 10.0f, 1e-4f);
}

TEST_F(JalousieTest, ItIsNeverHoveredAndKeepsTheFirstRestsAcrossVisits) {
    HcL4Jalousie* jalousie = MakeJalousie({"back", "box", "foreground"});
    EXPECT_EQ(location->GetLogic().GetPuzzles().count(jalousie), 1u);
    location->GetLogic().EnterPuzzles(*location);
    PointAt(jalousie, 100, 0);
    location->GetLogic().LeavePuzzles(*location);
    // Entered again with the layers moved: the rests stay the first ones.
    location->GetLogic().EnterPuzzles(*location);
    PointAt(jalousie, 0, 0);
    EXPECT_EQ(At("box"), JalousieRest(2));
    EXPECT_FALSE(jalousie->IsMouseOver());
    EXPECT_FALSE(jalousie->ShowHint());
}

TEST_F(JalousieTest, ItsSavedStateIsThePhaseWordAloneThroughARebuild) {
    HcL4Jalousie* jalousie = MakeJalousie({"back", "box", "foreground"});
    location->GetLogic().EnterPuzzles(*location);
    PointAt(jalousie, 200, 100);
    location->GetLogic().LeavePuzzles(*location);
    EXPECT_EQ(Record().PeekVariable("__hc_l4_4_jalousie_state"), "i\t");
    delete jalousie;

    jalousie = MakeJalousie({"back", "box", "foreground"});
    location->GetLogic().EnterPuzzles(*location);
    jalousie->RestoreStateVariable();
    EXPECT_EQ(jalousie->GetPhase(), eWorkingPhase::Idle);
    PointAt(jalousie, 100, 0);
    EXPECT_NEAR(At("box").x, JalousieRest(2).x + 4.0f, 1e-4f);
    location->GetLogic().LeavePuzzles(*location);
    EXPECT_EQ(Record().PeekVariable("__hc_l4_4_jalousie_state"), "i\t");
}

}  // namespace
