// The hover door on the bench: its two children cross-faded, or the
// location's two clips played, as the pointer comes over it and leaves;
// its properties; and that it keeps nothing across a save.

#include "game/puzzles/HoverDoor.h"

#include "engine/scene/Animator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives a door through simulated pointer frames and checks the state it reaches and what it shows
// on the way. MakeDoor builds the door with or without its two children, which decides between
// cross-fade and clips. Hover then runs the frames in which the door sets itself up and reacts, so
// clips and properties are given before the first Hover. The tests usually begin with the pointer
// away, so that the door settles at ajar before it is asked to open.
constexpr float kClipLength = 0.5f;

class HoverDoorTest : public PuzzleBenchTest {
protected:
    // A door over the square (0, 0) to (100, 100), with the two children of
    // the cross-fade or without them.
    HcDoor* MakeDoor(bool children) {
        auto* door = new HcDoor("door", room);
        // The door is handed the address of the fixture's shape, so a door rebuilt within a test
        // covers the same square.
        door->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        if (children) {
            new cGameObject("door_open", door);
            new cGameObject("door_ajar", door);
        }
        location->UpdateWorld(true, true);
        return door;
    }
    // Frames with the pointer over the door or away from it: the input
    // dispatch, then the update, as the object tree runs them.
    void Hover(HcDoor* door, bool over, float seconds = kBenchFrameTime) {
        // The default length runs the loop exactly once, which is how the tests catch a state just
        // after it changes.
        for (float t = 0.0f; t < seconds; t += kBenchFrameTime) {
            // (50, 50) lies inside the 100 by 100 square and (500, 500) well outside it. The
            // button stays up throughout, so hovering alone moves the door.
            FeedPointerFrame(over ? 50 : 500, over ? 50 : 500, false, m_held, kBenchFrameTime);
            location->UpdateWorld(true, true);
            door->HandleInput();
            door->Update(kBenchFrameTime);
        }
    }
    static float Alpha(cGameObject* child) { return child->GetTransform().GetLocalColor().a; }

    sTimedPlayerScope m_players;
    cBoxShape m_shape{cBox(cVector3(0.0f, 0.0f, -5.0f), cVector3(100.0f, 100.0f, 5.0f))};

private:
    bool m_held = false;
};

TEST_F(HoverDoorTest, ChildrenCrossFadeAsThePointerComesAndGoes) {
    HcDoor* door = MakeDoor(true);
    struct Step {
        bool over;
        float seconds;
        HcDoor::eState state;
        // The value in the middle of a fade depends on the frame time, so those steps check the
        // state only.
        float openAlpha;  // below 0: not checked
    };
    // The steps run on one door, each starting from the state the previous one left. In the step
    // that leaves while opening, the 0.3 s fade finishes inside the 0.35 s, and the little time
    // left is too short for the closing fade, so the state is still dsClosing.
    const Step kSteps[] = {
        {false, 0.1f, HcDoor::dsAjar, 0.0f},  // set up: only the ajar child shows
        {true, kBenchFrameTime, HcDoor::dsOpening, -1.0f},
        {true, 0.35f, HcDoor::dsOpen, 1.0f},  // 0.3 s later the open child shows
        {false, kBenchFrameTime, HcDoor::dsClosing, -1.0f},
        {false, 0.35f, HcDoor::dsAjar, 0.0f},
        // Left while opening: it opens fully, then closes at the next look.
        {true, kBenchFrameTime, HcDoor::dsOpening, -1.0f},
        {false, 0.35f, HcDoor::dsClosing, -1.0f},
        {false, 0.35f, HcDoor::dsAjar, 0.0f},
    };
    int index = 0;
    for (const Step& step : kSteps) {
        Hover(door, step.over, step.seconds);
        EXPECT_EQ(door->GetState(), step.state) << "step " << index;
        if (step.openAlpha >= 0.0f) {
            EXPECT_FLOAT_EQ(Alpha(door->GetOpenChild()), step.openAlpha) << "step " << index;
            // At rest the two alphas add up to 1, so exactly one child is visible.
            EXPECT_FLOAT_EQ(Alpha(door->GetAjarChild()), 1.0f - step.openAlpha) << "step " << index;
        }
        ++index;
    }
    EXPECT_FALSE(door->IsAnimationMode());
    EXPECT_EQ(location->GetLogic().GetPuzzles().size(), 0u) << "the door is no puzzle of the logic";
}

