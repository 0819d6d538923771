/*
 * Checks how the local matrix, colour, flags and bounds of an object turn into world values.
 * Setters write the local side, and UpdateWorld carries the result down from the root, so the
 * tests call it between a write and a read of a world value. Two things follow other rules: the
 * inverse matrix is brought up to date when asked for, and world bounds wait for UpdateBounds. The
 * last test writes a small scene file and binds its hit shape by name through the resource
 * manager.
 */
#include "core/File.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "tests/core/GeometryExpect.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(ObjectTransform, WorldColourIsTheMinimumOfParentAndLocal) {
    struct Case {
        cColor parent, local, world;
    };
    // Only the last row tells a minimum from a product: 0.1 and 0.9 must give 0.1, where
    // multiplying would give 0.09. In the other rows one factor is always 0 or 1, so both rules
    // agree.
    const Case kCases[] = {
        {{0.8f, 1, 1, 0.5f}, {1, 0.5f, 1, 1}, {0.8f, 0.5f, 1, 0.5f}},
        {{1, 1, 1, 1}, {0.2f, 0.3f, 0.4f, 0.5f}, {0.2f, 0.3f, 0.4f, 0.5f}},
        {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        // Each channel on its own: no channel spills into another.
        {{0.1f, 0.9f, 0.1f, 0.9f}, {0.9f, 0.1f, 0.9f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.1f}},
    };
    for (const auto& c : kCases) {
        cGameObject root("root", nullptr);
        // Owned by its parent from here on and destroyed with the root at the end of each round,
        // so the test does not delete it.
        auto* child = new cGameObject("child", &root);
        auto* grandchild = new cGameObject("grandchild", child);
        root.GetTransform().SetColor(c.parent);
        child->GetTransform().SetColor(c.local);
        root.UpdateWorld(false, false);
        EXPECT_EQ(child->GetTransform().GetWorldColor(), c.world);
        // A white grandchild inherits the cap.
        EXPECT_EQ(grandchild->GetTransform().GetWorldColor(), c.world);
    }
}

TEST(ObjectTransform, ParentFadeReachesEveryDescendantAtTheNextUpdate) {
    cGameObject root("root", nullptr);
    auto* child = new cGameObject("child", &root);
    // Gives the child a world alpha of 1 first, so that the read after SetColor can tell an old
    // value from a new one.
    root.UpdateWorld(false, false);
    root.GetTransform().SetColor(1, 1, 1, 0.25f);
    EXPECT_EQ(child->GetTransform().GetWorldColor().a, 1.0f);  // lazily
    root.UpdateWorld(false, false);
    EXPECT_EQ(child->GetTransform().GetWorldColor().a, 0.25f);
}

TEST(ObjectTransform, WorldMatrixAppliesLocalBeforeParent) {
    cGameObject root("root", nullptr);
    auto* child = new cGameObject("child", &root);
    cMatrix rotate;
    rotate.SetRotationZ(1.5707963f);  // x axis onto y
    // The left factor applies first, so the root turns and then moves. In the opposite order the
    // offset would be turned as well, and the child's origin would land at (0, 11, 0).
    root.GetTransform().SetLocalMatrix(rotate * Translation(10, 0, 0));
    child->GetTransform().SetLocalMatrix(Translation(1, 0, 0));
    root.UpdateWorld(false, false);

    // The child's origin: (1,0,0) rotated to (0,1,0), then moved by 10 in x.
    cVector3 origin = Vec3Transform(cVector3(0, 0, 0), child->GetTransform().GetWorldMatrix());
    EXPECT_NEAR(origin.x, 10.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 1.0f, 1e-5f);
    EXPECT_TRUE(MatrixNear(child->GetTransform().GetWorldMatrix(),
                           Translation(1, 0, 0) * root.GetTransform().GetWorldMatrix()));
    EXPECT_TRUE(child->GetTransform().IsWorldMatrixUpdated());
}

