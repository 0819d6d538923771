// The fading form's states and alphas without drawing: both fade modes
// through appear, working and disappear, "skip_fade", frames longer than the
// fade, a repeated state and what the captured mode collects.

#include "game/screens/FadeForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/engine/scene/VisualObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Forms hang under the object manager's camera, so each test tears the managers down again and the
// next one starts with a fresh scene; the object manager goes before the resource manager.
class FadeFormTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    static cFadeForm* MakeForm(bool captured, const char* skipFade) {
        auto* form = new cFadeForm("fade", GetObjectManager()->GetCamera());
        form->SetFadeMode(captured);
        // This has to be set before Show, because a skipped fade already shows alpha 1 right after
        // Show, before any Update. Null and "" are different cases: only null leaves the attribute
        // unset.
        if (skipFade)
            form->GetProperties().SetByName("skip_fade", skipFade);
        return form;
    }

    // The alpha the fade shows: the capture visual's in captured mode, the
    // form's own colour's otherwise.
    static float FadeAlpha(const cFadeForm& form) {
        return form.IsFadeThroughVisual() ? form.GetFadeVisual().GetColour().a
                                          : form.GetTransform().GetLocalColor().a;
    }

    sTimedPlayerScope players;
};

// One row of either table. alphaAtStart is read straight after Show or Close, before a frame has
// run; alphaAfter and stateAfter are read after a single Update of dt.
struct sFadeCase {
    const char* what;
    bool captured;
    const char* skipFade;  // null: the attribute is not set
    float dt;              // the frame after the state was entered
    float alphaAtStart;
    float alphaAfter;
    int stateAfter;
};

// The fade lasts 0.2 s, so a 0.05 s frame gives 0.05 / 0.2 = 0.25. Only the exact text "true"
// skips it; "True", "1" and "" fade as usual. Even when skipped, the form is appearing until the
// next Update, for which a frame of 0 s is enough. The 0.2001 s row catches a missing clamp, which
// would give 1.0005.
const sFadeCase kAppearCases[] = {
    {"colour, a quarter of the fade", false, nullptr, 0.05f, 0.0f, 0.25f, gfsAppear},
    {"captured, a quarter of the fade", true, nullptr, 0.05f, 0.0f, 0.25f, gfsAppear},
    {"colour, skip_fade true", false, "true", 0.01f, 1.0f, 1.0f, gfsWorking},
    {"captured, skip_fade true, even a still frame", true, "true", 0.0f, 1.0f, 1.0f, gfsWorking},
    {"colour, skip_fade in another case", false, "True", 0.05f, 0.0f, 0.25f, gfsAppear},
    {"colour, skip_fade a number", false, "1", 0.05f, 0.0f, 0.25f, gfsAppear},
    {"captured, skip_fade empty", true, "", 0.05f, 0.0f, 0.25f, gfsAppear},
    {"colour, a frame longer than the fade", false, nullptr, 0.5f, 0.0f, 1.0f, gfsWorking},
    {"captured, a frame longer than the fade", true, nullptr, 0.5f, 0.0f, 1.0f, gfsWorking},
    {"colour, the last frame ends just past the fade", false, nullptr, 0.2001f, 0.0f, 1.0f, gfsWorking},
};

// The same 0.2 s run backwards: after 0.15 s the alpha is 1 - 0.15 / 0.2 = 0.25. "skip_fade"
// shortens appearing only, so its rows fade out like the others. An overlong frame stops at 0 and
// closes the form within that same Update.
const sFadeCase kDisappearCases[] = {
    {"colour, a quarter of the fade", false, nullptr, 0.05f, 1.0f, 0.75f, gfsDisappear},
    {"captured, three quarters of the fade", true, nullptr, 0.15f, 1.0f, 0.25f, gfsDisappear},
    {"colour, skip_fade leaves the disappear fade", false, "true", 0.05f, 1.0f, 0.75f, gfsDisappear},
    {"captured, skip_fade leaves the disappear fade", true, "true", 0.1f, 1.0f, 0.5f, gfsDisappear},
    {"colour, a frame longer than the fade", false, nullptr, 0.5f, 1.0f, 0.0f, gfsClosed},
    {"captured, a frame longer than the fade", true, nullptr, 0.5f, 1.0f, 0.0f, gfsClosed},
};

}  // namespace

