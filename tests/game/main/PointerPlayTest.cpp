// The pointer as a player meets it, in the study: over every object that
// answers a click it takes a shape of its own (and the demo draws each shape
// the locations ask for), the bookshelf's hover eye opens and closes with
// the pointer, and the click penalty puts the hourglass and the frosted veil
// up, slows the mouse and lets go with the pointer back on the mouse. And
// in the log, one line per click: in the hall, where two clicks of a state
// see each press, and in a close-up, whose location sees the press as well.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/.

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "engine/widgets/CursorSystem.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/IspyEffectsManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/CursorStartup.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanel.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kPointerSettleTime = 2.5f;

class PointerPlayTest : public cLocationPlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("pointer_play_test", {"-location", "study"}, "study"));
        // The engine cursor as the game's start-up makes it.
        StartCursors(GetFrameworkUtils()->GetData());
        Wait(kPointerSettleTime);
    }
    cLocationForm* Study() const { return m_game->GetLocation(); }
    static cCursorManager* Cursor() {
        cGamePanel* panel = GetGamePanel();
        return panel ? panel->GetCursorManager() : nullptr;
    }
    void HoverFor(sPixel at, float seconds) {
        Frame(at, false);
        Wait(seconds);
    }
};

// Full screen on a wider display with the picture's shape kept: the picture
// stands between bars, and a picture that follows the pointer (a carried
// item, the hot objects) is placed through that same picture, so it shows
// under the pointer and not a bar's width beside it.
TEST_F(PointerPlayTest, WithThePicturesShapeKeptWhatFollowsThePointerShowsUnderIt) {
    cGraphics* graphics = GetGraphics();
    graphics->OverrideDesktop(1280, 800, sIntRect{0, 0, 1280, 800});
    cVideoSettings settings = graphics->GetAppliedSettings();
    settings.window = false;
    settings.widescreen = true;
    ASSERT_TRUE(graphics->ResetDevice(settings));
    ASSERT_GT(graphics->GetWindowOffsetX(), 100) << "no bars beside the picture";
    const sGpuViewport picture = graphics->GetViewport();
    cCameraObject* camera = GetObjectManager()->GetCameraObject();
    ASSERT_NE(camera, nullptr);
    for (const float share : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const float x = float(picture.x) + share * float(picture.width);
        const float y = float(picture.y) + (1.0f - share) * float(picture.height);
        cVector3 world;
        ASSERT_TRUE(WindowPointToWorld(x, y, world));
        cVector3 shown;
        ASSERT_TRUE(camera->GetView().WorldToScreen(world, cMatrix::Identity(), picture, shown));
        EXPECT_NEAR(shown.x, x, 1.0f) << "a carried item stands beside the pointer";
        EXPECT_NEAR(shown.y, y, 1.0f);
    }
    // The hot objects follow the pointer held inside the picture, the bars
    // and its right edge included.
    Frame({picture.x + picture.width - 2, picture.y + picture.height / 2}, false);
    cVector3 right;
    ASSERT_TRUE(WindowPointToWorld(float(picture.x + picture.width - 2),
                                   float(picture.y + picture.height / 2), right));
    EXPECT_NEAR(Cursor()->GetCursorWorld().x, right.x, 1.0f)
        << "the pointer is held short of the picture's edge";
    Frame({2, picture.y + picture.height / 2}, false);
    cVector3 left;
    ASSERT_TRUE(WindowPointToWorld(float(picture.x), float(picture.y + picture.height / 2), left));
    EXPECT_NEAR(Cursor()->GetCursorWorld().x, left.x, 1.0f)
        << "the pointer on the bar is not held at its edge";
}

TEST_F(PointerPlayTest, EveryActiveObjectGivesTheCursorAShapeTheDemoDraws) {
    cCursorSystem* cursors = GetCursorSystem();
    // Every shape the locations, puzzles and the penalty ask for.
    for (const char* name : {"cursor", "finger", "hand", "lens", "down", "up", "take", "empty"})
        EXPECT_TRUE(cursors->HasShape(name)) << name;

    struct sCase {
        const char* object;
        const char* cursor;
    };
    // The shelf opens its close-up, the doorway leads back to the hall.
    const sCase cases[] = {{"shelf", "lens"}, {"door", "down"}};
    for (const sCase& c : cases) {
        HoverFor(ShapeMiddle(Object(c.object)), 0.25f);
        EXPECT_EQ(cursors->GetCursorName(), c.cursor) << c.object;
        ASSERT_NE(cursors->GetCursorObject(), nullptr) << c.object;
        EXPECT_EQ(cursors->GetCursorObject()->GetName(), c.cursor) << c.object;
    }
}

