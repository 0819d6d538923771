// The model animation screen ("-form animation -play appear") built from the
// packed demo content on a real GL context (SDL's offscreen driver): each
// model gets the controller of its mesh's kind and plays its clip while the
// form works, the two sprite sheets run the same frames in opposite orders,
// the stepped flag jumps where the other blends, and the strip cross-fades
// to its "mouse_over" clip. The game's time is stepped with a fixed frame
// time.

#include "engine/graphics/Graphics.h"
#include "engine/model/FrameController.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/MorphController.h"
#include "engine/model/SkinController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/Visual.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/FormScreenGlTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class AnimationScreenGlTest : public cFormScreenGlTest {
protected:
    AnimationScreenGlTest() : cFormScreenGlTest("animation", "appear") {}

    cAnimationController* ControllerOf(const char* name) {
        cGameObject* object = Find(name);
        cModelInstance* instance =
            object && object->GetVisual() ? object->GetVisual()->GetModelInstance() : nullptr;
        return instance ? instance->GetAnimationController() : nullptr;
    }
};

}  // namespace

TEST_F(AnimationScreenGlTest, EachModelPlaysItsClipWhileTheFormWorks) {
    Step(1.0f);
    for (const char* name : {"flag", "flag_step"}) {
        auto* morph = dynamic_cast<cMorphController*>(ControllerOf(name));
        ASSERT_NE(morph, nullptr) << name;
        EXPECT_TRUE(morph->m_playing) << name;
        EXPECT_EQ(morph->m_clipName, "working") << name;
    }
    for (const char* name : {"sheet", "sheet_back"}) {
        auto* frames = dynamic_cast<cFrameController*>(ControllerOf(name));
        ASSERT_NE(frames, nullptr) << name;
        EXPECT_TRUE(frames->m_playing) << name;
        EXPECT_EQ(frames->m_clipName, "working") << name;
    }
    auto* skin = dynamic_cast<cSkinController*>(ControllerOf("strip"));
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->IsPlaying(0));
    EXPECT_EQ(skin->m_clipName, "normal");
    ASSERT_TRUE(Find("strip")->GetVisual() != nullptr);
    EXPECT_FLOAT_EQ(skin->GetLength(0), 2.0f) << "the form sets the clip's length";
}

TEST_F(AnimationScreenGlTest, TheSheetsRunOppositeWaysAndOnlyOneFlagBlends) {
    Step(1.0f);
    auto* forward = dynamic_cast<cFrameController*>(ControllerOf("sheet"));
    auto* backward = dynamic_cast<cFrameController*>(ControllerOf("sheet_back"));
    auto* blended = dynamic_cast<cMorphController*>(ControllerOf("flag"));
    auto* stepped = dynamic_cast<cMorphController*>(ControllerOf("flag_step"));
    ASSERT_TRUE(forward && backward && blended && stepped);
    bool between = false, changed = false;
    int first = forward->GetFrame();
    for (int i = 0; i < 64; ++i) {
        Step(kFrameTime);
        EXPECT_EQ(forward->GetFrame() + backward->GetFrame(), 7) << "step " << i;
        changed = changed || forward->GetFrame() != first;
        const float w = stepped->GetWeight();
        EXPECT_TRUE(w == 0.0f || w == 1.0f) << w;
        between = between || (blended->GetWeight() > 0.1f && blended->GetWeight() < 0.9f);
    }
    EXPECT_TRUE(changed);
    EXPECT_TRUE(between);
}

TEST_F(AnimationScreenGlTest, TheStripCrossFadesToItsOtherClip) {
    Step(1.0f);
    auto* skin = dynamic_cast<cSkinController*>(ControllerOf("strip"));
    ASSERT_NE(skin, nullptr);
    // What the pointer over the button starts: its look's clip, with the
    // picture's fades.
    Find("strip")->GetVisual()->Play("mouse_over");
    Step(0.125f);
    const cSkinChannel* normal = skin->GetChannel("normal");
    const cSkinChannel* over = skin->GetChannel("mouse_over");
    ASSERT_TRUE(normal && over);
    EXPECT_EQ(skin->GetActiveCount(), 2u);
    EXPECT_GT(normal->GetWeight(), 0.0f);
    EXPECT_GT(over->GetWeight(), 0.0f);
    EXPECT_NEAR(normal->GetWeight() + over->GetWeight(), 1.0f, 1e-4f);
    Step(0.5f);
    EXPECT_EQ(skin->GetActiveCount(), 1u);
    EXPECT_FLOAT_EQ(over->GetWeight(), 1.0f);
    EXPECT_EQ(normal->GetState(), SKIN_STOPPED);
}
