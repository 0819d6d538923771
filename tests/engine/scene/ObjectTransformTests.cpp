#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

namespace {
void ExpectMatrixNear(const cMatrix& a, const cMatrix& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "element " << i;
}
cMatrix Translation(float x, float y, float z) {
    cMatrix m;
    m.SetTranslation(x, y, z);
    return m;
}
}  // namespace

TEST(ObjectTransform, WorldColourIsTheMinimumOfParentAndLocal) {
    struct Case {
        cColor parent, local, world;
    };
    const Case kCases[] = {
        {{0.8f, 1, 1, 0.5f}, {1, 0.5f, 1, 1}, {0.8f, 0.5f, 1, 0.5f}},
        {{1, 1, 1, 1}, {0.2f, 0.3f, 0.4f, 0.5f}, {0.2f, 0.3f, 0.4f, 0.5f}},
        {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        // Each channel on its own: no channel spills into another.
        {{0.1f, 0.9f, 0.1f, 0.9f}, {0.9f, 0.1f, 0.9f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.1f}},
    };
    for (const auto& c : kCases) {
        cGameObject root("root", nullptr);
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
    root.GetTransform().SetLocalMatrix(rotate * Translation(10, 0, 0));
    child->GetTransform().SetLocalMatrix(Translation(1, 0, 0));
    root.UpdateWorld(false, false);

    // The child's origin: (1,0,0) rotated to (0,1,0), then moved by 10 in x.
    cVector3 origin = Vec3Transform(cVector3(0, 0, 0), child->GetTransform().GetWorldMatrix());
    EXPECT_NEAR(origin.x, 10.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 1.0f, 1e-5f);
    ExpectMatrixNear(child->GetTransform().GetWorldMatrix(),
                     Translation(1, 0, 0) * root.GetTransform().GetWorldMatrix());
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

    moving->GetNode().SetParent(b, true);
    root.UpdateWorld(false, false);
    ExpectMatrixNear(moving->GetTransform().GetWorldMatrix(), before);

    // Without keepWorld the local matrix stays and the world follows b.
    moving->GetNode().SetParent(a, false);
    root.UpdateWorld(false, false);
    ExpectMatrixNear(moving->GetTransform().GetWorldMatrix(),
                     moving->GetTransform().GetLocalMatrix() * a->GetTransform().GetWorldMatrix());
}

TEST(ObjectTransform, InverseReflectsALocalWriteBeforeTheUpdate) {
    cGameObject root("root", nullptr);
    auto* child = new cGameObject("child", &root);
    root.GetTransform().SetLocalMatrix(Translation(0, 0, 4));
    root.UpdateWorld(false, false);
    (void)child->GetTransform().GetInverseWorld();  // fills the cache
    child->GetTransform().SetLocalMatrix(Translation(1, 0, 0));
    ExpectMatrixNear(child->GetTransform().GetInverseWorld(), Translation(-1, 0, -4));
}

TEST(ObjectTransform, SingularWorldGivesTheIdentityInverse) {
    cObjectTransform t;
    cMatrix flat;
    flat.SetScaleTranslation(cVector3(1, 2, 3), cVector3(0, 0, 0));
    t.SetLocalMatrix(flat);
    ExpectMatrixNear(t.GetInverseWorld(), cMatrix());
}

TEST(ObjectTransform, WorldBoundsFollowOnlyWhenAsked) {
    cObjectTransform t;
    t.SetLocalBounds(cBox(cVector3(-1, -1, -1), cVector3(1, 1, 1)));
    t.SetLocalMatrix(Translation(10, 0, 0));
    bool changed = false;
    t.UpdateWorldMatrix(changed);
    EXPECT_TRUE(t.AreBoundsDirty());
    EXPECT_TRUE(t.GetWorldBounds().IsEmpty());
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
    a->GetProperties().SetEnabled(false);
    root.UpdateWorld(false, false);
    EXPECT_FALSE(b->GetProperties().IsEnabledInTree());
    EXPECT_TRUE(b->GetProperties().IsEnabled());
    EXPECT_TRUE(b->GetProperties().IsVisibleInTree());
}
