#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/GameLogo.h"
#include "engine/widgets/SplashForm.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

namespace {

class SplashFormTest : public ::testing::Test {
protected:
    void SetUp() override { manager = GetObjectManager(); }
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cInput::IsCreated())
            delete cInput::Instance();
        if (cWin32Application::IsCreated())
            delete cWin32Application::Instance();
    }

    // A press of the left mouse button as a frame of input sees it.
    static void PressMouse(bool down) {
        GetInput()->OnMouseButton(eMouseButton::Left, down);
        GetInput()->Update(0.0f);
    }

    sTimedPlayerScope players{[](cTimedClipPlayer& player) { player.holdsLastPose = true; }};
    cObjectManager* manager = nullptr;
};

// A logo with timed clips: appear 1 s, working 2 s, disappear 1 s, and a
// child, as a logo whose model loaded has.
cGameLogo* MakeTimedLogo(cGameForm* next) {
    auto* logo = new cGameLogo("no_such_logo_model", next);
    new cGameObject("screen", logo);
    GiveClips(logo, {{"appear", 1.0f}, {"working", 2.0f}, {"disappear", 1.0f}});
    return logo;
}

TEST_F(SplashFormTest, ALogoSkipsOnAClickOnlyPastItsGuardAndBeforeItLeaves) {
    struct Case {
        const char* what;
        float age;
        bool closeFirst;
        float afterClose;
        int stateAfterClick;
        float disappearTime;
    };
    const Case kCases[] = {
        {"inside the 0.3 s guard", 0.2f, false, 0.0f, gfsAppear, 0.0f},
        // Half way through appear: disappear starts at its middle.
        {"half way through appear", 0.5f, false, 0.0f, gfsDisappear, 0.5f},
        {"a quarter into appear", 0.75f, false, 0.0f, gfsDisappear, 0.25f},
        {"while disappearing", 0.5f, true, 0.25f, gfsDisappear, 0.25f},
        {"once closed", 0.5f, true, 1.5f, gfsClosed, 0.0f},
    };
    for (const Case& c : kCases) {
        cGameForm next("next", nullptr);
        cGameLogo* logo = MakeTimedLogo(&next);
        manager->Update(0.0f);
        logo->Show();
        logo->Update(c.age);
        if (c.closeFirst) {
            logo->Close();
            logo->Update(c.afterClose);
        }
        PressMouse(true);
        logo->HandleInput();
        PressMouse(false);
        EXPECT_EQ(logo->GetState(), c.stateAfterClick) << c.what;
        if (c.stateAfterClick == gfsDisappear) {
            EXPECT_NEAR(TimedPlayerOf(logo)->time, c.disappearTime, 1e-4f) << c.what;
            EXPECT_EQ(next.GetState(), gfsAppear) << c.what;
        }
        logo->ClearNext();
        delete logo;
    }
}

TEST_F(SplashFormTest, ALogoHandsOverToTheNextFormAndTellsItWhenItHasGone) {
    cGameForm next("next", nullptr);
    cGameLogo* logo = MakeTimedLogo(&next);
    EXPECT_EQ(next.GetProperties().GetByName("logo_end"), "false");
    manager->Update(0.0f);
    logo->Show();
    logo->Update(1.0f);  // appear over
    EXPECT_EQ(logo->GetState(), gfsWorking);
    EXPECT_EQ(next.GetState(), gfsNone);
    logo->Update(2.0f);  // working over: the next form shows as this one leaves
    EXPECT_EQ(logo->GetState(), gfsDisappear);
    EXPECT_EQ(next.GetState(), gfsAppear);
    logo->Update(1.0f);
    EXPECT_EQ(logo->GetState(), gfsClosed);
    EXPECT_EQ(next.GetProperties().GetByName("logo_end"), "true");
    logo->ClearNext();
    delete logo;
}

