// The scene viewer's fit of a scene into its window: scale, bars, and that
// the view it draws with puts the scene where clicks are mapped to.

#include "tools/scene_viewer/SceneFit.h"

#include <gtest/gtest.h>

namespace {

// Where the view fit.View() draws a scene point (x, y up) in the window.
void Drawn(const sSceneFit& fit, float x, float y, float& wx, float& wy) {
    const sSceneRect view = fit.View();
    wx = (x - view.left) / view.width * static_cast<float>(fit.windowWidth);
    wy = (view.bottom + view.height - y) / view.height * static_cast<float>(fit.windowHeight);
}

}  // namespace

TEST(SceneFitTest, TheSceneFitsWholeCentredWithWholePixelBars) {
    struct Case {
        const char* what;
        sSceneRect scene;
        int width, height;
        float scale, offsetX, offsetY;
    };
    const Case kCases[] = {
        {"same aspect, larger window", {0, 0, 800, 600}, 1024, 768, 1.28f, 0, 0},
        {"same aspect, smaller window", {0, 0, 800, 600}, 768, 576, 0.96f, 0, 0},
        {"wider window: bars left and right", {0, 0, 800, 600}, 1000, 600, 1.0f, 100, 0},
        {"taller window: bars above and below", {0, 0, 800, 600}, 800, 800, 1.0f, 0, 100},
        {"odd bar width rounds down", {0, 0, 100, 100}, 101, 100, 1.0f, 0, 0},
        {"scene away from the origin", {8, 8, 32, 32}, 64, 64, 2.0f, 0, 0},
        {"scene away from the origin, letterboxed", {-50, 20, 100, 50}, 400, 400, 4.0f, 0, 100},
    };
    for (const Case& c : kCases) {
        const sSceneFit fit = FitScene(c.scene, c.width, c.height);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.what;
        EXPECT_FLOAT_EQ(fit.offsetX, c.offsetX) << c.what;
        EXPECT_FLOAT_EQ(fit.offsetY, c.offsetY) << c.what;

        // The view draws the scene's corners where the picture's corners map.
        const sSceneRect& s = c.scene;
        float wx = 0, wy = 0, px = 0, py = 0;
        Drawn(fit, s.left, s.bottom + s.height, wx, wy);
        fit.PictureToWindow(0, 0, px, py);
        EXPECT_NEAR(wx, px, 1e-3f) << c.what << ": top-left";
        EXPECT_NEAR(wy, py, 1e-3f) << c.what << ": top-left";
        Drawn(fit, s.left + s.width, s.bottom, wx, wy);
        fit.PictureToWindow(s.width, s.height, px, py);
        EXPECT_NEAR(wx, px, 1e-3f) << c.what << ": bottom-right";
        EXPECT_NEAR(wy, py, 1e-3f) << c.what << ": bottom-right";
        // And a click maps back to the point it was drawn from.
        float backX = 0, backY = 0;
        fit.WindowToPicture(px, py, backX, backY);
        EXPECT_NEAR(backX, s.width, 1e-3f) << c.what;
        EXPECT_NEAR(backY, s.height, 1e-3f) << c.what;
    }
}

TEST(SceneFitTest, NoSceneOrNoWindowShowsWindowPixelsUnscaled) {
    for (const sSceneRect& scene : {sSceneRect{0, 0, 0, 600}, sSceneRect{0, 0, 800, -1}, sSceneRect{}}) {
        const sSceneFit fit = FitScene(scene, 640, 480);
        EXPECT_EQ(fit.scale, 1.0f);
        float x = 0, y = 0;
        fit.WindowToPicture(12, 34, x, y);
        EXPECT_EQ(x, 12.0f);
        EXPECT_EQ(y, 34.0f);
        const sSceneRect view = fit.View();
        EXPECT_EQ(view.width, 640.0f);
        EXPECT_EQ(view.height, 480.0f);
    }
    const sSceneFit none = FitScene(sSceneRect{0, 0, 800, 600}, 0, 0);
    EXPECT_EQ(none.scale, 1.0f) << "a window without pixels divides by nothing";
}
