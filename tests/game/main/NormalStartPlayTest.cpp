// The normal start, with no switch on the command line, played in this
// process on the packed demo content: the two logos, the loading screen
// whose bar moves as the loading stages run, then the main menu.

#include "engine/scene/Animator.h"
#include "engine/widgets/GameLogo.h"
#include "engine/widgets/LoaderThread.h"
#include "game/logic/FormNavigator.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/game/main/WatchedPreloader.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

class NormalStartPlayTest : public cLocationPlay {
protected:
    // The loading form the preloader installed goes with the tree.
    void TearDown() override {
        cLocationPlay::TearDown();
        SetLoadingForm(nullptr);
    }

    // The start-up's form of that name under the screen camera, when it shows.
    static bool Shows(const char* name) {
        cGameObject* camera = GetObjectManager()->GetCamera();
        cGameObject* form = camera ? camera->GetNode().FindDescendant(name) : nullptr;
        return IsShown(form);
    }

    void AfterFrame() override {
        m_time += kPlayFrameTime;
        for (const char* name : {"korvell_logo", "tessarys_logo"})
            if (Shows(name))
                Note(name);
        if (m_preloader && m_preloader->IsVisible())
            Note("loading");
        // The logos first, the loading screen after them (never both at
        // the start of their appear).
        if (Shows("korvell_logo"))
            m_seen.insert("korvell_logo");
        if (Shows("tessarys_logo")) {
            m_seen.insert("tessarys_logo");
            EXPECT_TRUE(m_seen.count("korvell_logo")) << "the chain starts with the last logo";
        }
        // Never two logos over each other: while one fades out, the next
        // stays fully transparent.
        if (Shows("korvell_logo") && Shows("tessarys_logo"))
            EXPECT_LT(std::min(ScreenAlpha("korvell_logo"), ScreenAlpha("tessarys_logo")), 0.01f) << m_time;
        if (!m_preloader)
            return;
        // The loading thread may finish two stages between two frames, so
        // a frame sees some stage's progress, never less than before.
        const float progress = m_preloader->GetProgress();
        EXPECT_GE(progress, m_lastProgress);
        m_lastProgress = progress;
        m_progress.insert(progress);
        if (m_preloader->IsVisible()) {
            if (!m_seen.count("loading"))
                m_progressAtShow = progress;
            m_seen.insert("loading");
            cGameObject* bar = m_preloader->GetNode().FindDescendant("bar");
            ASSERT_NE(bar, nullptr);
            // The bar's light shows the shown time, and the shown time never
            // runs ahead of the loading.
            const float shown = m_preloader->GetShownTime();
            EXPECT_LE(shown, m_preloader->GetProgress() * m_preloader->GetAnimationLength() + 1e-4f);
            EXPECT_GE(shown, m_lastShown);
            EXPECT_NEAR(bar->GetKeyframeAnimator().GetCurrentTime(), shown, 1e-3f);
            // On screen: the light is as long as the shown part of the bar.
            const cMatrix& world = bar->GetTransform().GetWorldMatrix();
            const float length = std::sqrt(world.m[0] * world.m[0] + world.m[1] * world.m[1]);
            EXPECT_NEAR(length, std::max(0.001f, shown / m_preloader->GetAnimationLength()), 0.01f);
            m_lastShown = shown;
        }
    }

    // The alpha the logo's "screen" (its backdrop, picture and texts) is
    // drawn with.
    static float ScreenAlpha(const char* logo) {
        cGameObject* form = GetObjectManager()->GetCamera()->GetNode().FindDescendant(logo);
        cGameObject* screen = form ? form->GetNode().FindDescendant("screen") : nullptr;
        return screen ? screen->GetTransform().GetWorldColor().a : 0.0f;
    }

    void Note(const std::string& name) {
        if (!m_firstShown.count(name))
            m_firstShown[name] = m_time;
        m_lastSeen[name] = m_time;
    }
    float ShownFor(const std::string& name) { return m_lastSeen[name] - m_firstShown[name]; }

    cPreloader* m_preloader = nullptr;
    std::set<std::string> m_seen;
    std::set<float> m_progress;
    float m_lastProgress = 0.0f;
    float m_lastShown = 0.0f;
    // The loading's progress when the loading screen first showed.
    float m_progressAtShow = 0.0f;
    // Game time of the frames, and when each screen was first and last seen.
    float m_time = 0.0f;
    std::map<std::string, float> m_firstShown;
    std::map<std::string, float> m_lastSeen;
};