TEST(ObjectTransform, ReparentingWithKeepWorldDoesNotMove) {
    cGameObject root("root", nullptr);
    auto* a = new cGameObject("a", &root);
    auto* b = new cGameObject("b", &root);
    auto* moving = new cGameObject("moving", a);
    a->GetTransform().SetLocalMatrix(Translation(5, 0, 0));
    cMatrix scale;
    scale.SetScaleTranslation(cVector3(0, 3, 0), cVector3(2, 2, 2));
    b->GetTransform().SetLocalMatrix(scale);
    moving->GetTransform().SetLocalMatrix(Translation(1, 2, 3));
    root.UpdateWorld(false, false);
    cMatrix before = moving->GetTransform().GetWorldMatrix();

    // The local matrix is recomputed against b. The world position (6, 2, 3) becomes the local (3,
    // -0.5, 1.5) at scale 0.5, which b's scale of 2 and offset of 3 in y turn back into the same
    // place.
    moving->GetNode().SetParent(b, true);
    root.UpdateWorld(false, false);
    EXPECT_TRUE(MatrixNear(moving->GetTransform().GetWorldMatrix(), before));

    // Without keepWorld the local matrix stays and the world follows b.
    moving->GetNode().SetParent(a, false);
    // The local position (3, -0.5, 1.5) is kept under a, so this time the object does move, to (8,
    // -0.5, 1.5).
    root.UpdateWorld(false, false);
    EXPECT_TRUE(MatrixNear(moving->GetTransform().GetWorldMatrix(),
                           moving->GetTransform().GetLocalMatrix() * a->GetTransform().GetWorldMatrix()));
}

TEST(ObjectTransform, ReparentingTakesTheNewParentsColour) {
    cGameObject root("root", nullptr);
    auto* fading = new cGameObject("fading", &root);
    auto* home = new cGameObject("home", &root);
    auto* moving = new cGameObject("moving", fading);
    fading->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.5f);
    root.UpdateWorld(false, false);
    EXPECT_FLOAT_EQ(moving->GetTransform().GetWorldColor().a, 0.5f);

    // Given back while the old parent fades: no colour of its own changed,
    // yet its world colour is the new parent's.
    moving->GetNode().SetParent(home, true);
    // The walk has to refresh the colour because of the new parent alone; if it looked only for
    // colour writes, the old 0.5 would stay.
    root.UpdateWorld(false, false);
    EXPECT_FLOAT_EQ(moving->GetTransform().GetWorldColor().a, 1.0f);
}

TEST(ObjectTransform, InverseReflectsALocalWriteBeforeTheUpdate) {
    cGameObject root("root", nullptr);
    auto* child = new cGameObject("child", &root);
    root.GetTransform().SetLocalMatrix(Translation(0, 0, 4));
    root.UpdateWorld(false, false);
    (void)child->GetTransform().GetInverseWorld();  // fills the cache
    // Makes the cached inverse stale. The world offset is now (1, 0, 4), so the inverse has to be
    // (-1, 0, -4) with no UpdateWorld in between.
    child->GetTransform().SetLocalMatrix(Translation(1, 0, 0));
    EXPECT_TRUE(MatrixNear(child->GetTransform().GetInverseWorld(), Translation(-1, 0, -4)));
}

TEST(ObjectTransform, SingularWorldGivesTheIdentityInverse) {
    cObjectTransform t;
    cMatrix flat;
    // A scale of zero sends each point to (1, 2, 3), which cannot be undone, so the caller gets
    // the identity instead of a division by zero.
    flat.SetScaleTranslation(cVector3(1, 2, 3), cVector3(0, 0, 0));
    t.SetLocalMatrix(flat);
    EXPECT_TRUE(MatrixNear(t.GetInverseWorld(), cMatrix()));
}

TEST(ObjectTransform, WorldBoundsFollowOnlyWhenAsked) {
    cObjectTransform t;
    t.SetLocalBounds(cBox(cVector3(-1, -1, -1), cVector3(1, 1, 1)));
    t.SetLocalMatrix(Translation(10, 0, 0));
    bool changed = false;
    t.UpdateWorldMatrix(changed);
    EXPECT_TRUE(t.AreBoundsDirty());
    EXPECT_TRUE(t.GetWorldBounds().IsEmpty());
    // Moves the box by 10 in x, so -1..1 becomes 9..11. Until this call the world box is empty,
    // and readers have to check the dirty flag.
    t.UpdateBounds();
    EXPECT_FALSE(t.AreBoundsDirty());
    EXPECT_EQ(t.GetWorldBounds(), cBox(cVector3(9, -1, -1), cVector3(11, 1, 1)));
}

