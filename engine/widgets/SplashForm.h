#pragma once
// The start-up's loading screen. It is abstract: a derived class (the game's
// preloader) supplies the loading stages (RunStage, on the form's loading
// thread) and what happens once they are done (OnLoadingFinished, on the main
// thread, once). The form builds the chain of logo forms that play first
// (the last one of the list shows first and the first one hands over to
// this form), and while it shows, its "loading" animation runs at real-time
// speed but never beyond the fraction of its length that the stages allow
// (the progress). When the stages have finished and the animation has
// caught up, the form closes (at once, with the bar full, when the loading
// was done before the form showed); entering disappear fires its "on_complete"
// event, entering closed deletes the logos and the form and stops the
// thread.
//
// The owner constructs the form, binds "on_complete" and then calls
// StartLoading; the form never starts its thread itself. While the stages
// run, closing the window stops the thread, lets the form and its logos go
// and quits.
//
// Threads: the progress and the finished flag are written by the loading
// thread and read by the main thread, so they are atomics, as is the
// "every logo hidden" flag the main thread keeps for the loading thread.
// Work of a stage that touches the object tree, a singleton's creation or
// the graphics device goes to the main thread through RunOnMainThread. A
// derived class stops the thread in its own destructor (StopLoading), as
// every cThread owner must.

#include "core/Thread.h"
#include "engine/widgets/GameForm.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cGameLogo;

// Where the start-up's forms hang: the screen camera, which draws the
// forms, or the tree's root when there is none.
cGameObject* GetStartupScreenParent();

// A logo of the chain: its compiled model and a texture to put on it
// (empty: the model's own picture).
struct sLogoEntry {
    std::string model;
    std::string texture;
};

class cSplashForm : public cGameForm {
public:
    static constexpr const char* kName = "loading";
    static constexpr const char* kAnimation = "loading";
    static constexpr const char* kModel = "game_loading";
    static constexpr const char* kCompleteEvent = "on_complete";

    // showLogos: the logo chain plays first; buildLoadingModel: the form is
    // built from the model "game_loading". Main thread.
    cSplashForm(bool showLogos, bool buildLoadingModel);
    ~cSplashForm() override;

    // The logos of the start-up, first to last: "tessarys_logo", then, when
    // a texture "splash" is registered, "korvell_logo_splash" and
    // "portal_logo", else "korvell_logo". None without showLogos.
    static std::vector<sLogoEntry> MakeLogoList(bool showLogos);

    // Starts the loading thread (once).
    void StartLoading();
    // Stops the loading thread and waits for it (not when called on it).
    void StopLoading();

    void Show() override;
    void Update(float dt) override;
    void SelectState(int state) override;

    // Loading thread: runs the next stage, raises the progress and sets the
    // finished flag once no stage remains; true while stages remain.
    virtual bool RunStage() = 0;
    // Main thread, once, when the stages have finished.
    virtual void OnLoadingFinished() = 0;

    // Any thread.
    float GetProgress() const { return m_progress.load(std::memory_order_acquire); }
    bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }
    // Main thread.
    float GetShownTime() const { return m_shownTime; }
    float GetAnimationLength() const { return m_animLength; }
    const std::vector<cGameLogo*>& GetLogos() const { return m_logos; }
    bool IsLoadingRunning() const { return m_thread.IsRunning(); }

    // The shown time after a frame of dt: it advances by dt but stays within
    // progress x length (and not below 0).
    static float AdvanceShownTime(float shown, float dt, float progress, float length);

protected:
    // Loading thread.
    void SetProgress(float progress) { m_progress.store(progress, std::memory_order_release); }
    void SetFinished() { m_finished.store(true, std::memory_order_release); }
    // Runs the work on the main thread (through the object manager's queue)
    // and waits for it; false, with the work not run, when the thread is
    // asked to stop first. Work must not point at the form: after a stop it
    // may still be queued while the form goes.
    bool RunOnMainThread(std::function<void()> work);

private:
    class cSplashThread : public cThread {
    public:
        explicit cSplashThread(cSplashForm& form) : m_form(form) {}
        ~cSplashThread() override { Stop(); }
        bool Step() override;

    private:
        cSplashForm& m_form;
        bool m_dialogsCreated = false;
    };

    void BuildLogos(bool build, const std::vector<sLogoEntry>& list);
    // Stops the thread, lets the form and the logos go and quits.
    void OnWindowClose();
    void InstallCloseHandler();
    void RemoveCloseHandler();
    // Whether a logo of the chain still shows, for the loading thread.
    void UpdateLogosHidden();
    // A logo is deleted: it leaves the list, and no logo points at it.
    bool ForgetLogo(cGameObject* object);
    // The logos go at the end of the frame, pointing at nothing.
    void ReleaseLogos();

    cSplashThread m_thread;
    // What the window's close handler reaches: this form, or null once it
    // is gone (the handler then only quits).
    std::shared_ptr<cSplashForm*> m_closeTarget;
    std::vector<cGameLogo*> m_logos;
    float m_animLength = 0.0f;
    float m_shownTime = 0.0f;
    bool m_loadedNotified = false;
    std::atomic<bool> m_logosHidden{false};
    std::atomic<bool> m_finished{false};
    std::atomic<float> m_progress{0.0f};
};