TEST_F(FadeFormTest, AppearFadesLinearlyFromTransparentToOpaque) {
    for (const sFadeCase& c : kAppearCases) {
        SCOPED_TRACE(c.what);
        // Each row builds its own form, so neither the attribute nor a half-run fade carries over
        // into the next row.
        cFadeForm* form = MakeForm(c.captured, c.skipFade);
        form->Show();
        EXPECT_EQ(form->GetState(), gfsAppear);
        EXPECT_TRUE(form->IsVisible());
        EXPECT_FLOAT_EQ(FadeAlpha(*form), c.alphaAtStart);
        form->Update(c.dt);
        EXPECT_NEAR(FadeAlpha(*form), c.alphaAfter, 1e-5f);
        EXPECT_EQ(form->GetState(), c.stateAfter);
        // The captured mode draws the subtree opaque into its picture.
        if (c.captured) {
            EXPECT_FLOAT_EQ(form->GetTransform().GetLocalColor().a, 1.0f);
        }
        delete form;
    }
}

TEST_F(FadeFormTest, DisappearFadesLinearlyToTransparentAndEndsClosed) {
    for (const sFadeCase& c : kDisappearCases) {
        SCOPED_TRACE(c.what);
        cFadeForm* form = MakeForm(c.captured, c.skipFade);
        form->Show();
        // One second is well past the 0.2 s fade and there is no clip to wait for, so a single
        // frame brings every row to working, skipped fade or not.
        form->Update(1.0f);
        ASSERT_EQ(form->GetState(), gfsWorking);
        form->Close();
        EXPECT_EQ(form->GetState(), gfsDisappear);
        EXPECT_FLOAT_EQ(FadeAlpha(*form), c.alphaAtStart);
        form->Update(c.dt);
        EXPECT_NEAR(FadeAlpha(*form), c.alphaAfter, 1e-5f);
        EXPECT_EQ(form->GetState(), c.stateAfter);
        if (c.stateAfter == gfsClosed) {
            EXPECT_FALSE(form->IsVisible());
            // A closed colour-mode form is fully transparent; the captured
            // one keeps its colour (its picture is what faded).
            EXPECT_FLOAT_EQ(form->GetTransform().GetLocalColor().a, c.captured ? 1.0f : 0.0f);
        }
        delete form;
    }
}

TEST_F(FadeFormTest, TheFadeRunsFrameByFrameAndWaitsForTheAppearClip) {
    // The appear clip outlasts the fade: the form is opaque after 0.2 s but
    // stays appearing until the clip ends.
    cFadeForm* form = MakeForm(false, nullptr);
    cTimedClipPlayer* player = GiveClips(form, {{"appear", 0.5f}, {"disappear", 0.1f}});
    form->Show();
    std::vector<float> alphas;
    // Four frames reach 0.4 s, past the fade's 0.2 s but short of the clip's 0.5 s.
    for (int frame = 0; frame < 4; ++frame) {
        form->Update(0.1f);
        alphas.push_back(form->GetTransform().GetLocalColor().a);
    }
    EXPECT_NEAR(alphas[0], 0.5f, 1e-5f);
    EXPECT_NEAR(alphas[1], 1.0f, 1e-5f);
    // Compared exactly, because by now the alpha must be held at 1; the frame before ends right at
    // 0.2 s, where rounding may leave it slightly off.
    EXPECT_EQ(alphas[2], 1.0f);
    EXPECT_EQ(form->GetState(), gfsAppear) << "the appear clip still plays";
    EXPECT_TRUE(player->playing);
    // This makes 0.6 s in all, so the appear clip is over and the form may move on.
    form->Update(0.2f);
    EXPECT_EQ(form->GetState(), gfsWorking);

    // The disappear fade takes its full 0.2 s although the clip is shorter.
    form->Close();
    // 0.15 s is past the 0.1 s clip but leaves a quarter of the fade, so the form must still be
    // disappearing.
    form->Update(0.15f);
    EXPECT_EQ(form->GetState(), gfsDisappear);
    EXPECT_NEAR(form->GetTransform().GetLocalColor().a, 0.25f, 1e-5f);
    form->Update(0.1f);
    EXPECT_EQ(form->GetState(), gfsClosed);
    // Closed lasts until the next Update, which moves the form on to gfsNone even with no time
    // passed; the alpha stays 0.
    form->Update(0.0f);
    EXPECT_EQ(form->GetState(), gfsNone);
    EXPECT_EQ(form->GetTransform().GetLocalColor().a, 0.0f);
}

