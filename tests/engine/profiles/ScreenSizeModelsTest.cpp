// The screen-size variant of a model: the one named for the game area's
// size wins over the plain one, which serves every other size; a name
// without either gives nothing.

#include "engine/profiles/ScreenSizeModels.h"
#include "engine/scene/SceneResource.h"

#include <gtest/gtest.h>

namespace {

// Registered by name only: the lookups never load them.
class ScreenSizeModelsTest : public ::testing::Test {
protected:
    ScreenSizeModelsTest() {
        m_plain.Register();
        m_wide.Register();
    }
    ~ScreenSizeModelsTest() override {
        m_wide.Unregister();
        m_plain.Unregister();
        SingletoneBase::DestroyAll();
    }
    cSceneResource m_plain{"size_test_menu", cResourceSource()};
    cSceneResource m_wide{"size_test_menu_1280x720", cResourceSource()};
};

TEST_F(ScreenSizeModelsTest, TheVariantOfTheGameAreasSizeWinsOverThePlainModel) {
    cScreenSizeModels* models = GetScreenSizeModels();
    EXPECT_EQ(models->GetSuffix(), "_1024x768") << "without graphics the default size counts";
    struct Case {
        int width, height;
        const char* name;
        const cSceneResource* expected;
    };
    const Case kCases[] = {
        {1280, 720, "size_test_menu", &m_wide},
        {1024, 768, "size_test_menu", &m_plain},
        {720, 1280, "size_test_menu", &m_plain},
        {1280, 720, "size_test_missing", nullptr},
    };
    for (const Case& c : kCases) {
        models->SetScreenSize(c.width, c.height);
        cResourceRef<cSceneResource> model;
        models->GetModel(model, c.name);
        EXPECT_EQ(model.Get(), c.expected) << c.name << " at " << c.width << "x" << c.height;
    }
}

}  // namespace
