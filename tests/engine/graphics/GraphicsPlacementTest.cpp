// Placement of the game picture and the desktop aspect: pure computations,
// no device.

#include "engine/graphics/Graphics.h"

#include <gtest/gtest.h>

namespace {

cVideoSettings Video(int width, int height, bool window, bool widescreen) {
    cVideoSettings s;
    s.width = width;
    s.height = height;
    s.window = window;
    s.widescreen = widescreen;
    return s;
}

}  // namespace

TEST(GraphicsPlacement, TableOfCases) {
    struct Case {
        const char* name;
        cVideoSettings settings;
        int desktopW, desktopH;
        sIntRect workArea;
        sIntRect screen;
        bool stretch;
        // expected: placed x, y, back buffer w, h, viewport w, h, offset x, y
        int x, y, backW, backH, viewW, viewH, offX, offY;
    };
    const sIntRect kFullHd{0, 0, 1920, 1080};
    const sIntRect kScreen{0, 0, 1024, 768};
    const Case kCases[] = {
        {"pillarbox 4:3 on 16:9", Video(1024, 768, false, true), 1920, 1080, kFullHd, kScreen, false, 0, 0,
         1920, 1080, 1440, 1080, 240, 0},
        {"stretch over 16:9", Video(1024, 768, false, false), 1920, 1080, kFullHd, kScreen, true, 0, 0, 1920,
         1080, 1920, 1080, 0, 0},
        {"letterbox 16:9 on 4:3",
         Video(1280, 720, false, true),
         1024,
         768,
         {0, 0, 1024, 768},
         kScreen,
         false,
         0,
         0,
         1024,
         768,
         1024,
         576,
         0,
         96},
        // 1.77 is within 0.01 below 16:9 (1.7778): still letterboxed, by the width.
        {"near aspect letterboxes", Video(1770, 1000, false, true), 1920, 1080, kFullHd, kScreen, false, 0, 0,
         1920, 1080, 1920, 1084, 0, -2},
        {"windowed centred",
         Video(1024, 768, true, false),
         1920,
         1080,
         {0, 0, 1920, 1040},
         kScreen,
         false,
         448,
         136,
         1024,
         768,
         1024,
         768,
         0,
         0},
        // As wide as the work area: three quarters of its width with the screen's
        // aspect, which is then as tall as the work area: three quarters of that.
        {"windowed too wide",
         Video(1920, 1080, true, false),
         1920,
         1080,
         {0, 0, 1920, 1080},
         kScreen,
         false,
         420,
         135,
         1080,
         810,
         1080,
         810,
         0,
         0},
        {"windowed too tall",
         Video(1024, 768, true, false),
         1280,
         800,
         {0, 30, 1280, 630},
         kScreen,
         false,
         340,
         105,
         600,
         450,
         600,
         450,
         0,
         0},
        // An empty screen rectangle counts as the requested size (no division by zero).
        {"windowed empty screen rect",
         Video(2000, 1000, true, false),
         1600,
         900,
         {0, 0, 1600, 900},
         {0, 0, 0, 0},
         false,
         200,
         150,
         1200,
         600,
         1200,
         600,
         0,
         0},
    };
    for (const Case& c : kCases) {
        sPlacementInput in;
        in.settings = c.settings;
        in.desktopWidth = c.desktopW;
        in.desktopHeight = c.desktopH;
        in.workArea = c.workArea;
        in.screenRect = c.screen;
        in.stretch = c.stretch;
        sPlacement p = ComputePlacement(in);
        EXPECT_EQ(p.placed.x, c.x) << c.name;
        EXPECT_EQ(p.placed.y, c.y) << c.name;
        EXPECT_EQ(p.placed.width, c.backW) << c.name;
        EXPECT_EQ(p.placed.height, c.backH) << c.name;
        EXPECT_EQ(p.viewport.x, 0) << c.name;
        EXPECT_EQ(p.viewport.y, 0) << c.name;
        EXPECT_EQ(p.viewport.width, c.viewW) << c.name;
        EXPECT_EQ(p.viewport.height, c.viewH) << c.name;
        EXPECT_EQ(p.offsetX, c.offX) << c.name;
        EXPECT_EQ(p.offsetY, c.offY) << c.name;
    }
}

TEST(GraphicsPlacement, PortraitSwapsTheWorkArea) {
    sPlacementInput in;
    in.settings = Video(2000, 1500, true, false);
    in.workArea = sIntRect{10, 20, 1090, 1940};  // 1080 wide, 1920 tall
    in.screenRect = sIntRect{0, 0, 1024, 768};
    in.orientation = 4;
    sPlacement p = ComputePlacement(in);
    // Available 1920 x 1080 after the swap: width 1440, height 1080 -> 810.
    EXPECT_EQ(p.placed.height, 810);
    EXPECT_EQ(p.placed.width, 1080);
    EXPECT_EQ(p.placed.x, 20 + (1920 - 1080) / 2);
    EXPECT_EQ(p.placed.y, 10 + (1080 - 810) / 2);
}

TEST(GraphicsAspect, ClassifiesDesktops) {
    struct Case {
        int w, h, num, den;
    };
    const Case kCases[] = {
        {1920, 1080, 16, 9}, {1920, 1200, 16, 10}, {1280, 1024, 5, 4},
        {1366, 768, 16, 9},  {1024, 768, 4, 3},    {1280, 768, 5, 3},
    };
    for (const Case& c : kCases) {
        sAspectRecord r;
        float x = static_cast<float>(c.w) / static_cast<float>(c.h);
        ClassifyAspect(x, r);
        EXPECT_EQ(r.numerator, c.num) << c.w << "x" << c.h;
        EXPECT_EQ(r.denominator, c.den) << c.w << "x" << c.h;
        EXPECT_EQ(r.aspect, x) << "keeps the desktop's own aspect";
    }
}

TEST(GraphicsAspect, DesktopQueries) {
    struct Case {
        int w, h;
        bool larger;
        bool aspectEqual;
    };
    // A 1024 x 768 picture (windowed, so the reset keeps the request).
    const Case kCases[] = {
        {1600, 1200, true, true}, {1680, 1050, true, false}, {800, 600, false, true},
        {1024, 768, true, true},  {801, 601, true, false},
    };
    for (const Case& c : kCases) {
        cGraphics* g = GetGraphics();
        g->OverrideDesktop(c.w, c.h, sIntRect{0, 0, c.w, c.h});
        g->ResetDevice(Video(1024, 768, true, false));  // no device: records the settings only
        EXPECT_EQ(g->IsDesktopLargerThan800x600(), c.larger) << c.w << "x" << c.h;
        EXPECT_EQ(g->IsAspectEqual(), c.aspectEqual) << c.w << "x" << c.h;
        // 800 x 600 and smaller force full screen whatever was asked.
        EXPECT_EQ(g->GetAppliedSettings().window, c.larger) << c.w << "x" << c.h;
        delete cGraphics::Instance();
    }
}
