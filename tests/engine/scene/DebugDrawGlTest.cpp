// The "geometry" and "clear_z" object types and the developer's outlines,
// drawn by the object manager's frame on a real GL context (SDL's offscreen
// driver on Mesa) and read back pixel by pixel: geometry enters the draw
// only with materials, clear_z lets what follows it draw over nearer depth,
// debug mode 2 outlines an object's bounds over everything, debug mode 1
// shows a picture's shape in its debug colour, and the shape view outlines
// the object under the pick ray.

#include "engine/graphics/Texture.h"
#include "engine/scene/ClearZObject.h"
#include "engine/scene/DebugShapeRenderer.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GeometryObject.h"
#include "engine/scene/MeshVisual.h"
#include "engine/scene/ShapeInspector.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/scene/VisualObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A 16 x 16 quad of the 8 x 8 pattern texture "door" (2 x 2 pixels a texel)
// with its lower-left corner at the object's origin, and a mesh without
// materials.
constexpr const char* kHall = R"(
quad door texture=door at=0,0,0 size=16,16
mesh bare
  vertex 0 0 0 0 0
  vertex 1 0 0 1 0
  vertex 0 1 0 0 1
  triangle 0 2 1
end
)";

sRgb Scaled(const cColor& c, float alpha) {
    return {int(c.r * alpha * 255.0f + 0.5f), int(c.g * alpha * 255.0f + 0.5f),
            int(c.b * alpha * 255.0f + 0.5f)};
}

class DebugDrawGlTest : public cSceneGlTest {
protected:
    DebugDrawGlTest() : cSceneGlTest("debug_draw_gl_test") {}
    void SetUp() override {
        cSceneGlTest::SetUp();
        if (HasFatalFailure())
            return;
        cFactoryRegistry& registry = GetObjectManager()->GetRegistry();
        registry.AddObjectType<cGeometryObject>("geometry");
        registry.AddObjectType<cClearZObject>("clear_z");
    }
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("hall", kHall);
        scenes.AddTexture("door", 8, 8);
    }

    // A geometry object by its keyword, showing the door at (x, y, z).
    static cGeometryObject* Door(const char* name, float x, float y, float z, cGameObject* parent = nullptr) {
        cObjectManager* manager = GetObjectManager();
        cGameObject* object =
            manager->GetRegistry().CreateByKeyword("geometry", name, parent ? parent : manager->GetRoot());
        EXPECT_NE(object, nullptr);
        auto* door = static_cast<cGeometryObject*>(object);
        door->SetModel("hall.door");
        door->GetTransform().SetLocalMatrix(Translation(x, y, z));
        return door;
    }

    // The scene's frame after an update: the tests here place objects just
    // before they draw.
    static void DrawFrame(bool depthTest) {
        GetObjectManager()->Update(0.0f);
        cSceneGlTest::DrawFrame(depthTest);
    }
};

}  // namespace

TEST_F(DebugDrawGlTest, GeometryIsCollectedOnlyWithMaterialsButItsChildrenAlways) {
    cGeometryObject* shown = Door("shown", 4.0f, 4.0f, 0.0f);
    EXPECT_STREQ(shown->GetTypeName(), "geometry");
    EXPECT_FALSE(shown->GetProperties().HasFlag(PF_DEFAULT));
    auto* bare = static_cast<cGeometryObject*>(
        GetObjectManager()->GetRegistry().CreateByKeyword("geometry", "bare", GetObjectManager()->GetRoot()));
    bare->SetModel("hall.bare");
    ASSERT_NE(bare->GetPicture().GetModelInstance()->GetMesh(), nullptr);
    ASSERT_TRUE(bare->GetPicture().GetModelInstance()->GetMaterials().empty());
    cGeometryObject* child = Door("child", 36.0f, 36.0f, 0.0f, bare);
    GetObjectManager()->Update(0.0f);

    RenderList list;
    cViewTransform* camera = nullptr;
    GetObjectManager()->GetRoot()->CollectRenderables(list, camera);
    auto collected = [&](cGameObject* object) {
        return std::any_of(list.begin(), list.end(),
                           [&](const sRenderEntry& e) { return e.object == object; });
    };
    EXPECT_TRUE(collected(shown));
    EXPECT_FALSE(collected(bare)) << "a mesh without materials draws nothing";
    EXPECT_TRUE(collected(child)) << "the children of a geometry object that draws nothing";

    // In debug mode it is kept, as any object.
    bare->SetDebugMode(2);
    list.clear();
    GetObjectManager()->GetRoot()->CollectRenderables(list, camera);
    EXPECT_TRUE(collected(bare));
    bare->SetDebugMode(0);

    DrawFrame(false);
    const cColor white(1.0f, 1.0f, 1.0f, 1.0f);
    // (4, 4)..(20, 20): window rows 44..60; (36, 36)..(52, 52): rows 12..28.
    ExpectRgb(Pixel(5, 59), Tinted(0, 7, white), "the geometry with a model");
    ExpectRgb(Pixel(37, 27), Tinted(0, 7, white), "the child of the one without materials");
}

