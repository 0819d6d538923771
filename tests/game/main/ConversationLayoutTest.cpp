// A conversation stands clear of the raised game panel: every piece of it
// (the keeper's portrait and speech cloud, the heroine's medallion, the
// dialog shadow's text panels, its skip button and its "Continue" mark, and
// the phrase bubble with its speakers' portraits, its line and its close
// button, each in its resting pose) against everything a player clicks on the panel in
// its raised pose (the board, the strip and its arrows, the menu, goals and
// book, the lock pin and the hint button, which does not slide), and every
// piece inside the picture. On the screen of a 1024 x 768 window and of a
// full screen on 1280 x 800, the picture's shape kept and stretched.
//
// Geometry alone: the form models come out of the packed demo data as the
// game builds them and go through the game's screen camera; nothing is
// drawn. The forms all stand at the screen's origin (their own matrices
// only move and squeeze z, which the orthographic camera does not see).

#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/Animator.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/main/GameMain.h"
#include "game/panel/PanelObjectTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Named: the test programs compile in unity batches.
namespace conversation_layout {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

// A rectangle of window pixels, y down.
struct sScreenRect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // Touching edges do not overlap.
    bool Overlaps(const sScreenRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool Inside(const sScreenRect& o) const {
        return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const sScreenRect& r) {
    return out << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
}

// A named piece and where it stands in the world.
struct sPiece {
    std::string name;
    cBox box;
};

// The path of the object below its form, for the messages.
std::string PathOf(const cGameObject* object) {
    std::string path = object->GetName();
    for (const cGameObject* up = object->GetParent(); up; up = up->GetParent())
        path = up->GetName() + "/" + path;
    return path;
}

// The world box of a box in the object's own space.
cBox WorldBox(const cGameObject* object, const cBox& local) {
    cBox world;
    local.Transform(world, object->GetTransform().GetWorldMatrix());
    return world;
}

// The object's picture and hit shape together, in the world; empty when it
// has neither.
cBox PictureAndShape(cGameObject* object) {
    cBox box;
    if (object->GetVisual() && !object->GetTransform().GetLocalBounds().IsEmpty())
        box.AddBox(WorldBox(object, object->GetTransform().GetLocalBounds()));
    const cModelRef& shape = object->GetTransform().GetCollisionRef();
    if (shape.HasShape())
        box.AddBox(WorldBox(object, shape.GetBoundingBox()));
    return box;
}

// Every piece of the subtree that shows something or answers the mouse;
// when clickable is set, only those the model gives a hit shape of their own
// ("collision": a picture alone takes no click); a subtree of the name skip
// is left out.
void CollectPieces(cGameObject* object, bool clickable, const char* skip, std::vector<sPiece>& out) {
    if (object->GetName() == skip)
        return;
    if (!clickable || !object->GetTransform().GetCollisionModel().empty()) {
        const cBox box = PictureAndShape(object);
        if (!box.IsEmpty())
            out.push_back({PathOf(object), box});
    }
    for (cGameObject* child : object->GetNode().GetChildren())
        CollectPieces(child, clickable, skip, out);
}

// A display mode on a 1280 x 800 desktop: the window's pixels the picture
// covers come from the game's own placement of it.
struct sMode {
    const char* name;
    bool window;
    bool stretch;                     // full screen: over the whole desktop, the shape not kept
    int pictureWidth, pictureHeight;  // what the placement gives
};

sPlacement Place(const sMode& mode) {
    sPlacementInput in;
    in.settings.width = kPictureWidth;
    in.settings.height = kPictureHeight;
    in.settings.window = mode.window;
    in.settings.widescreen = !mode.stretch;
    in.desktopWidth = 1280;
    in.desktopHeight = 800;
    in.workArea = sIntRect{0, 0, 1280, 800};
    in.screenRect = sIntRect{0, 0, kPictureWidth, kPictureHeight};
    in.stretch = mode.stretch;
    return ComputePlacement(in);
}

class ConversationLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        RegisterGameTypes();
        // The shapes and sizes are all this needs: no pictures are read.
        GetObjectManager()->SetLoadModelTextures(false);
        RegisterPanelObjectTypes(GetObjectManager()->GetRegistry());
        MountDataSources();
        GetGraphics()->SetScreenRect(sIntRect{0, 0, kPictureWidth, kPictureHeight});
        SetUpScreenCamera();
    }
    void TearDown() override {
        m_forms.clear();
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
    }

    // A form built from its model, as the game builds it, in the pose the
    // clip leaves at its end (none for an empty clip name).
    cGameObject* Form(const std::string& model, const std::string& pose) {
        m_forms.push_back(std::make_unique<cGameObject>(model, nullptr));
        cGameObject* form = m_forms.back().get();
        EXPECT_TRUE(LoadFormModel(*form, model)) << model;
        if (!pose.empty())
            ShowAnimationAt(form, pose, 1.0f);
        UpdateWorldAll(form);
        return form;
    }

