#include "core/MemoryStream.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/widgets/GameSlider.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/WidgetSound.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/engine/widgets/InputScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The track spans x 100..300, y 0..20 in the slider's space; the button is
// 20 x 20 around its origin and the model puts it at (110, 10), the start of
// its travel. So the button's centre may go from x 110 to x 300 (190 units:
// the track's width less half the button's), and the pointer at x maps to
// the value (x - 110) / 190 of the range.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = GetObjectManager();
        manager->GetRegistry().AddObjectType<cGameSlider>("slider");
    }
    void TearDown() override { delete cObjectManager::Instance(); }

    cGameSlider* MakeSlider(bool withTracker = true, bool withButton = true) {
        auto* slider = static_cast<cGameSlider*>(
            manager->GetRegistry().CreateByKeyword("slider", "volume", manager->GetCamera()));
        if (withTracker) {
            tracker = new cGameObject("track", slider);
            tracker->GetProperties().SetByName("object", "tracker");
            tracker->GetTransform().SetLocalBounds(cBox(cVector3(100, 0, 0), cVector3(300, 20, 0)));
        }
        if (withButton) {
            button = new cGameObject("knob", slider);
            button->GetProperties().SetByName("object", "button");
            button->GetTransform().SetLocalBounds(cBox(cVector3(-10, -10, 0), cVector3(10, 10, 0)));
            cMatrix at;
            at.SetTranslation(110, 10, 0);
            button->GetTransform().SetLocalMatrix(at);
        }
        fill = GiveClips(slider, {{"fill", 2.0f}});
        slider->OnLoaded();
        slider->SetEventHandler("on_change", MakeDelegate([this](cGameObject* sender) {
                                    auto* s = static_cast<cGameSlider*>(sender);
                                    log.Add("change:" + std::to_string(s->GetValue()));
                                    return true;
                                }));
        return slider;
    }

    float ButtonX() const { return button->GetTransform().GetLocalMatrix().GetTranslation().x; }
    float ButtonY() const { return button->GetTransform().GetLocalMatrix().GetTranslation().y; }

    sTimedPlayerScope players;
    cObjectManager* manager = nullptr;
    cGameObject* tracker = nullptr;
    cGameObject* button = nullptr;
    cTimedClipPlayer* fill = nullptr;
    cEventLog log;
};

TEST_F(SliderTest, LoadMeasuresTheButtonsTravel) {
    cGameSlider* slider = MakeSlider();
    EXPECT_STREQ(slider->GetTypeName(), "slider");
    EXPECT_EQ(slider->GetButton(), button);
    EXPECT_EQ(slider->GetTracker(), tracker);
    EXPECT_FLOAT_EQ(slider->GetStart().x, 110.0f);
    EXPECT_FLOAT_EQ(slider->GetStart().y, 10.0f);
    EXPECT_FLOAT_EQ(slider->GetRange().x, 190.0f);
    EXPECT_FLOAT_EQ(slider->GetRange().y, 10.0f);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(fill->current, "fill");
    EXPECT_FALSE(fill->playing);
}

// "cur", "min" and "max" as the options screen and the model write them:
// texts, "%f" numbers among them; every write reports through "on_change".
TEST_F(SliderTest, WrittenValuesAreClampedAndMoveTheButton) {
    struct sCase {
        const char* attribute;
        const char* text;
        int value;
        float buttonX;
        float fillTime;
        const char* events;
    };
    const sCase kCases[] = {
        {"cur", "50.000000", 50, 110.0f + 95.0f, 1.0f, "change:50"},
        {"cur", "150", 100, 300.0f, 2.0f, "change:100"},
        {"cur", "-5", 0, 110.0f, 0.0f, "change:0"},
        {"cur", "abc", 0, 110.0f, 0.0f, "change:0"},
        {"cur", "100", 100, 300.0f, 2.0f, "change:100"},
        // A bound written under the value takes the value with it.
        {"max", "40", 40, 300.0f, 2.0f, "change:40"},
        {"min", "30", 40, 300.0f, 2.0f, "change:40"},
        {"cur", "35", 35, 110.0f + 95.0f, 1.0f, "change:35"},
        {"min", "38", 38, 110.0f, 0.0f, "change:38"},
        {"max", "200", 38, 110.0f, 0.0f, "change:38"},
    };
    cGameSlider* slider = MakeSlider();
    for (const sCase& c : kCases) {
        slider->GetProperties().SetByName(c.attribute, c.text);
        const std::string where = std::string(c.attribute) + "=" + c.text;
        EXPECT_EQ(slider->GetValue(), c.value) << where;
        EXPECT_EQ(slider->GetProperties().GetByName("cur"), std::to_string(c.value)) << where;
        EXPECT_FLOAT_EQ(ButtonX(), c.buttonX) << where;
        EXPECT_FLOAT_EQ(ButtonY(), 10.0f) << where;
        EXPECT_NEAR(fill->time, c.fillTime, 1e-4f) << where;
        EXPECT_EQ(log.Take(), c.events) << where;
    }
    // Write-only bounds read as nothing.
    EXPECT_EQ(slider->GetProperties().GetByName("min"), "");
}

