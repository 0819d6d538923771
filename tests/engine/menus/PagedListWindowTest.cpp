#include "engine/menus/PagedListWindow.h"

#include "core/Singleton.h"
#include "engine/app/Win32Application.h"
#include "engine/scene/ObjectManager.h"
#include "platform/input/KeyCodes.h"
#include "tests/engine/widgets/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three pages, 200 units apart; the pointer is the screen pixel (the
// script's ray), so a drag of n pixels moves the pages by n units.
constexpr float kPageWidth = 200.0f;
constexpr int kPageCount = 3;
constexpr int kPressX = 500;
constexpr int kPressY = 300;

class cCountingPagedWindow : public cPagedListWindow {
public:
    using cPagedListWindow::cPagedListWindow;
    void OnPageChanged() override { ++pageChanges; }
    int pageChanges = 0;
};

class PagedListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetApplication()->SetTimeSource([this] { return now; });
        manager = GetObjectManager();
        window = new cCountingPagedWindow("paged", manager->GetCamera());
        pagesParent = new cGameObject("pages_parent", window);
        for (int i = 0; i < kPageCount; ++i) {
            auto* page = new cGameObject("page_" + std::to_string(i), pagesParent);
            cMatrix at;
            at.SetTranslation(kPageWidth * static_cast<float>(i), 0.0f, 0.0f);
            page->GetTransform().SetLocalMatrix(at);
            pages.push_back(page);
        }
        window->SetPages(pages);
        window->Show();
    }
    void TearDown() override {
        script.reset();
        GetApplication()->SetTimeSource(nullptr);
        SingletoneBase::DestroyAll();
    }

    float PagesX() const { return pagesParent->GetTransform().GetLocalMatrix().GetTranslation().x; }

    // One frame after the given seconds, the pointer at x.
    void Frame(int x, bool left, float seconds, std::vector<int> keys = {}) {
        now += seconds;
        sInputFrame frame = Mouse(x, kPressY, left);
        frame.keys = std::move(keys);
        frame.dt = static_cast<float>(seconds);
        script->Step(frame);
    }

    // Frames of 0.05 s until the turn has ended (at most 4 s).
    void RunAnimation() {
        for (int i = 0; i < 80 && window->IsAnimating(); ++i)
            Frame(lastX, false, 0.05f);
    }

    // Press, move by steps of stepX every stepSeconds, hold still for
    // holdSeconds, release.
    void Drag(int steps, int stepX, float stepSeconds, float holdSeconds) {
        lastX = kPressX;
        Frame(lastX, true, 0.1f);
        for (int i = 0; i < steps; ++i) {
            lastX += stepX;
            Frame(lastX, true, stepSeconds);
        }
        if (holdSeconds > 0.0f)
            for (int i = 0; i < 3; ++i)
                Frame(lastX, true, holdSeconds / 3.0f);
        Frame(lastX, false, 0.016f);
    }

    double now = 100.0;
    int lastX = kPressX;
    cObjectManager* manager = nullptr;
    cCountingPagedWindow* window = nullptr;
    cGameObject* pagesParent = nullptr;
    std::vector<cGameObject*> pages;
    std::unique_ptr<cInputScript> script = std::make_unique<cInputScript>();
};

TEST_F(PagedListWindowTest, PagesParentIsTheFirstPagesParent) {
    EXPECT_EQ(window->GetPagesParent(), pagesParent);
    EXPECT_EQ(window->GetPageCount(), 3u);
    window->SetPages({});
    EXPECT_EQ(window->GetPagesParent(), nullptr);
}

// Each drag starts on a page and ends, once the turn is over, exactly on a
// page: a quick flick turns one page whatever its length, a slow drag goes
// to the page most in view, the ends of the strip hold.
TEST_F(PagedListWindowTest, DragsTurnOrSnapBack) {
    struct sCase {
        const char* what;
        uint32_t startPage;
        int steps;
        int stepX;
        float stepSeconds;
        float holdSeconds;
        bool animates;
        bool easeOut;
        float duration;
        uint32_t endPage;
    };
    const sCase kCases[] = {
        {"click", 1, 0, 0, 0.0f, 0.0f, false, false, 0.0f, 1},
        {"under the threshold", 1, 3, -5, 0.05f, 0.3f, false, false, 0.0f, 1},
        {"flick left", 1, 2, -20, 0.016f, 0.0f, true, false, 0.27f, 2},
        {"flick right", 1, 2, 20, 0.016f, 0.0f, true, false, 0.27f, 0},
        {"long flick turns one page", 0, 18, -20, 0.016f, 0.0f, true, false, 0.21f, 1},
        {"flick left on the last page", 2, 2, -20, 0.016f, 0.0f, true, true, 0.15f, 2},
        {"flick right on the first page", 0, 2, 20, 0.016f, 0.0f, true, true, 0.15f, 0},
        {"slow short drag snaps back", 1, 8, -10, 0.1f, 0.3f, true, true, 0.15f, 1},
        {"slow drag past half way", 1, 14, -10, 0.1f, 0.3f, true, false, 0.12f, 2},
        {"slow drag right past half way", 1, 14, 10, 0.1f, 0.3f, true, false, 0.12f, 0},
        {"slow drag over two pages", 0, 37, -10, 0.1f, 0.3f, true, false, 0.0375f, 2},
        {"slow drag beyond the last page", 2, 30, -10, 0.1f, 0.3f, true, true, 0.15f, 2},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.what);
        window->GoToPage(c.startPage, 0.0f);
        ASSERT_EQ(window->GetCurrentPage(), c.startPage);
        ASSERT_NEAR(PagesX(), -kPageWidth * static_cast<float>(c.startPage), 1e-3f);
        Drag(c.steps, c.stepX, c.stepSeconds, c.holdSeconds);
        EXPECT_FALSE(window->IsPressed());
        EXPECT_EQ(window->IsAnimating(), c.animates);
        if (c.animates) {
            EXPECT_EQ(window->IsEasingOut(), c.easeOut);
            EXPECT_NEAR(window->GetAnimTotal(), c.duration, 1e-4f);
            // The page changes as the turn starts.
            EXPECT_EQ(window->GetCurrentPage(), c.endPage);
        }
        RunAnimation();
        EXPECT_FALSE(window->IsAnimating());
        EXPECT_EQ(window->GetCurrentPage(), c.endPage);
        EXPECT_NEAR(PagesX(), -kPageWidth * static_cast<float>(c.endPage), 1e-3f);
    }
}

