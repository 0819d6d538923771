// The "flash" object drawn by the object manager's frame on a real GL context
// and read back: its picture is on screen only while it is shown, and behind
// a "clear_z" it draws over a nearer door that was drawn before.

#include "core/Random.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameFlash.h"
#include "engine/scene/GeometryObject.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/scene/SceneGlTest.h"

#include <gtest/gtest.h>

namespace {

// A 16 x 16 quad of the 8 x 8 pattern texture "door" (2 x 2 pixels a texel)
// with its lower-left corner at the object's origin.
constexpr const char* kFlashHall = R"(
quad door texture=door at=0,0,0 size=16,16
)";

class FlashGlTest : public cSceneGlTest {
protected:
    FlashGlTest() : cSceneGlTest("flash_gl_test") {}
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("hall", kFlashHall);
        scenes.AddTexture("door", 8, 8);
    }

    static cGameObject* Create(const char* keyword, const char* name, float z, int sort) {
        cObjectManager* manager = GetObjectManager();
        cGameObject* object = manager->GetRegistry().CreateByKeyword(keyword, name, manager->GetRoot());
        EXPECT_NE(object, nullptr) << keyword;
        if (!object)
            return nullptr;
        object->SetModel("hall.door");
        object->GetTransform().SetLocalMatrix(Translation(20.0f, 10.0f, z));
        object->SetSort(sort);
        return object;
    }
};

}  // namespace

TEST_F(FlashGlTest, PictureShowsOnlyWhileShownAndDrawsOverNearerDepthAfterClearZ) {
    const cColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const cColor white(1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(Tinted(2, 2, red), Tinted(2, 2, white));
    SeedRandom(7);

    // Drawn first and nearest: the red door; then the depth is cleared, and
    // the flash (white, farther away) draws over it while shown.
    cGameObject* nearDoor = Create("geometry", "near", -10.0f, 0);
    ASSERT_NE(nearDoor, nullptr);
    nearDoor->GetTransform().SetColor(red.r, red.g, red.b, red.a);
    cGameObject* clear =
        GetObjectManager()->GetRegistry().CreateByKeyword("clear_z", "clear", GetObjectManager()->GetRoot());
    ASSERT_NE(clear, nullptr);
    clear->SetSort(1);
    auto* flash = static_cast<cGameFlash*>(Create("flash", "flash", 10.0f, 2));
    ASSERT_NE(flash, nullptr);
    EXPECT_STREQ(flash->GetTypeName(), "flash");

    struct sStep {
        float dt;
        bool showModel;
        bool shown;
        const char* what;
    };
    const sStep steps[] = {
        {0.0f, false, true, "a new flash is shown"},
        {0.01f, false, false, "its first expiry hides it for a random pause"},
        {1.0f, false, false, "the pause lasts at least random_min"},
        {0.0f, true, true, "show_model shows it at once"},
        {0.31f, false, false, "for visible_time only"},
    };
    for (const sStep& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.showModel)
            flash->GetProperties().SetByName("show_model", "");
        GetObjectManager()->Update(step.dt);
        DrawFrame(true);
        EXPECT_EQ(flash->IsShown(), step.shown);
        // (20, 10)..(36, 26): window rows 38..54.
        ExpectRgb(Pixel(25, 43), Tinted(2, 2, step.shown ? white : red), "where flash and door overlap");
    }
}
