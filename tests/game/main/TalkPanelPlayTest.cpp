// The game panel while the keeper talks, played through the game screen as a
// player plays it: each of the panel's buttons either does what it always
// does or offers no hand, and a click on it never takes the keeper's line
// away. In the study the portrait's greeting runs under the raised panel (the
// book and the goals button refuse while he speaks, the empty strip's arrows
// have nothing to scroll, the menu opens); in the lamp room the keeper, once
// awake, speaks in the modal bubble, and the panel, locked up, takes no click
// at all. The game runs in this process on the offscreen GL driver with the
// packed demo content, as the other plays do.

#include "engine/widgets/HoverCursor.h"
#include "game/conversation/DialogManager.h"
#include "game/logic/FormCache.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/menus/InGameOptions.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InGameMenuLink.h"
#include "game/state/GameStatistics.h"
#include "tests/game/main/LocationPlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr float kTalkPanelSettleTime = 2.5f;
// More than the 0.2 s in which a new line ignores clicks, and the windows'
// moves.
constexpr float kTalkPanelLineTime = 0.8f;
// The panel slides up in 0.4 s.
constexpr float kTalkPanelSlideTime = 0.6f;

// What the conversation shows: the topic, the lines still queued and the
// window of the line on screen.
struct sTalkLine {
    std::string topic;
    size_t queued = 0;
    std::string window;
    bool operator==(const sTalkLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const sTalkLine& line) {
    return out << line.topic << " (" << line.queued << " queued, " << line.window << " speaks)";
}

// A button of the panel: whether it acts while the keeper speaks (and then
// offers the hand) and how the test sees that it acted.
struct sPanelButton {
    const char* part;
    bool acts;
    std::function<bool()> acted;
};

class TalkPanelPlayTest : public cLocationPlay {
protected:
    // The panel builds its in-game menu as the game's start-up lets it.
    void SetUp() override {
        cLocationPlay::SetUp();
        InstallInGameMenu();
    }
    void TearDown() override {
        cLocationPlay::TearDown();
        RegisterInGameMenuBuilder({});
    }
    static int HintsUsed() { return GetGameStatistics()->GetData().Get(eStatCounter::HintsUsed); }
    static cDialogManager* Dialogs() {
        GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<cDialogManager*>(game->GetDialogManager()) : nullptr;
    }
    static sTalkLine Line() {
        const cDialogManager* dialogs = Dialogs();
        const cGameForm* window = dialogs->GetCurrentWindow();
        return {dialogs->GetCurrentTopic(), dialogs->GetQueuedCount(), window ? window->GetName() : ""};
    }
    static cGameObject* Part(const char* name) {
        cGameObject* part = GetGamePanel()->GetNode().FindDescendant(name);
        EXPECT_NE(part, nullptr) << "the panel has no " << name;
        return part;
    }
    // The cursor the panel's part under the pointer offers. Here the panel
    // stands at the top of the tree rather than under the screen camera, as
    // the navigator puts it in the game, so the game's own search from the
    // camera does not reach it: the test runs the same search over the panel,
    // with the screen's pick ray the frame left.
    static std::string PanelHover() { return FindHoverCursor(GetGamePanel()); }
    void RaisePanel() {
        Frame(ShapeMiddle(Part("mouse_over")), false);
        Wait(kTalkPanelSlideTime);
        ASSERT_TRUE(GetGamePanel()->IsPanelShown());
    }
    // Nothing the panel opens is open.
    static bool NothingOpen() { return !IsOverlayOpen(eOverlay::Diary) && !GetGamePanel()->IsAnyMenuOpen(); }
    static bool InGameMenuOpen() {
        const cGameForm* menu = GetGamePanel()->GetInGameMenu();
        return menu && menu->IsVisible();
    }
    // The portrait's greeting, his first line on screen.
    void StartGreeting(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine(name.c_str(), {"-location", "study"}, "study"));
        Wait(kTalkPanelSettleTime);
        Press(ShapeMiddle(Object("portrait")));
        ASSERT_TRUE(WaitUntil([] { return Dialogs()->GetCurrentWindow() != nullptr; }, kTalkPanelSettleTime))
            << "the portrait does not talk";
        Wait(kTalkPanelLineTime);
        ASSERT_EQ(Line(), (sTalkLine{"keeper_portrait", 4, "keeper"}));
    }
};

