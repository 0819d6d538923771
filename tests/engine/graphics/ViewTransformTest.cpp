#include "engine/graphics/ViewTransform.h"

#include "engine/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(const cVector3& actual, const cVector3& expected, float eps, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

cMatrix CameraAt(float x, float y, float z) {
    cMatrix camera;
    camera.SetTranslation(x, y, z);
    return camera;
}

// 90 degrees vertical field, square picture, near 1, far 100, standing at
// z = -10 and looking along +z: the near plane is 2 x 2 at z = -9, the far
// plane 200 x 200 at z = 90.
cViewTransform PerspectiveCamera() {
    cViewTransform view;
    view.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    view.SetCameraMatrix(CameraAt(0.0f, 0.0f, -10.0f));
    return view;
}

// The game's 2-D camera over a 1024 x 768 screen: orthographic from
// (-512, -384), standing at z = -1800 and facing the origin.
cViewTransform ScreenCameraTransform() {
    cViewTransform view;
    view.SetOrtho(-512.0f, -384.0f, 1024.0f, 768.0f, 1.0f, 2000.0f);
    cMatrix camera = CameraAt(0.0f, 0.0f, -1800.0f);
    camera.FaceTowards(cVector3(0.0f, 0.0f, 0.0f));
    view.SetCameraMatrix(camera);
    return view;
}

}  // namespace

TEST(ViewTransformTest, ScreenToRayThroughAKnownCamera) {
    const cViewTransform perspective = PerspectiveCamera();
    const cViewTransform screen = ScreenCameraTransform();
    cMatrix objectAt5;
    objectAt5.SetTranslation(5.0f, 0.0f, 0.0f);
    const sGpuViewport square{0, 0, 200, 200, 0.0f, 1.0f};
    // A pillarboxed picture: the same 200 x 200 viewport 240 pixels right.
    const sGpuViewport shifted{240, 0, 200, 200, 0.0f, 1.0f};
    const sGpuViewport full{0, 0, 1024, 768, 0.0f, 1.0f};

    struct Case {
        const char* name;
        const cViewTransform* view;
        sGpuViewport viewport;
        float x, y;
        cMatrix world;
        cVector3 origin, farPoint;
    };
    const Case kCases[] = {
        {"centre", &perspective, square, 100, 100, {}, {0, 0, -9}, {0, 0, 90}},
        {"top right corner", &perspective, square, 200, 0, {}, {1, 1, -9}, {100, 100, 90}},
        {"bottom left corner", &perspective, square, 0, 200, {}, {-1, -1, -9}, {-100, -100, 90}},
        {"quarter", &perspective, square, 150, 150, {}, {0.5f, -0.5f, -9}, {50, -50, 90}},
        {"letterbox offset", &perspective, shifted, 340, 100, {}, {0, 0, -9}, {0, 0, 90}},
        {"object space", &perspective, square, 100, 100, objectAt5, {-5, 0, -9}, {-5, 0, 90}},
        {"2-D top left", &screen, full, 0, 0, {}, {-512, 384, -1799}, {-512, 384, 200}},
        {"2-D bottom right", &screen, full, 1024, 768, {}, {512, -384, -1799}, {512, -384, 200}},
        {"2-D pixel centre",
         &screen,
         full,
         10.5f,
         20.5f,
         {},
         {-501.5f, 363.5f, -1799},
         {-501.5f, 363.5f, 200}},
    };
    for (const Case& c : kCases) {
        sRay ray;
        ASSERT_TRUE(c.view->ScreenToRay(c.x, c.y, c.world, c.viewport, ray)) << c.name;
        ExpectNear(ray.origin, c.origin, kEps, c.name);
        // The direction runs from the near to the far plane, not normalised.
        ExpectNear(ray.origin + ray.direction, c.farPoint, 2e-2f, c.name);
    }
}

