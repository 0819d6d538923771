#include "engine/scene/FactoryRegistry.h"
#include "engine/widgets/GameCheckbox.h"
#include "engine/widgets/GameRadio.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/widgets/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// "u,v" of the look.
std::string LookText(const cCheckControl& control) {
    const sCheckLook& look = control.GetLook();
    char text[32];
    std::snprintf(text, sizeof(text), "%g,%g", look.u, look.v);
    return text;
}

TEST(CheckLookTest, FirstStateThatHoldsPicksTheLook) {
    struct sCase {
        bool checked, disabled, pressed, hovered;
        float u, v;
    };
    const sCase kCases[] = {
        {false, false, false, false, 0.0f, 0.0f}, {false, false, false, true, 0.25f, 0.0f},
        {false, false, true, true, 0.5f, 0.0f},   {false, true, true, true, 0.5f, 0.5f},
        {true, false, false, false, 0.75f, 0.0f}, {true, false, false, true, 0.0f, 0.5f},
        {true, false, true, false, 0.25f, 0.5f},  {true, true, false, false, 0.75f, 0.5f},
    };
    for (const sCase& c : kCases) {
        const sCheckLook look = GetCheckLook(c.checked, c.disabled, c.pressed, c.hovered);
        EXPECT_EQ(look.u, c.u) << c.checked << c.disabled << c.pressed << c.hovered;
        EXPECT_EQ(look.v, c.v) << c.checked << c.disabled << c.pressed << c.hovered;
    }
}

class CheckControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = GetObjectManager();
        manager->GetRegistry().AddObjectType<cGameCheckbox>("checkbox");
        manager->GetRegistry().AddObjectType<cGameRadio>("radio");
    }
    void TearDown() override { delete cObjectManager::Instance(); }

    // A control whose box covers screen pixels x0..x0+20, y0..y0+20.
    template <class T>
    T* Make(const char* type, const std::string& name, cGameObject* parent, int x0, int y0) {
        auto* control = static_cast<T*>(manager->GetRegistry().CreateByKeyword(type, name, parent));
        control->GetTransform().SetLocalBounds(
            cBox(cVector3(float(x0), float(y0), 0.0f), cVector3(float(x0 + 20), float(y0 + 20), 0.0f)));
        control->SetEventHandler("on_click", script.Log().NoteObject("click"));
        return control;
    }

    cObjectManager* manager = nullptr;
    cInputScript script;
};

// Frames of the mouse over a check box at 100..120: each row gives the
// clicks, then the look and the checked flag after the frame.
TEST_F(CheckControlTest, CheckboxTogglesOnPressAndReleaseOverIt) {
    auto* box = Make<cGameCheckbox>("checkbox", "music_on", manager->GetCamera(), 100, 100);
    EXPECT_STREQ(box->GetTypeName(), "checkbox");
    script.SetProbe([box](cEventLog& out) { out.Add(LookText(*box) + (box->IsChecked() ? " on" : " off")); });
    const sScriptRow kRows[] = {
        {Mouse(50, 50), "0,0 off"},
        {Mouse(110, 110), "0.25,0 off"},
        {Mouse(110, 110, true), "0.5,0 off"},
        {Mouse(110, 110), "click:music_on 0,0.5 on"},
        {Mouse(50, 50), "0.75,0 on"},
        // Press, leave, release outside: no change.
        {Mouse(110, 110), "0,0.5 on"},
        {Mouse(110, 110, true), "0.25,0.5 on"},
        {Mouse(50, 50, true), "0.75,0 on"},
        {Mouse(50, 50), "0.75,0 on"},
        // Press, leave, come back, release: leaving let go of the press.
        // (Moving onto it and pressing in one frame presses at once.)
        {Mouse(110, 110, true), "0.25,0.5 on"},
        {Mouse(50, 50, true), "0.75,0 on"},
        {Mouse(110, 110, true), "0,0.5 on"},
        {Mouse(110, 110), "0,0.5 on"},
        // A press that starts outside and is released over it: nothing.
        {Mouse(50, 50, true), "0.75,0 on"},
        {Mouse(110, 110, true), "0,0.5 on"},
        {Mouse(110, 110), "0,0.5 on"},
        // Press and release on it again: off, one click.
        {Mouse(110, 110, true), "0.25,0.5 on"},
        {Mouse(110, 110), "click:music_on 0.25,0 off"},
    };
    script.Expect(kRows, "checkbox");
}

