// The hint button: the order in which a click asks its sources and what
// each answer does to the mascot's reload, the arrow over a held item once
// the strip has scrolled to it, the wait for a strip that never settles, the
// two spots of an item still to be taken, the queued effects, the caption.

#include "game/panel/HintButton.h"

#include "game/logic/GameScreenLinks.h"
#include "game/logic/MinigameRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/TutorialRole.h"
#include "game/panel/HintButtonHost.h"
#include "game/panel/HintMascot.h"
#include "tests/game/panel/InventoryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

cHintAction MakeAction(eHintKind kind, const std::string& object, const std::string& item = "",
                       const std::string& target = "") {
    cHintAction action;
    action.m_kind = static_cast<int32_t>(kind);
    action.m_object = object;
    action.m_item = item;
    action.m_target = target;
    return action;
}

// Answers as told and writes down what the button asked.
class cFakeHintHost : public cHintButtonHost {
public:
    explicit cFakeHintHost(cGameObject& form) : m_form(&form) {}

    cGameObject& GetHintForm() override { return *m_form; }
    cInventoryManagerBase* GetHintInventory() override { return inventory; }
    bool ShowIspyHint() override { return Ask("ispy", ispy); }
    bool ShowPuzzleHint() override { return Ask("puzzle", puzzle); }
    void CountHintUsed() override { calls.push_back("count"); }
    // Appends the prepared result when found is set and otherwise leaves the list as it came; the
    // recorded text tells a verbose search from a plain one.
    bool FindHint(std::vector<cHintAction>& out, bool verbose) override {
        calls.push_back(verbose ? "find verbose" : "find");
        if (found)
            out.push_back(result);
        return found;
    }
    // Without a pair the caller's action stays untouched, so the return value decides whether it
    // may be read.
    bool FindAction(const std::string& itemName, cHintAction& out) override {
        calls.push_back("pair " + itemName);
        if (hasPair)
            out = pair;
        return hasPair;
    }
    void SayNoHint() override { calls.push_back("say"); }
    void OnHintShown() override { calls.push_back("shown"); }
    bool IsExpert() override { return expert; }
    bool IsCheatMode() override { return cheat; }
    bool IsCtrlDown() override { return ctrl; }

    // Joins the calls with single spaces, so one string comparison checks both which questions
    // were asked and their order.
    std::string Calls() const {
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : " ") + call;
        return text;
    }

    cInventoryManagerBase* inventory = nullptr;
    bool diaryOpen = false, minigame = false, ispy = false, puzzle = false, help = false;
    bool found = false, hasPair = false, expert = false, cheat = false, ctrl = false;
    cHintAction result;
    cHintAction pair;
    // Counted by cFakeHintScreen::ShowPanel and kept out of calls, so raising the panel does not
    // disturb the expected call strings.
    int raised = 0;
    std::vector<std::string> calls;

    // Writes the question down before answering, so a source that says no still appears in the
    // order.
    bool Ask(const char* what, bool answer) {
        calls.push_back(what);
        return answer;
    }

private:
    cGameObject* m_form;
};

// An overlay of the game screen that answers the host's flag and writes down
// what the button asked in the host's list.
class cAskedOverlay : public cOverlay {
public:
    // The flag comes as a member pointer and is read at each question, so a test can change it
    // after the overlay is registered. A null asked text means the question is answered without
    // being written down, as for the mini-game, which shows up in the list by its "skip" alone.
    cAskedOverlay(cFakeHintHost& host, bool cFakeHintHost::*open, const char* asked, const char* closed)
        : m_host(host), m_open(open), m_asked(asked), m_closed(closed) {}
    bool IsOverlayOpen() const override {
        return m_asked ? m_host.Ask(m_asked, m_host.*m_open) : m_host.*m_open;
    }
    // Records the closing but leaves the flag set: the overlay goes on reporting itself open until
    // the test changes the host.
    void CloseOverlay() override { m_host.calls.push_back(m_closed); }

private:
    cFakeHintHost& m_host;
    bool cFakeHintHost::*m_open;
    const char* m_asked;
    const char* m_closed;
};

