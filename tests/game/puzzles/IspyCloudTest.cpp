// The hidden-object cloud on the bench: it and its children enter the
// frame's render list only while the player plays the casual difficulty,
// from the next frame after a switch; its input and hit tests stay those
// of a plain object; the difficulty it follows survives the profile's save
// and load, and a rebuilt cloud keeps nothing of its own.

#include "game/puzzles/IspyCloud.h"

#include "core/MemoryStream.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class IspyCloudTest : public PuzzleBenchTest {
protected:
    // A cloud over the square (0, 0) to (100, 100) with one puff inside;
    // both enter the render list on their own, pictures or not.
    cIspyCloud* MakeCloud() {
        auto* cloud = new cIspyCloud("cloud", room);
        cloud->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        auto* puff = new cGameObject("puff", cloud);
        for (cGameObject* object : {static_cast<cGameObject*>(cloud), puff})
            object->GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
        location->UpdateWorld(true, true);
        return cloud;
    }
    // How many of the cloud's objects one frame's collection takes.
    int Collected(cIspyCloud* cloud) {
        RenderList list;
        cViewTransform* camera = nullptr;
        location->CollectRenderables(list, camera);
        cGameObject* puff = cloud->GetNode().FindChild("puff");
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const sRenderEntry& entry) {
            return entry.object == cloud || entry.object == puff;
        }));
    }

    cBoxShape m_shape{cBox(cVector3(0.0f, 0.0f, -5.0f), cVector3(100.0f, 100.0f, 5.0f))};
};

TEST_F(IspyCloudTest, DrawnInCasualPlayLeftOutInExpertPlayFromTheNextFrame) {
    cIspyCloud* cloud = MakeCloud();
    const struct {
        bool hasProfile;
        bool expert;
        int collected;
    } kFrames[] = {
        {true, false, 2}, {true, true, 0},  {true, true, 0},
        {true, false, 2}, {false, true, 2},  // no player: nothing says expert
    };
    int index = 0;
    for (const auto& frame : kFrames) {
        world.hasProfile = frame.hasProfile;
        world.profile.m_expertMode = frame.expert;
        EXPECT_EQ(Collected(cloud), frame.collected) << "frame " << index;
        EXPECT_EQ(cIspyCloud::IsExpertPlay(), frame.hasProfile && frame.expert) << "frame " << index;
        ++index;
    }
}

TEST_F(IspyCloudTest, InputAndHitTestsAreThoseOfAPlainObjectInBothModes) {
    cIspyCloud* cloud = MakeCloud();
    bool held = false;
    for (const bool expert : {false, true}) {
        world.profile.m_expertMode = expert;
        FeedPointerFrame(50, 50, false, held, kBenchFrameTime);
        EXPECT_TRUE(cloud->HitTestOwnModel()) << expert;
        EXPECT_FALSE(cloud->HandleInput()) << expert;
        FeedPointerFrame(500, 500, false, held, kBenchFrameTime);
        EXPECT_FALSE(cloud->HitTestOwnModel()) << expert;
        cloud->Update(kBenchFrameTime);
    }
    EXPECT_EQ(location->GetLogic().GetPuzzles().size(), 0u) << "the cloud is no puzzle";
}

TEST_F(IspyCloudTest, TheDifficultySurvivesAProfileSaveAndARebuiltCloudFollowsIt) {
    MakeCloud();
    world.profile.m_expertMode = true;
    location->GetLogic().LeavePuzzles(*location);
    EXPECT_EQ(Record().PeekVariable("__ispy_cloud_state"), "");
    cMemoryStream stream;
    ASSERT_TRUE(world.profile.Write(stream));
    delete room->GetNode().FindChild("cloud");

    // Read back into a profile of its own: reading into the world's would
    // replace the location records the open location still points into.
    cGameProfile loaded;
    stream.Seek(0, eSeekOrigin::Start);
    ASSERT_TRUE(loaded.Read(stream, 1));
    EXPECT_TRUE(loaded.m_expertMode);
    world.profile.m_expertMode = loaded.m_expertMode;
    cIspyCloud* cloud = MakeCloud();
    location->GetLogic().EnterPuzzles(*location);
    EXPECT_EQ(Collected(cloud), 0);
    world.profile.m_expertMode = false;
    EXPECT_EQ(Collected(cloud), 2);
}

}  // namespace