TEST_F(HoverDoorTest, WithoutTheChildrenTheLocationPlaysTheClips) {
    HcDoor* door = MakeDoor(false);
    GiveClips(door, {{"door_open", kClipLength}, {"door_close", kClipLength}, {"swing", kClipLength}});
    Hover(door, false);
    EXPECT_TRUE(door->IsAnimationMode());
    EXPECT_EQ(door->GetState(), HcDoor::dsAjar);
    EXPECT_FALSE(IsAnimationPlaying(door, "door_close")) << "the closed pose is shown, not played";

    Hover(door, true);
    EXPECT_EQ(door->GetState(), HcDoor::dsOpening);
    EXPECT_TRUE(IsAnimationPlaying(door, "door_open"));
    // 0.6 s outlasts the 0.5 s clip, so the door has left dsOpening by the last frame.
    Hover(door, true, kClipLength + 0.1f);
    EXPECT_EQ(door->GetState(), HcDoor::dsOpen);
    Hover(door, false);
    EXPECT_EQ(door->GetState(), HcDoor::dsClosing);
    EXPECT_TRUE(IsAnimationPlaying(door, "door_close"));
    Hover(door, false, kClipLength + 0.1f);
    EXPECT_EQ(door->GetState(), HcDoor::dsAjar);
}

TEST_F(HoverDoorTest, PropertiesNameTheClipsAndEmptyOnesKeepTheDefaults) {
    struct Case {
        const char* name;
        const char* value;
        const char* open;
        const char* ajar;
    };
    const Case kCases[] = {
        {"anim_open", "", "door_open", "door_close"},
        {"anim_open", "swing", "swing", "door_close"},
        {"anim_ajar", "shut", "door_open", "shut"},
        {"sound_open", "no_such_sound", "door_open", "door_close"},  // silent, no harm
    };
    for (const Case& c : kCases) {
        HcDoor* door = MakeDoor(false);
        // Every case gets all four clips, so only the property under test decides which one plays.
        GiveClips(door, {{"door_open", kClipLength},
                         {"door_close", kClipLength},
                         {"swing", kClipLength},
                         {"shut", kClipLength}});
        door->GetProperties().SetByName(c.name, c.value);
        // Read before any frame has run: the names follow the property at once, without waiting
        // for the set-up.
        EXPECT_EQ(door->GetOpenClip(), c.open) << c.name << "=" << c.value;
        EXPECT_EQ(door->GetAjarClip(), c.ajar) << c.name << "=" << c.value;
        Hover(door, false);
        Hover(door, true);
        EXPECT_EQ(door->GetState(), HcDoor::dsOpening) << c.name << "=" << c.value;
        EXPECT_TRUE(IsAnimationPlaying(door, c.open)) << c.name << "=" << c.value;
        Hover(door, true, kClipLength + 0.1f);
        Hover(door, false);
        EXPECT_TRUE(IsAnimationPlaying(door, c.ajar)) << c.name << "=" << c.value;
        delete door;
    }
}

TEST_F(HoverDoorTest, AHiddenDoorNeitherSetsUpNorReacts) {
    HcDoor* door = MakeDoor(true);
    door->GetProperties().SetVisible(false);
    // Half a second under the pointer would open a visible door completely; a hidden one does not
    // even leave dsNotSetUp.
    Hover(door, true, 0.5f);
    EXPECT_EQ(door->GetState(), HcDoor::dsNotSetUp);
    door->GetProperties().SetVisible(true);
    Hover(door, false);
    EXPECT_EQ(door->GetState(), HcDoor::dsAjar);
}

TEST_F(HoverDoorTest, NothingIsSavedAndARebuiltDoorStartsClosed) {
    HcDoor* door = MakeDoor(true);
    Hover(door, false);
    Hover(door, true, 0.5f);
    // The door must really be open here, or finding the rebuilt one ajar would prove nothing.
    ASSERT_EQ(door->GetState(), HcDoor::dsOpen);
    location->GetLogic().LeavePuzzles(*location);
    EXPECT_EQ(Record().PeekVariable("__hc_door_state"), "");
    delete door;

    door = MakeDoor(true);
    location->GetLogic().EnterPuzzles(*location);
    Hover(door, false, 0.1f);
    EXPECT_EQ(door->GetState(), HcDoor::dsAjar);
    EXPECT_FLOAT_EQ(Alpha(door->GetOpenChild()), 0.0f);
}

}  // namespace