TEST_F(CheckControlTest, CheckedAttributeFiresOnlyOnChange) {
    auto* box = Make<cGameCheckbox>("checkbox", "subtitles", manager->GetCamera(), 0, 0);
    struct sCase {
        const char* text;
        const char* events;
        const char* reads;
        const char* look;
    };
    const sCase kCases[] = {
        {"false", "", "false", "0,0"}, {"true", "click:subtitles", "true", "0.75,0"},
        {"1", "", "true", "0.75,0"},   {"yes", "click:subtitles", "false", "0,0"},
        {"0", "", "false", "0,0"},
    };
    for (const sCase& c : kCases) {
        box->GetProperties().SetByName("checked", c.text);
        EXPECT_EQ(script.Log().Take(), c.events) << c.text;
        EXPECT_EQ(box->GetProperties().GetByName("checked"), c.reads) << c.text;
        if (std::string(c.events).empty())
            continue;  // an unchanged flag leaves the look as it was
        EXPECT_EQ(LookText(*box), c.look) << c.text;
    }
    box->GetProperties().SetEnabled(false);
    EXPECT_EQ(LookText(*box), "0.5,0.5");
    box->GetProperties().SetEnabled(true);
    EXPECT_EQ(LookText(*box), "0,0");
}

// Three radios and a label among the children of one parent.
class RadioTest : public CheckControlTest {
protected:
    void SetUp() override {
        CheckControlTest::SetUp();
        group = new cGameObject("cursor_kind", manager->GetCamera());
        hardware = Make<cGameRadio>("radio", "hardware", group, 0, 0);
        label = new cGameObject("label", group);
        system = Make<cGameRadio>("radio", "system", group, 30, 0);
        colour = Make<cGameRadio>("radio", "colour", group, 60, 0);
        script.SetProbe([this](cEventLog& out) { out.Add(Checked()); });
    }
    std::string Checked() const {
        return std::string(hardware->IsChecked() ? "H" : "-") + (system->IsChecked() ? "S" : "-") +
               (colour->IsChecked() ? "C" : "-");
    }

    cGameObject* group = nullptr;
    cGameObject* label = nullptr;
    cGameRadio* hardware = nullptr;
    cGameRadio* system = nullptr;
    cGameRadio* colour = nullptr;
};

TEST_F(RadioTest, CheckingOneUnchecksTheOthers) {
    EXPECT_STREQ(hardware->GetTypeName(), "radio");
    hardware->GetProperties().SetByName("checked", "true");
    EXPECT_EQ(script.Log().Take(), "click:hardware");
    // The one that was checked reports its change first.
    system->GetProperties().SetByName("radio", "true");
    EXPECT_EQ(script.Log().Take(), "click:hardware click:system");
    EXPECT_EQ(Checked(), "-S-");
    EXPECT_EQ(hardware->GetProperties().GetByName("radio"), "false");
    EXPECT_EQ(system->GetProperties().GetByName("checked"), "true");
    // Objects that are not radios only store the text.
    EXPECT_EQ(label->GetProperties().GetByName("radio"), "false");
    // Unchecking one leaves the others alone.
    system->SetChecked(false);
    EXPECT_EQ(script.Log().Take(), "click:system");
    EXPECT_EQ(Checked(), "---");
}

TEST_F(RadioTest, ClickSelectsAnUncheckedRadioOnly) {
    hardware->SetChecked(true);
    script.Log().Take();
    const sScriptRow kRows[] = {
        // A checked radio takes no press: clicking it does nothing.
        {Mouse(10, 10, true), "H--"},
        {Mouse(10, 10), "H--"},
        {Mouse(40, 10, true), "H--"},
        {Mouse(40, 10), "click:hardware click:system -S-"},
        // Press on one, release on another: nothing.
        {Mouse(70, 10, true), "-S-"},
        {Mouse(10, 10), "-S-"},
        {Mouse(70, 10, true), "-S-"},
        {Mouse(70, 10), "click:system click:colour --C"},
    };
    script.Expect(kRows, "radio");
    EXPECT_EQ(LookText(*colour), "0,0.5");
    EXPECT_EQ(LookText(*system), "0,0");
}

}  // namespace
