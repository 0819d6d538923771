// The gnomes on the bench: hats given from the inventory (to a free
// neighbour when the gnome's own head is taken), pieces of one kind
// swapped with two clicks, a picked hat moved to a bare head, the solved
// gnomes raising "gnomes_done", and the state text through a save, a
// rebuilt puzzle and a load, a damaged one read only as far as it goes.

#include "game/puzzles/DressingGnomes.h"

#include "game/logic/ScreenFlowRole.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class cGnomeRemarks : public cScreenFlowRole {
public:
    void SayHeroinePhrase(const std::string& dialog, const std::string& textId) override {
        said.push_back(dialog + "/" + textId);
    }
    std::vector<std::string> said;
};

constexpr const char* kGnomeHeadAreas[] = {"c_head_left", "c_head_center", "c_head_right"};
constexpr const char* kGnomePieces[] = {"cap", "chef_hat", "helmet", "frock", "apron", "overalls"};
constexpr const char* kFreshSave =
    "-1,false,true,-1,false,true,-1,false,true,2,true,false,0,true,false,1,true,false,";

class DressingGnomesTest : public PuzzleBenchTest {
protected:
    // Gnome k: its area 150 wide from x = 200 k + 50, its head at
    // (200 k + 125, 110) and its body at (200 k + 125, 40).
    static int HeadX(int k) { return 200 * k + 125; }
    HcL2Gnomes* MakeGnomes() {
        for (int k = 0; k < 3; ++k) {
            const float x = static_cast<float>(HeadX(k));
            AddHitSquare(room, "c_gnomclick" + std::to_string(k + 1), x - 75.0f, -20.0f, 150.0f);
            AddHitSquare(room, kGnomeHeadAreas[k], x - 15.0f, 95.0f, 30.0f);
            for (const auto& [name, y] : {std::pair{"head_", 110.0f}, std::pair{"body_", 40.0f}}) {
                auto* at = new cGameObject(name + std::to_string(k), room);
                cMatrix local;
                local.m[12] = x;
                local.m[13] = y;
                at->GetTransform().SetLocalMatrix(local);
            }
        }
        for (const char* piece : kGnomePieces) {
            AddHitSquare(room, piece, -15.0f, -15.0f, 30.0f);
            new cGameObject(std::string(piece) + "_light", room);
        }
        location->UpdateWorld(true, true);
        auto* gnomes = new HcL2Gnomes("gnomes", room);
        gnomes->OnEnter();
        location->UpdateWorld(true, true);
        return gnomes;
    }
    void Click(HcL2Gnomes* gnomes, int x, int y) {
        Frame(gnomes, x, y, true);
        Frame(gnomes, x, y, false);
        location->UpdateWorld(true, true);
    }
    void ClickHead(HcL2Gnomes* gnomes, int k) { Click(gnomes, HeadX(k), 110); }
    void ClickBody(HcL2Gnomes* gnomes, int k) { Click(gnomes, HeadX(k), 40); }
    void Give(HcL2Gnomes* gnomes, const std::string& item, int k) {
        inventory.items[item] = 1;
        inventory.selected = item;
        Click(gnomes, HeadX(k), 0);
        inventory.selected.clear();
    }
    std::vector<int> Places(const HcL2Gnomes* gnomes) const {
        std::vector<int> places;
        for (const auto& piece : gnomes->GetPieces())
            places.push_back(piece.place);
        return places;
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l2_gnomes_state"); }

    cGnomeRemarks remarks;
    cInstalledRole<cScreenFlowRole> m_remarksRole{&remarks};
};

TEST_F(DressingGnomesTest, TheClothesStartMixedUpAndTheFreshSaveSaysSo) {
    HcL2Gnomes* gnomes = MakeGnomes();
    ASSERT_EQ(gnomes->GetPieces().size(), 6u);
    EXPECT_EQ(Places(gnomes), (std::vector<int>{-1, -1, -1, 2, 0, 1}));
    gnomes->SaveStateVariable();
    EXPECT_EQ(SavedText(), std::string("i\t") + kFreshSave);
}

TEST_F(DressingGnomesTest, HatsAndSwapsDressEveryGnomeAndRaiseTheEvent) {
    HcL2Gnomes* gnomes = MakeGnomes();
    // The cap given to the middle gnome lands on its bare head.
    Give(gnomes, "vx_cap", 1);
    EXPECT_EQ(gnomes->GetPieces()[0].place, 1);
    EXPECT_FALSE(gnomes->IsHeadFree(1));
    EXPECT_FALSE(inventory.HasItem("vx_cap", 1));
    Wait(gnomes, 0.1f);
    // The chef's hat to the middle gnome too: its left neighbour is bare.
    Give(gnomes, "vx_chef_hat", 1);
    EXPECT_EQ(gnomes->GetPieces()[1].place, 0);
    Wait(gnomes, 0.1f);
    Give(gnomes, "vx_helmet", 2);
    EXPECT_EQ(gnomes->GetPieces()[2].place, 2);
    Wait(gnomes, 0.1f);
    // An item that is no hat is not taken.
    Give(gnomes, "(4)eraser", 0);
    EXPECT_TRUE(inventory.HasItem("(4)eraser", 1));

    // The cap and the chef's hat swapped by two clicks.
    ClickHead(gnomes, 1);
    EXPECT_EQ(gnomes->GetSelected(), 0);
    ClickHead(gnomes, 0);
    Wait(gnomes, 0.1f);
    // The frock (on the third body) with the apron (on the first), then the
    // apron with the overalls.
    ClickBody(gnomes, 2);
    ClickBody(gnomes, 0);
    Wait(gnomes, 0.1f);
    EXPECT_FALSE(Record().HasEvent("gnomes_done"));
    ClickBody(gnomes, 2);
    ClickBody(gnomes, 1);
    Wait(gnomes, 0.1f);
    EXPECT_EQ(Places(gnomes), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(gnomes->GetPhase(), HcL2Gnomes::phSolved);
    EXPECT_TRUE(Record().HasEvent("gnomes_done"));
    EXPECT_EQ(SavedText().substr(0, 4), "i\t*,");
}

TEST_F(DressingGnomesTest, APickedHatMovesToABareHeadAndABareHeadAloneGetsARemark) {
    HcL2Gnomes* gnomes = MakeGnomes();
    ClickHead(gnomes, 0);
    EXPECT_EQ(remarks.said, (std::vector<std::string>{"puzzles/gnome"}));
    Give(gnomes, "vx_helmet", 0);
    Wait(gnomes, 0.1f);
    ClickHead(gnomes, 0);
    EXPECT_EQ(gnomes->GetSelected(), 2);
    ClickHead(gnomes, 2);
    Wait(gnomes, 0.1f);
    EXPECT_EQ(gnomes->GetPieces()[2].place, 2);
    EXPECT_TRUE(gnomes->IsHeadFree(0));
    EXPECT_FALSE(gnomes->IsHeadFree(2));
    // A body piece picked: a bare head only answers with the remark.
    ClickBody(gnomes, 0);
    ClickHead(gnomes, 1);
    EXPECT_EQ(gnomes->GetSelected(), 4);
    EXPECT_EQ(remarks.said.size(), 2u);
}

TEST_F(DressingGnomesTest, SaveAndLoadKeepThePiecesAndADamagedSaveIsReadAsFarAsItGoes) {
    HcL2Gnomes* gnomes = MakeGnomes();
    Give(gnomes, "vx_cap", 0);
    Wait(gnomes, 0.1f);
    gnomes->SaveStateVariable();
    const std::string saved = SavedText();
    delete gnomes;

    const struct {
        std::string text;
        std::vector<int> places;
        int phase;
    } kCases[] = {
        {saved, {0, -1, -1, 2, 0, 1}, HcL2Gnomes::phWaiting},
        {std::string("i\t*,0,true,false,1,true,false,2,true,false,0,true,false,1,true,false,2,true,false,"),
         {0, 1, 2, 0, 1, 2},
         HcL2Gnomes::phSolved},
        // Groups beyond the six pieces and a trailing broken group are ignored.
        {std::string("i\t") + kFreshSave + "1,true,false,2,true,false,7,",
         {-1, -1, -1, 2, 0, 1},
         HcL2Gnomes::phWaiting},
        // A place no gnome has leaves the piece off the gnomes.
        {"i\t9,true,false,", {-1, -1, -1, 2, 0, 1}, HcL2Gnomes::phWaiting},
        {"i\t1,true", {-1, -1, -1, 2, 0, 1}, HcL2Gnomes::phWaiting},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        for (cGameObject* child : std::vector<cGameObject*>(room->GetNode().GetChildren()))
            if (child != lamp)
                delete child;
        Record().m_variables["__hc_l2_gnomes_state"] = c.text;
        HcL2Gnomes* again = MakeGnomes();
        EXPECT_EQ(Places(again), c.places);
        EXPECT_EQ(again->GetPhase(), c.phase);
    }
}

}  // namespace
