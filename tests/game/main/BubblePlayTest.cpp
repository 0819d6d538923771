// The hall's cat in the phrase bubble, played through the game screen as a
// player plays it: the first touch only wakes the cat; a touch on the awake
// cat opens the bubble with the cat's portrait alone and its line, modal
// over the hall; the bubble's close button takes it away and the hall's
// script goes on (the next touch opens it again). The game runs in this
// process on the offscreen GL driver with the packed demo content, as the
// other plays do.

#include "engine/resources/TextManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/TextObject.h"
#include "game/conversation/PhraseBubbleForm.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "tests/game/main/LocationPlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The location's fades and the bubble's grow-in and grow-out.
constexpr float kBubbleSettleTime = 1.5f;

class BubblePlayTest : public cLocationPlay {
protected:
    sPixel Cat() {
        cGameObject* cat = m_game->GetLocation()->FindSceneObject("cat");
        EXPECT_NE(cat, nullptr);
        return cat ? ShapeMiddle(cat) : sPixel{};
    }
    // Touches the cat until the bubble opens; false when it never does. The
    // hall's script takes a press only in a frame in which its click runs.
    bool TouchAwakeCat() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            Press(Cat());
            if (WaitUntil([] { return Bubble()->IsBubbleShown(); }, kBubbleSettleTime))
                return true;
        }
        return false;
    }
    // The first touches only wake the sleeping cat.
    void WakeCat() {
        for (int attempt = 0; attempt < 4 && Variable("hall.cat_pose") != "awake"; ++attempt) {
            Press(Cat());
            Wait(kBubbleSettleTime);
        }
        ASSERT_EQ(Variable("hall.cat_pose"), "awake");
    }
    void CloseBubble() {
        ASSERT_NE(Bubble()->GetCloseButton(), nullptr);
        Press(PictureMiddle(Bubble()->GetCloseButton()));
        ASSERT_TRUE(WaitUntil([] { return !Bubble()->IsBubbleShown(); }, kBubbleSettleTime));
    }
    static std::string VisiblePortraits() {
        std::string names;
        for (const auto& [speaker, portrait] : Bubble()->GetPortraits())
            if (portrait->GetProperties().IsVisibleInTree())
                names += "[" + speaker + "]";
        return names;
    }
    static std::u16string Shown(cGameObject* object) {
        auto* text = dynamic_cast<cTextObject*>(object);
        return text ? text->GetTextVisual().GetText() : std::u16string();
    }
};

}  // namespace

TEST_F(BubblePlayTest, TheAwakeCatSpeaksInTheBubbleUntilThePlayerClosesIt) {
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("bubble_play_test", {"-location", "hall"}, "hall"));
    Wait(kBubbleSettleTime);
    ASSERT_NE(Bubble(), nullptr) << "the game screen made no phrase bubble";
    EXPECT_EQ(Bubble()->GetName(), "phrase_bubble_form");
    EXPECT_FALSE(Bubble()->IsBubbleShown());

    // The sleeping cat only wakes.
    ASSERT_NO_FATAL_FAILURE(WakeCat());
    EXPECT_FALSE(Bubble()->IsBubbleShown()) << "waking the cat opens no bubble";

    ASSERT_TRUE(TouchAwakeCat());
    Wait(kBubbleSettleTime);
    EXPECT_EQ(Bubble()->GetState(), gfsWorking);
    EXPECT_EQ(GetObjectManager()->GetModalTop(), Bubble());
    EXPECT_EQ(VisiblePortraits(), "[cat]");
    const std::u16string line = GetTextManager()->GetText("dialogs/bubble/cat_drawer");
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(Shown(Bubble()->GetTextObject()), line);

    // The modal bubble keeps the hall's clicks: a touch on the cat changes
    // nothing; the close button takes it away.
    Press(Cat());
    Wait(0.5f);
    EXPECT_EQ(Bubble()->GetState(), gfsWorking);
    ASSERT_NO_FATAL_FAILURE(CloseBubble());
    EXPECT_EQ(Bubble()->GetState(), gfsClosed);
    EXPECT_EQ(GetObjectManager()->GetModalTop(), nullptr);

    // The script went on: the next touch opens the bubble again.
    ASSERT_TRUE(TouchAwakeCat());
}

// The awake cat's words follow the hall table's drawer: it stares at the
// drawer while something is left in it, and has done with it once the
// drawer is empty (as its close-up reports it).
TEST_F(BubblePlayTest, TheAwakeCatsWordsFollowTheDrawer) {
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("bubble_play_test", {"-location", "hall"}, "hall"));
    Wait(kBubbleSettleTime);
    ASSERT_NO_FATAL_FAILURE(WakeCat());
    const struct {
        const char* drawerEmpty;
        const char* words;
    } kCases[] = {{"", "cat_drawer"}, {"true", "cat_drawer_empty"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.words);
        Profile().GetVariable("hall.drawer_empty") = c.drawerEmpty;
        ASSERT_TRUE(TouchAwakeCat());
        Wait(kBubbleSettleTime);
        const std::u16string line = GetTextManager()->GetText(std::string("dialogs/bubble/") + c.words);
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(Shown(Bubble()->GetTextObject()), line);
        ASSERT_NO_FATAL_FAILURE(CloseBubble());
    }
}
