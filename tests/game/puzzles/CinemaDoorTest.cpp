// The cinema door's masks on the bench: press sequences in the code's order
// and out of it (the masks spring back half a second after the third press,
// and take presses again once back), a mask pressed twice, the hint's marks,
// the state text through a save, a rebuilt door and a load, and masks that
// cannot type the code.

#include "game/puzzles/CinemaDoor.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kPushTime = 0.1f;
constexpr float kSpringTime = 0.2f;

class CinemaDoorTest : public PuzzleBenchTest {
protected:
    // Mask n carries the character values[n - 1].
    HcL6CinemaDoor* MakeDoor(const std::string& values = "123") {
        auto* door = new HcL6CinemaDoor("door", room);
        for (size_t i = 0; i < values.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            GiveClips(AddPart(door, "mask_" + std::to_string(n), n, 1),
                      {{"pushed", kPushTime}, {"normal", kSpringTime}});
            AddPart(door, "c_mask_" + std::to_string(n), n)
                ->GetProperties()
                .SetByName("val", std::string(1, values[i]));
        }
        door->OnEnter();
        return door;
    }
    void Press(HcL6CinemaDoor* door, const std::string& masks) {
        for (char c : masks)
            ClickPart(door, c - '0');
    }
    static std::string Pressed(HcL6CinemaDoor* door) {
        std::string out;
        for (const auto& mask : door->GetMasks())
            out += mask.pressed ? '*' : '-';
        return out;
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l6_cinema_door_state"); }

    sTimedPlayerScope m_players;
    cBenchRemarks m_remarks;
    cInstalledRole<cScreenFlowRole> m_flowRole{&m_remarks};
};

TEST_F(CinemaDoorTest, TheCodesOrderUnlocksTheDoorAndNoOtherDoes) {
    const struct {
        const char* values;
        const char* presses;
        bool unlocked;
        bool remarked;
    } kCases[] = {
        {"123", "123", true, false}, {"123", "1123", true, false},  // the second press on mask 1 is not taken
        {"312", "231", true, false}, {"123", "213", false, true},
        {"123", "321", false, true}, {"123", "12", false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.values) + " " + c.presses);
        HcL6CinemaDoor* door = MakeDoor(c.values);
        Press(door, c.presses);
        EXPECT_FALSE(Record().HasEvent("unlocked")) << "not before the half second";
        // A wrong order draws the remark at once, at the third press.
        EXPECT_EQ(m_remarks.said, c.remarked ? std::vector<std::string>{"special/incorrect_mask"}
                                             : std::vector<std::string>{});
        Wait(door, 0.6f + kSpringTime);
        EXPECT_EQ(Record().HasEvent("unlocked"), c.unlocked);
        EXPECT_EQ(door->GetMode() == HcL6CinemaDoor::mdUnlocked, c.unlocked);
        delete door;
        Record().RemoveEvent("unlocked");
        Record().m_variables.clear();
        m_remarks.said.clear();
    }
}

TEST_F(CinemaDoorTest, AWrongOrderSpringsBackAndTakesPressesAgainOnceBack) {
    HcL6CinemaDoor* door = MakeDoor();
    Press(door, "213");
    EXPECT_EQ(door->GetMode(), HcL6CinemaDoor::mdChecking);
    EXPECT_EQ(Pressed(door), "***");
    Wait(door, 0.5f);
    EXPECT_EQ(door->GetMode(), HcL6CinemaDoor::mdSpringing);
    EXPECT_EQ(Pressed(door), "---");
    EXPECT_EQ(door->GetEntered(), "");
    Press(door, "1");  // ignored while they spring back
    EXPECT_EQ(door->GetEntered(), "");
    Wait(door, kSpringTime + 0.1f);
    EXPECT_EQ(door->GetMode(), HcL6CinemaDoor::mdWaiting);
    Press(door, "123");
    Wait(door, 0.6f);
    EXPECT_TRUE(Record().HasEvent("unlocked"));
    Frame(door, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor") << "unlocked, the masks are not hovered";
    std::string cursor = "cursor";
    door->GetCursorName(cursor);
    EXPECT_EQ(cursor, "");
}

TEST_F(CinemaDoorTest, TheHintMarksTheMasksInTheCodesOrder) {
    HcL6CinemaDoor* door = MakeDoor("312");
    const auto targets = door->GetHintTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], door->GetMasks()[1].mask);
    EXPECT_EQ(targets[1], door->GetMasks()[2].mask);
    EXPECT_EQ(targets[2], door->GetMasks()[0].mask);
    Press(door, "231");
    EXPECT_TRUE(door->GetHintTargets().empty()) << "no hint while checking";
}

TEST_F(CinemaDoorTest, SaveRebuildAndLoadKeepThePressedMasks) {
    HcL6CinemaDoor* door = MakeDoor();
    Press(door, "12");
    door->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t**-");
    delete door;

    door = MakeDoor();
    EXPECT_EQ(Pressed(door), "**-");
    EXPECT_EQ(door->GetEntered(), "12");
    Press(door, "3");
    Wait(door, 0.6f);
    EXPECT_TRUE(Record().HasEvent("unlocked"));
    door->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\tV");
    delete door;
    Record().RemoveEvent("unlocked");

    door = MakeDoor();
    EXPECT_EQ(door->GetMode(), HcL6CinemaDoor::mdUnlocked);
    Wait(door, 0.6f);
    EXPECT_FALSE(Record().HasEvent("unlocked"));

    // A damaged save longer than the masks marks only the masks there are.
    delete door;
    Record().m_variables["__hc_l6_cinema_door_state"] = "i\t*-*******";
    door = MakeDoor();
    EXPECT_EQ(Pressed(door), "*-*");
    EXPECT_EQ(door->GetEntered(), "13");
}

TEST_F(CinemaDoorTest, MasksThatCannotTypeTheCodeNeverOpen) {
    cLogCapture log;
    HcL6CinemaDoor* door = MakeDoor("124");
    EXPECT_EQ(log.CountLines("no mask carries '3'"), 1);
    Press(door, "123");
    Wait(door, 0.6f);
    EXPECT_FALSE(Record().HasEvent("unlocked"));
    EXPECT_EQ(door->GetEntered(), "");
}

}  // namespace
