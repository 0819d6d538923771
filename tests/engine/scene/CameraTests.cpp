// Camera objects: their attributes, the projection they build, the pick ray
// the manager's camera writes and the objects under the mouse, and how
// sibling cameras take turns in a draw.

#include "engine/graphics/Graphics.h"
#include "engine/scene/CameraExObject.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/scene/BoxHitShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

namespace {

// Compares the sixteen elements with an absolute tolerance of 1e-5, not one scaled to their size,
// so a large element has to agree more closely in relative terms than one near 1.
bool Near(const cMatrix& a, const cMatrix& b) {
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.m[i] - b.m[i]) > 1e-5f)
            return false;
    return true;
}

class CameraTest : public cRecordingDeviceTest {
protected:
    // The base fixture has to run first, because the screen rectangle is set on the graphics
    // object straight afterwards. 800 x 600 gives the 4:3 ratio that the projection test expects
    // from a plain camera.
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        GetGraphics()->SetScreenRect(sIntRect{0, 0, 800, 600});
        manager = GetObjectManager();
    }
    cObjectManager* manager = nullptr;
};

// Writes each attribute as text and reads it back through the property table, so both directions
// of the conversion are checked. The rows share one camera, and the checks after the loop see the
// sum of all rows, not the effect of a single one.
TEST(CameraAttributes, TextFormsOfTheCameraAttributes) {
    cGameObject root("root", nullptr);
    auto* camera = new cCameraObject("cam", &root);
    cPropertyTable& p = camera->GetProperties();
    EXPECT_FLOAT_EQ(camera->GetFov(), 90.0f) << "a camera without fov sees a normal field";
    EXPECT_FALSE(camera->IsProjectionChanged());

    struct Case {
        const char* name;
        const char* text;
        const char* readBack;
    };
    // A number is read as far as it makes sense: "0.5x" gives 0.5 and "abc" gives 0. For a switch,
    // "true" and "1" turn it on, while "True" counts as false, so the comparison respects case.
    // Numbers come back with six decimals.
    const Case kCases[] = {
        {"fov", "45", "45.000000"},
        {"znear", "0.5x", "0.500000"},
        {"zfar", "abc", "0.000000"},
        {"aspect", "2", "2.000000"},
        {"ortho", "true", "true"},
        {"ortho", "True", "false"},
        {"ortho", "1", "true"},
        {"zenable", "false", "false"},
        {"pick_ray", "false", "false"},
        {"offset", "1 0 0 0 2 0 0 0 3 4 5 6",
         "1.000000 0.000000 0.000000 0.000000 2.000000 0.000000 "
         "0.000000 0.000000 3.000000 4.000000 5.000000 6.000000"},
    };
    for (const Case& c : kCases) {
        p.SetByName(c.name, c.text);
        EXPECT_EQ(p.GetByName(c.name), c.readBack) << c.name << "=" << c.text;
    }
    EXPECT_TRUE(camera->IsProjectionChanged());
    // The view's depth override is the other side of zenable: the table wrote "false" there, and
    // the view reports true.
    EXPECT_TRUE(camera->GetView().IsDepthOverride());
    // The fourth column stays affine whatever the text said before.
    EXPECT_EQ(camera->GetOffset()(3, 3), 1.0f);
    EXPECT_EQ(camera->GetOffset()(1, 3), 0.0f);
    // Fewer than twelve numbers keep the rest as they were.
    p.SetByName("offset", "9 9");
    // The twelve numbers fill four rows of three, row by row. "9 9" therefore replaces (0, 0) and
    // (0, 1), while (3, 2), the twelfth number, keeps the 6 from the table.
    EXPECT_EQ(camera->GetOffset()(0, 1), 9.0f);
    EXPECT_EQ(camera->GetOffset()(3, 2), 6.0f);
}