TEST_F(SplashFormTest, TheShownTimeAdvancesInRealTimeButNeverBeyondTheProgress) {
    struct Case {
        float shown, dt, progress, length, expected;
    };
    const Case kCases[] = {
        {0.0f, 0.1f, 0.5f, 4.0f, 0.1f},   // well inside the allowed part
        {1.95f, 0.1f, 0.5f, 4.0f, 2.0f},  // capped at half of four seconds
        {2.0f, 0.5f, 0.5f, 4.0f, 2.0f},   // waits at the cap
        {2.0f, 0.5f, 1.0f, 4.0f, 2.5f},   // the cap rose
        {3.9f, 0.5f, 1.0f, 4.0f, 4.0f},   // never past the end
        {0.0f, 0.1f, 0.0f, 4.0f, 0.0f},   // nothing loaded yet
        {0.0f, 0.1f, 1.0f, 0.0f, 0.0f},   // no animation
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(cSplashForm::AdvanceShownTime(c.shown, c.dt, c.progress, c.length), c.expected)
            << c.shown << " + " << c.dt << " at " << c.progress;
}

// Two stages of half the progress each; the stage work runs on the main
// thread, as the game's stages do.
class cTwoStageSplash : public cSplashForm {
public:
    explicit cTwoStageSplash(bool logos = false) : cSplashForm(logos, false) {}
    ~cTwoStageSplash() override { StopLoading(); }
    bool RunStage() override {
        if (m_stage == 2) {
            SetFinished();
            return false;
        }
        std::atomic<int>* ran = &mainThreadWork;
        if (onThisThread)
            ++*ran;
        else if (!RunOnMainThread([ran] { ++*ran; }))
            return false;
        ++m_stage;
        SetProgress(0.5f * static_cast<float>(m_stage));
        return true;
    }
    void OnLoadingFinished() override { ++loadedCalls; }
    // Every stage done, as when the loading ends while the logos play.
    void FinishBeforeShowing() {
        SetProgress(1.0f);
        SetFinished();
    }

    std::atomic<int> mainThreadWork{0};
    int loadedCalls = 0;
    // The stages' work runs on the loading thread itself (no frames run).
    bool onThisThread = false;

private:
    int m_stage = 0;
};

// A splash without logos with a 4 s loading bar, its "on_complete" noted in
// the log and its deletion in the flag.
struct sWatchedSplash {
    sWatchedSplash() {
        GiveClips(bar, {{"loading", 4.0f}});
        splash->SetEventHandler(cSplashForm::kCompleteEvent, log.Note("complete"));
        splash->SetEventHandler("on_delete", MakeDelegate([this](cGameObject*) {
                                    deleted = true;
                                    return true;
                                }));
    }
    cTwoStageSplash* splash = new cTwoStageSplash();
    cGameObject* bar = new cGameObject("bar", splash);
    cEventLog log;
    bool deleted = false;
};

TEST_F(SplashFormTest, WithoutLogosTheLoadingScreenFollowsItsStagesThenCompletesAndGoes) {
    sWatchedSplash watched;
    auto& [splash, bar, log, deleted] = watched;
    EXPECT_TRUE(splash->GetLogos().empty());
    EXPECT_EQ(splash->GetState(), gfsNone);
    splash->StartLoading();
    manager->Update(0.0f);  // the queued entry shows the form
    EXPECT_TRUE(splash->IsOpen());
    EXPECT_FLOAT_EQ(splash->GetAnimationLength(), 4.0f);

    float lastShown = 0.0f;
    int frames = 0;
    while (!deleted && frames < 2000) {
        const float progress = splash->GetProgress();
        manager->Update(0.125f);
        if (deleted)
            break;
        ++frames;
        // Never beyond what the loading allowed, and never backwards.
        EXPECT_LE(splash->GetShownTime(), std::max(progress, splash->GetProgress()) * 4.0f + 1e-4f);
        EXPECT_GE(splash->GetShownTime(), lastShown);
        lastShown = splash->GetShownTime();
        EXPECT_NEAR(TimedPlayerOf(bar)->time, lastShown, 1e-4f);
    }
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log.Take(), "complete");
    EXPECT_FLOAT_EQ(lastShown, 4.0f);
}