// The rest of the game screen the button reaches through the roles: the
// diary and mini-game overlays, the tutorial's hint and the panel's raise,
// each answered by the host's flags and counted in the host.
class cFakeHintScreen : public cTutorialRole, public cGamePanelLink {
public:
    // Puts this object in place as the tutorial and panel roles and registers its two overlays.
    // They are held by address, so the destructor has to withdraw the same four entries before the
    // members go.
    explicit cFakeHintScreen(cFakeHintHost& host)
        : m_host(host),
          m_diary(host, &cFakeHintHost::diaryOpen, "diary", "close diary"),
          m_minigame(host, &cFakeHintHost::minigame, nullptr, "skip") {
        InstallRole<cTutorialRole>(this);
        InstallRole<cGamePanelLink>(this);
        RegisterOverlay(eOverlay::Diary, &m_diary);
        RegisterOverlay(eOverlay::Minigame, &m_minigame);
    }
    ~cFakeHintScreen() override {
        UninstallRole<cTutorialRole>(this);
        UninstallRole<cGamePanelLink>(this);
        UnregisterOverlay(eOverlay::Diary, &m_diary);
        UnregisterOverlay(eOverlay::Minigame, &m_minigame);
    }
    // A copy would not be the object that the roles and overlay entries point to, so copying is
    // ruled out.
    cFakeHintScreen(const cFakeHintScreen&) = delete;
    cFakeHintScreen& operator=(const cFakeHintScreen&) = delete;

    bool IsHintShown() override { return m_host.Ask("help", m_host.help); }
    // Counts requests to raise the panel; a call with false adds nothing.
    void ShowPanel(bool raise) override { m_host.raised += raise ? 1 : 0; }

private:
    cFakeHintHost& m_host;
    cAskedOverlay m_diary;
    cAskedOverlay m_minigame;
};

// A mini-game form on screen: its skip is counted.
class cSkippedMinigame : public cMinigameRole {
public:
    void SkipMinigame() override { ++skips; }
    int skips = 0;
};

// The panel's hint objects on the inventory fixture's form: the button with
// its caption, the arrow (with its clips) and the strip's height mark.
struct sHintObjects {
    static constexpr float kCenterY = 7.0f;
    // Length of the "arrow" clip. The scroll test steps 0.5 s and then 0.6 s to land first inside
    // the clip and then past its end.
    static constexpr float kArrowSeconds = 1.0f;

    // Builds the named objects under the form, so this has to run before a cHintButton is made on
    // that form. The arrow starts hidden, which lets a test take its visibility as proof that a
    // hint pointed at an item.
    explicit sHintObjects(cGameObject& form) {
        button = new cGameObject(cHintButton::kButtonName, &form);
        caption = new cGameObject("text", button);
        arrow = new cGameObject(cHintButton::kArrowName, &form);
        arrow->GetProperties().SetVisible(false);
        GiveClips(arrow, {{"arrow", kArrowSeconds}, {"hide_arrow", 0.3f}});
        auto* center = new cGameObject("static_center", &form);
        cMatrix local;
        local.SetTranslation(0.0f, kCenterY, 0.0f);
        center->GetTransform().SetLocalMatrix(local);
        // Brings the world matrices up to date with the local one just set, so the height mark can
        // be read before any frame has run.
        UpdateWorldAll(&form);
    }

    cGameObject* button = nullptr;
    cGameObject* caption = nullptr;
    cGameObject* arrow = nullptr;
};

// An inventory whose strip never comes to rest.
class cStuckInventory : public cInventoryManager {
public:
    using cInventoryManager::cInventoryManager;
    bool IsBusy() override { return true; }
};

class HintButtonTest : public ::testing::Test {
protected:
    // Follows the order of the members: the form has to exist before the hint objects and the host
    // take it, and the host before the screen that keeps a reference to it. The button is declared
    // last, so it is destroyed first, while all of these are still alive.
    HintButtonTest() : objects(*fixture.form), host(*fixture.form), screen(host) {}

    // Without a mascot the button gets a null pointer, and the tests that do so look at modes and
    // effects rather than reloads. Calling this again replaces the earlier button.
    void MakeButton(bool withMascot) {
        if (withMascot)
            mascot = new GamePanelMascot(fixture.form, fixture.form);
        button = std::make_unique<cHintButton>(host, mascot);
    }
    // One panel frame: the inventory's, then the button's update.
    void Frame(float dt) {
        // The inventory moves first, so the button judges the strip by this frame's position and
        // not the last one's.
        fixture.Frame(dt);
        button->Update(dt);
    }
    int HintSounds() const {
        int count = 0;
        // Matches from the start of the recorded text, so whatever follows "play hint once" does
        // not matter.
        for (const std::string& call : fixture.sounds.calls)
            count += call.find("play hint once") == 0 ? 1 : 0;
        return count;
    }