TEST_F(DebugDrawGlTest, ClearZLetsWhatFollowsDrawOverNearerDepth) {
    const cColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const cColor green(0.0f, 1.0f, 0.0f, 1.0f);
    // Window (25, 43) is texel (2, 2) of both doors; the test needs a texel
    // whose red and green tints differ.
    ASSERT_NE(Tinted(2, 2, red), Tinted(2, 2, green));
    struct sCase {
        bool clearZ;
        cColor shown;
        const char* what;
    };
    const sCase cases[] = {
        {false, red, "without clear_z the nearer, earlier door hides the farther"},
        {true, green, "after clear_z the farther, later door draws over"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cGameObject* root = GetObjectManager()->GetRoot();
        cGeometryObject* nearDoor = Door("near", 20.0f, 10.0f, -10.0f);
        nearDoor->GetTransform().SetColor(red.r, red.g, red.b, red.a);
        cGeometryObject* farDoor = Door("far", 20.0f, 10.0f, 10.0f);
        farDoor->GetTransform().SetColor(green.r, green.g, green.b, green.a);
        farDoor->SetSort(2);
        cGameObject* clear = nullptr;
        if (c.clearZ) {
            clear = GetObjectManager()->GetRegistry().CreateByKeyword("clear_z", "clear", root);
            ASSERT_NE(clear, nullptr);
            EXPECT_STREQ(clear->GetTypeName(), "clear_z");
            clear->SetSort(1);
        }
        DrawFrame(true);
        // (20, 10)..(36, 26): window rows 38..54.
        ExpectRgb(Pixel(25, 43), Tinted(2, 2, c.shown), "where the doors overlap");
        delete nearDoor;
        delete farDoor;
        delete clear;
    }
}

TEST_F(DebugDrawGlTest, DebugModeTwoOutlinesTheBoundsOverNearerGeometry) {
    // A door in front, drawn first, covers part of the outline's left edge.
    cGeometryObject* door = Door("door", 4.0f, 14.0f, -10.0f);
    door->SetSort(-1);
    auto* outlined = new cGameObject("outlined", GetObjectManager()->GetRoot());
    outlined->GetTransform().SetLocalBounds(cBox(cVector3(0, 0, 0), cVector3(20, 20, 0)));
    // Half-pixel corners put the lines on pixel centres: (10.5, 10.5) to
    // (30.5, 30.5) are window columns 10 and 30, rows 53 and 33.
    outlined->GetTransform().SetLocalMatrix(Translation(10.5f, 10.5f, 10.0f));
    outlined->SetDebugMode(2);
    DrawFrame(true);

    const sRgb edge = Scaled(GetDebugColour(outlined), 1.0f);
    ExpectRgb(Pixel(20, 53), edge, "bottom edge");
    ExpectRgb(Pixel(20, 33), edge, "top edge");
    ExpectRgb(Pixel(30, 43), edge, "right edge");
    ExpectRgb(Pixel(10, 43), edge, "left edge, over the nearer door");
    ExpectRgb(Pixel(20, 43), {0, 0, 0}, "inside");
    ExpectRgb(Pixel(40, 43), {0, 0, 0}, "outside");
    // Door (4, 14)..(20, 30): window columns 4..20, rows 34..50.
    ExpectRgb(Pixel(5, 49), Tinted(0, 7, cColor(1, 1, 1, 1)), "the door beside the edge");
    // What the outline changed is back.
    EXPECT_EQ(GetGraphics()->GetPrimitiveType(), GPU_PRIM_TRIANGLE_LIST);
    EXPECT_TRUE(GetGraphics()->GetDepthTest());
}

TEST_F(DebugDrawGlTest, DebugModeOneShowsAnInvisiblePicturesShapeAndRestoresItsTexture) {
    // Fully transparent: only the debug mode keeps it in the draw, and only
    // the fill shows, in the debug colour at half alpha over black.
    cGeometryObject* door = Door("door", 20.0f, 10.0f, 0.0f);
    door->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.0f);
    door->SetDebugMode(1);
    cMaterialController& material = door->GetPicture().GetModelInstance()->GetMaterials().front();
    cDirectXTexture* texture = material.GetLayerTexture(0);
    ASSERT_NE(texture, nullptr);
    DrawFrame(false);

    const sRgb fill = Scaled(GetDebugColour(door), 0.5f);
    ExpectRgb(Pixel(21, 53), fill, "lower left of the door");
    ExpectRgb(Pixel(35, 39), fill, "upper right of the door");
    ExpectRgb(Pixel(40, 45), {0, 0, 0}, "beside it");
    EXPECT_EQ(material.GetStageTextureName(0), "door");
    EXPECT_EQ(material.GetLayerTexture(0), texture);
}

