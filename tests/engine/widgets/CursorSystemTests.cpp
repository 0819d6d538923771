// The engine cursor: shapes chosen by the object under the mouse (none by
// what the input walk passes over) and placed at the mouse plus their hotspot, the window pointer the settings switch
// to, a hidden cursor that stays hidden whatever shape is asked for, model
// names that name no child, and the window pointer's picture.

#include "engine/app/Input.h"
#include "engine/resources/Config.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CameraObject.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/HoverCursor.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "platform/gpu/BgraImage.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Three shapes; "broken" names no child of the model.
const char* const kCursorsModel =
    "<?xml version=\"1.0\"?>\n<scene>\n"
    "  <object name=\"arrow\"/>\n"
    "  <object name=\"hand\"/>\n"
    "</scene>\n";

// The sink lambda captures nothing, so it reaches this log through a function-local static. The
// log outlives a single test, which is why SetUp clears it.
std::vector<eWindowCursor>& WindowLog() {
    static std::vector<eWindowCursor> log;
    return log;
}

// Fixture with a two-shape cursor model in a temporary folder and a sink that records the window
// pointer kinds. SetCursor only leaves a request, and cursors->Update carries it out, so tests
// read the name and object after an Update.
class CursorSystemTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        WindowLog().clear();
        // Installed before the cursor system is set up below, so the kinds it sends during setup
        // land in the log too. The picture argument is dropped.
        cCursorSystem::SetWindowCursorSink(
            [](eWindowCursor kind, const sCursorPicture*) { WindowLog().push_back(kind); });
        RegisterSceneResourceType();
        m_folder.WriteFile("data/cursors.rscene", kCursorsModel);
        // A relative path: it resolves inside the temporary folder because m_current has already
        // changed the current folder when SetUp runs.
        GetResourceManager()->AddFile("data");
        camera = GetObjectManager()->GetCameraObject();
        const sGpuViewport viewport = GetGraphics()->GetViewport();
        // The view is as wide and high as the viewport, so one pixel of mouse movement is one
        // world unit. The distances in the tests rely on this.
        camera->GetView().SetOrtho(0.0f, 0.0f, static_cast<float>(viewport.width),
                                   static_cast<float>(viewport.height), 0.0f, 100.0f);
        camera->GetView().SetCameraMatrix(cMatrix::Identity());
        cursors = GetCursorSystem();
        // The part after "g_" names the child of the model: "cursors.g_arrow" is the object
        // "arrow" in cursors.rscene.
        ASSERT_TRUE(cursors->AddCursor("cursor", "cursors.g_arrow"));
        ASSERT_TRUE(cursors->AddCursor("hand", "cursors.g_hand"));
        cursors->SetHotspot("cursor", 0.0f, 0.0f, 0.0f);
        cursors->SetHotspot("hand", -12.0f, 1.0f, 0.0f);
        cursors->LoadCursorsModel(true);
        ASSERT_NE(cursors->GetModelRoot(), nullptr);
        cursors->SetCursor("cursor");
        cursors->Show(true);
    }
    void TearDown() override {
        // The sink is taken out before the base class tears the engine down.
        cCursorSystem::SetWindowCursorSink(nullptr);
        cRecordingDeviceTest::TearDown();
    }

    void MoveMouse(int x, int y) {
        GetInput()->SetPointerPosition(x, y);
        GetInput()->Update(0.0f);
    }
    // One frame as the game runs it: the default shape, the tree's update,
    // the shape of the object under the mouse, the cursor's update.
    void Frame() {
        // The default is asked for first and a hover shape replaces it below. Without this line,
        // the hand would stay after the mouse leaves the button.
        cursors->SetCursor("cursor");
        GetObjectManager()->Update(0.0f);
        const cVector3& mouse = GetInput()->GetMousePosition();
        // FindHoverCursor is given only the camera, so the pick ray has to be aimed at the current
        // mouse position before the search.
        camera->WritePickRay(mouse.x, mouse.y);
        const std::string hover = FindHoverCursor(camera);
        // An empty name means that nothing under the mouse asks for a shape, and the default
        // requested above stands.
        if (!hover.empty())
            cursors->SetCursor(hover);
        cursors->Update(0.0f);
    }
    // Joins the names of the visible children in child order, each followed by a space. Two shapes
    // shown at once would read "arrow hand ", so comparing with "hand " also proves that the old
    // shape was hidden.
    std::string VisibleShapes() const {
        std::string shown;
        for (cGameObject* child : cursors->GetModelRoot()->GetNode().GetChildren())
            if (child->IsVisible())
                shown += child->GetName() + " ";
        return shown;
    }

    cTempFolder m_folder;
    // Must be declared after m_folder: members are built in order of declaration, and this one
    // needs the folder's path.
    cScopedCurrentFolder m_current{m_folder.Path()};
    cCameraObject* camera = nullptr;
    cCursorSystem* cursors = nullptr;
};

}  // namespace

