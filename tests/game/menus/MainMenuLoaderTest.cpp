// The main menu built on its loader thread while the main thread runs
// frames that attach objects: until the hand-over nothing of the menu's
// subtree is in the tree or waits in the attach queue for a parent inside
// it, so no frame changes what the builder walks (the ThreadSanitizer run
// reports a frame that does). The hand-over brings the menu with its
// high-score screen below it.

#include "game/menus/MainMenuForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/FormLoaderThread.h"
#include "game/menus/HighScoreForm.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace {

// The options window's model has one object with keyframes: its player is
// made as the menu's constructor builds the window, after the menu's own
// walks over its buttons.
constexpr const char* kHoldBinding = "options.hold";

class MainMenuLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        std::string buttons;
        for (const char* name :
             {"start_zm", "start_vx", "continue", "options_vx", "extra_content", "strategy", "credits",
              "high_score", "quit_vx", "more_games", "signboard", "movie"})
            buttons += "<object name=\"" + std::string(name) + "\"/>";
        m_folder.WriteFile("data/mainmenu.rscene",
                           "<scene><object name=\"board\">" + buttons + "</object></scene>");
        m_folder.WriteFile("data/high_scores.rscene",
                           "<scene><object name=\"back\"><object name=\"ok\"/></object></scene>");
        m_folder.WriteFile("data/profile_menu.rscene",
                           "<scene><object name=\"window_users\"><object name=\"ok\"/></object></scene>");
        m_folder.WriteFile("data/options.rscene", "<scene><object name=\"window_options\" motion=\"" +
                                                      std::string(kHoldBinding) + "\"/></scene>");
        GetResourceManager()->AddFile("data");
    }
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

enum eHold { kNotYet, kHolding, kReleased };

// The menu built once on its loader thread while the main thread runs
// frames; the menu handed over, or null (with the failures reported).
cMainMenuForm* BuildMenuWhileFramesRun(cGameObject* camera, cGameObject* item, cGameObject* shelf) {
    // The builder waits as the options window is made until the main thread
    // has run a few frames, so that frames fall into the build however the
    // threads are scheduled. The flags are relaxed on purpose: the wait
    // orders nothing between the threads, and a frame that changes what
    // the builder has read stays a race to the sanitizer.
    std::atomic<int> hold{kNotYet};
    sTimedPlayerScope players([&hold](cTimedClipPlayer& player) {
        if (player.binding != kHoldBinding)
            return;
        hold.store(kHolding, std::memory_order_relaxed);
        const auto limit = std::chrono::steady_clock::now() + kHangLimit;
        while (hold.load(std::memory_order_relaxed) != kReleased && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });

    cObjectManager* manager = GetObjectManager();
    std::atomic<cGameObject*> handedOver{nullptr};
    std::atomic<bool> finished{false};
    cFormLoaderThread::sRequest request;
    request.builder = [](const std::string& name) -> cGameForm* { return new cMainMenuForm(name); };
    request.name = cGameMainMenu::kFormName;
    request.parent = camera;
    request.completion = MakeDelegate([&handedOver](cGameObject* form) {
        handedOver = form;
        return true;
    });
    request.show = false;
    request.showLoadingForm = false;
    request.finished = [&finished](cFormLoaderThread*) { finished = true; };
    cFormLoaderThread loader(std::move(request));

    // The frames go on as in the game, back to back, each moving an object
    // to another parent through the queue.
    int heldFrames = 0;
    const auto limit = std::chrono::steady_clock::now() + kHangLimit;
    for (int frame = 0; !finished && std::chrono::steady_clock::now() < limit; ++frame) {
        manager->QueueAttach(item, frame % 2 ? camera : shelf, cDelegateHandle());
        manager->Update(1.0f / 60);
        if (hold.load(std::memory_order_relaxed) == kHolding && ++heldFrames == 3)
            hold.store(kReleased, std::memory_order_relaxed);
    }
    EXPECT_TRUE(finished) << "the menu was never handed over";
    EXPECT_EQ(hold.load(), kReleased) << "the build was never held";
    return finished ? dynamic_cast<cMainMenuForm*>(handedOver.load()) : nullptr;
}

}  // namespace

TEST_F(MainMenuLoaderTest, TheMenuIsBuiltApartFromTheTreeWhileFramesAttachObjects) {
    // One build shows a frame that changes the menu under its builder to
    // the sanitizer only some of the time: the menu is built several times.
    constexpr int kBuilds = 6;
    cGameObject* camera = GetObjectManager()->GetCamera();
    auto* shelf = new cGameObject("shelf", camera);
    auto* item = new cGameObject("item", shelf);
    for (int build = 0; build < kBuilds; ++build) {
        cMainMenuForm* menu = BuildMenuWhileFramesRun(camera, item, shelf);
        ASSERT_NE(menu, nullptr) << "build " << build;
        EXPECT_EQ(menu->GetParent(), camera);
        auto* highScores =
            dynamic_cast<cHighScoreForm*>(menu->GetNode().FindChild(cHighScoreForm::kFormName));
        ASSERT_NE(highScores, nullptr) << "the high-score screen is the menu's";
        EXPECT_FALSE(highScores->IsVisible());
        EXPECT_NE(menu->GetNode().FindDescendant("continue"), nullptr);
    }
}