TEST(ViewTransformTest, ScreenToRayRefusesWhatCannotBeInverted) {
    const cViewTransform view = PerspectiveCamera();
    sRay ray(cVector3(7, 7, 7), cVector3(1, 0, 0));
    const cMatrix flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);  // squashes z
    EXPECT_FALSE(view.ScreenToRay(1, 1, cMatrix(), sGpuViewport{0, 0, 0, 200, 0.0f, 1.0f}, ray));
    EXPECT_FALSE(view.ScreenToRay(1, 1, cMatrix(), sGpuViewport{0, 0, 200, 200, 0.5f, 0.5f}, ray));
    EXPECT_FALSE(view.ScreenToRay(1, 1, flat, sGpuViewport{0, 0, 200, 200, 0.0f, 1.0f}, ray));
    EXPECT_EQ(ray.origin, cVector3(7, 7, 7));
}

// Screen -> world -> screen comes back to the same point to a small fraction
// of a pixel, half-pixel positions (pixel centres) included, so a picture
// drawn from picked points lines up with the pixels it was picked from.
TEST(ViewTransformTest, HalfPixelRoundTripBetweenScreenAndWorld) {
    const cViewTransform perspective = PerspectiveCamera();
    const cViewTransform screen = ScreenCameraTransform();
    cMatrix turned;
    turned.SetRotationY(0.7f);
    turned.PutTranslation(cVector3(3.0f, -2.0f, 1.0f));
    struct Case {
        const char* name;
        const cViewTransform* view;
        sGpuViewport viewport;
        cMatrix world;
    };
    const Case kCases[] = {
        {"perspective", &perspective, {0, 0, 640, 480, 0.0f, 1.0f}, {}},
        {"perspective, letterboxed", &perspective, {240, 0, 1440, 1080, 0.0f, 1.0f}, {}},
        {"perspective, depth range", &perspective, {0, 60, 800, 480, 0.25f, 0.75f}, {}},
        {"perspective, object space", &perspective, {0, 0, 640, 480, 0.0f, 1.0f}, turned},
        {"2-D", &screen, {0, 0, 1024, 768, 0.0f, 1.0f}, {}},
        {"2-D, letterboxed", &screen, {0, 36, 1024, 768, 0.0f, 1.0f}, {}},
    };
    const float kPoints[][2] = {{0.5f, 0.5f},   {0.0f, 0.0f},       {1.0f, 1.0f},
                                {99.5f, 17.5f}, {320.25f, 240.75f}, {639.5f, 479.5f}};
    for (const Case& c : kCases) {
        for (const auto& p : kPoints) {
            float x = c.viewport.x + p[0], y = c.viewport.y + p[1];
            sRay ray;
            ASSERT_TRUE(c.view->ScreenToRay(x, y, c.world, c.viewport, ray)) << c.name;
            for (float t : {0.0f, 0.3f, 1.0f}) {
                cVector3 back;
                ASSERT_TRUE(c.view->WorldToScreen(ray.PointAt(t), c.world, c.viewport, back)) << c.name;
                EXPECT_NEAR(back.x, x, 2e-3f) << c.name << " x " << p[0] << " t " << t;
                EXPECT_NEAR(back.y, y, 2e-3f) << c.name << " y " << p[1] << " t " << t;
            }
            // The ray starts on the near plane and ends on the far plane of
            // the viewport's depth range.
            cVector3 nearBack, farBack;
            c.view->WorldToScreen(ray.origin, c.world, c.viewport, nearBack);
            c.view->WorldToScreen(ray.PointAt(1.0f), c.world, c.viewport, farBack);
            EXPECT_NEAR(nearBack.z, 0.0f, 1e-3f) << c.name;
            EXPECT_NEAR(farBack.z, 1.0f, 1e-3f) << c.name;
        }
    }
}

