// The keyframe player driven the way the game drives it: a gscene file with
// object animations (made by the scene writer's library) mounted as a
// resource source, a compiled scene model whose nodes bind them with
// "motion" and cut clips with "add_motion", the objects built through
// LoadFromNode and advanced by their own Update.

#include "engine/scene/KeyframePlayer.h"

#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/scene/SceneTestUtil.h"
#include "tests/support/TempFolder.h"
#include "tools/scene_writer/SceneWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// "slide": x along 0, 10, 20, 40 at key times 0, 1, 2, 3 (so a pose read
// from the wrong pair of keys shows past time 2). "fade": colour only.
// "pinned": two keys that share their time. "turn": a quarter turn about z
// with scale keys of (0, 0, 0).
constexpr const char* kKeys = R"(
animation slide
  key 0 position=0,0,0
  key 1 position=10,0,0
  key 2 position=20,0,0
  key 3 position=40,0,0
end
animation fade
  key 0 colour=1,1,1,1
  key 2 colour=1,1,1,0
end
animation pinned
  key 1 position=5,0,0
  key 1 position=7,0,0
end
animation turn
  key 0 rotation=0,0,0,1 scale=0,0,0
  key 1 rotation=0,0,0.70710678,0.70710678 scale=0,0,0
end
)";

// Motion bindings are read in lower case, so "Keys.Slide" binds keys.slide.
constexpr const char* kScreen = R"(<screen>
  <object name="slider" motion="Keys.Slide">
    <add_motion name="go" first="0" last="3" length="3"/>
    <add_motion name="cycle" first="0" last="3" length="3" loop="true"/>
    <add_motion name="back" first="2" last="1" length="0.5"/>
    <add_motion name="still" first="1" last="2" length="0"/>
  </object>
  <object name="fader" motion="keys.fade" local="-1 0 0 0 1 0 0 0 1 5 6 7">
    <add_motion name="out" first="0" last="2" length="2"/>
  </object>
  <object name="pinned" motion="keys.pinned">
    <add_motion name="stuck" first="2" last="0" length="1"/>
  </object>
  <object name="turner" motion="keys.turn">
    <add_motion name="spin" first="0" last="1" length="1"/>
  </object>
  <object name="flat" motion="keys.turn" local="0 0 0 0 2 0 0 0 3 1 2 3">
    <add_motion name="spin" first="0" last="1" length="1"/>
  </object>
  <object name="scaled" motion="keys.turn" local="0 2 0 -3 0 0 0 0 4 0 0 0">
    <add_motion name="spin" first="0" last="1" length="1"/>
  </object>
  <object name="short" motion="keys.slide">
    <add_motion name="pose" first="0" last="3" length="2"/>
    <object name="long" motion="keys.slide">
      <add_motion name="pose" first="0" last="3" length="4"/>
    </object>
  </object>
  <object name="lost" motion="keys.nobody"><add_motion name="go" first="0" last="3" length="3"/></object>
  <object name="nodot" motion="keys"><add_motion name="go" first="0" last="3" length="3"/></object>
  <object name="ghost" motion="nowhere.slide"><add_motion name="go" first="0" last="3" length="3"/></object>
</screen>)";

class KeyframePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGSceneResourceType();
        std::string error;
        const std::vector<uint8_t> bytes = BuildSceneFromText(kKeys, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        m_folder.WriteFile("keys.gscene", std::string(bytes.begin(), bytes.end()));
        GetResourceManager()->AddFile(m_folder.Path());
        m_model = CompileText(kScreen, "screen");
        ASSERT_NE(m_model, nullptr);
        cObjectManager* manager = GetObjectManager();
        m_screen = manager->CreateObjectFromNode(m_model->GetRootNode(), manager->GetRoot());
        ASSERT_NE(m_screen, nullptr);
    }
    void TearDown() override {
        // The objects (and their players' scene references) go first.
        delete cObjectManager::Instance();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    cGameObject* Object(const std::string& path) {
        cGameObject* object = m_screen->GetNode().FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    cKeyframePlayer* Player(const std::string& path) {
        cGameObject* object = Object(path);
        return object ? dynamic_cast<cKeyframePlayer*>(object->GetKeyframeAnimator().GetPlayer()) : nullptr;
    }
    static float X(cGameObject* object) { return object->GetTransform().GetLocalMatrix().m[12]; }

    cTempFolder m_folder;
    std::unique_ptr<cSceneModel> m_model;
    cGameObject* m_screen = nullptr;
};

void ExpectMatrixNear(const cMatrix& actual, const cMatrix& expected, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << what << " element " << i;
}

TEST_F(KeyframePlayerTest, ClipsPlayFromTheNodesClipRecords) {
    // Play, optional frames, optional turn to backwards, more frames; then
    // the pose (x), whether it still plays and the elapsed clip time.
    struct Case {
        const char* what;
        const char* clip;
        std::vector<float> frames;
        bool backwards;
        std::vector<float> framesAfter;
        float x;
        bool playing;
        float elapsed;
    };
    const Case kCases[] = {
        {"forward", "go", {1.5f}, false, {}, 15, true, 1.5f},
        {"past its end a clip stops on its last pose", "go", {2, 2}, false, {}, 40, false, 3},
        {"a reversed clip runs from its first down to its last", "back", {}, false, {}, 20, true, 0},
        {"a reversed clip counts its time up", "back", {0.25f}, false, {}, 15, true, 0.25f},
        {"a reversed clip ends on its last", "back", {0.25f, 0.5f}, false, {}, 10, false, 0.5f},
        {"backwards runs down", "go", {2}, true, {0.5f}, 15, true, 1.5f},
        {"backwards stops on the first pose", "go", {2}, true, {0.5f, 5}, 0, false, 0},
        {"a loop overshooting by 0.3 s goes on at 0.3 s", "cycle", {2.5f, 0.8f}, false, {}, 3, true, 0.3f},
        {"a loop running backwards wraps to its end", "cycle", {}, true, {0.5f}, 30, true, 2.5f},
        {"a clip of no length shows its end and stops", "still", {}, false, {1}, 20, false, 0},
    };
    for (const Case& c : kCases) {
        cGameObject* slider = Object("slider");
        cKeyframePlayer* player = Player("slider");
        ASSERT_NE(player, nullptr);
        slider->GetKeyframeAnimator().Play("go");  // a fresh start for the clips that loop
        slider->GetKeyframeAnimator().Play(c.clip);
        for (float dt : c.frames)
            slider->Update(dt);
        if (c.backwards)
            slider->GetKeyframeAnimator().SetDirection(false);
        for (float dt : c.framesAfter)
            slider->Update(dt);
        EXPECT_NEAR(X(slider), c.x, 1e-4f) << c.what;
        EXPECT_EQ(player->IsPlaying(), c.playing) << c.what;
        EXPECT_NEAR(player->GetTimeOf(c.clip), c.elapsed, 1e-4f) << c.what;
        EXPECT_TRUE(std::isfinite(player->GetStoredTime())) << c.what;
    }
}

TEST_F(KeyframePlayerTest, ALoopThatWrapsStartsItsCursorAtTheRangesFirstKey) {
    cGameObject* slider = Object("slider");
    cKeyframePlayer* player = Player("slider");
    ASSERT_NE(player, nullptr);
    slider->GetKeyframeAnimator().Play("cycle");
    slider->Update(2.5f);
    EXPECT_EQ(player->GetCursor().next, 3u);
    slider->Update(0.8f);
    EXPECT_EQ(player->GetCursor().previous, 0u);
    EXPECT_EQ(player->GetCursor().next, 1u);
}

TEST_F(KeyframePlayerTest, PlayRestartsOnlyClipsThatDoNotLoop) {
    cGameObject* slider = Object("slider");
    cKeyframePlayer* player = Player("slider");
    ASSERT_NE(player, nullptr);
    struct Case {
        const char* clip;
        float elapsedAfterSecondPlay;
    };
    const Case kCases[] = {{"cycle", 1.0f}, {"go", 0.0f}};
    for (const Case& c : kCases) {
        slider->GetKeyframeAnimator().Play(c.clip);
        slider->Update(1.0f);
        slider->GetKeyframeAnimator().Play(c.clip);
        EXPECT_FLOAT_EQ(player->GetTimeOf(c.clip), c.elapsedAfterSecondPlay) << c.clip;
        EXPECT_TRUE(player->IsPlaying()) << c.clip;
    }
    // A stopped looping clip is started again from its beginning.
    slider->GetKeyframeAnimator().Play("cycle");
    slider->Update(1.0f);
    slider->GetKeyframeAnimator().StopAll();
    slider->GetKeyframeAnimator().Play("cycle");
    EXPECT_FLOAT_EQ(player->GetTimeOf("cycle"), 0.0f);
}

TEST_F(KeyframePlayerTest, UnknownClipNamesChangeNothing) {
    cGameObject* slider = Object("slider");
    cKeyframePlayer* player = Player("slider");
    ASSERT_NE(player, nullptr);
    slider->GetKeyframeAnimator().Play("go");
    slider->Update(1.0f);
    slider->GetKeyframeAnimator().Play("nope");
    player->SetLoopOf("nope", true);
    player->SetLengthOf("nope", 5.0f);
    EXPECT_EQ(player->GetCurrentName(), "go");
    EXPECT_FLOAT_EQ(player->GetTimeOf("go"), 1.0f);
    EXPECT_EQ(player->GetTimeOf("nope"), 0.0f);
    EXPECT_EQ(player->GetLengthOf("nope"), 0.0f);
    EXPECT_EQ(player->GetLengthOf("go"), 3.0f);
    EXPECT_FALSE(player->IsCurrentLooped());
}

TEST_F(KeyframePlayerTest, BindingsThatFindNoAnimationNeverMoveTheObject) {
    // Unknown object, no "." in the binding, unknown scene.
    for (const char* path : {"lost", "nodot", "ghost"}) {
        cGameObject* object = Object(path);
        cKeyframePlayer* player = Player(path);
        ASSERT_NE(player, nullptr) << path;
        EXPECT_FALSE(player->HasAnimation()) << path;
        EXPECT_EQ(player->GetLengthOf("go"), 3.0f) << path;  // the clips are still known
        object->GetKeyframeAnimator().Play("go");
        object->Update(1.0f);
        EXPECT_FALSE(player->IsPlaying()) << path;
        EXPECT_EQ(player->GetCurrentName(), "") << path;
        EXPECT_EQ(object->GetTransform().GetLocalMatrix(), cMatrix::Identity()) << path;
    }
}

TEST_F(KeyframePlayerTest, ColourKeysAloneLeaveTheMatrix) {
    // A mirrored rest matrix: a pose rebuilt from the rest rotation would
    // lose the mirror, so any write of the matrix shows.
    cGameObject* fader = Object("fader");
    const cMatrix rest = fader->GetTransform().GetLocalMatrix();
    ASSERT_EQ(rest.m[12], 5.0f);
    fader->GetKeyframeAnimator().Play("out");
    fader->Update(1.0f);
    EXPECT_NEAR(fader->GetTransform().GetLocalColor().a, 0.5f, 1e-6f);
    EXPECT_TRUE(fader->GetTransform().IsLocalColourChanged());
    EXPECT_EQ(fader->GetTransform().GetLocalMatrix(), rest);
}

TEST_F(KeyframePlayerTest, KeysOfEqualTimeShowTheEarlierKey) {
    // The reversed clip starts beyond both keys, between two keys of the
    // same time: the blend between them is 0, never a division by nothing.
    cGameObject* pinned = Object("pinned");
    pinned->GetKeyframeAnimator().Play("stuck");
    EXPECT_EQ(X(pinned), 5.0f);
    pinned->Update(0.5f);
    EXPECT_TRUE(std::isfinite(X(pinned)));
}

TEST_F(KeyframePlayerTest, RotationKeysTurnTheObject) {
    cGameObject* turner = Object("turner");
    turner->GetKeyframeAnimator().Play("spin");
    turner->Update(0.5f);  // halfway: an eighth of a turn
    const float c = std::sqrt(0.5f);
    const cMatrix eighth(c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ExpectMatrixNear(turner->GetTransform().GetLocalMatrix(), eighth, "turner");
}

TEST_F(KeyframePlayerTest, ARestRowWithoutLengthGivesTheIdentityRestRotation) {
    cKeyframePlayer* player = Player("flat");
    ASSERT_NE(player, nullptr);
    const cMatrix expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
    EXPECT_EQ(player->GetBaseMatrix(), expected);
    EXPECT_EQ(player->GetBaseScale(), cVector3(0, 2, 3));
    cGameObject* flat = Object("flat");
    flat->GetKeyframeAnimator().Play("spin");
    flat->Update(0.5f);
    for (float f : flat->GetTransform().GetLocalMatrix().m)
        EXPECT_TRUE(std::isfinite(f));
}

TEST_F(KeyframePlayerTest, ScaleKeysOfZeroKeepTheRestScale) {
    // Rest: a quarter turn about z, scaled 2, 3, 4; the clip's first key is
    // no turn and a scale key of 0, so the pose is the rest pose.
    cGameObject* scaled = Object("scaled");
    const cMatrix rest = scaled->GetTransform().GetLocalMatrix();
    cKeyframePlayer* player = Player("scaled");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->GetBaseScale().x, 2.0f, 1e-6f);
    EXPECT_NEAR(player->GetBaseScale().y, 3.0f, 1e-6f);
    EXPECT_NEAR(player->GetBaseScale().z, 4.0f, 1e-6f);
    scaled->GetKeyframeAnimator().Play("spin");
    ExpectMatrixNear(scaled->GetTransform().GetLocalMatrix(), rest, "scaled");
}

TEST_F(KeyframePlayerTest, ShowAnimationAtPutsEveryPlayerAtOneClipTime) {
    // Lengths 2 and 4, half way: both go to 2 s (half the longest), which is
    // the end of the short clip and the middle of the long one.
    cGameObject* shortOne = Object("short");
    cGameObject* longOne = Object("short/long");
    ShowAnimationAt(shortOne, "pose", 0.5f);
    for (cGameObject* object : {shortOne, longOne}) {
        auto* player = dynamic_cast<cKeyframePlayer*>(object->GetKeyframeAnimator().GetPlayer());
        ASSERT_NE(player, nullptr);
        EXPECT_FLOAT_EQ(player->GetTimeOf("pose"), 2.0f) << object->GetName();
        EXPECT_FALSE(player->IsPlaying()) << object->GetName();
    }
    EXPECT_NEAR(X(shortOne), 40.0f, 1e-4f);  // time 3 of the animation
    EXPECT_NEAR(X(longOne), 15.0f, 1e-4f);   // time 1.5
}

}  // namespace
