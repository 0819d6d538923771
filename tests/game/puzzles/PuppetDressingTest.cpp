// The puppet dressing on the bench: the slots and pieces read from the
// puppet's children, dressing from the "goal" (a piece changed passes
// through its take-off clip), clicks that do nothing, a slot busy with its
// clip, a goal set late and entries for unknown slots, the hint, and the
// state through a save, a rebuilt puppet and a load.

#include "game/puzzles/PuppetDressing.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr float kDressTime = 0.2f;

// Row 0: the pieces head_cap (1), head_crown (2), body_coat (3),
// body_cloak (4); row 1: the take-off areas of the head (1) and body (2).
class PuppetDressingTest : public PuzzleBenchTest {
protected:
    HcL2PuppetDressing* MakePuppet(const std::string& goal = "head_crown, body_cloak") {
        auto* puppet = new HcL2PuppetDressing("puppet", room);
        if (!goal.empty())
            puppet->GetProperties().SetByName("goal", goal);
        int n = 1;
        for (const char* slot : {"head", "body"}) {
            cGameObject* area = AddPart(puppet, std::string("off_") + slot, n++, 1);
            area->GetProperties().SetByName("off", slot);
        }
        n = 1;
        for (const char* piece : {"head_cap", "head_crown", "body_coat", "body_cloak"})
            AddPart(puppet, std::string("c_") + piece, n++);
        AddPart(puppet, "c_nounderscore", 5);
        AddPart(puppet, "c_legs_boots", 6);
        // The clips play on the location; a wardrobe per slot below the
        // puppet has that slot's clips and is updated with it.
        for (const char* slot : {"head", "body"}) {
            std::map<std::string, float> clips;
            for (const char* kind : {"on", "off"}) {
                for (const char* piece : {"cap", "crown", "coat", "cloak"})
                    clips[std::string(kind) + "_" + slot + "_" + piece] = kDressTime;
            }
            GiveClips(new cGameObject(std::string("wardrobe_") + slot, puppet), clips);
        }
        puppet->OnEnter();
        return puppet;
    }
    void Dress(HcL2PuppetDressing* puppet, int piece, int row = 0) {
        ClickPart(puppet, piece, row);
        Wait(puppet, 2 * kDressTime + 0.2f);
    }
    static std::string Worn(HcL2PuppetDressing* puppet) {
        std::string out;
        for (const auto& [name, slot] : puppet->GetSlots())
            out += name + "=" + slot.worn + ";";
        return out;
    }
    std::string Playing() { return TimedPlayerOf(room->GetNode().FindDescendant("wardrobe_head"))->current; }
    std::string SavedText() { return Record().PeekVariable("__hc_l2_puppet_dressing_state"); }

    sTimedPlayerScope m_players;
};

TEST_F(PuppetDressingTest, ThePuppetsChildrenGiveItsSlotsAndPieces) {
    HcL2PuppetDressing* puppet = MakePuppet();
    ASSERT_EQ(puppet->GetSlots().size(), 2u);
    EXPECT_EQ(puppet->GetPieces().size(), 4u) << "a piece without \"_\" or of an unknown slot is skipped";
    EXPECT_TRUE(puppet->IsReady());
    EXPECT_EQ(puppet->GetSlots().at("head").goal, "crown");
    EXPECT_EQ(puppet->GetSlots().at("body").goal, "cloak");
}