TEST_F(DebugDrawGlTest, DebugColourDependsOnlyOnTheAddress) {
    struct sCase {
        uintptr_t address;
        cColor colour;
    };
    // k = (address >> 3) mod 7 picks one of seven colours, none black.
    const sCase cases[] = {
        {0x00, {0.5f, 0.0f, 0.0f, 1.0f}}, {0x07, {0.5f, 0.0f, 0.0f, 1.0f}}, {0x08, {0.0f, 0.5f, 0.0f, 1.0f}},
        {0x10, {0.5f, 0.5f, 0.0f, 1.0f}}, {0x18, {0.0f, 0.0f, 0.5f, 1.0f}}, {0x20, {0.5f, 0.0f, 0.5f, 1.0f}},
        {0x28, {0.0f, 0.5f, 0.5f, 1.0f}}, {0x30, {0.5f, 0.5f, 0.5f, 1.0f}}, {0x38, {0.5f, 0.0f, 0.0f, 1.0f}},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(GetDebugColour(reinterpret_cast<const void*>(c.address)), c.colour) << c.address;
}

TEST_F(DebugDrawGlTest, TheShapeViewOutlinesTheTopmostObjectUnderThePickRay) {
    // Two doors overlapping in (20, 10)..(26, 26); the right one draws later.
    cGeometryObject* left = Door("left", 10.0f, 10.0f, 0.0f);
    cGeometryObject* right = Door("right", 20.0f, 10.0f, 0.0f);
    right->SetSort(1);
    GetObjectManager()->Update(0.0f);
    cObjectManager* manager = GetObjectManager();
    cShapeInspector inspector;

    struct sStep {
        float x, y;
        bool show;
        cGameObject* outlined;
        const char* what;
    };
    const sStep steps[] = {
        {15, 15, false, nullptr, "the switch off outlines nothing"},
        {15, 15, true, left, "over the left door only"},
        {22, 15, true, right, "where they overlap: the one drawn on top"},
        {50, 50, true, nullptr, "over nothing"},
        {12, 20, true, left, "back over the left door"},
        {12, 20, false, nullptr, "switched off again"},
    };
    for (const sStep& step : steps) {
        SCOPED_TRACE(step.what);
        manager->SetPickRay(step.x, step.y, -50.0f, 0.0f, 0.0f, 100.0f);
        manager->SetShowShapes(step.show);
        inspector.Update(*manager);
        EXPECT_EQ(inspector.GetOutlined(), step.outlined);
        EXPECT_EQ(left->GetDebugMode(), step.outlined == left ? 2 : 0);
        EXPECT_EQ(right->GetDebugMode(), step.outlined == right ? 2 : 0);
    }

    // An outlined object destroyed meanwhile is forgotten, not touched.
    manager->SetShowShapes(true);
    manager->SetPickRay(22, 15, -50.0f, 0.0f, 0.0f, 100.0f);
    inspector.Update(*manager);
    ASSERT_EQ(inspector.GetOutlined(), right);
    delete right;
    inspector.Update(*manager);
    EXPECT_EQ(inspector.GetOutlined(), left);
    EXPECT_EQ(left->GetDebugMode(), 2);
}

TEST_F(DebugDrawGlTest, AnEmbeddedMeshVisualTakesTheObjectsLocalColour) {
    using MeshObject = cVisualObject<cMeshVisual>;
    auto* group = new cGameObject("group", GetObjectManager()->GetRoot());
    group->GetTransform().SetColor(0.5f, 0.5f, 0.5f, 0.5f);
    auto* target = new MeshObject("target", group);
    target->GetTransform().SetColor(1.0f, 0.25f, 0.75f, 1.0f);
    GetObjectManager()->Update(0.0f);
    // Its own colour, not the world colour its parent caps.
    ApplyColourToEmbeddedVisual(target);
    EXPECT_EQ(target->visual.GetColour(), cColor(1.0f, 0.25f, 0.75f, 1.0f));
    // Other visuals and none are left alone.
    ApplyColourToEmbeddedVisual(Door("door", 0, 0, 0));
    ApplyColourToEmbeddedVisual(group);
    ApplyColourToEmbeddedVisual(nullptr);
}
