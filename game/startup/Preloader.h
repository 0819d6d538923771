#pragma once
// The start-up screen of a normal run: the logo chain, then the loading
// screen while ten loading stages make what the main menu and the game
// screen need (the music, the form navigator and the game statistics, the
// shared "effect" form, the hidden-object window's model, the trail effect,
// the loading form, the main menu, the screen fade). Each stage raises the
// progress by a tenth, and the loading screen's bar follows it.
//
// The stages run one per step of the splash form's loading thread; what a
// stage makes (objects of the tree, singletons, models with their
// textures) is made on the main thread through RunOnMainThread, so the
// thread only paces the work and the main thread keeps drawing between
// stages. Once loaded, closing the window only asks the game to quit.
//
// Ownership: a form of the tree (under its root); it deletes itself when
// closed. Main thread, but for RunStage.

#include "engine/widgets/SplashForm.h"

class cPreloader : public cSplashForm {
public:
    static constexpr int kStageCount = 10;

    cPreloader();
    ~cPreloader() override;

    // Loading thread.
    bool RunStage() override;
    // Main thread: the window's close only quits from now on.
    void OnLoadingFinished() override;

    // The progress once stage `stage` (from 0) has run.
    static float ProgressAfterStage(int stage);
    // Main thread: the work of one stage.
    static void RunStageWork(int stage);
    // The number of the next stage.
    int GetStage() const { return m_stage.load(); }

private:
    std::atomic<int> m_stage{0};
};

// A normal start: the preloader, its "on_complete" running `onComplete`
// (the main menu when empty), and its loading thread started. Main thread.
cPreloader* StartPreloader(std::function<void()> onComplete);
