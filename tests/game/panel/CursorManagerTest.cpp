// The cursor manager: which shape wins a frame (request, held cursor,
// penalty), the penalty's course (slowed pointer, the closing animation, the
// restore), the carried picture's ownership and the hot-object list.

#include "game/panel/CursorManager.h"

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "platform/window/PlatformWindow.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/game/logic/LocationSoundRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the panel's place behind the manager: no menu or close-up is open unless a test says so,
// and the effects asked for are kept in order.
class cPanelRecorder : public cCursorPanelHooks {
public:
    bool IsMenuOpen() const override { return menuOpen; }
    bool IsCloseUpOpen() const override { return false; }
    void PlayEffect(const std::string& name) override { effects.push_back(name); }
    bool menuOpen = false;
    std::vector<std::string> effects;
};

// Counts its own destruction, so ownership can be checked.
class cCountedObject : public cGameObject {
public:
    cCountedObject(const std::string& name, int& deaths) : cGameObject(name, nullptr), m_deaths(deaths) {}
    ~cCountedObject() override { ++m_deaths; }

private:
    // Refers to a counter local to the test body. The fixture's manager outlives that body, so a
    // counted object must be gone before the test returns, or its destructor would write to a dead
    // variable.
    int& m_deaths;
};

class CursorManagerTest : public cRecordingDeviceTest {
protected:
    // The plain shape is applied with an update before the manager exists, so the manager starts
    // from a known cursor named "cursor".
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        cursors = GetCursorSystem();
        cursors->Show(true);
        cursors->SetCursor("cursor");
        cursors->Update(0.0f);
        manager = std::make_unique<cCursorManager>(&panel, nullptr);
    }
    // The manager goes before the base class tears down, because its destructor may still have to
    // give the application its mouse speed back.
    void TearDown() override {
        manager.reset();
        cRecordingDeviceTest::TearDown();
    }
    // Puts the point straight into the input, past the application and its mouse speed. It suits
    // tests in which the speed plays no part; the penalty's slowing shows only through MoveHand.
    void MoveMouse(int x, int y) {
        GetInput()->SetPointerPosition(x, y);
        GetInput()->Update(0.0f);
        manager->HandleInput();
    }
    // The hand's move, as the window reports it: the application applies
    // its mouse speed before the input sees the point.
    void MoveHand(int x, int y) {
        sWindowEvent event;
        event.type = WINDOW_EVENT_MOUSE_MOVE;
        event.x = x;
        event.y = y;
        GetApplication()->OnWindowEvent(event);
        // The input is updated between the event and the manager, so that HandleInput works with
        // the point of this move and not of the last one.
        GetInput()->Update(0.0f);
        manager->HandleInput();
    }
    // One frame: the manager chooses, the engine applies.
    void Frame(float dt) {
        // The time step goes to the manager alone. The cursor system gets zero, since here it only
        // has to take over the shape just chosen, and it must come second to show that shape in
        // the same frame.
        manager->Update(dt);
        cursors->Update(0.0f);
    }

    cLocationSoundRecorder sounds;
    cPanelRecorder panel;
    cCursorSystem* cursors = nullptr;
    std::unique_ptr<cCursorManager> manager;
};