// The property is bound to a local variable, so the test can check the parsed value directly as
// well as the text that is read back.
TEST(CameraAttributes, HexColourText) {
    cGameObject owner("o", nullptr);
    uint32_t colour = 0x12345678;
    owner.GetProperties().BindHexColour("colour", &colour);
    EXPECT_EQ(owner.GetProperties().GetByName("colour"), "12345678");
    struct Case {
        const char* text;
        uint32_t value;
        const char* readBack;
    };
    // Leading blanks and a 0x prefix are accepted, and reading stops at the first character that
    // is not a hex digit: "1g2" gives 1. Text without digits gives 0, and nine digits saturate at
    // ffffffff instead of wrapping. The text read back is lower case without prefix or leading
    // zeros.
    const Case kCases[] = {
        {"ff00ff", 0xff00ff, "ff00ff"},
        {"0x80FFFFFF", 0x80ffffff, "80ffffff"},
        {"  1a", 0x1a, "1a"},
        {"1g2", 0x1, "1"},
        {"zz", 0, "0"},
        {"", 0, "0"},
        {"123456789", 0xffffffff, "ffffffff"},
    };
    for (const Case& c : kCases) {
        owner.GetProperties().SetByName("colour", c.text);
        EXPECT_EQ(colour, c.value) << c.text;
        EXPECT_EQ(owner.GetProperties().GetByName("colour"), c.readBack) << c.text;
    }
}

TEST_F(CameraTest, ProjectionFollowsTheScreenOnAPlainCameraAndTheAspectOnCameraEx) {
    auto* plain = new cCameraObject("plain", manager->GetRoot());
    auto* ex = new cCameraExObject("ex", manager->GetRoot());
    // Both cameras get the same attributes, so a difference between their projections comes from
    // the camera type alone.
    for (cCameraObject* camera : std::vector<cCameraObject*>{plain, ex}) {
        camera->GetProperties().SetByName("znear", "2");
        camera->GetProperties().SetByName("aspect", "2");
    }
    manager->Update(0.0f);

    cViewTransform expected;
    expected.SetPerspective(90.0f, 800.0f / 600.0f, 2.0f, 1000.0f);
    EXPECT_TRUE(Near(plain->GetView().GetProjection(), expected.GetProjection()))
        << "90 degrees and the screen's 4:3, not the aspect attribute";
    expected.SetPerspective(90.0f, 2.0f, 2.0f, 1000.0f);
    EXPECT_TRUE(Near(ex->GetView().GetProjection(), expected.GetProjection()));

    // The extra projection is multiplied after the perspective.
    cMatrix extra;
    extra.SetScaleTranslation(cVector3(0.5f, 0.25f, 0.0f), cVector3(0.5f, 0.5f, 1.0f));
    ex->SetExtraProjection(extra);
    // The extra projection is set after the previous update, so another one is run before
    // comparing. The expected matrix still holds the perspective with aspect 2, and the order of
    // the product matters because matrix multiplication does not commute.
    manager->Update(0.0f);
    EXPECT_TRUE(Near(ex->GetView().GetProjection(), expected.GetProjection() * extra));
}

TEST_F(CameraTest, ManagerCameraIsRegisteredAndCamerasComeInCreatorOrder) {
    ASSERT_NE(manager->GetCameraObject(), nullptr);
    EXPECT_STREQ(manager->GetCamera()->GetTypeName(), "camera");
    cFactoryRegistry& registry = manager->GetRegistry();
    EXPECT_EQ(registry.FindIndex("object"), 0);
    EXPECT_EQ(registry.FindIndex("camera") + 1, registry.FindIndex("camera_ex"));
    // Created without a parent, so no tree holds the object and the test deletes it itself.
    cGameObject* made = registry.CreateByKeyword("camera_ex", "made", nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeName(), "camera_ex");
    delete made;
}