TEST_F(PointerPlayTest, TheShelfsEyeOpensUnderThePointerAndClosesWhenItLeaves) {
    ASSERT_NE(Study()->GetIspyEffects(), nullptr);
    cGameObject* eye = Object("ispyeffect.hog_effect");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(Study()->GetIspyEffects()->GetEffects(), std::vector<cGameObject*>{eye});
    EXPECT_FALSE(IsShown(eye));

    HoverFor(ToScreen(eye, cVector3()), 0.6f);
    EXPECT_EQ(Study()->GetIspyEffects()->GetHovered(), eye);
    EXPECT_TRUE(IsShown(eye));

    HoverFor(ShapeMiddle(Object("door")), 0.6f);
    EXPECT_EQ(Study()->GetIspyEffects()->GetHovered(), nullptr);
    EXPECT_FALSE(IsShown(eye));
}

TEST_F(PointerPlayTest, ThePenaltyShowsItsHourglassAndVeilSlowsTheMouseAndLetsGo) {
    cCursorManager* cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->GetHotAnimation(), nullptr);
    GetApplication()->SetActive(true);
    HoverFor(sPixel{500, 300}, 0.1f);

    cursor->StartClickPenalty();
    Wait(0.5f);
    EXPECT_TRUE(IsShown(cursor->GetHotAnimation()));
    EXPECT_EQ(GetCursorSystem()->GetCursorName(), "empty");
    EXPECT_FLOAT_EQ(GetApplication()->GetMouseSpeed(), cCursorManager::kPenaltySpeed);
    cGameObject* veil = GetGamePanel()->GetNode().FindDescendant("veil");
    ASSERT_NE(veil, nullptr);
    EXPECT_TRUE(IsShown(veil));

    Wait(cCursorManager::kPenaltySeconds);
    EXPECT_FALSE(cursor->GetHotAnimation()->IsVisible());
    EXPECT_FLOAT_EQ(GetApplication()->GetMouseSpeed(), 1.0f);
    EXPECT_EQ(GetCursorSystem()->GetCursorName(), "cursor");
    HoverFor(sPixel{600, 500}, 0.1f);
    EXPECT_FLOAT_EQ(cursor->GetCursorX(), 600.0f);
    EXPECT_FLOAT_EQ(cursor->GetCursorY(), 500.0f);
    GetApplication()->SetActive(false);
}

TEST_F(PointerPlayTest, AClickTheOpenCloseUpRefusesIsLoggedOnce) {
    Press(ShapeMiddle(Object("shelf")));
    Wait(kPointerSettleTime);
    ASSERT_NE(Study()->GetSubLocations().GetOpen(), nullptr);
    cCursorManager* cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    cursor->StartClickPenalty();
    cLogCapture log;
    Press(sPixel{500, 380});
    EXPECT_EQ(log.CountLines("a click was not taken (the click penalty runs)"), 1);
}

class ClickLogPlayTest : public cLocationPlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("click_log_play_test", {"-location", "hall"}, "hall"));
        Wait(kPointerSettleTime);
    }
};

// The hall's state has a click for the things of the hall and one for the
// cat; both see every press with empty hands.
TEST_F(ClickLogPlayTest, EveryClickIsLoggedOnceThoughTwoClicksOfTheStateSeeIt) {
    for (const char* name : {"door", "cat"}) {
        SCOPED_TRACE(name);
        cGameObject* object = m_game->GetLocation()->FindSceneObject(name);
        ASSERT_NE(object, nullptr);
        cLogCapture log;
        Press(ShapeMiddle(object));
        Wait(0.5f);
        EXPECT_EQ(log.CountLines(std::string("Clicked on: ") + name), 1);
    }
}

}  // namespace