    cInventoryFixture fixture;
    sTimedPlayerScope scope;
    sHintObjects objects;
    cFakeHintHost host;
    cFakeHintScreen screen;
    GamePanelMascot* mascot = nullptr;
    std::unique_ptr<cHintButton> button;
};

// The first source that answers ends the click: with the ispy flag set, puzzle and help are never
// asked. A hint is counted as used before the search, but the mascot locks only when something was
// shown, so a search without a result leaves it unlocked.
TEST_F(HintButtonTest, ClickAsksItsSourcesInOrder) {
    enum eAnswer { kDiary, kMinigame, kIspy, kPuzzle, kHelp, kSearch, kNothing };
    struct Case {
        eAnswer answer;
        eHintKind kind;
        const char* object;
        const char* calls;
        bool locked;
        float reload;
        int sounds;
    };
    // The calls that come before the outcome of a search; a case text beginning with "+ " is added
    // to it.
    const char* kBefore = "diary ispy puzzle help count find";
    const Case kCases[] = {
        {kDiary, eHintKind::None, "", "diary", false, 30.0f, 0},
        {kMinigame, eHintKind::None, "", "diary skip", false, 30.0f, 0},
        {kIspy, eHintKind::None, "", "diary ispy count shown", true, 30.0f, 0},
        {kPuzzle, eHintKind::None, "", "diary ispy puzzle count shown", true, 30.0f, 1},
        {kHelp, eHintKind::None, "", "diary ispy puzzle help", false, 30.0f, 0},
        {kSearch, eHintKind::Action, "desk", "+ shown", true, 30.0f, 2},
        {kSearch, eHintKind::SwitchLocation, "door_garden", "+ shown", true, cHintButton::kShortReload, 2},
        {kSearch, eHintKind::OpenSubLocAny, "drawer", "+ shown", true, cHintButton::kShortReload, 2},
        {kSearch, eHintKind::Ispy, "shelf", "+ shown", true, cHintButton::kShortReload, 2},
        // A wait or a location never entered names no object: nothing shows.
        {kSearch, eHintKind::Wait, "", "+ say", false, 30.0f, 0},
        {kSearch, eHintKind::Action, "", "+ say", false, 30.0f, 0},
        {kNothing, eHintKind::None, "", "+ say", false, 30.0f, 0},
    };
    MakeButton(true);
    for (const Case& c : kCases) {
        // Assigns into the same host object, so the references held by the button and the screen
        // stay valid while flags, calls and the raise count start afresh.
        host = cFakeHintHost(*fixture.form);
        fixture.sounds.calls.clear();
        // Each case starts from an unlocked mascot. The first Wait case follows three that end on
        // kShortReload, yet has to read 30 again.
        mascot->Unlock();
        button->StartReload();
        host.diaryOpen = c.answer == kDiary;
        host.minigame = c.answer == kMinigame;
        host.ispy = c.answer == kIspy;
        host.puzzle = c.answer == kPuzzle;
        host.help = c.answer == kHelp;
        host.found = c.answer == kSearch;
        host.result = MakeAction(c.kind, c.object);
        button->FireClick();
        std::string expected = c.calls;
        if (expected.rfind("+ ", 0) == 0)
            expected = kBefore + expected.substr(1);
        EXPECT_EQ(host.Calls(), expected) << expected;
        EXPECT_EQ(mascot->GetState() == GamePanelMascot::msLocking, c.locked) << expected;
        EXPECT_FLOAT_EQ(mascot->GetReloadTime(), c.reload) << expected;
        EXPECT_EQ(HintSounds(), c.sounds) << expected;
    }
}

TEST_F(HintButtonTest, ReloadFollowsDifficultyAndDeveloperMode) {
    struct Case {
        bool expert, cheat, ctrl;
        float reload;
        const char* find;
    };
    // Cheat mode wins over expert for the reload, as the last row has both set. Ctrl makes the
    // search verbose in cheat mode only: the first row holds it without cheat and still expects a
    // plain "find".
    const Case kCases[] = {
        {false, false, true, cHintButton::kCasualReload, "find"},
        {true, false, false, cHintButton::kExpertReload, "find"},
        {false, true, false, cHintButton::kCheatReload, "find"},
        {true, true, true, cHintButton::kCheatReload, "find verbose"},
    };
    MakeButton(true);
    for (const Case& c : kCases) {
        host.calls.clear();
        host.expert = c.expert;
        host.cheat = c.cheat;
        host.ctrl = c.ctrl;
        host.found = true;
        host.result = MakeAction(eHintKind::Action, "desk");
        mascot->Unlock();
        button->OnClick(nullptr);
        EXPECT_FLOAT_EQ(mascot->GetReloadTime(), c.reload) << c.expert << c.cheat;
        // Compares whole entries, so "find" is not satisfied by a recorded "find verbose".
        EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), c.find), host.calls.end()) << c.find;
    }
}

