#include "engine/widgets/GameForm.h"
#include "engine/widgets/LoaderThread.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A form loader as the screens write them: builds its form detached on the
// worker under the manager's lock, queues it under the camera with the
// owner's completion handler, then keeps running while the loading form
// plays its appear.
class cTestFormLoader : public cLoaderThread {
public:
    cTestFormLoader(bool showLoadingForm, std::string name, cDelegateHandle done)
        : cLoaderThread(showLoadingForm), m_name(std::move(name)), m_done(std::move(done)) {
        Start();
    }
    ~cTestFormLoader() override { Stop(); }

    bool Step() override {
        cObjectManager* manager = GetObjectManager();
        manager->Lock();
        auto* form = new cGameForm(m_name, nullptr);
        new cGameObject("content", form);
        manager->Unlock();
        manager->QueueAttach(form, manager->GetCamera(), m_done);
        queued.store(true);
        WaitWhileLoadingFormAppears();
        return false;
    }

    std::atomic<bool> queued{false};

private:
    std::string m_name;
    cDelegateHandle m_done;
};

// A loader that is never started: only its construction and destruction
// count.
class cIdleLoader : public cLoaderThread {
public:
    explicit cIdleLoader(bool showLoadingForm) : cLoaderThread(showLoadingForm) {}
    bool Step() override { return false; }
};

class LoaderThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = GetObjectManager();
        loading = new cGameForm("loading", manager->GetCamera());
        loading->SetStateHandler(gfsAppear, log.Note("loading appears"));
        loading->SetStateHandler(gfsDisappear, log.Note("loading disappears"));
        GiveClips(loading, {{"appear", 3.0f}, {"disappear", 1.0f}});
        SetLoadingForm(loading);
    }
    void TearDown() override {
        SetLoadingForm(nullptr);
        delete cObjectManager::Instance();
    }

    // Frames until the condition holds; the worker needs real time to get
    // there, which no assertion measures.
    bool UpdateUntil(const std::function<bool()>& done) {
        return WaitUntil(done, [this] { manager->Update(0.0f); });
    }

    sTimedPlayerScope players;
    cObjectManager* manager = nullptr;
    cGameForm* loading = nullptr;
    cEventLog log;
};

TEST_F(LoaderThreadTest, TheLoadingFormShowsWhileALoaderRunsAndClosesWhenItGoes) {
    auto loader = std::make_unique<cTestFormLoader>(true, "game_screen", log.NoteObject("built"));
    EXPECT_EQ(loading->GetState(), gfsAppear);
    EXPECT_EQ(log.Take(), "loading appears");

    // The built form joins the tree on the main thread, inside an update.
    ASSERT_TRUE(UpdateUntil([&] { return manager->GetCamera()->GetNode().FindChild("game_screen"); }));
    EXPECT_EQ(log.Take(), "built:game_screen");
    cGameObject* built = manager->GetCamera()->GetNode().FindChild("game_screen");
    EXPECT_NE(built->GetNode().FindChild("content"), nullptr);

    // The loader holds on while the loading form appears (updates of no
    // time keep it there)...
    EXPECT_TRUE(loader->IsRunning());
    // ...and ends once the appear is over.
    manager->Update(3.0f);
    EXPECT_EQ(loading->GetState(), gfsWorking);
    ASSERT_TRUE(UpdateUntil([&] { return !loader->IsRunning(); }));

    loader.reset();
    EXPECT_EQ(loading->GetState(), gfsDisappear);
    EXPECT_EQ(log.Take(), "loading disappears");
    manager->Update(1.0f);
    EXPECT_EQ(loading->GetState(), gfsClosed);
    EXPECT_FALSE(loading->IsVisible());
}

TEST_F(LoaderThreadTest, AStopLeavesTheWaitForTheLoadingFormEarly) {
    auto loader = std::make_unique<cTestFormLoader>(true, "menu", cDelegateHandle());
    ASSERT_TRUE(UpdateUntil([&] { return loader->queued.load(); }));
    EXPECT_EQ(loading->GetState(), gfsAppear) << "the worker waits";
    loader->Stop();
    EXPECT_FALSE(loader->IsRunning());
    EXPECT_EQ(loading->GetState(), gfsAppear) << "stopping alone closes nothing";
    loader.reset();
    EXPECT_EQ(loading->GetState(), gfsDisappear);
}

TEST_F(LoaderThreadTest, OverlappingLoadersShowTheFormOnceAndTheFirstDestroyedClosesIt) {
    // Each row: a loader is made (with its show argument) or destroyed, then
    // the loading form's state and what its handlers reported.
    enum class eOp { Make, MakeQuiet, DestroyFirst, DestroyLast };
    struct sRow {
        eOp op;
        int state;
        const char* events;
    };
    const sRow kRows[] = {
        {eOp::MakeQuiet, gfsNone, ""},
        {eOp::DestroyLast, gfsNone, ""},
        {eOp::Make, gfsAppear, "loading appears"},
        {eOp::Make, gfsAppear, ""},
        {eOp::DestroyFirst, gfsDisappear, "loading disappears"},
        // Disappearing already: left alone, no second close sound.
        {eOp::DestroyLast, gfsDisappear, ""},
        // A loader made while it disappears shows it again.
        {eOp::Make, gfsAppear, "loading appears"},
        {eOp::DestroyLast, gfsDisappear, "loading disappears"},
    };
    std::vector<std::unique_ptr<cIdleLoader>> loaders;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const sRow& row = kRows[i];
        switch (row.op) {
        case eOp::Make:
            loaders.push_back(std::make_unique<cIdleLoader>(true));
            break;
        case eOp::MakeQuiet:
            loaders.push_back(std::make_unique<cIdleLoader>(false));
            break;
        case eOp::DestroyFirst:
            loaders.erase(loaders.begin());
            break;
        case eOp::DestroyLast:
            loaders.pop_back();
            break;
        }
        EXPECT_EQ(loading->GetState(), row.state) << "row " << i;
        EXPECT_EQ(log.Take(), row.events) << "row " << i;
    }
}

TEST_F(LoaderThreadTest, WithoutALoadingFormLoadersShowAndCloseNothing) {
    SetLoadingForm(nullptr);
    auto loader = std::make_unique<cTestFormLoader>(true, "quiet", log.NoteObject("built"));
    ASSERT_TRUE(UpdateUntil([&] { return !loader->IsRunning() && loader->queued.load(); }));
    manager->Update(0.0f);
    loader.reset();
    EXPECT_EQ(loading->GetState(), gfsNone);
    EXPECT_EQ(log.Take(), "built:quiet");
}

}  // namespace