TEST_F(FadeFormTest, WorkingPlaysMainAndLastsUntilClosed) {
    for (bool withMain : {true, false}) {
        SCOPED_TRACE(withMain ? "with a one-shot main clip" : "without a main clip");
        cFadeForm* form = MakeForm(false, nullptr);
        // The appear clip is shorter than the fade, so here the fade decides when working begins,
        // and the 0.3 s frame below outlasts both.
        std::map<std::string, float> clips{{"appear", 0.1f}};
        if (withMain)
            clips["main"] = 0.3f;
        cTimedClipPlayer* player = GiveClips(form, clips);
        form->Show();
        form->Update(0.3f);
        ASSERT_EQ(form->GetState(), gfsWorking);
        // With no "main" to start, the player keeps the finished "appear" as its current clip,
        // stopped.
        EXPECT_EQ(player->current, withMain ? "main" : "appear");
        EXPECT_EQ(player->playing, withMain);
        // Long after "main" ended the form still works.
        for (int frame = 0; frame < 5; ++frame)
            form->Update(1.0f);
        EXPECT_EQ(form->GetState(), gfsWorking);
        EXPECT_EQ(form->GetTransform().GetLocalColor().a, 1.0f);
        form->Close();
        EXPECT_EQ(form->GetState(), gfsDisappear);
        delete form;
    }
}

TEST_F(FadeFormTest, SelectingTheCurrentStateChangesNothing) {
    cFadeForm* form = MakeForm(false, nullptr);
    // The clip is far longer than the 0.15 s this test runs, so it is still playing at each check.
    cTimedClipPlayer* player = GiveClips(form, {{"appear", 1.0f}});
    form->Show();
    form->Update(0.1f);
    ASSERT_NEAR(form->GetTransform().GetLocalColor().a, 0.5f, 1e-5f);
    // A restarted clip would fall back behind this time.
    const float clipTime = player->time;
    // A second Show while appearing: no fade restart, no clip restart.
    form->Show();
    form->SelectState(gfsAppear);
    EXPECT_EQ(form->GetState(), gfsAppear);
    EXPECT_NEAR(form->GetTransform().GetLocalColor().a, 0.5f, 1e-5f);
    EXPECT_NEAR(form->GetFadeTimeLeft(), 0.1f, 1e-5f);
    EXPECT_EQ(player->time, clipTime);
    // 0.15 s in all gives 0.15 / 0.2 = 0.75; had the second Show restarted the fade, the alpha
    // would be 0.25.
    form->Update(0.05f);
    EXPECT_NEAR(form->GetTransform().GetLocalColor().a, 0.75f, 1e-5f);
}

TEST_F(FadeFormTest, TheCapturedModeStandsForItsSubtreeOnlyWhileFading) {
    cFadeForm* form = MakeForm(true, nullptr);
    auto* child = new cVisualObject<cCycleVisual>("child", form);
    auto* hidden = new cVisualObject<cCycleVisual>("hidden", form);
    hidden->GetProperties().SetVisible(false);
    // Collects into a fresh list on each call and keeps only the objects, in list order, so the
    // checks below also fix that the form comes before its child.
    const auto collected = [form] {
        RenderList list;
        cViewTransform* camera = nullptr;
        form->CollectRenderables(list, camera);
        std::vector<cGameObject*> objects;
        for (const sRenderEntry& entry : list)
            objects.push_back(entry.object);
        return objects;
    };
    const std::vector<cGameObject*> formOnly{form};
    // The hidden child is in neither list: invisible objects are left out in every state tested
    // here.
    const std::vector<cGameObject*> formAndChild{form, child};

    form->Show();
    EXPECT_EQ(collected(), formOnly) << "appearing: the form's picture stands for the subtree";
    form->Update(0.5f);
    ASSERT_EQ(form->GetState(), gfsWorking);
    EXPECT_EQ(collected(), formAndChild) << "working: the subtree draws itself";
    form->Close();
    EXPECT_EQ(collected(), formOnly) << "disappearing";

    // The colour mode never stands in for its children.
    form->SetFadeMode(false);
    // The form is still disappearing, as no Update ran since Close, so it is the mode alone that
    // brings the child back, and it takes effect in the middle of a fade.
    EXPECT_EQ(collected(), formAndChild);
}