// Loading that ends while the bar stands at its start: the bar still fills
// in real time, then the form closes.
TEST_F(SplashFormTest, LoadingDoneBeforeTheBarMovesStillFillsItThenCloses) {
    sWatchedSplash watched;
    auto& [splash, bar, log, deleted] = watched;
    splash->onThisThread = true;
    splash->StartLoading();
    // Frames with no time: the screen shows, and the stages and the finish
    // are done before its bar has moved at all.
    for (int i = 0; i < 2000 && !splash->IsFinished(); ++i) {
        manager->Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(splash->IsFinished());
    EXPECT_EQ(splash->mainThreadWork.load(), 2);
    manager->Update(0.0f);
    EXPECT_EQ(splash->loadedCalls, 1);
    EXPECT_FLOAT_EQ(splash->GetShownTime(), 0.0f);
    EXPECT_TRUE(splash->IsOpen());
    // The bar still fills in real time, then the form closes.
    for (int i = 0; i < 7; ++i)
        manager->Update(0.5f);
    EXPECT_TRUE(splash->IsOpen());
    EXPECT_EQ(log.Take(), "");
    manager->Update(0.5f);
    EXPECT_FLOAT_EQ(splash->GetShownTime(), 4.0f);
    EXPECT_FLOAT_EQ(TimedPlayerOf(bar)->time, 4.0f);
    EXPECT_EQ(splash->loadedCalls, 1);
    EXPECT_EQ(log.Take(), "complete");
    splash->StopLoading();
    manager->Update(0.0f);
}

// Loading done before the screen shows: the bar stands full at once and the
// form closes as it shows; its first update tells the owner, and the bar
// stays full while the form leaves.
TEST_F(SplashFormTest, LoadingDoneBeforeTheScreenShowsClosesItAtOnceWithTheBarFull) {
    sWatchedSplash watched;
    auto& [splash, bar, log, deleted] = watched;
    // The form leaves in a second; the bar only fills.
    GiveClips(splash, {{"disappear", 1.0f}});
    splash->FinishBeforeShowing();
    manager->Update(0.0f);  // the queued entry shows the form
    ASSERT_FALSE(deleted);
    EXPECT_EQ(splash->GetState(), gfsDisappear) << "the screen did not close as it showed";
    EXPECT_EQ(log.Take(), "complete");
    EXPECT_FLOAT_EQ(splash->GetShownTime(), 4.0f);
    EXPECT_FLOAT_EQ(TimedPlayerOf(bar)->time, 4.0f);
    manager->Update(0.25f);
    ASSERT_FALSE(deleted);
    EXPECT_EQ(splash->loadedCalls, 1);
    EXPECT_FLOAT_EQ(splash->GetShownTime(), 4.0f) << "the leaving screen drew its bar back";
    EXPECT_FLOAT_EQ(TimedPlayerOf(bar)->time, 4.0f);
    for (int frame = 0; frame < 20 && !deleted; ++frame)
        manager->Update(0.25f);
    EXPECT_TRUE(deleted);
}

TEST_F(SplashFormTest, ClosingTheWindowDuringLoadingStopsTheThreadAndLetsTheFormGo) {
    sWatchedSplash watched;
    auto& [splash, bar, log, deleted] = watched;
    splash->StartLoading();
    // The main thread never runs the queue: the stage waits for it, and the
    // close must still stop it.
    const cAppHandler close = GetApplication()->GetCloseHandler();
    ASSERT_FALSE(close.IsEmpty());
    close.Invoke(0);
    EXPECT_FALSE(splash->IsLoadingRunning());
    EXPECT_TRUE(GetApplication()->IsQuitting());
    manager->Update(0.0f);
    EXPECT_TRUE(deleted);
    // With the form gone the handler only quits.
    close.Invoke(0);
    EXPECT_TRUE(GetApplication()->IsQuitting());
}

TEST_F(SplashFormTest, WorkHandedToTheMainThreadIsDroppedWhenTheLoadingStopsFirst) {
    auto* splash = new cTwoStageSplash();
    splash->StartLoading();
    // Frames run the queue until the first stage's work has run; then the
    // second stage's work waits in the queue for a frame that does not come.
    const auto frame = [this] { manager->Update(0.0f); };
    ASSERT_TRUE(WaitUntil([splash] { return splash->mainThreadWork.load() == 1; }, frame));
    ASSERT_TRUE(WaitUntil([this] { return manager->GetQueuedAttachCount() > 0; }));
    splash->StopLoading();
    EXPECT_FALSE(splash->IsLoadingRunning());
    // The stage gave up: its work does not run when the queue runs later.
    manager->Update(0.0f);
    EXPECT_EQ(splash->mainThreadWork.load(), 1);
    EXPECT_FLOAT_EQ(splash->GetProgress(), 0.5f);
    EXPECT_FALSE(splash->IsFinished());
    EXPECT_EQ(splash->loadedCalls, 0);
}

TEST_F(SplashFormTest, LogosAndTheFormMayGoInEitherOrderWithoutPointingAtTheGone) {
    cLogCapture log;
    auto* splash = new cTwoStageSplash(true);
    // The entries name no texture: the logos keep their pictures, and no
    // texture is missing.
    EXPECT_EQ(log.CountLines("texture not found"), 0);
    ASSERT_EQ(splash->GetLogos().size(), 2u);
    cGameLogo* tessarys = splash->GetLogos()[0];
    cGameLogo* korvell = splash->GetLogos()[1];
    EXPECT_EQ(tessarys->GetNext(), splash);
    EXPECT_EQ(korvell->GetNext(), tessarys);
    // The chain starts with the last logo of the list.
    EXPECT_TRUE(korvell->IsOpen());
    EXPECT_FALSE(tessarys->IsOpen());
    manager->Update(0.0f);
    delete tessarys;
    ASSERT_EQ(splash->GetLogos().size(), 1u);
    EXPECT_EQ(korvell->GetNext(), nullptr);
    auto* second = new cTwoStageSplash(true);
    cGameLogo* left = second->GetLogos()[0];
    manager->Update(0.0f);
    delete second;
    EXPECT_EQ(left->GetNext(), nullptr);
    delete left;
    delete splash;
    delete korvell;
}

TEST_F(SplashFormTest, TheLogoListHoldsTheTwoLogosWithoutTheSplashTexture) {
    const std::vector<sLogoEntry> logos = cSplashForm::MakeLogoList(true);
    ASSERT_EQ(logos.size(), 2u);
    EXPECT_EQ(logos[0].model, "tessarys_logo");
    EXPECT_EQ(logos[1].model, "korvell_logo");
    EXPECT_TRUE(logos[0].texture.empty() && logos[1].texture.empty());
    EXPECT_TRUE(cSplashForm::MakeLogoList(false).empty());
}

}  // namespace
