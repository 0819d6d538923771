// The study's conversation with the keeper's portrait played through the
// game screen as a player plays it: the first click on the portrait brings
// his greeting, five lines between him and the heroine, each taken away by
// a click; each later click asks the heroine's question with its next
// choice and brings his answer, the last one the clue to the desk's code;
// then she only looks at him. The skip button cuts the greeting short but
// for its last line; the answer about the lamp waits for the
// click-to-continue mark; a game saved in the middle of the greeting goes
// on after the load past it (the conversation is not played again). The
// game runs in this process on the offscreen GL driver with the packed demo
// content, as the other plays do.

#include "engine/resources/TextManager.h"
#include "engine/scene/TextObject.h"
#include "game/conversation/DialogManager.h"
#include "game/conversation/DialogShadowForm.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "tests/game/main/LocationPlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kTalkSettleTime = 2.5f;
// More than the 0.2 s in which a new line ignores clicks, and the windows'
// moves.
constexpr float kTalkLineTime = 0.8f;

class StudyTalkPlayTest : public cLocationPlay {
protected:
    void StartGame() {
        ASSERT_NO_FATAL_FAILURE(
            StartGameByCommandLine("study_talk_play_test", {"-location", "study"}, "study"));
        Wait(kTalkSettleTime);
    }
    static cDialogManager* Dialogs() {
        GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<cDialogManager*>(game->GetDialogManager()) : nullptr;
    }
    sPixel Portrait() {
        cGameObject* portrait = m_game->GetLocation()->FindSceneObject("portrait");
        EXPECT_NE(portrait, nullptr);
        const sPixel at = portrait ? ShapeMiddle(portrait) : sPixel{};
        return at;
    }
    // Clicks (on the location, below the speakers) until the talk variable
    // reads the value; false when it never does.
    bool TalkUntil(const std::string& value) {
        for (int click = 0; click < 10; ++click) {
            if (Variable("study.portrait_talk") == value && !Dialogs()->HasPendingDialog())
                return true;
            Press(sPixel{600, 500});
            Wait(kTalkLineTime);
        }
        return false;
    }
    // One press on the portrait: the study's watch restarting its delay in
    // the same frame must not let the press go by.
    bool AskPortrait() {
        Press(Portrait());
        return WaitUntil([] { return Dialogs()->HasPendingDialog(); }, kTalkLineTime);
    }
    static std::u16string Text(const char* id) { return GetTextManager()->GetText(id); }
    // What the keeper's speech cloud shows.
    static std::u16string KeeperSays() {
        cGameForm* keeper = Dialogs()->GetCurrentWindow();
        if (!keeper || keeper->GetName() != "keeper")
            return {};
        return Shown(keeper->GetNode().FindByPath("cloud/text"));
    }
    // What a text object shows; empty for anything else.
    static std::u16string Shown(cGameObject* object) {
        auto* text = dynamic_cast<cTextObject*>(object);
        return text ? text->GetTextVisual().GetText() : std::u16string();
    }
};

