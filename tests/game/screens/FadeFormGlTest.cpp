// The fading form drawn on a real GL context and read back: half-way
// through appearing, a colour-mode form lets what its front child covers
// show through, a captured-mode form fades as one flat picture; a hidden
// child stays out of the picture; once working both draw directly.

#include "game/screens/FadeForm.h"

#include "engine/scene/PictureVisual.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/scene/VisualObject.h"

#include <gtest/gtest.h>

namespace {

// In the 64 x 64 window: "back" (white) fills the left half, "front"
// (black, drawn after it) the left quarter over it, "ghost" (white, hidden)
// the right half.
constexpr const char* kFadeFormShapes =
    "quad back texture=white at=0,0,0 size=32,64\n"
    "quad front texture=black at=0,0,0 size=16,64\n"
    "quad ghost texture=white at=32,0,0 size=32,64\n";

using FadePicture = cVisualObject<cPictureVisual>;

class FadeFormGlTest : public cSceneGlTest {
protected:
    FadeFormGlTest() : cSceneGlTest("fade_form_gl_test") {}

    void AddScenes(cModelSceneFolder& scenes) override {
        RegisterSceneResourceType();
        scenes.AddScene("shapes", kFadeFormShapes);
        for (const auto& [name, rgb] : {std::pair{"white.bmp", 0xFFFFFFu}, std::pair{"black.bmp", 0u}}) {
            const uint32_t colour = rgb;
            const tBytes bytes = EncodeBmp24(4, 4, [colour](uint32_t, uint32_t) { return colour; });
            scenes.AddFile(name, std::string(bytes.begin(), bytes.end()));
        }
    }

    static cFadeForm* MakeForm(bool captured) {
        auto* form = new cFadeForm("fade", GetObjectManager()->GetCamera());
        form->SetFadeMode(captured);
        for (const char* name : {"back", "front", "ghost"}) {
            auto* part = new FadePicture(name, form);
            part->SetModel(std::string("shapes.") + name);
        }
        form->GetNode().FindChild("ghost")->GetProperties().SetVisible(false);
        return form;
    }

    static void Frame(float dt) {
        GetObjectManager()->Update(dt);
        DrawFrame();
    }
};

struct sGlFadeCase {
    const char* what;
    bool captured;
    sRgb covered;  // where the front child lies over the back one
};

}  // namespace

TEST_F(FadeFormGlTest, HalfWayACapturedFormFadesAsOnePicture) {
    constexpr sRgb kBlack{0, 0, 0};
    constexpr sRgb kWhite{255, 255, 255};
    constexpr sRgb kHalf{128, 128, 128};
    const sGlFadeCase cases[] = {
        // Each child at half alpha: the back shows through the front.
        {"colour mode", false, {64, 64, 64}},
        // The picture is black there, drawn at half alpha over black.
        {"captured mode", true, kBlack},
    };
    for (const sGlFadeCase& c : cases) {
        SCOPED_TRACE(c.what);
        cFadeForm* form = MakeForm(c.captured);
        form->Show();
        Frame(0.1f);
        ASSERT_EQ(form->GetState(), gfsAppear);
        ExpectRgb(Pixel(8, 32), c.covered, "the front over the back");
        ExpectRgb(Pixel(24, 32), kHalf, "the back alone");
        ExpectRgb(Pixel(48, 32), kBlack, "the hidden child");
        EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);

        Frame(0.2f);
        ASSERT_EQ(form->GetState(), gfsWorking);
        ExpectRgb(Pixel(8, 32), kBlack, "working: the front");
        ExpectRgb(Pixel(24, 32), kWhite, "working: the back");

        form->Close();
        Frame(0.15f);
        ASSERT_EQ(form->GetState(), gfsDisappear);
        ExpectRgb(Pixel(24, 32), sRgb{64, 64, 64}, "a quarter left of the disappear fade");
        Frame(0.1f);
        ExpectRgb(Pixel(24, 32), kBlack, "closed");
        delete form;
    }
}