    // The window pixels of a world box in the mode.
    static sScreenRect OnScreen(const cBox& box, const sPlacement& place) {
        const cViewTransform& view = GetObjectManager()->GetCameraObject()->GetView();
        sScreenRect rect{1e9f, 1e9f, -1e9f, -1e9f};
        for (float x : {box.m_min.x, box.m_max.x})
            for (float y : {box.m_min.y, box.m_max.y}) {
                cVector3 screen;
                EXPECT_TRUE(
                    view.WorldToScreen(cVector3(x, y, box.GetCenter().z), cMatrix(), place.viewport, screen));
                rect.left = std::min(rect.left, screen.x + place.offsetX);
                rect.right = std::max(rect.right, screen.x + place.offsetX);
                rect.top = std::min(rect.top, screen.y + place.offsetY);
                rect.bottom = std::max(rect.bottom, screen.y + place.offsetY);
            }
        return rect;
    }

    cTempFolder m_userData;
    cScopedCurrentFolder m_inBin{GAME_BIN_DIR};
    std::vector<std::unique_ptr<cGameObject>> m_forms;
};

TEST_F(ConversationLayoutTest, ItsWindowsPanelsAndButtonsStandClearOfTheRaisedPanelAndInThePicture) {
    std::vector<sPiece> conversation;
    CollectPieces(Form("dialog_window_keeper", "move_in"), false, "", conversation);
    CollectPieces(Form("dialog_window_heroine", "move_in"), false, "", conversation);
    // The shadow's veil darkens the whole place on purpose.
    CollectPieces(Form("form_dialog_shadow", ""), false, "back", conversation);
    // The one bubble every speaker's line shows in (the keeper's and the
    // cat's alike), grown in.
    CollectPieces(Form("bubble_window", "appear"), false, "", conversation);
    std::vector<sPiece> panel;
    CollectPieces(Form("gamepanel", "show_panel"), true, "", panel);
    for (const char* name :
         {"dialog_window_keeper/portrait", "dialog_window_keeper/cloud", "dialog_window_heroine/portrait",
          "form_dialog_shadow/small_panel/plate", "form_dialog_shadow/large_panel/plate",
          "form_dialog_shadow/skip_holder/skip", "form_dialog_shadow/ctc_holder/ctc",
          "bubble_window/bubble_window/bubble", "bubble_window/bubble_window/circle/portrait_keeper",
          "bubble_window/bubble_window/circle/portrait_cat", "bubble_window/bubble_window/text",
          "bubble_window/bubble_window/close"})
        EXPECT_TRUE(std::any_of(conversation.begin(), conversation.end(),
                                [&](const sPiece& piece) { return piece.name == name; }))
            << "the conversation has no " << name;
    for (const char* name : {"gamepanel/hide_panel_parent/inv_panel", "gamepanel/hint_panel/hint",
                             "gamepanel/hide_panel_parent/button_goals",
                             "gamepanel/hide_panel_parent/book_back", "gamepanel/hide_panel_parent/menu"})
        EXPECT_TRUE(
            std::any_of(panel.begin(), panel.end(), [&](const sPiece& piece) { return piece.name == name; }))
            << "the panel has no " << name << " to click";

    const sMode kModes[] = {{"a 1024 x 768 window", true, false, 1024, 768},
                            {"full screen on 1280 x 800, the shape kept", false, false, 1066, 800},
                            {"full screen on 1280 x 800, stretched", false, true, 1280, 800}};
    for (const sMode& mode : kModes) {
        const sPlacement place = Place(mode);
        EXPECT_EQ(place.viewport.width, mode.pictureWidth) << mode.name;
        EXPECT_EQ(place.viewport.height, mode.pictureHeight) << mode.name;
        const sScreenRect picture{static_cast<float>(place.offsetX), static_cast<float>(place.offsetY),
                                  static_cast<float>(place.offsetX + place.viewport.width),
                                  static_cast<float>(place.offsetY + place.viewport.height)};
        for (const sPiece& piece : conversation) {
            const sScreenRect rect = OnScreen(piece.box, place);
            EXPECT_TRUE(rect.Inside(picture))
                << mode.name << ": " << piece.name << " at " << rect << " leaves the picture " << picture;
            std::ostringstream overlapped;
            for (const sPiece& button : panel) {
                const sScreenRect under = OnScreen(button.box, place);
                if (rect.Overlaps(under))
                    overlapped << "\n  " << button.name << " at " << under;
            }
            EXPECT_TRUE(overlapped.str().empty())
                << mode.name << ": " << piece.name << " at " << rect << " overlaps" << overlapped.str();
        }
    }
}

}  // namespace conversation_layout
