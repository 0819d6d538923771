// Picking through model references: the hit shapes of a gscene file
// (outline, indexed and plain triangle lists), the mesh of a model instance,
// custom shapes, and how binding and switching shapes holds and releases the
// scene resource.

#include "engine/model/ModelInstance.h"
#include "engine/model/ModelRef.h"
#include "engine/model/SceneData.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/model/ModelSceneFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A ray along +z through (x, y) from z = -100, its segment reaching z = 100.
sRay DownAt(float x, float y) {
    return sRay(cVector3(x, y, -100), cVector3(0, 0, 200));
}

class cFixedShape : public cCustomHitShape {
public:
    cBox GetBoundingBox() override { return cBox(cVector3(0, 0, 0), cVector3(1, 1, 1)); }
    bool HitTest(const sRay&) override {
        ++tests;
        return true;
    }
    bool RayTest(const sRay&, cVector3& hitPoint) override {
        hitPoint = cVector3(0.5f, 0.5f, 0.5f);
        return true;
    }
    int tests = 0;
};

class ModelRefTest : public cModelRoomTest {
protected:
    void AddScenes(cModelSceneFolder& scenes) override {
        // A scene whose only object is the default one.
        scenes.AddScene("solo", "hitshape dummy triangles\n point 0 0 0\n point 1 0 0\n point 0 1 0\nend\n");
    }

    // References held on the registered scene, besides the lookup's own.
    static int SceneReferences(const std::string& name) {
        cGSceneResource* scene = FindGSceneResource(name);
        if (!scene)
            return -1;
        const int count = scene->GetRefCount() - 1;
        ReleaseResource(scene);
        return count;
    }
};

}  // namespace

TEST_F(ModelRefTest, NothingSetNeverHitsAndHasNoBox) {
    cModelRef ref;
    EXPECT_FALSE(ref.HasShape());
    EXPECT_TRUE(ref.GetBoundingBox().IsEmpty());
    EXPECT_FALSE(ref.HitTest(DownAt(0, 0)));
    cVector3 point;
    EXPECT_FALSE(ref.RayTest(DownAt(0, 0), point));

    // Geometry whose instance has no mesh is no shape either.
    cModelInstanceHolder empty;
    ref.SetGeometry(&empty);
    EXPECT_FALSE(ref.HasShape());
    EXPECT_FALSE(ref.HitTest(DownAt(0, 0)));
}

TEST_F(ModelRefTest, BindingByNameFindsTheHitShapeAndHoldsItsScene) {
    struct sCase {
        const char* text;
        const char* shape;  // name of the bound hit shape, or null
        bool holdsScene;
    };
    const sCase cases[] = {
        {"room.door", "door", true},
        {"room.window", "window", true},
        {"solo", "dummy", true},  // no dot: the object "dummy"
        {"room", nullptr, true},  // the room has no "dummy"
        {"room.nothing", nullptr, true},
        {"cellar.door", nullptr, false},  // no such scene
        {"", nullptr, false},
    };
    for (const sCase& c : cases) {
        cModelRef ref;
        ref.SetModel(c.text);
        const cSceneHitShape* shape = ref.GetSceneHitShape();
        if (c.shape) {
            ASSERT_NE(shape, nullptr) << c.text;
            EXPECT_STREQ(shape->GetName(), c.shape) << c.text;
        } else {
            EXPECT_EQ(shape, nullptr) << c.text;
        }
        EXPECT_EQ(ref.HasShape(), c.shape != nullptr) << c.text;
        EXPECT_EQ(ref.GetScene() != nullptr, c.holdsScene) << c.text;
    }
    EXPECT_EQ(SceneReferences("room"), 0);
    EXPECT_EQ(SceneReferences("solo"), 0);
}

TEST_F(ModelRefTest, SwitchingShapesReleasesTheScene) {
    cModelRef ref;
    ref.SetModel("room.door");
    EXPECT_EQ(SceneReferences("room"), 1);

    cFixedShape custom;
    ref.SetHitShape(&custom);
    EXPECT_EQ(ref.GetScene(), nullptr);
    EXPECT_EQ(ref.GetSceneHitShape(), nullptr);
    EXPECT_EQ(SceneReferences("room"), 0);
    EXPECT_EQ(ref.GetBoundingBox(), custom.GetBoundingBox());
    EXPECT_TRUE(ref.HitTest(sRay(cVector3(0.5f, 0.5f, -1), cVector3(0, 0, 2))));
    EXPECT_EQ(custom.tests, 1);
    // The box comes first: a ray past it never reaches the custom test.
    EXPECT_FALSE(ref.HitTest(sRay(cVector3(5, 5, -1), cVector3(0, 0, 2))));
    EXPECT_EQ(custom.tests, 1);

    // Binding a name again drops the custom shape.
    ref.SetModel("room.door");
    EXPECT_EQ(ref.GetCustomShape(), nullptr);
    EXPECT_EQ(SceneReferences("room"), 1);
    ref.SetModel("");
    EXPECT_FALSE(ref.HasShape());
    EXPECT_EQ(SceneReferences("room"), 0);
}