TEST_F(StudyTalkPlayTest, ThePortraitGreetsThenAnswersOneQuestionPerClick) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NE(Dialogs(), nullptr) << "the game screen made no dialog manager";

    ASSERT_TRUE(AskPortrait());
    Wait(kTalkLineTime);
    EXPECT_EQ(Dialogs()->GetCurrentTopic(), "keeper_portrait");
    cGameForm* keeper = Dialogs()->GetCurrentWindow();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->GetName(), "keeper");
    cGameObject* cloud = keeper->GetNode().FindByPath("cloud/text");
    ASSERT_NE(cloud, nullptr) << "the keeper's window has no speech cloud";
    EXPECT_EQ(Shown(cloud), Text("dialogs\\study\\portrait_1"));
    EXPECT_FALSE(Text("dialogs\\study\\portrait_1").empty());

    // The heroine's line goes to the shadow's panel.
    Press(sPixel{600, 500});
    Wait(kTalkLineTime);
    EXPECT_TRUE(Dialogs()->IsHeroineSpeaking());
    DialogShadowForm* shadow = Dialogs()->GetShadow();
    ASSERT_TRUE(shadow && shadow->GetTextObject());
    EXPECT_EQ(Shown(shadow->GetTextObject()), Text("dialogs\\study\\portrait_2"));

    ASSERT_TRUE(TalkUntil("lamp")) << "the greeting did not end";
    EXPECT_TRUE(Dialogs()->GetCurrentTopic().empty());
    for (const char* next : {"sea", "code", "done"}) {
        Wait(kTalkSettleTime);
        ASSERT_TRUE(AskPortrait()) << "the portrait did not answer before " << next;
        ASSERT_TRUE(TalkUntil(next)) << next;
    }
    EXPECT_EQ(Variable("global.keeper_clue"), "true") << "the desk's answer gives the clue";

    Wait(kTalkSettleTime);
    ASSERT_TRUE(AskPortrait());
    EXPECT_EQ(Dialogs()->GetCurrentTopic(), "portrait_look");
    EXPECT_TRUE(Dialogs()->IsHeroineSpeaking());
}

TEST_F(StudyTalkPlayTest, SkipKeepsTheGreetingsLastLineAndTheMarkTakesTheAnswerAway) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(AskPortrait());
    Wait(kTalkLineTime);
    ASSERT_EQ(KeeperSays(), Text("dialogs\\study\\portrait_1"));
    DialogShadowForm* shadow = Dialogs()->GetShadow();
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(IsShown(shadow->GetSkipButton())) << "no skip offered with the first line";

    Press(PictureMiddle(shadow->GetSkipButton()));
    Wait(kTalkLineTime);
    EXPECT_EQ(KeeperSays(), Text("dialogs\\study\\portrait_5")) << "the skip kept no last line";
    EXPECT_TRUE(shadow->IsSkipLocked());
    ASSERT_TRUE(TalkUntil("lamp"));

    // The heroine asks and chooses, a click taking each line away; the
    // keeper's answer about the lamp then waits for the mark.
    Wait(kTalkSettleTime);
    ASSERT_TRUE(AskPortrait());
    for (int click = 0; click < 4 && Dialogs()->GetCurrentTopic() != "answer_lamp"; ++click) {
        Wait(kTalkLineTime);
        if (Dialogs()->IsHeroineSpeaking())
            Press(sPixel{600, 500});
    }
    ASSERT_EQ(Dialogs()->GetCurrentTopic(), "answer_lamp");
    Wait(kTalkLineTime);
    ASSERT_EQ(KeeperSays(), Text("dialogs\\study\\answer_lamp"));
    cGameObject* mark = shadow->GetClickToContinue();
    ASSERT_TRUE(IsShown(mark)) << "the answer shows no click-to-continue mark";
    Press(PictureMiddle(mark));
    EXPECT_TRUE(WaitUntil([] { return !Dialogs()->HasPendingDialog(); }, 2.0f));
    EXPECT_EQ(Variable("study.portrait_talk"), "sea");
}

TEST_F(StudyTalkPlayTest, AGameSavedInTheGreetingGoesOnPastItAfterTheLoad) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(AskPortrait());
    Wait(kTalkLineTime);
    Press(sPixel{600, 500});
    Wait(kTalkLineTime);
    ASSERT_TRUE(Dialogs()->IsHeroineSpeaking()) << "not in the middle of the greeting";
    ASSERT_EQ(Variable("study.portrait_talk"), "");
    m_game->Save();
    EndProcess();

    ASSERT_NO_FATAL_FAILURE(StartPlayers("study_talk_play_test"));
    ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-load"}, "study"));
    Wait(kTalkSettleTime);
    EXPECT_FALSE(Dialogs()->HasPendingDialog()) << "the greeting is played again";
    EXPECT_EQ(Variable("study.portrait_talk"), "lamp") << "the script did not go on past the greeting";
    ASSERT_TRUE(AskPortrait()) << "the portrait does not answer after the load";
    ASSERT_TRUE(TalkUntil("sea"));
}

}  // namespace
