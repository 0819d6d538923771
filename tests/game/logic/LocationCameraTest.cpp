#include "game/logic/LocationCamera.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

cBox Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    return cBox(cVector3(x0, y0, z0), cVector3(x1, y1, z1));
}

// The location form's view, over a scene twice its size in each direction.
cLocationCamera MakeCamera() {
    cLocationCamera camera;
    camera.SetViewRect(Box(-512, -384, 0, 512, 384, 1));
    camera.SetSceneBounds(Box(-1024, -768, -5, 1024, 768, 5), cMatrix());
    camera.Update(0.0f);
    return camera;
}

bool IsFinite(const cMatrix& m) {
    for (float v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Runs a move until it ends; false when it does not within the frames.
bool RunMove(cLocationCamera& camera, float dt, int frames) {
    for (int i = 0; i < frames && camera.IsMoving(); ++i)
        camera.Update(dt);
    return !camera.IsMoving();
}

}  // namespace

TEST(LocationCamera, ViewAsWideAsTheScenePinsTheCentre) {
    cLocationCamera camera;
    camera.SetViewRect(Box(-512, -384, 0, 512, 384, 1));
    camera.SetSceneBounds(Box(0, 0, 0, 1024, 768, 0), cMatrix());
    EXPECT_FLOAT_EQ(camera.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetMinZoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetMaxZoom(), 0.7421875f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);
    for (float x : {-300.0f, 0.0f, 512.0f, 2000.0f}) {
        camera.MoveTo(cVector3(x, 384, 0), 1.0f, false);
        camera.Update(0.0f);
        EXPECT_FLOAT_EQ(camera.GetCentre().x, 512.0f) << x;
    }
}

TEST(LocationCamera, SetViewRectKeepsTheZoomBetweenItsLimitsInEitherOrder) {
    cLocationCamera camera;
    camera.SetViewRect(Box(0, 0, 0, 1280, 720, 0));
    camera.SetSceneBounds(Box(0, 0, 0, 1280, 720, 0), cMatrix());
    camera.SetViewRect(Box(0, 0, 0, 1280, 720, 0));
    EXPECT_FLOAT_EQ(camera.GetMaxZoom(), 0.59375f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);

    // A narrower view zooms in by the ratio of the widths (the scene keeps
    // its size on screen), up to the limit 760 / width, which rises as the
    // view narrows; x and y are floored first.
    struct Case {
        cBox rect;
        float zoom, maxZoom;
    };
    const Case kCases[] = {
        {Box(0.7f, 0.2f, 0, 640.9f, 360.5f, 0), 1.1875f, 1.1875f},  // 1 * 1280 / 640 = 2, limited
        {Box(0, 0, 0, 380, 360, 0), 2.0f, 2.0f},                    // 1.1875 * 640 / 380
        {Box(0, 0, 0, 760, 360, 0), 1.0f, 1.0f},                    // 2 * 380 / 760
        {Box(0, 0, 0, 1520, 360, 0), 0.5f, 0.5f},                   // limit below 1: [0.5, 1]
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        camera.SetViewRect(c.rect);
        EXPECT_EQ(camera.GetViewRect().m_min.x, std::floor(c.rect.m_min.x)) << i;
        EXPECT_EQ(camera.GetViewRect().m_max.y, std::floor(c.rect.m_max.y)) << i;
        EXPECT_FLOAT_EQ(camera.GetMaxZoom(), c.maxZoom) << i;
        EXPECT_FLOAT_EQ(camera.GetZoom(), c.zoom) << i;
    }
}

TEST(LocationCamera, CentreIsClampedIntoTheSceneForTheZoom) {
    // Scene 2048 x 1536 seen through a 1024 x 768 view: scale 0.5, so zoom 1
    // shows all of it and zoom 2 half of it.
    struct Case {
        float x, y, zoom;
        float cx, cy;
    };
    const Case kCases[] = {
        {0, 0, 2, 0, 0},          {900, 0, 2, 512, 0},     {-900, -700, 2, -512, -384},
        {300, 100, 1, 0, 0},      {700, 600, 4, 700, 576}, {-2000, 2000, 4, -768, 576},
        {100, 50, 0.5f, 100, 50},  // wider than the scene: between the two limits
        {3000, 0, 0.5f, 1024, 0},
    };
    cLocationCamera camera = MakeCamera();
    EXPECT_FLOAT_EQ(camera.GetScale(), 0.5f);
    for (const auto& c : kCases) {
        camera.MoveTo(cVector3(c.x, c.y, 9), c.zoom, false);
        camera.Update(0.0f);
        EXPECT_FLOAT_EQ(camera.GetCentre().x, c.cx) << c.x << "," << c.y << " zoom " << c.zoom;
        EXPECT_FLOAT_EQ(camera.GetCentre().y, c.cy) << c.x << "," << c.y << " zoom " << c.zoom;
        EXPECT_EQ(camera.GetCentre().z, 0.0f);
        EXPECT_FLOAT_EQ(camera.GetZoom(), c.zoom);
        // The centre lands in the middle of the view, and back.
        cVector3 onScreen = Vec3Transform(camera.GetCentre(), camera.GetViewMatrix());
        EXPECT_NEAR(onScreen.x, 0.0f, 1e-3f);
        EXPECT_NEAR(onScreen.y, 0.0f, 1e-3f);
        cVector3 corner = Vec3Transform(cVector3(512, 384, 0), camera.GetInverseViewMatrix());
        EXPECT_NEAR(corner.x, c.cx + 512 / (0.5f * c.zoom), 1e-2f);
    }
}

TEST(LocationCamera, SceneBoundsComeThroughTheirMatrixAndStartAtTheCorner) {
    cLocationCamera camera;
    camera.SetViewRect(Box(-512, -384, 0, 512, 384, 0));
    cMatrix doubled;
    doubled.SetScaleTranslation(cVector3(10, 0, 0), cVector3(2, 2, 2));
    camera.SetSceneBounds(Box(0, 0, -3, 1024, 768, 3), doubled);
    EXPECT_EQ(camera.GetSceneBounds(), Box(10, 0, 0, 2058, 1536, 0));
    EXPECT_FLOAT_EQ(camera.GetScale(), 0.5f);
    EXPECT_EQ(camera.GetZoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetCentre().x, 10 + 1024.0f);
    EXPECT_FLOAT_EQ(camera.GetCentre().y, 768.0f);
}

TEST(LocationCamera, MovesEndExactlyOnTheClampedTarget) {
    struct Case {
        const char* what;
        bool path;
        cVector3 target;
        float zoom;
        cVector3 end;
    };
    const Case kCases[] = {
        {"plain", false, cVector3(300, -200, 5), 2.0f, cVector3(300, -200, 0)},
        {"plain, clamped", false, cVector3(5000, 5000, 0), 2.0f, cVector3(512, 384, 0)},
        {"path", true, cVector3(300, -200, 5), 2.0f, cVector3(300, -200, 0)},
        {"path, clamped", true, cVector3(-5000, 5000, 0), 4.0f, cVector3(-768, 576, 0)},
    };
    for (const auto& c : kCases) {
        cLocationCamera camera = MakeCamera();
        if (c.path)
            camera.StartMove(c.target, cFloatCurve{{0.0f, 1.0f}, {0.7f, c.zoom * 1.5f}, {1.4f, c.zoom}});
        else
            camera.MoveTo(c.target, c.zoom, true);
        ASSERT_TRUE(camera.IsMoving()) << c.what;
        ASSERT_TRUE(RunMove(camera, 0.1f, 100)) << c.what;
        EXPECT_EQ(camera.GetCentre(), c.end) << c.what;
        EXPECT_EQ(camera.GetZoom(), c.zoom) << c.what;
        cMatrix view = camera.GetViewMatrix();
        camera.Update(0.1f);
        EXPECT_EQ(camera.GetCentre(), c.end) << c.what << ": moved after the end";
        EXPECT_EQ(camera.GetViewMatrix(), view) << c.what;
    }
}

TEST(LocationCamera, PlainMoveIsEvenInTime) {
    cLocationCamera camera = MakeCamera();
    camera.MoveTo(cVector3(0, 0, 0), 2.0f, false);
    camera.MoveTo(cVector3(400, 200, 0), 4.0f, true);
    EXPECT_FLOAT_EQ(camera.GetMoveDuration(), 1.0f);
    camera.Update(0.5f);  // at time 0
    EXPECT_EQ(camera.GetCentre(), cVector3(0, 0, 0));
    camera.Update(0.5f);  // at time 0.5
    EXPECT_FLOAT_EQ(camera.GetZoom(), 3.0f);
    EXPECT_FLOAT_EQ(camera.GetCentre().x, 200.0f);
    EXPECT_FLOAT_EQ(camera.GetCentre().y, 100.0f);
}

TEST(LocationCamera, PathMoveCentreFollowsTheZoom) {
    cLocationCamera camera = MakeCamera();
    camera.MoveTo(cVector3(0, 0, 0), 2.0f, false);
    // From zoom 2 to 4; at half the zoom change the centre is halfway.
    camera.StartMove(cVector3(400, 200, 0), cFloatCurve{{0.0f, 2.0f}, {2.0f, 4.0f}, {4.0f, 4.0f}});
    EXPECT_FLOAT_EQ(camera.GetMoveDuration(), 4.0f);
    camera.Update(1.0f);
    camera.Update(1.0f);  // at time 1: zoom 3
    EXPECT_FLOAT_EQ(camera.GetZoom(), 3.0f);
    EXPECT_FLOAT_EQ(camera.GetCentre().x, 200.0f);
    camera.Update(1.0f);  // at time 2: the zoom is there, and so is the centre
    EXPECT_FLOAT_EQ(camera.GetCentre().x, 400.0f);
}

// A path that returns to its start zoom has no zoom change for the centre
// to follow: the centre then travels evenly with the time.
TEST(LocationCamera, PathMoveWithEqualEndZoomsTravelsByTime) {
    cLocationCamera camera = MakeCamera();
    camera.MoveTo(cVector3(0, 0, 0), 2.0f, false);
    camera.StartMove(cVector3(400, 200, 0), cFloatCurve{{0.0f, 2.0f}, {1.0f, 3.0f}, {2.0f, 2.0f}});
    struct Step {
        float zoom, x;
    };
    const Step kSteps[] = {{2.0f, 0.0f}, {2.5f, 100.0f}, {3.0f, 200.0f}, {2.5f, 300.0f}, {2.0f, 400.0f}};
    for (const auto& s : kSteps) {
        camera.Update(0.5f);
        ASSERT_TRUE(IsFinite(camera.GetViewMatrix()));
        EXPECT_FLOAT_EQ(camera.GetZoom(), s.zoom);
        EXPECT_FLOAT_EQ(camera.GetCentre().x, s.x);
    }
    EXPECT_FALSE(camera.IsMoving());
}

TEST(LocationCamera, DegenerateInputStaysFinite) {
    cLogCapture log;
    struct Case {
        const char* what;
        cBox scene;
    };
    const Case kCases[] = {
        {"zero-width scene", Box(5, 0, 0, 5, 768, 0)},
        {"point scene", Box(0, 0, 0, 0, 0, 0)},
        {"empty box", cBox()},
    };
    for (const auto& c : kCases) {
        cLocationCamera camera;
        camera.SetViewRect(Box(-512, -384, 0, 512, 384, 0));
        camera.SetSceneBounds(c.scene, cMatrix());
        camera.MoveTo(cVector3(100, 100, 0), 2.0f, true);
        ASSERT_TRUE(RunMove(camera, 0.25f, 10)) << c.what;
        EXPECT_TRUE(std::isfinite(camera.GetScale())) << c.what;
        EXPECT_TRUE(IsFinite(camera.GetViewMatrix())) << c.what;
        EXPECT_TRUE(IsFinite(camera.GetInverseViewMatrix())) << c.what;
        EXPECT_TRUE(std::isfinite(camera.GetCentre().x)) << c.what;
    }

    // Refused: a view without width, a zoom of nothing, a path without keys.
    cLocationCamera camera = MakeCamera();
    int errors = log.ErrorCount();
    camera.SetViewRect(Box(10, 0, 0, 10.5f, 100, 0));
    EXPECT_EQ(camera.GetViewRect(), Box(-512, -384, 0, 512, 384, 1));
    camera.MoveTo(cVector3(0, 0, 0), 0.0f, false);
    EXPECT_EQ(camera.GetZoom(), 1.0f);
    camera.StartMove(cVector3(0, 0, 0), cFloatCurve());
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_EQ(log.ErrorCount(), errors + 3);

    // A path of one key at time 0 ends at once.
    camera.StartMove(cVector3(100, 0, 0), cFloatCurve{{0.0f, 2.0f}});
    camera.Update(0.1f);
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_EQ(camera.GetCentre().x, 100.0f);
    EXPECT_EQ(camera.GetZoom(), 2.0f);
}
