// A morphing object found in the hall of the real game: the click counts it
// in the player's statistics and the profile's variable, the morph window
// shows the count, the object fades away; after the game has ended and
// started again, the loaded game still has the count and the object stays
// hidden.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/.

#include "core/TextConvert.h"
#include "engine/scene/TextObject.h"
#include "game/logic/FormsManager.h"
#include "game/puzzles/MorphWindow.h"
#include "game/puzzles/MorphingObject.h"
#include "game/state/GameStatistics.h"
#include "tests/game/main/LocationPlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MorphingPlayTest : public cLocationPlay {
protected:
    void StartGame() { ASSERT_NO_FATAL_FAILURE(StartPlayers("morphing_play_test")); }
    void EndGame() {
        m_game->FinishBeforeExitSave();
        m_game->Save();
        EndProcess();
    }
    static int32_t Found() {
        return GetCurrentGameProfile()->GetStatistics().Get(eStatCounter::MorphingFound);
    }
    static std::string FoundVariable() {
        return GetCurrentGameProfile()->PeekVariable(cMorphingObject::kFoundVariable);
    }
};

TEST_F(MorphingPlayTest, AFoundObjectIsCountedOnceAndTheCountSurvivesARestart) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    KeepTutorialsUnlessAsked();
    ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-location", "hall"}, "hall"));
    auto* object = dynamic_cast<cMorphingObject*>(Object("morph_hall"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FoundVariable(), "0");
    EXPECT_EQ(Found(), 0);

    // The shape shown is clicked.
    cGameObject* shape = object->GetNode().GetChild(object->GetCurrentShape());
    Press(ShapeMiddle(shape));
    EXPECT_EQ(Found(), 1);
    EXPECT_EQ(FoundVariable(), "1");
    FormsManager* forms = GetGameMainForm()->GetFormsManager();
    auto* window = dynamic_cast<cMorphWindow*>(forms->FindForm(cMorphWindow::kFormName));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetFoundCount(), 1);
    auto* text = dynamic_cast<cTextObject*>(window->GetNode().FindByPath(cMorphWindow::kTextPath));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(WideToUtf8String(text->GetTextVisual().GetText()),
              "You have found 1 of the 3 morphing objects.")
        << "the demo hides three";
    Wait(1.0f);
    EXPECT_FALSE(IsShown(object));
    // Clicked again where it was, it counts no more; the window closes by
    // itself.
    Press(ShapeMiddle(shape));
    EXPECT_EQ(Found(), 1);
    Wait(4.5f);
    EXPECT_FALSE(window->IsOpen());
    ASSERT_NO_FATAL_FAILURE(EndGame());

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-load"}, "hall"));
    EXPECT_EQ(Found(), 1);
    EXPECT_EQ(FoundVariable(), "1");
    object = dynamic_cast<cMorphingObject*>(Object("morph_hall"));
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(IsShown(object)) << "a found object is back after the load";
}

}  // namespace