// While dragging the pages follow the pointer, but only from where the
// drag started, and only sideways.
TEST_F(PagedListWindowTest, PagesFollowTheDragFromItsStart) {
    Frame(kPressX, true, 0.1f);
    Frame(kPressX - 10, true, 0.1f);
    EXPECT_FALSE(window->IsDragging());
    EXPECT_FLOAT_EQ(PagesX(), 0.0f);
    Frame(kPressX - 25, true, 0.1f);
    EXPECT_TRUE(window->IsDragging());
    EXPECT_FLOAT_EQ(PagesX(), 0.0f);
    script->Step(sInputFrame{kPressX - 65, kPressY + 90, true});
    EXPECT_FLOAT_EQ(PagesX(), -40.0f);
    EXPECT_FLOAT_EQ(pagesParent->GetTransform().GetLocalMatrix().GetTranslation().y, 0.0f);
    Frame(kPressX - 65, false, 0.5f);
}

TEST_F(PagedListWindowTest, ArrowsTurnOnePageWhenIdle) {
    Frame(kPressX, false, 0.1f, {kDikLeft});
    EXPECT_FALSE(window->IsAnimating());
    Frame(kPressX, false, 0.1f);
    Frame(kPressX, false, 0.0f, {kDikRight});
    EXPECT_TRUE(window->IsAnimating());
    EXPECT_EQ(window->GetCurrentPage(), 1u);
    EXPECT_FLOAT_EQ(window->GetAnimTotal(), cPagedListWindow::kPageAnimTime);
    // Ignored while the turn runs.
    Frame(kPressX, false, 0.05f);
    Frame(kPressX, false, 0.05f, {kDikRight});
    EXPECT_EQ(window->GetCurrentPage(), 1u);
    RunAnimation();
    EXPECT_NEAR(PagesX(), -200.0f, 1e-3f);

    Frame(kPressX, false, 0.0f, {kDikRight});
    RunAnimation();
    EXPECT_EQ(window->GetCurrentPage(), 2u);
    // The last page has no next one.
    Frame(kPressX, false, 0.1f);
    Frame(kPressX, false, 0.1f, {kDikRight});
    EXPECT_FALSE(window->IsAnimating());
    // Ignored while the button is held.
    Frame(kPressX, true, 0.1f);
    Frame(kPressX, true, 0.1f, {kDikLeft});
    EXPECT_FALSE(window->IsAnimating());
    Frame(kPressX, false, 0.1f);
    Frame(kPressX, false, 0.1f, {kDikLeft});
    RunAnimation();
    EXPECT_EQ(window->GetCurrentPage(), 1u);
    EXPECT_NEAR(PagesX(), -200.0f, 1e-3f);
    EXPECT_EQ(window->pageChanges, 3);
}

// The turn moves the pages evenly from where they were to the page and
// shows the page's indicator only once it has arrived.
TEST_F(PagedListWindowTest, AnimationReachesItsPage) {
    std::vector<cGameObject*> indicators;
    for (int i = 0; i < kPageCount; ++i)
        indicators.push_back(new cGameObject("dot_" + std::to_string(i), window));
    window->SetPageIndicators(indicators);
    window->Show();
    EXPECT_TRUE(indicators[0]->IsVisible());
    EXPECT_FALSE(indicators[1]->IsVisible());

    window->GoToPage(2, 0.4f);
    EXPECT_EQ(window->GetCurrentPage(), 2u);
    for (float x : {-100.0f, -200.0f, -300.0f}) {
        Frame(kPressX, false, 0.1f);
        EXPECT_NEAR(PagesX(), x, 1e-3f);
        EXPECT_TRUE(indicators[0]->IsVisible()) << x;
    }
    RunAnimation();
    EXPECT_NEAR(PagesX(), -400.0f, 1e-3f);
    EXPECT_FALSE(indicators[0]->IsVisible());
    EXPECT_TRUE(indicators[2]->IsVisible());

    // At once: the indicators follow at once too.
    window->GoToPage(0, 0.0f);
    EXPECT_FLOAT_EQ(PagesX(), 0.0f);
    EXPECT_TRUE(indicators[0]->IsVisible());
    // No such page, or already there: nothing.
    window->GoToPage(3, 0.3f);
    window->GoToPage(0, 0.3f);
    EXPECT_FALSE(window->IsAnimating());
}

