/*
 * Checks how a comic that waits for a press splits its show into parts and how a press moves
 * through it. The first two tests call the static helpers alone, the second turning the count from
 * PartsFromText into the part length that NextPartTime takes. The last test drives a whole form
 * through Show, Update and OnPress on a comic whose model cannot be loaded.
 */
#include "game/movies/PressAnyKeyForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(PressAnyKeyFormTest, AMissingOrBadPartCountCountsAsOnePart) {
    struct Case {
        const char* text;
        int parts;
    };
    const Case kCases[] = {{"4", 4}, {"1", 1}, {"", 1}, {"0", 1}, {"-2", 1}, {"many", 1}};
    for (const Case& c : kCases)
        EXPECT_EQ(cPressAnyKeyForm::PartsFromText(c.text), c.parts) << c.text;
}

TEST(PressAnyKeyFormTest, AClickJumpsToTheStartOfTheNextPart) {
    struct Case {
        float showLength;
        const char* parts;
        float clickAt;
        float jumpsTo;
    };
    const Case kCases[] = {
        {8.0f, "4", 0.5f, 2.0f}, {8.0f, "4", 2.0f, 4.0f},
        {8.0f, "4", 7.9f, 8.0f}, {8.0f, "", 3.0f, 8.0f},  // no count: one part, to the end
        {8.0f, "0", 3.0f, 8.0f},                          // zero parts would divide by nothing
        {0.0f, "4", 0.0f, 0.0f},                          // no "show": nothing to jump through
    };
    for (const Case& c : kCases) {
        // A length of 8 in 4 parts gives 2 per part: a click at 0.5 goes to 2, and one exactly on
        // the boundary at 2 goes on to 4.
        const float partLength = c.showLength / static_cast<float>(cPressAnyKeyForm::PartsFromText(c.parts));
        EXPECT_FLOAT_EQ(cPressAnyKeyForm::NextPartTime(c.clickAt, partLength), c.jumpsTo)
            << c.parts << " at " << c.clickAt;
    }
}

class PressAnyKeyFormPlayTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }
};

TEST_F(PressAnyKeyFormPlayTest, AfterTheShowAClickDismissesTheComic) {
    // The capture has to exist before the form, because the load error is logged while the form is
    // being constructed.
    cLogCapture log;
    auto* form = new cPressAnyKeyForm("no_such_comic", GetObjectManager()->GetRoot());
    EXPECT_TRUE(log.Contains("no_such_comic: can not load model")) << "a missing comic went unsaid";
    form->Show();
    EXPECT_TRUE(form->IsPlaying());
    form->Update(0.1f);  // working: "show" starts
    EXPECT_EQ(form->GetState(), gfsWorking);
    form->Update(0.1f);  // nothing plays: the prompt fades in
    EXPECT_TRUE(form->IsPromptFading());
    EXPECT_TRUE(form->IsPlaying());
    form->OnPress();
    EXPECT_FALSE(form->IsPlaying());
    form->Update(0.1f);
    EXPECT_NE(form->GetState(), gfsWorking);
}

}  // namespace