TEST(ObjectTransform, InTreeFlagsFollowTheAncestors) {
    cGameObject root("root", nullptr);
    auto* a = new cGameObject("a", &root);
    auto* b = new cGameObject("b", a);
    root.UpdateWorld(false, false);
    EXPECT_TRUE(b->GetProperties().IsVisibleInTree());
    // Changes only what b inherits: its own flag stays true, and visibility is tracked separately.
    a->GetProperties().SetEnabled(false);
    root.UpdateWorld(false, false);
    EXPECT_FALSE(b->GetProperties().IsEnabledInTree());
    EXPECT_TRUE(b->GetProperties().IsEnabled());
    EXPECT_TRUE(b->GetProperties().IsVisibleInTree());
}

namespace {

// A gscene file of one object, "door": a triangle hit shape whose box is
// (1, 2, 0)..(4, 5, 0).
void WriteDoorScene(const std::string& path) {
    sSceneFile scene;
    const std::string name = "door";
    scene.arrays.names.assign(name.begin(), name.end());
    // Names lie in one character array and are found by offset, so each needs its closing zero.
    scene.arrays.names.push_back('\0');
    scene.arrays.nameOffsets = {0};
    scene.arrays.float3s = {cVector3(1, 2, 0), cVector3(4, 2, 0), cVector3(1, 5, 0)};
    cSceneHitShape shape;
    shape.boxMin = cVector3(1, 2, 0);
    shape.boxMax = cVector3(4, 5, 0);
    shape.positions = {0, 3};
    scene.arrays.hitShapes = {shape};
    LayOutSceneFile(scene);
    cFileStream file(path, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
    cSceneOutput out(file, false);
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(WriteSceneFile(out, scene));
}

}  // namespace

TEST(ObjectTransform, CollisionModelGivesTheBoundsOfAShapeThatExists) {
    cTempFolder folder;
    WriteDoorScene(folder / "hall.gscene");
    RegisterGSceneResourceType();
    GetResourceManager()->AddFile(folder.Path());
    {
        // Kept in an inner block so that the object and its shape reference are gone before the
        // resource manager is deleted.
        cGameObject object("o", nullptr);
        cObjectTransform& t = object.GetTransform();
        const cBox before(cVector3(-1, -1, -1), cVector3(1, 1, 1));
        t.SetLocalBounds(before);
        // Clears the dirty flag, so the loop below would notice a failed binding that set it.
        t.UpdateBounds();

        // Nothing of that name: the bounds stay, and so does the flag.
        for (const char* missing : {"hall.window", "cellar.door", "hall"}) {
            // The names fail in different ways: hall has no window, there is no cellar, and the
            // last one names no object.
            t.SetCollisionModel(missing);
            EXPECT_FALSE(t.GetCollisionRef().HasShape()) << missing;
            EXPECT_EQ(t.GetLocalBounds(), before) << missing;
            EXPECT_FALSE(t.AreBoundsDirty()) << missing;
        }

        object.GetProperties().SetByName("collision", "hall.door");
        EXPECT_EQ(t.GetCollisionModel(), "hall.door");
        EXPECT_EQ(t.GetLocalBounds(), cBox(cVector3(1, 2, 0), cVector3(4, 5, 0)));
        EXPECT_TRUE(t.AreBoundsDirty());
        // The slanted edge lies where (x - 1) + (y - 2) is 3. At (2, 3) the sum is 2, a hit; at
        // (3.9, 4.9) it is 5.8, inside the box but off the triangle.
        EXPECT_TRUE(t.GetCollisionRef().HitTest(sRay(cVector3(2, 3, -1), cVector3(0, 0, 2))));
        EXPECT_FALSE(t.GetCollisionRef().HitTest(sRay(cVector3(3.9f, 4.9f, -1), cVector3(0, 0, 2))));

        // A later name that binds nothing keeps the last bounds.
        t.SetCollisionModel("hall.window");
        EXPECT_EQ(t.GetLocalBounds(), cBox(cVector3(1, 2, 0), cVector3(4, 5, 0)));
    }
    GetResourceManager()->RemoveFile(folder.Path());
    delete cResourceManager::Instance();
}