TEST_F(TalkPanelPlayTest, WhileThePortraitSpeaksEachButtonActsOrOffersNoHandAndNoneTakesHisLineAway) {
    int hintsBefore = 0;
    const sPanelButton kButtons[] = {
        {"book_back", false, {}},
        {"button_goals", false, {}},
        // The empty strip has nothing to scroll.
        {"left", false, {}},
        {"right", false, {}},
        {"menu", true, InGameMenuOpen},
        {"hint", true, [&] { return HintsUsed() == hintsBefore + 1; }},
    };
    int run = 0;
    for (const sPanelButton& button : kButtons) {
        SCOPED_TRACE(button.part);
        if (run > 0)
            EndProcess();
        ASSERT_NO_FATAL_FAILURE(StartGreeting("talk_panel_play_test_" + std::to_string(run++)));
        ASSERT_NO_FATAL_FAILURE(RaisePanel());
        const sTalkLine before = Line();
        hintsBefore = HintsUsed();

        Frame(ShapeMiddle(Part(button.part)), false);
        Wait(0.1f);
        EXPECT_EQ(PanelHover(), button.acts ? "hand" : "") << "the hand over a button that does nothing";
        Press(ShapeMiddle(Part(button.part)));
        Wait(kTalkPanelLineTime);
        if (button.acts)
            EXPECT_TRUE(button.acted()) << "the button did nothing";
        else
            EXPECT_TRUE(NothingOpen()) << "the button opened something while the keeper speaks";
        EXPECT_EQ(Line(), before) << "the click took the keeper's line away";

        // What the menu opened closes again; the keeper still says his line.
        if (InGameMenuOpen()) {
            Press(PictureMiddle(GetGamePanel()->GetInGameMenu()->GetNode().FindDescendant("close")));
            ASSERT_TRUE(WaitUntil([] { return !InGameMenuOpen(); }, kTalkPanelSettleTime));
            Wait(kTalkPanelLineTime);
            EXPECT_EQ(Line(), before) << "the line went on behind the menu";
        }
    }
}

TEST_F(TalkPanelPlayTest, WhileTheAwakeKeeperSpeaksInTheBubbleTheLockedUpPanelOffersNoHand) {
    ASSERT_NO_FATAL_FAILURE(
        StartGameByCommandLine("talk_panel_bubble_test", {"-location", "lighthouse_top"}, "lighthouse_top"));
    Wait(kTalkPanelSettleTime);
    // The panel locked up stays raised under the bubble.
    ASSERT_NO_FATAL_FAILURE(RaisePanel());
    Press(ShapeMiddle(Part("lock_flag")));
    ASSERT_TRUE(GetGamePanel()->IsLocked());

    Press(ShapeMiddle(Object("keeper")));
    ASSERT_TRUE(
        WaitUntil([] { return GetActiveFormCache() && GetActiveFormCache()->FindPopupForm("comic_keeper"); },
                  kTalkPanelSettleTime))
        << "the keeper shows no comic";
    for (int click = 0; click < 10 && !Bubble()->IsBubbleShown(); ++click) {
        Press(sPixel{kPlayScreenWidth / 2, kPlayScreenHeight / 2});
        WaitUntil([] { return Bubble()->IsBubbleShown(); }, 1.0f);
    }
    ASSERT_TRUE(Bubble()->IsBubbleShown()) << "the keeper says nothing after the comic";
    Wait(kTalkPanelSettleTime);
    ASSERT_TRUE(GetGamePanel()->IsPanelShown());

    for (const char* part : {"book_back", "button_goals", "left", "right", "menu", "hint"}) {
        SCOPED_TRACE(part);
        Frame(ShapeMiddle(Part(part)), false);
        Wait(0.1f);
        EXPECT_EQ(PanelHover(), "") << "the hand over a button the bubble holds back";
        Press(ShapeMiddle(Part(part)));
        Wait(kTalkPanelLineTime);
        EXPECT_TRUE(NothingOpen());
        EXPECT_TRUE(Bubble()->IsBubbleShown()) << "the click closed the bubble";
    }
}

}  // namespace