TEST_F(HintButtonTest, ArrowPointsAtTheHeldItemOnceTheStripHasScrolled) {
    fixture.AddNumbered(10);
    fixture.Settle();
    host.inventory = fixture.manager.get();
    MakeButton(false);
    // The strip shows the items added last: "item0" lies left of the
    // window, and the strip must scroll to it first.
    ASSERT_LT(fixture.HeldX(0), 0.0f);
    button->ShowAction(MakeAction(eHintKind::Action, "desk", "item0"));
    EXPECT_EQ(button->GetShowMode(), cHintButton::smInventoryItem);
    EXPECT_EQ(host.raised, 1);
    // The lock is already on while the strip is still scrolling to the item, and it stays on until
    // the arrow has finished.
    EXPECT_TRUE(fixture.manager->IsScrollLocked());
    EXPECT_TRUE(fixture.manager->IsBusy());

    int frames = 0;
    // At most 100 frames of 0.1 s, so a mode that never ends fails the assertion below instead of
    // hanging the test. The arrow has to stay hidden for as long as the scroll lasts.
    while (button->GetShowMode() == cHintButton::smInventoryItem && frames < 100) {
        EXPECT_FALSE(objects.arrow->IsVisible());
        Frame(0.1f);
        ++frames;
    }
    ASSERT_EQ(button->GetShowMode(), cHintButton::smIdle);
    // One raise came from ShowAction itself; more than one shows that the button asks again while
    // it waits.
    EXPECT_GT(host.raised, 1);
    const cVector3 item =
        fixture.manager->FindItem("item0")->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_GE(item.x, 0.0f);
    const cVector3 arrow = objects.arrow->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_TRUE(objects.arrow->IsVisible());
    // The arrow takes its x from the item and its height from static_center, and sits 0.1 lower in
    // z than the item.
    EXPECT_FLOAT_EQ(arrow.x, item.x);
    EXPECT_FLOAT_EQ(arrow.y, sHintObjects::kCenterY);
    EXPECT_FLOAT_EQ(arrow.z, item.z - 0.1f);

    // The strip stays still while the arrow points, and is free after.
    Frame(0.5f);
    EXPECT_TRUE(fixture.manager->IsScrollLocked());
    // 0.5 s and 0.6 s make 1.1 s, past the one-second clip; the short frame after it gives the
    // button one more update before the lock is checked.
    Frame(0.6f);
    Frame(0.1f);
    EXPECT_FALSE(fixture.manager->IsScrollLocked());

    // The arrow points at item0, so a call naming another item must leave its clip running.
    button->HideArrowFor("item3");
    EXPECT_TRUE(objects.arrow->GetKeyframeAnimator().IsCurrent("arrow"));
    EXPECT_FALSE(objects.arrow->GetKeyframeAnimator().IsCurrent("hide_arrow"));
    button->HideArrowFor("item0");
    EXPECT_TRUE(objects.arrow->GetKeyframeAnimator().IsCurrent("hide_arrow"));
}

TEST_F(HintButtonTest, StripThatNeverSettlesDoesNotHoldTheButton) {
    // The stuck inventory replaces the fixture's own before the host takes the pointer, since the
    // old manager is destroyed here.
    fixture.manager = std::make_unique<cStuckInventory>(fixture);
    fixture.manager->Activate();
    fixture.Add("key");
    host.inventory = fixture.manager.get();
    MakeButton(true);
    button->ShowAction(MakeAction(eHintKind::Action, "desk", "key"));
    ASSERT_EQ(button->GetShowMode(), cHintButton::smInventoryItem);
    float waited = 0.0f;
    while (button->GetShowMode() == cHintButton::smInventoryItem && waited < 10.0f) {
        Frame(0.25f);
        waited += 0.25f;
    }
    // The wait is measured in steps of 0.25 s, so one step either way is allowed. Giving up
    // returns the button to idle without an arrow and also releases the scroll lock.
    EXPECT_GE(waited, cHintButton::kInventoryWaitSeconds - 0.25f);
    EXPECT_LE(waited, cHintButton::kInventoryWaitSeconds + 0.25f);
    EXPECT_EQ(button->GetShowMode(), cHintButton::smIdle);
    EXPECT_FALSE(objects.arrow->IsVisible());
    EXPECT_FALSE(fixture.manager->IsScrollLocked());
}