// A slider with no range must not divide by it: it stays at its start with
// finite numbers everywhere.
TEST_F(SliderTest, ZeroRangeShowsTheStart) {
    cGameSlider* slider = MakeSlider();
    slider->GetProperties().SetByName("min", "50");
    slider->GetProperties().SetByName("max", "50");
    log.Take();
    slider->SetValue(70);
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(slider->GetFraction(), 0.0f);
    EXPECT_FLOAT_EQ(ButtonX(), 110.0f);
    EXPECT_TRUE(std::isfinite(ButtonX()));
    EXPECT_EQ(fill->time, 0.0f);
    EXPECT_EQ(log.Take(), "change:50");
}

// A handler that writes the value back is not called again for its own
// write, and the button shows what it wrote.
TEST_F(SliderTest, ChangeHandlerMayWriteTheValue) {
    cGameSlider* slider = MakeSlider();
    int calls = 0;
    slider->SetEventHandler("on_change", MakeDelegate([&](cGameObject* sender) {
                                ++calls;
                                sender->GetProperties().SetByName("cur", "0");
                                return true;
                            }));
    slider->SetValue(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_FLOAT_EQ(ButtonX(), 110.0f);
    EXPECT_EQ(fill->time, 0.0f);
}

TEST_F(SliderTest, VerticalSliderMovesDown) {
    cGameSlider* slider = MakeSlider();
    slider->GetProperties().SetByName("vertical", "true");
    slider->SetValue(100);
    EXPECT_FLOAT_EQ(ButtonX(), 110.0f);
    EXPECT_FLOAT_EQ(ButtonY(), 10.0f - 10.0f);
    slider->SetValue(50);
    EXPECT_FLOAT_EQ(ButtonY(), 10.0f - 5.0f);
}

// Without children the slider's own box is the track and the button; an
// empty one (no model) gives a slider of no length, not one at infinity.
TEST_F(SliderTest, MissingChildrenFallBackToTheSlidersBox) {
    cGameSlider* slider = MakeSlider(false, false);
    EXPECT_EQ(slider->GetButton(), nullptr);
    EXPECT_EQ(slider->GetTracker(), nullptr);
    EXPECT_EQ(slider->GetRange().x, 0.0f);
    EXPECT_EQ(slider->GetStart().x, 0.0f);
    slider->SetValue(60);
    EXPECT_EQ(slider->GetValue(), 60);
    EXPECT_EQ(slider->GetOffset().x, 0.0f);
}

// What the player does with the mouse, frame by frame: the value, whether a
// drag runs and whether the slider holds the modal stack.
class SliderDragTest : public SliderTest {
protected:
    void Probe(cGameSlider* slider) {
        script.SetProbe([this, slider](cEventLog& out) {
            const std::string events = log.Take();
            if (!events.empty())
                out.Add(events);
            out.Add("v=" + std::to_string(slider->GetValue()) + (slider->IsDragging() ? " drag" : "") +
                    (manager->GetModalTop() == slider ? " modal" : ""));
        });
    }
    cInputScript script;
};

TEST_F(SliderDragTest, DragOnTheButton) {
    cGameSlider* slider = MakeSlider();
    Probe(slider);
    const sScriptRow kRows[] = {
        {Mouse(110, 10), "v=0"},
        // The press only starts the drag; the value follows from the next frame.
        {Mouse(110, 10, true), "v=0 drag modal"},
        {Mouse(205, 10, true), "change:50 v=50 drag modal"},
        // Off the track's ends and above it: clamped, and still dragging.
        {Mouse(500, 200, true), "change:100 v=100 drag modal"},
        {Mouse(500, 200, true), "v=100 drag modal"},
        {Mouse(20, 10, true), "change:0 v=0 drag modal"},
        {Mouse(300, 10, true), "change:100 v=100 drag modal"},
        {Mouse(299, 10, true), "change:99 v=99 drag modal"},
        {Mouse(299, 10), "v=99"},
        // A press beside the track starts nothing.
        {Mouse(50, 10, true), "v=99"},
        {Mouse(200, 10, true), "v=99"},
        {Mouse(200, 10), "v=99"},
    };
    script.Expect(kRows, "button");
}

// The release sound plays when a drag ends, and only then.
TEST_F(SliderDragTest, ReleaseSoundEndsADrag) {
    cSoundResource release("slider_release", cResourceSource(std::make_shared<cMemoryStream>(), ""));
    release.Register();
    SetWidgetSoundSink([this](cSoundResource& sound) { script.Log().Add("snd:" + sound.GetName()); });
    cGameSlider* slider = MakeSlider();
    slider->GetProperties().SetByName("release_snd", "slider_release");
    EXPECT_EQ(slider->GetProperties().GetByName("release_snd"), "slider_release");
    Probe(slider);
    const sScriptRow kRows[] = {
        {Mouse(50, 10, true), "v=0"},
        {Mouse(50, 10), "v=0"},
        {Mouse(110, 10, true), "v=0 drag modal"},
        {Mouse(110, 10), "snd:slider_release v=0"},
    };
    script.Expect(kRows, "release sound");
    SetWidgetSoundSink(nullptr);
    slider->SetReleaseSound("");
    release.Unregister();
}

TEST_F(SliderDragTest, PressOnTheTrackJumpsThere) {
    cGameSlider* slider = MakeSlider();
    Probe(slider);
    const sScriptRow kRows[] = {
        {Mouse(250, 5, true), "v=0 drag modal"},
        // 140 of 190 units: 73.7, truncated.
        {Mouse(250, 5, true), "change:73 v=73 drag modal"},
        {Mouse(250, 5), "v=73"},
    };
    script.Expect(kRows, "track");
}

// While the drag holds the modal stack, nothing else hears the mouse.
TEST_F(SliderDragTest, DragKeepsTheMouseFromOthers) {
    cGameSlider* slider = MakeSlider();
    auto* other = new cGameObject("other", manager->GetCamera());
    other->SetEventHandler("on_input", script.Log().Note("other"));
    Probe(slider);
    const sScriptRow kRows[] = {
        {Mouse(400, 10), "other v=0"},
        // The press frame's walk had begun without a modal object.
        {Mouse(110, 10, true), "other v=0 drag modal"},
        {Mouse(400, 10, true), "change:100 v=100 drag modal"},
        {Mouse(400, 10), "v=100"},
    };
    script.Expect(kRows, "modal");
}

// Minimum equal to maximum: a drag gives the minimum and nothing divides by
// zero. A track of no length (a tracker whose box is a line) likewise.
TEST_F(SliderDragTest, ZeroRangeDrag) {
    cGameSlider* slider = MakeSlider();
    slider->GetProperties().SetByName("min", "7");
    slider->GetProperties().SetByName("max", "7");
    log.Take();
    Probe(slider);
    const sScriptRow kRows[] = {
        {Mouse(110, 10, true), "v=7 drag modal"},
        {Mouse(250, 10, true), "v=7 drag modal"},
        {Mouse(250, 10), "v=7"},
    };
    script.Expect(kRows, "zero value range");
    EXPECT_FLOAT_EQ(ButtonX(), 110.0f);
}

TEST_F(SliderDragTest, ZeroLengthTrackDrag) {
    cGameSlider* slider = MakeSlider(true, false);
    ASSERT_NE(tracker, nullptr);
    tracker->GetTransform().SetLocalBounds(cBox(cVector3(100, 0, 0), cVector3(100, 20, 0)));
    slider->OnLoaded();
    EXPECT_EQ(slider->GetRange().x, 0.0f);
    slider->SetValue(40);
    log.Take();
    Probe(slider);
    const sScriptRow kRows[] = {
        {Mouse(100, 10, true), "v=40 drag modal"},
        {Mouse(180, 10, true), "change:0 v=0 drag modal"},
        {Mouse(180, 10), "v=0"},
    };
    script.Expect(kRows, "zero-length track");
}

}  // namespace