TEST_F(NormalStartPlayTest, NoSwitchShowsTheLogosTheLoadingBarAndThenTheMainMenu) {
    ASSERT_NO_FATAL_FAILURE(StartPlayers("NormalStartPlayTest"));
    cGame::StartHandler handler;
    ASSERT_FALSE(m_game->RunCommandLine({}, handler));
    ASSERT_FALSE(handler) << "no switch asks for nothing but the normal start";
    StartWatchedPreloader(m_preloader);
    // The main menu's form is open on screen (its own class decides when
    // its appear ends).
    const auto mainMenuShown = [] {
        cFormNavigator* navigator = cFormNavigator::IsCreated() ? cFormNavigator::Instance() : nullptr;
        const cGameForm* menu = navigator ? navigator->GetScreenForm(eScreen::MainMenu) : nullptr;
        return navigator && navigator->GetCurrentScreen() == eScreen::MainMenu && !navigator->IsSwitching() &&
               menu && menu->IsOpen() && menu->IsVisible();
    };
    ASSERT_TRUE(WaitUntil(mainMenuShown, 30.0f));
    EXPECT_TRUE(m_seen.count("korvell_logo"));
    EXPECT_TRUE(m_seen.count("tessarys_logo"));
    EXPECT_TRUE(m_seen.count("loading"));
    // The progress rose in the stages' steps, up to the last one.
    std::set<float> steps = {0.0f};
    for (int stage = 0; stage < cPreloader::kStageCount; ++stage)
        steps.insert(cPreloader::ProgressAfterStage(stage));
    for (float progress : m_progress)
        EXPECT_TRUE(steps.count(progress)) << progress << " is no stage's progress";
    EXPECT_GE(m_progress.size(), 3u) << "the bar jumped instead of rising";
    EXPECT_TRUE(m_progress.count(cPreloader::ProgressAfterStage(cPreloader::kStageCount - 1)));
    EXPECT_FLOAT_EQ(m_lastShown, 4.0f) << "the bar was not full when the screen went";
    // In order, each for as long as its animations take: a logo fades in,
    // rests and fades out (3 s), the bar fills in 4 s.
    EXPECT_LT(m_firstShown["korvell_logo"], m_firstShown["tessarys_logo"]);
    EXPECT_LT(m_firstShown["tessarys_logo"], m_firstShown["loading"]);
    EXPECT_GE(ShownFor("korvell_logo"), 2.5f);
    EXPECT_GE(ShownFor("tessarys_logo"), 2.5f);
    // Loading that was still running when the screen showed fills the bar
    // in real time; loading done while the logos played leaves the bar
    // full at once, and the screen only fades out.
    if (m_progressAtShow < 1.0f)
        EXPECT_GE(ShownFor("loading"), 4.0f);
    else
        EXPECT_LT(ShownFor("loading"), 4.0f) << "the loaded game's loading screen stayed";
    // The loading screen went with its logos.
    Wait(0.5f);
    EXPECT_EQ(m_preloader, nullptr);
    EXPECT_FALSE(Shows("tessarys_logo"));
    EXPECT_FALSE(Shows("korvell_logo"));
}

TEST_F(NormalStartPlayTest, AClickSkipsALogoOnlyAfterItsGuard) {
    ASSERT_NO_FATAL_FAILURE(StartPlayers("NormalStartSkipTest"));
    StartWatchedPreloader(m_preloader);
    Frame(m_at, false);
    cGameObject* camera = GetObjectManager()->GetCamera();
    auto* first = dynamic_cast<cGameLogo*>(camera->GetNode().FindDescendant("korvell_logo"));
    ASSERT_NE(first, nullptr);
    // Inside the guard a click changes nothing.
    Press(m_at);
    EXPECT_EQ(first->GetState(), gfsAppear);
    Wait(0.5f);
    Press(m_at);
    EXPECT_TRUE(first->GetState() == gfsDisappear || first->GetState() == gfsClosed);
    EXPECT_TRUE(Shows("tessarys_logo") || m_seen.count("tessarys_logo"));
}

}  // namespace