// A press catches a running turn; released without moving, the turn ends
// on the page most in view: the one it was heading for once past half way
// (slowing down in 0.15 s), else the one it came from.
TEST_F(PagedListWindowTest, PressCatchesARunningTurn) {
    struct sCase {
        float runFor;
        uint32_t endPage;
        bool easeOut;
    };
    const sCase kCases[] = {{0.2f, 1, true}, {0.1f, 0, false}};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.runFor);
        window->GoToPage(0, 0.0f);
        window->GoToPage(1, 0.3f);
        Frame(kPressX, false, c.runFor);
        Frame(kPressX, true, 0.0f);
        EXPECT_FALSE(window->IsAnimating());
        Frame(kPressX, false, 0.0f);
        EXPECT_TRUE(window->IsAnimating());
        EXPECT_EQ(window->IsEasingOut(), c.easeOut);
        if (c.easeOut) {
            EXPECT_FLOAT_EQ(window->GetAnimTotal(), 0.15f);
        }
        RunAnimation();
        EXPECT_EQ(window->GetCurrentPage(), c.endPage);
        EXPECT_NEAR(PagesX(), -kPageWidth * static_cast<float>(c.endPage), 1e-3f);
    }
}

TEST_F(PagedListWindowTest, DisablingWhileHeldReleases) {
    window->GoToPage(1, 0.0f);
    Frame(kPressX, true, 0.1f);
    for (int i = 1; i <= 14; ++i)
        Frame(kPressX - 10 * i, true, 0.1f);
    Frame(kPressX - 140, true, 0.3f);
    window->GetProperties().SetEnabled(false);
    EXPECT_FALSE(window->IsPressed());
    EXPECT_TRUE(window->IsAnimating());
    EXPECT_EQ(window->GetCurrentPage(), 2u);
}

// A button let go while another form had the input ends the press at the
// next frame the window sees, so the arrows work again.
TEST_F(PagedListWindowTest, ReleaseUnseenEndsThePress) {
    Frame(kPressX, true, 0.1f);
    EXPECT_TRUE(window->IsPressed());
    window->GetProperties().SetVisible(false);
    Frame(kPressX, false, 0.1f);
    window->GetProperties().SetVisible(true);
    Frame(kPressX, false, 0.1f);
    EXPECT_FALSE(window->IsPressed());
    Frame(kPressX, false, 0.1f, {kDikRight});
    EXPECT_TRUE(window->IsAnimating());
}

TEST_F(PagedListWindowTest, WithoutPagesOnlyTheBaseHandlerRuns) {
    auto* empty = new cPagedListWindow("empty", manager->GetCamera());
    empty->Show();
    empty->SetEventHandler("on_input", script->Log().Note("input"));
    window->GetProperties().SetVisible(false);
    script->Step(Mouse(kPressX, kPressY, true));
    script->Step(Mouse(kPressX - 100, kPressY, true));
    EXPECT_FALSE(empty->IsPressed());
    EXPECT_EQ(script->Step(Mouse(kPressX - 100, kPressY, false)), "input");
    EXPECT_FALSE(empty->IsAnimating());
}

// Under a perspective camera every pick ray starts at the eye: the pointer
// is where the ray meets the pages, so a drag still moves them by what the
// player sees.
TEST_F(PagedListWindowTest, PerspectiveRaysDragByTheirPointOnThePages) {
    script->UseCameraRay();
    window->GoToPage(1, 0.0f);
    const cVector3 eye(512.0f, 384.0f, -1000.0f);
    auto frame = [&](int x, bool left, float seconds) {
        manager->SetPickRay(eye.x, eye.y, eye.z, (static_cast<float>(x) - eye.x) * 2.0f,
                            (kPressY - eye.y) * 2.0f, 2000.0f);
        Frame(x, left, seconds);
    };
    frame(kPressX, true, 0.1f);
    for (int i = 1; i <= 14; ++i)
        frame(kPressX - 10 * i, true, 0.1f);
    EXPECT_NEAR(PagesX(), -200.0f - 120.0f, 1e-2f);
    for (int i = 0; i < 3; ++i)
        frame(kPressX - 140, true, 0.1f);
    frame(kPressX - 140, false, 0.016f);
    RunAnimation();
    EXPECT_EQ(window->GetCurrentPage(), 2u);
}

}  // namespace