TEST_F(ModelRefTest, ASceneChangeDropsTheHitShapeOfTheOldScene) {
    cModelRef ref;
    ref.SetModel("room.door");
    ref.SetScene("room");
    EXPECT_NE(ref.GetSceneHitShape(), nullptr);
    EXPECT_EQ(SceneReferences("room"), 1);
    // The shape belongs to the room's scene data, released here.
    ref.SetScene("solo");
    EXPECT_EQ(ref.GetSceneHitShape(), nullptr);
    EXPECT_FALSE(ref.HitTest(DownAt(30, 50)));
    EXPECT_EQ(SceneReferences("room"), 0);
    EXPECT_EQ(SceneReferences("solo"), 1);
}

TEST_F(ModelRefTest, HitShapeTable) {
    struct sCase {
        const char* model;
        sRay ray;
        bool hit;
        cVector3 point;  // RayTest's hit point when hit
    };
    const sCase cases[] = {
        // Indexed triangle list over (10, 20)..(50, 80).
        {"room.door", DownAt(30, 50), true, {30, 50, 0}},
        {"room.door", DownAt(50, 80), true, {50, 80, 0}},  // a corner
        {"room.door", DownAt(10, 50), true, {10, 50, 0}},  // an edge
        {"room.door", DownAt(60, 50), false, {}},
        // The segment ends before the box, though the ray would meet it.
        {"room.door", sRay(cVector3(30, 50, -100), cVector3(0, 0, 50)), false, {}},
        // A triangle behind the ray's origin.
        {"room.door", sRay(cVector3(30, 50, 10), cVector3(0, 0, 200)), false, {}},
        // Outline: a diamond inside the box (100, 20)..(120, 40).
        {"room.window", DownAt(110, 30), true, {110, 30, 0}},
        {"room.window", DownAt(110, 20), true, {110, 20, 0}},  // a corner
        {"room.window", DownAt(105, 25), true, {105, 25, 0}},  // an edge
        {"room.window", DownAt(101, 21), false, {}},           // in the box, outside the outline
        // Plain triangle list (position triples) over (200, 0)..(220, 10).
        {"room.plain", DownAt(215, 2), true, {215, 2, 0}},
        {"room.plain", DownAt(205, 8), true, {205, 8, 0}},
        {"room.plain", DownAt(225, 5), false, {}},
        {"solo", DownAt(0.25f, 0.25f), true, {0.25f, 0.25f, 0}},
    };
    for (const sCase& c : cases) {
        cModelRef ref;
        ref.SetModel(c.model);
        ASSERT_TRUE(ref.HasShape()) << c.model;
        const std::string where = std::string(c.model) + " at " + std::to_string(c.ray.origin.x) + "," +
                                  std::to_string(c.ray.origin.y);
        EXPECT_EQ(ref.HitTest(c.ray), c.hit) << where;
        cVector3 point(-1, -1, -1);
        EXPECT_EQ(ref.RayTest(c.ray, point), c.hit) << where;
        if (c.hit) {
            EXPECT_NEAR(point.x, c.point.x, 1e-3f) << where;
            EXPECT_NEAR(point.y, c.point.y, 1e-3f) << where;
            EXPECT_NEAR(point.z, c.point.z, 1e-3f) << where;
        }
    }
}

TEST_F(ModelRefTest, AnInstanceMeshPicksByItsTriangles) {
    cModelInstanceHolder holder;
    holder.GetInstance().SetModel("room.door");
    ASSERT_NE(holder.GetInstance().GetMesh(), nullptr);
    cModelRef ref;
    ref.SetGeometry(&holder);
    EXPECT_EQ(ref.GetBoundingBox(), cBox(cVector3(10, 20, 0), cVector3(50, 80, 0)));
    EXPECT_TRUE(ref.HitTest(DownAt(30, 50)));
    EXPECT_TRUE(ref.HitTest(DownAt(10, 20)));
    EXPECT_FALSE(ref.HitTest(DownAt(60, 50)));
    cVector3 point;
    ASSERT_TRUE(ref.RayTest(DownAt(40, 30), point));
    EXPECT_NEAR(point.x, 40, 1e-3f);
    EXPECT_NEAR(point.y, 30, 1e-3f);
    EXPECT_NEAR(point.z, 0, 1e-3f);

    // An own vertex copy answers the same.
    ASSERT_NE(holder.GetInstance().GetOwnVertexBuffer(), nullptr);
    EXPECT_TRUE(ref.HitTest(DownAt(30, 50)));
    EXPECT_FALSE(ref.HitTest(DownAt(60, 50)));
}

TEST_F(ModelRefTest, RayTestGivesTheNearestCrossingOfAFlatModelInItsPlane) {
    cModelRef ref;
    ref.SetModel("room.door");
    // Along the door's plane from the left: the near edge at x = 10.
    cVector3 point;
    ASSERT_TRUE(ref.RayTest(sRay(cVector3(0, 50, 0), cVector3(100, 0, 0)), point));
    EXPECT_NEAR(point.x, 10, 1e-3f);
    EXPECT_NEAR(point.y, 50, 1e-3f);
}

TEST(ModelRef, IsBetweenIncludesItsEnds) {
    struct sCase {
        float value;
        bool between;
    };
    const sCase cases[] = {{0.0f, true}, {0.5f, true}, {1.0f, true}, {-0.001f, false}, {1.001f, false}};
    for (const sCase& c : cases)
        EXPECT_EQ(IsBetween(c.value, 0.0f, 1.0f), c.between) << c.value;
}