TEST(ViewTransformTest, FrustumFromTheViewTransform) {
    cViewTransform view = PerspectiveCamera();
    struct Case {
        const char* name;
        cBox box;
        bool visible;
    };
    const Case kCases[] = {
        {"in front", {{-1, -1, -1}, {1, 1, 1}}, true},
        {"behind the camera", {{-1, -1, -20}, {1, 1, -12}}, false},
        {"between camera and near plane", {{-0.1f, -0.1f, -9.9f}, {0.1f, 0.1f, -9.5f}}, false},
        {"beyond the far plane", {{-1, -1, 95}, {1, 1, 99}}, false},
        {"left of the field", {{-40, -1, 10}, {-30, 1, 12}}, false},
        {"above the field", {{-1, 30, 10}, {1, 40, 12}}, false},
        {"across the right edge", {{15, -1, 10}, {30, 1, 12}}, true},
        {"across the far plane", {{-1, -1, 85}, {1, 1, 95}}, true},
        {"moved by the camera", {{99, -1, -1}, {101, 1, 1}}, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(view.GetFrustum().IntersectsBox(c.box), c.visible) << c.name;

    // The camera moved right by 100: the last box is now straight ahead.
    view.SetCameraMatrix(CameraAt(100.0f, 0.0f, -10.0f));
    EXPECT_TRUE(view.GetFrustum().IntersectsBox(kCases[8].box));
    EXPECT_FALSE(view.GetFrustum().IntersectsBox(kCases[0].box));
}

// The frustum follows a replaced projection at once, and is rebuilt again
// when asked to or when the display orientation changed since it was built.
TEST(ViewTransformTest, FrustumRebuiltOnNewProjectionAndOrientationChange) {
    cViewTransform view = PerspectiveCamera();
    const cBox ahead({-1, -1, 40}, {1, 1, 41});
    ASSERT_TRUE(view.GetFrustum().IntersectsBox(ahead));
    cMatrix shortSighted;
    PerspectiveFov(shortSighted, 1.5707964f, 1.0f, 1.0f, 20.0f);
    view.SetProjectionMatrix(shortSighted);
    EXPECT_FALSE(view.GetFrustum().IntersectsBox(ahead)) << "beyond the new projection's far plane";
    cOrientationTransform& record = GetGraphics()->GetOrientationTransform();
    record.SetOrientation(record.GetOrientation(), !record.GetFlag());
    EXPECT_FALSE(view.GetFrustum().IntersectsBox(ahead)) << "orientation flag changed";

    view.SetProjectionMatrix(PerspectiveCamera().GetProjection());
    EXPECT_TRUE(view.GetFrustum().IntersectsBox(ahead)) << "the first projection again";
    view.Update(true);
    EXPECT_TRUE(view.GetFrustum().IntersectsBox(ahead)) << "forced";
    SingletoneBase::DestroyAll();
}

// A camera that fits its picture into part of the screen replaces its
// projection by perspective x a scale and shift in clip space. Culling must
// use the projection the picture is drawn with: here the picture shrinks
// into the upper right quarter, so the camera shows x and y down to -3 w
// (w the depth in front of the camera) instead of -w.
TEST(ViewTransformTest, FrustumFollowsAProjectionThatFitsThePictureIntoARectangle) {
    cViewTransform view = PerspectiveCamera();
    cMatrix inset;
    inset.SetScaleTranslation(cVector3(0.5f, 0.5f, 0.0f), cVector3(0.5f, 0.5f, 1.0f));
    view.SetProjectionMatrix(view.GetProjection() * inset);

    struct Case {
        const char* name;
        cBox box;  // at z = 0, 10 in front of the camera
        bool visible;
    };
    const Case kCases[] = {
        {"in the middle", {{-1, -1, -1}, {1, 1, 1}}, true},
        {"lower left, shown only by the shrunk picture", {{-21, -21, -1}, {-19, -19, 1}}, true},
        {"across the new left edge", {{-35, -1, -1}, {-25, 1, 1}}, true},
        {"left of the new left edge", {{-45, -1, -1}, {-35, 1, 1}}, false},
        {"right of the right edge", {{13, -1, -1}, {17, 1, 1}}, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(view.GetFrustum().IntersectsBox(c.box), c.visible) << c.name;
}

// The main menu's beam: a 480 x 90 quad turning about the vertical axis
// through a point right of the centre, seen by a 60 degree camera with a 4:3
// x factor standing where the plane z = 0 is 665 in front of it. At every
// angle of the turn, a box of which any point shows on the picture (inside
// the clip volume of view x projection) is kept.
TEST(ViewTransformTest, NoTurnOfABoxThatShowsIsCulled) {
    cViewTransform view;
    view.SetPerspective(60.0f, 4.0f / 3.0f, 1.0f, 2000.0f);
    view.SetCameraMatrix(CameraAt(0.0f, 0.0f, -665.108f));
    const cMatrix viewProjection = view.GetView() * view.GetProjection();
    const cBox quad({0, -45, 0}, {480, 45, 0});
    constexpr int kSteps = 64;
    constexpr int kSamples = 8;
    int shown = 0;
    for (int step = 0; step < kSteps; ++step) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(step) / kSteps;
        cMatrix world = cMatrix::Identity();
        world(0, 0) = std::cos(angle);
        world(0, 2) = -std::sin(angle);
        world(2, 0) = std::sin(angle);
        world(2, 2) = std::cos(angle);
        world(3, 0) = 413.0f;
        world(3, 1) = 88.0f;
        cBox bounds;
        quad.Transform(bounds, world);
        bool anyPointShows = false;
        for (int i = 0; i <= kSamples && !anyPointShows; ++i)
            for (int j = 0; j <= kSamples && !anyPointShows; ++j) {
                const float u = static_cast<float>(i) / kSamples, v = static_cast<float>(j) / kSamples;
                const cVector3 local(u * 480.0f, -45.0f + v * 90.0f, 0.0f);
                sVector4 clip;
                Vec4Transform(clip, sVector4(local.x, local.y, local.z, 1.0f), world * viewProjection);
                anyPointShows = clip.w > 0.0f && std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w &&
                                clip.z >= 0.0f && clip.z <= clip.w;
            }
        if (!anyPointShows)
            continue;
        ++shown;
        EXPECT_TRUE(view.GetFrustum().IntersectsBox(bounds)) << "step " << step << " of " << kSteps;
    }
    // The quad shows for a good part of the turn, so the cases above are not
    // vacuous; turned away to the right it leaves the picture.
    EXPECT_GT(shown, kSteps / 4);
    EXPECT_LT(shown, kSteps);
}

TEST(ViewTransformTest, ProjectionsFollowTheDirectXFormulas) {
    cViewTransform ortho;
    ortho.SetOrtho(-512.0f, -384.0f, 1024.0f, 768.0f, 1.0f, 2000.0f);
    const cMatrix& o = ortho.GetProjection();
    EXPECT_FLOAT_EQ(o(0, 0), 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(o(1, 1), 2.0f / 768.0f);
    EXPECT_FLOAT_EQ(o(2, 2), 1.0f / 1999.0f);
    EXPECT_FLOAT_EQ(o(3, 2), 1.0f / -1999.0f);
    EXPECT_FLOAT_EQ(ortho.GetFar(), 2000.0f);

    cViewTransform perspective;
    perspective.SetPerspective(60.0f, 0.75f, 2.0f, 50.0f);
    const cMatrix& p = perspective.GetProjection();
    float yScale = 1.0f / std::tan(30.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(p(1, 1), yScale);
    EXPECT_FLOAT_EQ(p(0, 0), yScale * 0.75f);
    EXPECT_FLOAT_EQ(p(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(p(3, 2), -2.0f * 50.0f / 48.0f);
    EXPECT_FLOAT_EQ(p(3, 3), 0.0f);
}

TEST(ViewTransformTest, StartsUnclippedWithDepthTestOnAndAssignCopiesAll) {
    cViewTransform fresh;
    EXPECT_FALSE(fresh.IsClipOn());
    EXPECT_TRUE(fresh.GetClipBox().IsEmpty());
    EXPECT_TRUE(fresh.GetDepthTest());
    EXPECT_FALSE(fresh.IsDepthOverride());

    cViewTransform source = PerspectiveCamera();
    source.SetViewportBox(true, cBox({0, 0, 0}, {1, 1, 1}));
    source.SetDepthOverride(true, false);
    fresh.Assign(source);
    EXPECT_EQ(fresh.GetView(), source.GetView());
    EXPECT_EQ(fresh.GetProjection(), source.GetProjection());
    EXPECT_TRUE(fresh.IsClipByBox());
    EXPECT_TRUE(fresh.IsDepthOverride());
    EXPECT_FALSE(fresh.GetDepthTest());
    EXPECT_TRUE(fresh.GetFrustum().IntersectsBox(cBox({-1, -1, -1}, {1, 1, 1})));
}