TEST_F(CursorManagerTest, TheFramesShapeComesFromRequestsHeldCursorsAndThePenalty) {
    struct sCase {
        const char* what;
        std::vector<std::string> requests;
        const char* overrideName;  // held for 0.5 s, or null
        bool penalty;
        const char* expected;
    };
    const sCase cases[] = {
        {"no request", {}, nullptr, false, "cursor"},
        {"last non-empty request wins", {"hand", "take", "", "look"}, nullptr, false, "look"},
        {"a held cursor beats the request", {"hand"}, "take", false, "take"},
        {"the penalty hides the cursor", {"hand"}, nullptr, true, "empty"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The assignment builds the new manager before it deletes the old one. An old manager with
        // a penalty still running would therefore reset the mouse speed after the new one exists;
        // the penalty case stands last in this table.
        manager = std::make_unique<cCursorManager>(&panel, nullptr);
        manager->AdoptHotAnimation(std::make_unique<cGameObject>("hot_animation", nullptr));
        // The cursor system is shared by the cases, so the shape the last case left, such as
        // "look", is put back to the plain one first.
        cursors->SetCursor("cursor");
        cursors->Update(0.0f);
        if (c.overrideName) {
            manager->OverrideCursor(c.overrideName, 0.5f);
        }
        if (c.penalty) {
            manager->StartClickPenalty();
        }
        for (const std::string& name : c.requests) {
            manager->RequestCursor(name);
        }
        // The step of 0.1 seconds is shorter than the hold of 0.5, so a held cursor is still in
        // force when the shape is read.
        Frame(0.1f);
        EXPECT_EQ(cursors->GetCursorName(), c.expected);
        // A request lasts one frame, even when a held cursor or the penalty beat it. Whoever wants
        // a shape has to ask again in the next frame.
        EXPECT_TRUE(manager->GetRequestedCursor().empty());
    }
}

// The game loop asks the engine for its default shape at the start of every
// frame; a held shape and the penalty's empty pointer must outlast that.
TEST_F(CursorManagerTest, AHeldShapeOutlastsTheGameLoopsDefaultEveryFrame) {
    struct sCase {
        const char* what;
        bool penalty;
        const char* held;
    };
    const sCase cases[] = {{"held cursor", false, "take"}, {"penalty", true, "empty"}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        manager = std::make_unique<cCursorManager>(&panel, nullptr);
        manager->AdoptHotAnimation(std::make_unique<cGameObject>("hot_animation", nullptr));
        if (c.penalty)
            manager->StartClickPenalty();
        else
            manager->OverrideCursor("take", 0.5f);
        // Three frames of 0.1 seconds use 0.3 of the 0.5 the shape is held, so the hold does not
        // run out inside the loop.
        for (int frame = 0; frame < 3; ++frame) {
            cursors->SetCursor("cursor");
            manager->RequestCursor("finger");
            Frame(0.1f);
            EXPECT_EQ(cursors->GetCursorName(), c.held) << frame;
        }
        // Ends the hold as well as the penalty. The held cursor still had 0.2 seconds left, yet
        // after two short frames the request for "finger" wins.
        manager->EndClickPenalty();
        cursors->SetCursor("cursor");
        Frame(0.01f);
        cursors->SetCursor("cursor");
        manager->RequestCursor("finger");
        Frame(0.01f);
        EXPECT_EQ(cursors->GetCursorName(), "finger");
    }
}

// The hold of 0.5 seconds survives the first 0.3 and runs out in the second frame, at 0.6. That
// same frame already shows its own request, which had to be made again because the first frame
// used up the earlier one.
TEST_F(CursorManagerTest, AHeldCursorEndsWithTheShapeRequestedMeanwhile) {
    manager->OverrideCursor("take", 0.5f);
    manager->RequestCursor("hand");
    Frame(0.3f);
    EXPECT_EQ(cursors->GetCursorName(), "take");
    manager->RequestCursor("hand");
    Frame(0.3f);
    EXPECT_EQ(cursors->GetCursorName(), "hand");
    EXPECT_TRUE(manager->GetSavedCursor().empty());
}

TEST_F(CursorManagerTest, ThePenaltySlowsThePointerThenClosesThroughItsAnimation) {
    GetApplication()->SetActive(true);
    manager->AdoptHotAnimation(std::make_unique<cGameObject>("hot_animation", nullptr));
    MoveHand(100, 100);
    manager->StartClickPenalty();
    EXPECT_FLOAT_EQ(manager->GetTimer(), cCursorManager::kPenaltySeconds);
    EXPECT_EQ(panel.effects, std::vector<std::string>{cCursorManager::kPenaltyEffect});
    EXPECT_EQ(manager->GetSavedCursor(), "cursor");
    EXPECT_TRUE(manager->GetHotAnimation()->IsVisible());
    // Stops the test here if nothing was played, because front() on an empty list is undefined.
    // The rfind call with position 0 is a test for the prefix, so the rest of the recorded call is
    // left open.
    ASSERT_FALSE(sounds.calls.empty());
    EXPECT_EQ(sounds.calls.front().rfind("play click_penalty once", 0), 0u);

    // A tenth of each move; single-pixel moves pass as they are. The mouse
    // itself is slowed, so the input's point is the pointer.
    MoveHand(200, 150);
    EXPECT_FLOAT_EQ(manager->GetCursorX(), 110.0f);
    EXPECT_FLOAT_EQ(manager->GetCursorY(), 105.0f);
    EXPECT_FLOAT_EQ(GetInput()->GetMousePosition().x, 110.0f);
    // The move counts from the slowed pointer at 110, 105 and not from the hand's last point at
    // 200, 150, so it is one pixel each way and passes whole.
    MoveHand(111, 106);
    EXPECT_FLOAT_EQ(manager->GetCursorX(), 111.0f);

    // A second start while running changes nothing.
    Frame(1.0f);
    manager->StartClickPenalty();
    EXPECT_FLOAT_EQ(manager->GetTimer(), cCursorManager::kPenaltySeconds - 1.0f);
    EXPECT_EQ(panel.effects.size(), 1u);

    // Time runs out: the frame that ends it also closes the animation.
    Frame(2.4f);
    EXPECT_FALSE(manager->IsInterruptPending());
    EXPECT_FALSE(manager->GetHotAnimation()->IsVisible());
    EXPECT_FLOAT_EQ(GetApplication()->GetMouseSpeed(), 1.0f);
    EXPECT_TRUE(manager->GetSavedCursor().empty());
    EXPECT_EQ(cursors->GetCursorName(), "cursor");

    // Full speed again, and the pointer is where the mouse is: the penalty
    // leaves no lasting offset between them.
    MoveHand(600, 500);
    EXPECT_FLOAT_EQ(manager->GetCursorX(), 600.0f);
    EXPECT_FLOAT_EQ(manager->GetCursorY(), 500.0f);
    GetApplication()->SetActive(false);
}

// Whoever draws the pointer (the engine, or the window in hardware or system
// mode), the penalty slows the mouse; only the engine's own cursor is
// replaced by the animation, since the window's pointer cannot be hidden
// behind it.
TEST_F(CursorManagerTest, ThePenaltySlowsTheMouseInEveryCursorMode) {
    struct sCase {
        const char* what;
        bool hardware;
        bool system;
        bool animationShows;
    };
    const sCase cases[] = {
        {"engine cursor", false, false, true},
        {"hardware cursor", true, false, false},
        {"system cursor", false, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cursor mode is set before the penalty starts, because the start decides whether the
        // animation is shown.
        cursors->SetHardwareCursor(c.hardware);
        cursors->SetSystemCursor(c.system);
        manager = std::make_unique<cCursorManager>(&panel, nullptr);
        manager->AdoptHotAnimation(std::make_unique<cGameObject>("hot_animation", nullptr));
        manager->StartClickPenalty();
        EXPECT_FLOAT_EQ(GetApplication()->GetMouseSpeed(), cCursorManager::kPenaltySpeed);
        EXPECT_EQ(manager->GetHotAnimation()->IsVisible(), c.animationShows);
        manager->EndClickPenalty();
        Frame(0.01f);
        EXPECT_FLOAT_EQ(GetApplication()->GetMouseSpeed(), 1.0f);
        // A manager that goes while the penalty runs gives the speed back.
        manager->StartClickPenalty();
        manager.reset();
        EXPECT_FLOAT_EQ(GetApplication()->GetMouseSpeed(), 1.0f);
    }
    // The mode belongs to the shared cursor system and not to the manager, so it is set back by
    // hand.
    cursors->SetHardwareCursor(false);
    cursors->SetSystemCursor(false);
}

// Ending early gives the mouse speed back at once. With an animation the end stays pending as an
// interrupt until the next frame closes it; without one there is nothing to wait for. Either way
// that frame, which has no request, ends with the plain cursor although "hand" was set meanwhile.
TEST_F(CursorManagerTest, AnEarlyEndRestoresTheCursorSetDuringThePenalty) {
    struct sCase {
        const char* what;
        bool animation;
        bool interruptAfterEnd;
    };
    const sCase cases[] = {{"with the animation", true, true}, {"without it", false, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        manager = std::make_unique<cCursorManager>(&panel, nullptr);
        if (c.animation) {
            manager->AdoptHotAnimation(std::make_unique<cGameObject>("hot_animation", nullptr));
        }
        cursors->SetCursor("cursor");
        cursors->Update(0.0f);
        manager->StartClickPenalty();
        manager->SetCursor("hand");
        manager->EndClickPenalty();
        EXPECT_EQ(manager->IsInterruptPending(), c.interruptAfterEnd);
        EXPECT_FLOAT_EQ(GetApplication()->GetMouseSpeed(), 1.0f);
        Frame(0.01f);
        EXPECT_TRUE(manager->GetSavedCursor().empty());
        EXPECT_EQ(cursors->GetCursorName(), "cursor");
        EXPECT_EQ(sounds.calls.back(), "stop click_penalty 0");
    }
}

// The manager owns the picture: attaching another deletes the first, and detaching deletes the
// second. The first flag shrinks the picture to 0.8, the second marks it as big. The engine's
// cursor is hidden while a picture is attached and comes back with the detach.
TEST_F(CursorManagerTest, AnAttachedPictureIsOwnedReplacedAndDetached) {
    int deaths = 0;
    manager->AttachObject(std::make_unique<cCountedObject>("first", deaths), true, false);
    EXPECT_FALSE(cursors->IsShown());
    EXPECT_FLOAT_EQ(manager->GetAttachScale(), 0.8f);
    EXPECT_FLOAT_EQ(manager->GetAttachOffset().x, 30.0f);
    EXPECT_FLOAT_EQ(manager->GetAttachOffset().y, -40.0f);

    manager->AttachObject(std::make_unique<cCountedObject>("second", deaths), false, true);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(manager->GetAttachedObject()->GetName(), "second");
    EXPECT_FLOAT_EQ(manager->GetAttachScale(), 1.0f);
    EXPECT_TRUE(manager->IsBigPicture());

    manager->DetachObject();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(manager->GetAttachedObject(), nullptr);
    EXPECT_FALSE(manager->IsBigPicture());
    EXPECT_TRUE(cursors->IsShown());
}

// The list holds plain pointers and owns nothing, which is why the objects can live on the stack.
// They must leave the list before the test returns, since the manager lasts until TearDown.
TEST_F(CursorManagerTest, HotObjectsAreHeldOnceFollowTheCursorAndLeave) {
    cGameObject a("a", nullptr);
    cGameObject b("b", nullptr);
    manager->AddHotObject(&a);
    manager->AddHotObject(&a);
    manager->AddHotObject(&b);
    EXPECT_EQ(manager->GetHotObjects(), (std::vector<cGameObject*>{&a, &b}));

    MoveMouse(40, 60);
    EXPECT_FLOAT_EQ(a.GetTransform().GetWorldMatrix().GetTranslation().x, 40.0f);
    EXPECT_FLOAT_EQ(b.GetTransform().GetWorldMatrix().GetTranslation().y, 60.0f);

    manager->RemoveHotObject(&a);
    EXPECT_EQ(manager->GetHotObjects(), std::vector<cGameObject*>{&b});
    int deaths = 0;
    manager->AttachObject(std::make_unique<cCountedObject>("item", deaths), false, false);
    // Null stands for the whole list here, and it also drops the attached picture, whose
    // destructor raises the count to one.
    manager->RemoveHotObject(nullptr);
    EXPECT_TRUE(manager->GetHotObjects().empty());
    EXPECT_EQ(deaths, 1);
}

TEST_F(CursorManagerTest, AModalFormOnTopClearsTheCaption) {
    struct sCase {
        bool modal;
        bool emptyAfter;
    };
    const sCase cases[] = {{false, false}, {true, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.modal ? "modal" : "no modal");
        // Both cases put a form under the root, so the modal flag is the one difference between
        // them. The form is deleted at the end of its case, or it would still be on top in the
        // next.
        cGameObject* dialog = new cGameObject("dialog", GetObjectManager()->GetRoot());
        if (c.modal) {
            dialog->SetModal(true);
        }
        manager->SetToolTip(u"Lever");
        Frame(0.01f);
        EXPECT_EQ(manager->GetToolTip().IsEmpty(), c.emptyAfter);
        delete dialog;
    }
}

}  // namespace