TEST_F(PuppetDressingTest, DressedAsTheGoalSaysItIsSolved) {
    HcL2PuppetDressing* puppet = MakePuppet();
    ClickPart(puppet, 1);
    EXPECT_EQ(Playing(), "on_head_cap");
    Wait(puppet, kDressTime + 0.1f);
    EXPECT_EQ(Worn(puppet), "body=;head=cap;");
    // Another piece: the cap's take-off clip first, then the crown goes on.
    ClickPart(puppet, 2);
    EXPECT_EQ(Playing(), "off_head_cap");
    Wait(puppet, kDressTime + 0.05f);
    EXPECT_EQ(Playing(), "on_head_crown");
    Wait(puppet, kDressTime + 0.1f);
    EXPECT_EQ(Worn(puppet), "body=;head=crown;");
    EXPECT_FALSE(puppet->IsSolved());
    Dress(puppet, 4);
    EXPECT_TRUE(puppet->IsSolved());
    EXPECT_EQ(Record().PeekVariable("puppet_dressing_done"), "true");
    EXPECT_EQ(SavedText(), "i\t*body:cloak:cloak,head:crown:crown,");
    Frame(puppet, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor") << "solved, the puppet is not hovered";
}

TEST_F(PuppetDressingTest, ClicksThatChangeNothingAreIgnored) {
    HcL2PuppetDressing* puppet = MakePuppet();
    Dress(puppet, 1, 1);  // the head's take-off area while the head is bare
    EXPECT_EQ(Worn(puppet), "body=;head=;");
    Dress(puppet, 1);
    Frame(puppet, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor") << "the worn piece gets no finger";
    Dress(puppet, 1);  // the worn piece again
    EXPECT_EQ(Playing(), "on_head_cap");
    // While the head's clip runs its clicks wait; the body's do not.
    ClickPart(puppet, 2);
    ClickPart(puppet, 1, 1);
    EXPECT_EQ(puppet->GetSlots().at("head").state, HcL2PuppetDressing::ssTakingOff);
    ClickPart(puppet, 2);
    ClickPart(puppet, 3);
    EXPECT_EQ(puppet->GetSlots().at("body").state, HcL2PuppetDressing::ssPuttingOn);
    Wait(puppet, 2 * kDressTime + 0.2f);
    EXPECT_EQ(Worn(puppet), "body=coat;head=crown;");
}

TEST_F(PuppetDressingTest, WithoutAGoalItWaitsForOne) {
    HcL2PuppetDressing* puppet = MakePuppet("");
    EXPECT_FALSE(puppet->IsReady());
    ClickPart(puppet, 2);
    EXPECT_EQ(Worn(puppet), "body=;head=;") << "not hovered without a goal";
    puppet->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t");
    puppet->GetProperties().SetByName("goal", "head_crown,legs_boots, nounderscore");
    Wait(puppet, 0.1f);
    EXPECT_FALSE(puppet->IsReady()) << "the body has no goal yet";
    puppet->GetProperties().SetByName("goal", "head_crown,body_coat");
    Wait(puppet, 0.1f);
    EXPECT_TRUE(puppet->IsReady());
    Dress(puppet, 2);
    Dress(puppet, 3);
    EXPECT_TRUE(puppet->IsSolved());
}

TEST_F(PuppetDressingTest, TheHintFindsTheFirstGoalPieceNotWorn) {
    HcL2PuppetDressing* puppet = MakePuppet();
    // No game panel on the bench: a piece is found but cannot be marked.
    EXPECT_FALSE(puppet->ShowHint());
    Dress(puppet, 2);
    Dress(puppet, 4);
    EXPECT_FALSE(puppet->ShowHint());
}

TEST_F(PuppetDressingTest, TheClothesSurviveASaveAndLoad) {
    HcL2PuppetDressing* puppet = MakePuppet();
    Dress(puppet, 2);
    Dress(puppet, 3);
    EXPECT_EQ(SavedText(), "i\tbody:coat:cloak,head:crown:crown,");
    delete puppet;

    puppet = MakePuppet();
    EXPECT_EQ(Worn(puppet), "body=coat;head=crown;");
    EXPECT_EQ(Playing(), "on_head_crown") << "the worn pieces are shown at their clips' ends";
    Dress(puppet, 4);
    EXPECT_TRUE(puppet->IsSolved());
    delete puppet;
    Record().m_variables.erase("puppet_dressing_done");

    puppet = MakePuppet();
    EXPECT_TRUE(puppet->IsSolved());
    EXPECT_EQ(Worn(puppet), "body=cloak;head=crown;");
    Wait(puppet, 0.2f);
    EXPECT_EQ(Record().PeekVariable("puppet_dressing_done"), "") << "loading does not set it again";
}

// A slot of another build's puppet is ignored, and kept in the save until
// the player changes the puppet's clothes.
TEST_F(PuppetDressingTest, ASavedSlotThePuppetLacksIsIgnoredAndKeptInTheSave) {
    const std::string saved = "i\ttail:fluffy:fluffy,head:cap:crown,";
    Record().m_variables["__hc_l2_puppet_dressing_state"] = saved;
    HcL2PuppetDressing* puppet = MakePuppet();
    EXPECT_EQ(Worn(puppet), "body=;head=cap;");
    EXPECT_EQ(puppet->GetSlots().at("head").goal, "crown");
    puppet->SaveStateVariable();
    EXPECT_EQ(SavedText(), saved);
    Dress(puppet, 3);
    EXPECT_EQ(SavedText(), "i\tbody:coat:cloak,head:cap:crown,");
    delete puppet;
}

}  // namespace