TEST_F(CameraTest, PickRayOfTheManagerCameraFindsTheObjectUnderTheMouse) {
    cCameraObject* camera = manager->GetCameraObject();
    const sGpuViewport viewport = GetGraphics()->GetViewport();
    ASSERT_GT(viewport.width, 0u);
    // The orthographic volume spans as many units as the viewport has pixels, so one pixel of
    // mouse movement is one unit in the scene. The offsets further down rely on this.
    camera->GetView().SetOrtho(0.0f, 0.0f, static_cast<float>(viewport.width),
                               static_cast<float>(viewport.height), 0.0f, 100.0f);
    camera->GetView().SetCameraMatrix(cMatrix::Identity());

    // The object sits where screen point (100, 80) shows, its box 10 units
    // around its own origin: the ray must be taken into the object's space.
    const float x = 100.0f, y = 80.0f;
    const sRay at = camera->GetView().ScreenToRay(x, y);
    // The ray has to run through the depth of the view, otherwise its midpoint would not be a
    // sensible place for a box that the ray should pierce.
    ASSERT_NE(at.direction.z, 0.0f);
    const cVector3 centre = at.PointAt(0.5f);
    auto* target = new cGameObject("target", camera);
    cMatrix place;
    place.SetTranslation(centre);
    target->GetTransform().SetLocalMatrix(place);
    cBoxShape shape(cBox(cVector3(-5, -5, -5), cVector3(5, 5, 5)));
    // The hit child: a clear or "transparent" one hides from the mouse but
    // not from HitTestModel.
    auto* parent = new cGameObject("parent", camera);
    auto* child = new cGameObject("child", parent);
    child->GetTransform().SetLocalMatrix(place);
    cBoxShape childShape(cBox(cVector3(-5, -5, -5), cVector3(5, 5, 5)));
    child->GetTransform().GetCollisionRef().SetHitShape(&childShape);
    target->GetTransform().GetCollisionRef().SetHitShape(&shape);
    // Matrices and shapes were set after the objects were created; the update carries them into
    // world space before the first ray is tested.
    manager->Update(0.0f);

    camera->WritePickRay(x, y);
    EXPECT_TRUE(IsMouseOverObject(target));
    // Target and child lie at the same place and both report a hit, so the question is whether the
    // ray meets an object, not which one is on top.
    EXPECT_TRUE(IsMouseOverObject(parent));
    // The box reaches 5 units from its centre, so an offset of 30 misses it clearly. Shifting x
    // and y separately checks both axes of the ray.
    camera->WritePickRay(x + 30.0f, y);
    EXPECT_FALSE(IsMouseOverObject(target)) << "30 pixels off the 10-unit box";
    EXPECT_FALSE(target->HitTestModel());
    camera->WritePickRay(x, y + 30.0f);
    EXPECT_FALSE(IsMouseOverObject(target));

    camera->WritePickRay(x, y);
    struct Case {
        float alpha;
        const char* transparent;
        bool visible;
        bool over;
        bool model;
    };
    // The second and third rows separate the two queries: alpha 0 or "transparent" stops the mouse
    // query but leaves the model hit. An invisible child fails both.
    const Case kCases[] = {
        {1.0f, "false", true, true, true},
        {0.0f, "false", true, false, true},
        {1.0f, "true", true, false, true},
        {1.0f, "false", false, false, false},
    };
    // The changes are made on the child and the questions are put to the parent, so each row also
    // checks that the search through the children respects these states.
    for (const Case& c : kCases) {
        child->GetTransform().SetColor(1, 1, 1, c.alpha);
        child->GetProperties().SetByName("transparent", c.transparent);
        child->GetProperties().SetVisible(c.visible);
        manager->Update(0.0f);
        EXPECT_EQ(IsMouseOverObject(parent), c.over) << c.alpha << " " << c.transparent << " " << c.visible;
        EXPECT_EQ(parent->HitTestModel(), c.model) << c.alpha << " " << c.transparent << " " << c.visible;
    }
    EXPECT_FALSE(IsMouseOverObject(nullptr));
}

// Writes down which view was current when it was drawn.
class cViewProbe : public cGameObject {
public:
    // The flag gets the probe into the render list although it has no picture. The vector is kept
    // by reference, so the tests declare it before the tree that holds the probes.
    cViewProbe(const std::string& name, cGameObject* parent, std::vector<const cViewTransform*>& seen)
        : cGameObject(name, parent), m_seen(seen) {
        GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
    }
    void Render() override { m_seen.push_back(GetGraphics()->GetCurrentViewTransform()); }

private:
    std::vector<const cViewTransform*>& m_seen;
};

