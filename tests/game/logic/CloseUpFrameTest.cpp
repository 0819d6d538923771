#include "tests/game/logic/CloseUpScene.h"

#include "tests/game/logic/OpenDiary.h"

class CloseUpFrameTest : public CloseUpTest {};

namespace {

bool IsClosing(const cLocationForm& form) {
    return form.GetState() == gfsDisappear || form.GetState() == gfsClosed;
}

// The left button goes down at the point, as the frame's own update reads
// it (no frame of the tree runs).
void PressForTheFrame(int x, int y) {
    cInput* input = GetInput();
    input->SetPointerPosition(x, y);
    input->OnMouseButton(eMouseButton::Left, true);
    input->Update(0.0f);
    GetObjectManager()->SetPickRay(static_cast<float>(x), static_cast<float>(y), -1000.0f, 0.0f, 0.0f,
                                   2000.0f);
}

}  // namespace

TEST_F(CloseUpFrameTest, APressDecidesByWhereItLands) {
    struct Case {
        const char* what;
        int x, y;
        bool closes;
    };
    const Case kCases[] = {
        {"empty space outside the picture", 700, 500, true},
        {"the picture", 100, 100, false},
        {"a scripted object outside the picture", 550, 50, false},
    };
    for (const Case& c : kCases) {
        cLocationForm* zoom = OpenZoom();
        ASSERT_NE(zoom, nullptr);
        Frame(c.x, c.y, true);
        EXPECT_EQ(IsClosing(*zoom), c.closes) << c.what;
        Release();
        if (!c.closes) {
            m_top->GetSubLocations().CloseOpen(false);
        }
        Settle();
        EXPECT_EQ(m_top->GetSubLocations().GetOpen(), nullptr) << c.what;
    }
}

TEST_F(CloseUpFrameTest, TheScriptedObjectOutsideThePictureGetsTheClick) {
    cLocationForm* zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    Frame(550, 50, true);
    EXPECT_EQ(zoom->GetLogic().GetLastClickPath(), "lever");
    EXPECT_EQ(zoom->GetState(), gfsWorking);
}

TEST_F(CloseUpFrameTest, ThePointerOutsideThePictureIsReportedWhileTheButtonIsHeld) {
    cLocationForm* zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    cCloseUpFrame* frame = zoom->GetCloseUpFrame();
    ASSERT_NE(frame, nullptr);
    // A press on the picture that is dragged out: nothing closes (the press
    // was inside), but the pointer is known to be outside.
    Frame(100, 100, true);
    Frame(700, 500, true);
    EXPECT_TRUE(frame->IsPointerInside());
    Release();
    Frame(700, 500, false);
    Frame(700, 500, true);
    EXPECT_FALSE(frame->IsPointerInside());
}

TEST_F(CloseUpFrameTest, TheCloseButtonClosesOnItsClick) {
    cLocationForm* zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    Frame(380, 280, true);
    EXPECT_EQ(zoom->GetState(), gfsWorking) << "the press alone";
    Frame(380, 280, false);
    EXPECT_TRUE(IsClosing(*zoom));
}

TEST_F(CloseUpFrameTest, AProgramClickOnTheButtonElsewhereDoesNotClose) {
    // The button fires its click, but the pointer is not over it: the close
    // takes the button under the pointer as well as its click.
    cLocationForm* zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    cGameObject* button = zoom->GetCloseUpFrame()->GetCloseButton();
    ASSERT_NE(button, nullptr);
    Frame(100, 100, false);
    button->FireEvent("on_click");
    Frame(100, 100, false);
    EXPECT_EQ(zoom->GetState(), gfsWorking);
}

TEST_F(CloseUpFrameTest, TheCloseButtonIsDisabledWhileADeeperCloseUpIsOpen) {
    cLocationForm* zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    cGameObject* button = zoom->GetCloseUpFrame()->GetCloseButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());

    cLocationForm* inner = OpenCloseUp(*zoom, "room_zoom_inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    ASSERT_NE(inner->GetCloseUpFrame()->GetCloseButton(), nullptr);
    EXPECT_TRUE(inner->GetCloseUpFrame()->GetCloseButton()->IsEnabled());

    zoom->GetSubLocations().CloseOpen(false);
    Settle();
    EXPECT_EQ(zoom->GetSubLocations().GetOpen(), nullptr);
    EXPECT_TRUE(button->IsEnabled());
}

TEST_F(CloseUpFrameTest, WithoutABackgroundAnOutsidePressNeverCloses) {
    cLocationForm* bare = OpenCloseUp(*m_top, "room_bare");
    ASSERT_NE(bare, nullptr);
    GiveBox(bare->GetSceneRoot()->GetNode().FindChild("shelf"), 0, 0, 400, 300);
    cGameObject* background = bare->GetCloseUpFrame()->GetBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetName(), "fake background");
    for (int i = 0; i < 3; ++i)
        Click(700, 500);
    EXPECT_EQ(bare->GetState(), gfsWorking);
    EXPECT_TRUE(bare->GetCloseUpFrame()->IsPointerInside());
}

TEST_F(CloseUpFrameTest, TheFirstUpdateAfterAShowClosesNothing) {
    cLocationForm* zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    cCloseUpFrame* frame = zoom->GetCloseUpFrame();
    // The press that reaches the frame first after the form was shown is
    // the one that opened it; the same press a frame later would close.
    PressForTheFrame(700, 500);
    m_left = true;
    frame->Disarm();
    EXPECT_FALSE(frame->Update(0.0f));
    EXPECT_EQ(zoom->GetState(), gfsWorking);
    EXPECT_TRUE(frame->Update(0.0f));
    EXPECT_TRUE(IsClosing(*zoom));
}

TEST_F(CloseUpFrameTest, ATopLevelFrameNeverCloses) {
    cCloseUpFrame* frame = m_top->GetCloseUpFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetBackground(), nullptr);
    ASSERT_EQ(frame->GetBackground()->GetName(), "floor");
    GiveBox(frame->GetBackground(), 0, 0, 400, 300);
    Click(700, 500);
    Click(700, 500);
    EXPECT_EQ(m_top->GetState(), gfsWorking);
}

TEST_F(CloseUpFrameTest, PressesOnTheDiaryOverItAndTheOneThatClosesItCloseNothing) {
    cLocationForm* zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    cCloseUpFrame* frame = zoom->GetCloseUpFrame();
    Settle();
    cOpenDiary diary;
    // A press outside the picture, on the open diary.
    PressForTheFrame(700, 500);
    m_left = true;
    EXPECT_FALSE(frame->Update(0.0f));
    EXPECT_EQ(zoom->GetState(), gfsWorking) << "a press on the open diary";
    // That press closed the diary (its input comes before the updates).
    diary.open = false;
    EXPECT_FALSE(frame->Update(0.0f));
    EXPECT_EQ(zoom->GetState(), gfsWorking) << "the press that closed the diary";
    // With the diary gone the close-up answers presses again.
    EXPECT_TRUE(frame->Update(0.0f));
    EXPECT_TRUE(IsClosing(*zoom));
}