TEST_F(HintButtonTest, ItemStillToTakeMarksTheTakeSpotThenTheUseSpot) {
    struct Case {
        bool hasPair;
        size_t queued;
    };
    const Case kCases[] = {{true, 1}, {false, 0}};
    // Nothing has been added to this inventory, so "key" is not held and ShowAction chooses
    // smItemToTake instead of pointing at the strip.
    host.inventory = fixture.manager.get();
    MakeButton(false);
    for (const Case& c : kCases) {
        host.calls.clear();
        host.hasPair = c.hasPair;
        // The answer to "where is the key taken": the action on "drawer" whose target is "key".
        // With it the use spot, "desk", is queued for later; without it the queue stays empty.
        host.pair = MakeAction(eHintKind::TakeAndApply, "drawer", "", "key");
        button->ShowAction(MakeAction(eHintKind::Action, "desk", "key"));
        EXPECT_EQ(button->GetShowMode(), cHintButton::smItemToTake);
        button->Update(0.1f);
        // The pair is asked for once over ShowAction and the update together.
        EXPECT_EQ(host.Calls(), "pair key");
        EXPECT_EQ(button->GetShowMode(), cHintButton::smIdle);
        ASSERT_EQ(button->GetQueuedEffects().size(), c.queued);
        if (c.queued == 0)
            continue;
        const cQueuedHintEffect& use = button->GetQueuedEffects()[0];
        EXPECT_EQ(use.m_target, "desk");
        EXPECT_EQ(use.m_prefix, cHintButton::kEffectAll);
        // The 0.1 s of the update above has already been taken off the delay.
        EXPECT_NEAR(use.m_delay, cHintButton::kUseSpotDelay - 0.1f, 1e-5f);
        // After 0.1 and 0.3 s the effect still waits; another 0.2 s, 0.6 s in all, is past
        // kUseSpotDelay and it leaves the queue.
        button->Update(0.3f);
        EXPECT_EQ(button->GetQueuedEffects().size(), 1u);
        button->Update(0.2f);
        EXPECT_TRUE(button->GetQueuedEffects().empty());
    }
}

TEST_F(HintButtonTest, QueuedEffectsLeaveInTimeAndKeepTheirOrder) {
    MakeButton(false);
    button->AddHintTarget(cVector3(1.0f, 2.0f, 3.0f), 0.5f);
    button->QueueEffect("lamp", cHintButton::kEffectPrefix, 0.2f, "down");
    button->AddHintTarget(cVector3(4.0f, 5.0f, 6.0f), 0.0f);
    button->Update(0.1f);
    ASSERT_EQ(button->GetQueuedEffects().size(), 2u);
    // An effect added by AddHintTarget carries a position and an empty target, while QueueEffect
    // names its object.
    EXPECT_TRUE(button->GetQueuedEffects()[0].m_target.empty());
    EXPECT_EQ(button->GetQueuedEffects()[1].m_target, "lamp");
    EXPECT_EQ(button->GetQueuedEffects()[1].m_suffix, "down");
    button->Update(0.15f);
    ASSERT_EQ(button->GetQueuedEffects().size(), 1u);
    EXPECT_FLOAT_EQ(button->GetQueuedEffects()[0].m_position.x, 1.0f);
}

TEST_F(HintButtonTest, SpotHintShowsOnTheSecondUpdateAndCancelsAnItemHint) {
    fixture.Add("key");
    host.inventory = fixture.manager.get();
    MakeButton(false);
    button->ShowAction(MakeAction(eHintKind::Action, "desk", "key"));
    ASSERT_EQ(button->GetShowMode(), cHintButton::smInventoryItem);
    // Comes while the item hint is still waiting on the strip; the mode changes at once, but the
    // effect stays pending through the first update.
    button->ShowHintOn(cHintButton::smSpot, cVector3(10.0f, 20.0f, 0.0f), "");
    EXPECT_EQ(button->GetShowMode(), cHintButton::smSpot);
    EXPECT_TRUE(button->IsEffectPending());
    button->Update(0.1f);
    EXPECT_TRUE(button->IsEffectPending());
    button->Update(0.1f);
    EXPECT_FALSE(button->IsEffectPending());
    // The count covers the whole test, so it is the sum for both hints.
    EXPECT_EQ(HintSounds(), 2);
}