TEST_F(CursorSystemTest, TheShapeFollowsTheObjectUnderTheMouseAndSitsAtTheMousePlusItsHotspot) {
    // A button 20 units around the point the screen shows at (100, 80),
    // asking for the hand, and a clear one (alpha 0) at (300, 80).
    const sRay at = camera->GetView().ScreenToRay(100.0f, 80.0f);
    const sRay clearAt = camera->GetView().ScreenToRay(300.0f, 80.0f);
    cBoxShape shape(cBox(cVector3(-20, -20, -20), cVector3(20, 20, 20)));
    // Both objects get the same shape and ask for the same cursor, so alpha is the only difference
    // in kind between them.
    auto place = [&](cGameObject* object, const cVector3& where) {
        cMatrix m;
        m.SetTranslation(where);
        object->GetTransform().SetLocalMatrix(m);
        object->GetTransform().GetCollisionRef().SetHitShape(&shape);
        object->GetProperties().SetByName("cursor", "hand");
    };
    auto* button = new cGameObject("button", camera);
    place(button, at.PointAt(0.5f));
    auto* clear = new cGameObject("clear", camera);
    place(clear, clearAt.PointAt(0.5f));
    clear->GetTransform().SetColor(1, 1, 1, 0);

    struct Case {
        int x, y;
        const char* name;
        const char* shown;
        float hotX, hotY;
    };
    // The button reaches 20 units from its centre at (100, 80): (110, 90) is 10 away on each axis
    // and hits, while (150, 80) is 50 away and misses. The last row returns to the hand after the
    // arrow.
    const Case kCases[] = {
        {10, 10, "cursor", "arrow ", 0.0f, 0.0f},  {100, 80, "hand", "hand ", -12.0f, 1.0f},
        {110, 90, "hand", "hand ", -12.0f, 1.0f},  {150, 80, "cursor", "arrow ", 0.0f, 0.0f},
        {300, 80, "cursor", "arrow ", 0.0f, 0.0f}, {95, 75, "hand", "hand ", -12.0f, 1.0f},
    };
    for (const Case& c : kCases) {
        MoveMouse(c.x, c.y);
        Frame();
        EXPECT_EQ(cursors->GetCursorName(), c.name) << c.x << "," << c.y;
        EXPECT_EQ(VisibleShapes(), c.shown) << c.x << "," << c.y;
        ASSERT_NE(cursors->GetCursorObject(), nullptr);
        const sRay ray = camera->GetView().ScreenToRay(static_cast<float>(c.x), static_cast<float>(c.y));
        const cVector3 placed = cursors->GetCursorObject()->GetTransform().GetWorldMatrix().GetTranslation();
        // For the hand, the object sits 12 units lower in x and 1 higher in y than the ray's
        // origin.
        EXPECT_NEAR(placed.x, ray.origin.x + c.hotX, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(placed.y, ray.origin.y + c.hotY, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(placed.z, -1750.0f, 1e-3f);
        EXPECT_EQ(cursors->GetModelRoot()->GetSort(), cCursorSystem::kCursorSort);
    }
}

TEST_F(CursorSystemTest, WhatTheInputWalkPassesOverOffersNoShape) {
    // A button asking for the hand at the point the screen shows at
    // (100, 80), inside a holder, and a form elsewhere that may be modal.
    cBoxShape shape(cBox(cVector3(-20, -20, -20), cVector3(20, 20, 20)));
    auto* holder = new cGameObject("holder", camera);
    auto* button = new cGameObject("button", holder);
    cMatrix m;
    m.SetTranslation(camera->GetView().ScreenToRay(100.0f, 80.0f).PointAt(0.5f));
    button->GetTransform().SetLocalMatrix(m);
    button->GetTransform().GetCollisionRef().SetHitShape(&shape);
    button->GetProperties().SetByName("cursor", "hand");
    // The form is a sibling of the holder, so while it is modal the button lies outside the modal
    // subtree. When the holder itself is modal, the button lies inside it.
    auto* form = new cGameObject("form", camera);

    struct Case {
        const char* what;
        bool buttonEnabled;
        bool holderEnabled;
        cGameObject* modal;
        const char* name;
    };
    const Case kCases[] = {
        {"the button takes clicks", true, true, nullptr, "hand"},
        {"the button is disabled", false, true, nullptr, "cursor"},
        {"its holder is disabled", true, false, nullptr, "cursor"},
        {"another form is modal", true, true, form, "cursor"},
        {"its holder is the modal form", true, true, holder, "hand"},
    };
    MoveMouse(100, 80);
    for (const Case& c : kCases) {
        // Both flags are written for each case, so a disabled state does not carry over into the
        // next one.
        button->GetProperties().SetEnabled(c.buttonEnabled);
        holder->GetProperties().SetEnabled(c.holderEnabled);
        if (c.modal)
            c.modal->SetModal(true);
        Frame();
        EXPECT_EQ(cursors->GetCursorName(), c.name) << c.what;
        if (c.modal)
            c.modal->SetModal(false);
    }
}

TEST_F(CursorSystemTest, TheCursorSettingsSwitchBetweenTheDrawnCursorAndTheWindowPointer) {
    Frame();
    struct Case {
        const char* key;
        const char* value;
        bool shown;
        eWindowCursor window;
        const char* drawn;
    };
    // No window picture was made for any shape: hardware mode shows the
    // arrow of the system.
    const Case kCases[] = {
        {"system_cursor", "true", true, eWindowCursor::Default, ""},
        {"system_cursor", "false", true, eWindowCursor::None, "arrow "},
        {"hardware_cursor", "true", true, eWindowCursor::Default, ""},
        {"hardware_cursor", "true", false, eWindowCursor::None, ""},
        {"hardware_cursor", "false", false, eWindowCursor::None, ""},
        {"system_cursor", "1", true, eWindowCursor::Default, ""},
        {"system_cursor", "0", true, eWindowCursor::None, "arrow "},
    };
    // The settings persist from row to row, so the order matters: hardware_cursor is still on in
    // the hidden row and is switched off before system_cursor is tried again.
    for (const Case& c : kCases) {
        cursors->Show(c.shown);
        GetConfig()->SetText(c.key, c.value);
        Frame();
        ASSERT_FALSE(WindowLog().empty());
        // The log is not cleared between rows. Its last entry is the kind the window was told most
        // recently, even if a row sends nothing new.
        EXPECT_EQ(WindowLog().back(), c.window) << c.key << "=" << c.value << " shown " << c.shown;
        EXPECT_EQ(VisibleShapes(), c.drawn) << c.key << "=" << c.value << " shown " << c.shown;
        std::string saved;
        GetConfig()->GetByName(c.key, saved);
        // The config reads back a normalised word: "1" is returned as "true" and "0" as "false".
        EXPECT_EQ(saved, c.value[0] == '1' || c.value[0] == 't' ? "true" : "false");
    }
}

TEST_F(CursorSystemTest, AHiddenCursorStaysHiddenWhenTheShapeChanges) {
    Frame();
    EXPECT_EQ(VisibleShapes(), "arrow ");
    cursors->Show(false);
    // Show takes effect at once, with no Update in between.
    EXPECT_EQ(VisibleShapes(), "");
    for (const char* name : {"hand", "cursor", "hand"}) {
        cursors->SetCursor(name);
        cursors->Update(0.0f);
        EXPECT_EQ(cursors->GetCursorName(), name);
        EXPECT_EQ(VisibleShapes(), "") << name;
    }
    cursors->Show(true);
    // The last request made while hidden was "hand", so that shape appears, not the arrow that was
    // visible before.
    EXPECT_EQ(VisibleShapes(), "hand ");

    // The window pointer too: a change of shape in hardware mode picks the
    // picture but keeps it hidden.
    cursors->SetHardwareCursor(true);
    cursors->Show(false);
    // Cleared after the pointer is hidden, so the loop sees only what the shape change sends.
    WindowLog().clear();
    cursors->SetCursor("cursor");
    cursors->Update(0.0f);
    for (eWindowCursor kind : WindowLog())
        EXPECT_EQ(kind, eWindowCursor::None);
}

TEST_F(CursorSystemTest, SwitchingTheHardwareSettingDropsAPendingRequest) {
    Frame();
    cursors->SetCursor("hand");
    GetConfig()->SetText("hardware_cursor", "true");
    cursors->Update(0.0f);
    // Frame had already applied "cursor". The "hand" request was still waiting when the setting
    // changed, so Update finds nothing to apply and the name stays.
    EXPECT_EQ(cursors->GetCursorName(), "cursor");
}

TEST_F(CursorSystemTest, ModelNamesWithoutAChildPartNameNoCursorObject) {
    struct Case {
        const char* model;
        bool added;
        int errors;
    };
    // The accepted name comes last because the checks after the loop use the shape it registers.
    // The rejected rows each log one error and leave "odd" unregistered.
    const Case kCases[] = {
        {"", false, 1},
        {"cursors.", false, 1},
        {"cursors.g", false, 1},
        {"cursors.g_", true, 0},
    };
    for (const Case& c : kCases) {
        // A new capture for each row starts the error count from zero.
        cLogCapture log;
        EXPECT_EQ(cursors->AddCursor("odd", c.model), c.added) << c.model;
        EXPECT_EQ(log.ErrorCount(), c.errors) << c.model;
        EXPECT_EQ(cursors->HasShape("odd"), c.added) << c.model;
    }
    // Exactly the prefix: a shape without a child, so nothing is shown.
    cursors->SetCursor("odd");
    cursors->Update(0.0f);
    EXPECT_EQ(cursors->GetCursorName(), "odd");
    EXPECT_EQ(cursors->GetCursorObject(), nullptr);
    EXPECT_EQ(VisibleShapes(), "");
}

TEST(CursorPicture, TexelsBecomeRgbaAndTheHotPixelLiesUnderTheMouse) {
    sBgraImage image;
    ASSERT_TRUE(image.Allocate(4, 2));
    uint8_t* texel = image.Texel(1, 0);
    texel[0] = 0x10;  // blue
    texel[1] = 0x20;  // green
    texel[2] = 0x30;  // red
    texel[3] = 0x40;  // alpha
    // The mesh spans x 0..32 and y -16..0: the picture's top left corner is
    // the object's origin, 8 units per texel.
    const cVector3 boxMin(0.0f, -16.0f, 0.0f), boxMax(32.0f, 0.0f, 0.0f);
    struct Case {
        float hx, hy;
        int hotX, hotY;
    };
    // The object's origin is placed at the mouse plus the hotspot, so the mouse lies at minus the
    // hotspot from it. For (-12, 9) that is 12 right and 9 down: 12/8 gives column 1 and 9/8 gives
    // row 1. (-40, 20) would give column 5, row 2 and is clamped to 3, 1. (5, 5) would be left of
    // the picture and is clamped to column 0.
    const Case kCases[] = {
        {0.0f, 0.0f, 0, 0},    {-12.0f, 1.0f, 1, 0},  {-12.0f, 9.0f, 1, 1},
        {-31.0f, 15.0f, 3, 1}, {-40.0f, 20.0f, 3, 1}, {5.0f, 5.0f, 0, 0},
    };
    for (const Case& c : kCases) {
        const float hotspot[3] = {c.hx, c.hy, 0.0f};
        sCursorPicture picture;
        ASSERT_TRUE(MakeCursorPicture(image, boxMin, boxMax, hotspot, picture));
        EXPECT_EQ(picture.hotX, c.hotX) << c.hx << "," << c.hy;
        EXPECT_EQ(picture.hotY, c.hotY) << c.hx << "," << c.hy;
        ASSERT_EQ(picture.rgba.size(), 8u);
        // Texel (1, 0) is index 1. The bytes go in as blue, green, red, alpha and come out packed
        // with alpha on top and red in the lowest byte.
        EXPECT_EQ(picture.rgba[1], 0x40102030u);
        EXPECT_EQ(picture.rgba[0], 0u);
    }
    const float none[3] = {0.0f, 0.0f, 0.0f};
    sCursorPicture picture;
    // A box with no extent gives no units per texel, so no picture can be made. The zero hotspot
    // is valid, as the first row above shows, so the box is what fails here and the empty image in
    // the next call.
    EXPECT_FALSE(MakeCursorPicture(image, boxMin, boxMin, none, picture));
    EXPECT_FALSE(MakeCursorPicture(sBgraImage(), boxMin, boxMax, none, picture));
}