// The probes share draw order and depth, so they are drawn in the order of the walk. "after" is a
// child of the root, yet it sees the second camera's view: leaving a camera's subtree does not
// bring back the earlier camera.
TEST_F(CameraTest, SiblingCamerasEachApplyTheirViewToWhatFollowsThem) {
    std::vector<const cViewTransform*> seen;
    cGameObject root("root", nullptr);
    auto* first = new cCameraObject("first", &root);
    new cViewProbe("a", first, seen);
    auto* second = new cCameraExObject("second", &root);
    new cViewProbe("b", second, seen);
    new cViewProbe("after", &root, seen);
    root.UpdateWorld(true, true);

    cViewTransform start;
    RenderList list;
    // Clears the current view so that a recorded pointer must have been applied during this draw.
    GetGraphics()->SetCurrentViewTransform(nullptr);
    manager->RenderSubtree(&root, list, &start);
    const std::vector<const cViewTransform*> expected = {&first->GetView(), &second->GetView(),
                                                         &second->GetView()};
    EXPECT_EQ(seen, expected);
}

// A screen camera hands its camera_ex the rectangle to fit the picture into
// (an extra projection) during the draw, after the frame's update; the walk
// below the camera_ex must cull with the projection it is drawn with. Here
// the picture shrinks into the upper right quarter of the screen, so the
// camera (90 degrees, square) shows x and y down to -3 z instead of -z.
TEST_F(CameraTest, CameraExCullsWithTheExtraProjectionGivenJustBeforeTheDraw) {
    std::vector<const cViewTransform*> seen;
    cGameObject root("root", nullptr);
    auto* ex = new cCameraExObject("ex", &root);
    ex->GetProperties().SetByName("aspect", "1");
    struct Case {
        const char* name;
        float x, y;  // 10 in front of the camera
        bool collected;
    };
    // At depth 10 the plain camera shows -10 to 10, and the shrunk picture shows -30 to 10. The
    // box around -20 is therefore visible only with the extra projection. The one around -40 lies
    // beyond the left edge, and the one around 14 starts at 13, beyond the right edge.
    const Case kCases[] = {
        {"middle", 0.0f, 0.0f, true},
        {"lower left, shown only by the shrunk picture", -20.0f, -20.0f, true},
        {"left of the shrunk picture", -40.0f, 0.0f, false},
        {"right of the screen", 14.0f, 0.0f, false},
    };
    for (const Case& c : kCases) {
        auto* probe = new cViewProbe(c.name, ex, seen);
        probe->GetTransform().SetLocalBounds(cBox(cVector3(-1.0f, -1.0f, -1.0f), cVector3(1.0f, 1.0f, 1.0f)));
        cMatrix place;
        place.SetTranslation(c.x, c.y, 10.0f);
        probe->GetTransform().SetLocalMatrix(place);
    }
    root.UpdateWorld(true, true);
    // This tree does not hang below the manager's root, so the camera is updated directly. It
    // happens before the extra projection is set, and no update follows, which leaves it to the
    // walk to take the new projection into account.
    ex->Update(0.0f);

    cMatrix inset;
    inset.SetScaleTranslation(cVector3(0.5f, 0.5f, 0.0f), cVector3(0.5f, 0.5f, 1.0f));
    ex->SetExtraProjection(inset);
    manager->SetCulling(true);
    RenderList list;
    // The walk starts without a camera; the camera_ex puts its own view here before its children
    // are tested against it.
    cViewTransform* camera = nullptr;
    root.CollectRenderables(list, camera);
    std::vector<std::string> collected;
    for (const sRenderEntry& entry : list)
        collected.push_back(entry.object->GetName());
    for (const Case& c : kCases)
        EXPECT_EQ(std::find(collected.begin(), collected.end(), c.name) != collected.end(), c.collected)
            << c.name;
}

}  // namespace