// A puzzle's spot hint that names the item to use there shows the item too:
// the strip scrolls to it and the arrow points at it; an item not held (or
// none) leaves the spot alone.
TEST_F(HintButtonTest, SpotHintWithAnItemAlsoPointsAtTheItem) {
    struct Case {
        const char* item;
        bool arrow;
    };
    // item0 is one of the ten numbered items; vx_parrot is never added, so it has to behave like
    // the empty name.
    const Case kCases[] = {{"item0", true}, {"", false}, {"vx_parrot", false}};
    fixture.AddNumbered(10);
    fixture.Settle();
    host.inventory = fixture.manager.get();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.item);
        // The first case leaves the arrow visible, which would otherwise make the two after it
        // fail.
        objects.arrow->GetProperties().SetVisible(false);
        MakeButton(false);
        button->ShowHintOn(cHintButton::smSpot, cVector3(10.0f, 20.0f, 0.0f), c.item);
        EXPECT_TRUE(button->IsEffectPending());
        for (int frame = 0;
             frame < 100 && (frame < 2 || button->GetShowMode() == cHintButton::smInventoryItem); ++frame)
            Frame(0.1f);
        EXPECT_FALSE(button->IsEffectPending());
        EXPECT_EQ(objects.arrow->IsVisible(), c.arrow);
        if (c.arrow) {
            const cVector3 item =
                fixture.manager->FindItem(c.item)->GetTransform().GetWorldMatrix().GetTranslation();
            EXPECT_FLOAT_EQ(objects.arrow->GetTransform().GetWorldMatrix().GetTranslation().x, item.x);
        }
    }
}

TEST_F(HintButtonTest, CaptionAndEnabledFollowMiniGameAndMascot) {
    MakeButton(true);
    button->Update(0.1f);
    EXPECT_EQ(objects.caption->GetProperties().GetByName("text_id"), "hint");
    EXPECT_TRUE(objects.button->GetProperties().IsEnabled());
    // The caption follows the mini-game flag, read through the registered overlay, and the enabled
    // state follows the mascot's lock. Both change on the next update, not at once.
    host.minigame = true;
    mascot->Lock();
    button->Update(0.1f);
    EXPECT_EQ(objects.caption->GetProperties().GetByName("text_id"), "skip_movie");
    EXPECT_FALSE(objects.button->GetProperties().IsEnabled());
}

TEST_F(HintButtonTest, ClickSkipsTheMiniGameFormRatherThanClosingTheOverlay) {
    MakeButton(true);
    cSkippedMinigame minigame;
    // Declared after the mini-game, so the role is withdrawn before the object it points to is
    // destroyed.
    cInstalledRole<cMinigameRole> installed(&minigame);
    // The host's minigame flag is false here, so the caption comes from the installed role alone.
    button->Update(0.1f);
    EXPECT_EQ(objects.caption->GetProperties().GetByName("text_id"), "skip_movie");
    button->FireClick();
    EXPECT_EQ(minigame.skips, 1);
    // Compare the kMinigame case of the click test, where no form is installed and the overlay
    // gets "skip".
    EXPECT_EQ(host.Calls(), "diary") << "the overlay is not closed under the form";
}

TEST_F(HintButtonTest, PuzzleSpotsAndTargetsReachThePublishedButton) {
    MakeButton(false);
    // With no role installed the call can still be made and answers false, and the queue size
    // checked below shows that it left no effect behind.
    EXPECT_FALSE(GetRole<cHintRole>().AddHintTarget(cVector3(1.0f, 2.0f, 3.0f), 0.0f)) << "nothing installed";
    // Ends with this test body, before the fixture destroys the button it publishes.
    cInstalledRole<cHintRole> installed(button.get());
    EXPECT_TRUE(GetRole<cHintRole>().AddHintTarget(cVector3(1.0f, 2.0f, 3.0f), 0.5f));
    EXPECT_EQ(button->GetQueuedEffects().size(), 1u);
    EXPECT_TRUE(GetRole<cHintRole>().ShowHintOn(smSpot, cVector3(10.0f, 20.0f, 0.0f), ""));
    EXPECT_EQ(button->GetShowMode(), cHintButton::smSpot);
}

}  // namespace
