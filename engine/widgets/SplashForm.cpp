#include "engine/widgets/SplashForm.h"

#include "core/Log.h"
#include "engine/app/Win32Application.h"
#include "engine/image/TextureResource.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/GameLogo.h"
#include "engine/widgets/StandardDialogs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace {

// The operation the splash form's close handler is registered under.
constexpr int kSplashCloseOperation = 1;
// The main thread leaves the loading thread this much time in each frame.
constexpr auto kSplashFrameSleep = std::chrono::milliseconds(10);
// How often a waiting loading thread looks at its work and its stop request.
constexpr auto kSplashPoll = std::chrono::milliseconds(1);
// The animation has caught up with its end.
constexpr float kSplashEndTolerance = 0.001f;

// A piece of a stage handed to the main thread; whichever side gets to it
// first decides whether it runs (main thread) or is dropped (a stop).
struct sMainThreadCall {
    enum : int { kPending, kRunning, kDone, kDropped };
    std::function<void()> work;
    std::atomic<int> state{kPending};
};

}  // namespace

cGameObject* GetStartupScreenParent() {
    cObjectManager* manager = GetObjectManager();
    cGameObject* camera = manager->GetCamera();
    return camera ? camera : manager->GetRoot();
}

cSplashForm::cSplashForm(bool showLogos, bool buildLoadingModel)
    : cGameForm(kName, GetStartupScreenParent()),
      m_thread(*this),
      m_closeTarget(std::make_shared<cSplashForm*>(this)) {
    const std::vector<sLogoEntry> logos = MakeLogoList(showLogos);
    m_logosHidden.store(logos.empty(), std::memory_order_release);
    BuildLogos(buildLoadingModel, logos);
    InstallCloseHandler();
}

cSplashForm::~cSplashForm() {
    StopLoading();
    *m_closeTarget = nullptr;
    // The logos still here outlive the form: they forget it.
    for (cGameLogo* logo : m_logos) {
        logo->SetEventHandler("on_delete", cDelegateHandle());
        logo->ClearNext();
    }
}

bool cSplashForm::ForgetLogo(cGameObject* object) {
    std::erase(m_logos, object);
    for (cGameLogo* logo : m_logos)
        if (logo->GetNext() == object)
            logo->ClearNext();
    return true;
}

std::vector<sLogoEntry> cSplashForm::MakeLogoList(bool showLogos) {
    std::vector<sLogoEntry> list;
    if (!showLogos)
        return list;
    list.push_back({"tessarys_logo", ""});
    cResourceRef<cTextureResource> splash("splash");
    if (splash) {
        list.push_back({"korvell_logo_splash", ""});
        list.push_back({"portal_logo", ""});
    } else {
        list.push_back({"korvell_logo", ""});
    }
    return list;
}

void cSplashForm::BuildLogos(bool build, const std::vector<sLogoEntry>& list) {
    if (build) {
        cResourceRef<cSceneResource> model(kModel);
        if (model)
            if (const cSceneNode* root = model->GetRootNode())
                LoadObjectFromNode(*this, *root);
    }
    if (list.empty()) {
        // Shown by the main thread's next update. The entry names the form,
        // so it goes with the form when that is deleted first.
        GetObjectManager()->QueueAttach(this, GetParent(), MakeDelegate([](cGameObject* object) {
                                            if (!object->IsDeleteLater())
                                                static_cast<cSplashForm*>(object)->Show();
                                            return true;
                                        }));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        cGameForm* next = i == 0 ? static_cast<cGameForm*>(this) : m_logos[i - 1];
        auto* logo = new cGameLogo(list[i].model, next);
        // An entry without a texture name keeps its model's own picture:
        // nothing was asked for, so nothing is missing.
        if (!list[i].texture.empty()) {
            cResourceRef<cTextureResource> texture;
            texture.SetByName(list[i].texture);
            logo->SetTexture(texture.Get());
        }
        logo->SetEventHandler("on_delete", MakeDelegate(this, &cSplashForm::ForgetLogo));
        m_logos.push_back(logo);
    }
    cGameLogo* first = m_logos.back();
    first->Show();
    first->GetKeyframeAnimator().Play("fadein");
    first->GetVisualAnimator().Play("fadein");
}

void cSplashForm::StartLoading() {
    m_thread.Start();
}

void cSplashForm::StopLoading() {
    m_thread.Stop();
}

float cSplashForm::AdvanceShownTime(float shown, float dt, float progress, float length) {
    const float limit = progress * length;
    return std::max(0.0f, std::min(limit, shown + dt));
}

void cSplashForm::Show() {
    InstallCloseHandler();
    // The animation rests at its start; Update drives it.
    GetKeyframeAnimator().Play(kAnimation);
    GetVisualAnimator().Play(kAnimation);
    GetKeyframeAnimator().StopAll();
    GetVisualAnimator().StopAll();
    m_animLength =
        std::max(GetVisualAnimator().GetLength(kAnimation), GetKeyframeAnimator().GetLength(kAnimation));
    cGameForm::Show();
    // Loading that finished while the logos played: the bar stands full
    // and the screen goes at once. The shown time goes to the end too, so
    // the frames of its leaving do not draw the bar back from the start.
    if (GetProgress() >= 1.0f) {
        m_shownTime = m_animLength;
        GetKeyframeAnimator().SetTime(kAnimation, m_animLength);
        GetVisualAnimator().SetProgress(kAnimation, 1.0f);
        Close();
    }
}

void cSplashForm::Update(float dt) {
    cGameForm::Update(dt);
    std::this_thread::sleep_for(kSplashFrameSleep);
    UpdateLogosHidden();
    m_shownTime = AdvanceShownTime(m_shownTime, dt, GetProgress(), m_animLength);
    GetKeyframeAnimator().SetTime(kAnimation, m_shownTime);
    GetVisualAnimator().SetProgress(kAnimation, AnimationFraction(m_shownTime, m_animLength));
    if (!IsFinished())
        return;
    if (!m_loadedNotified) {
        RemoveCloseHandler();
        m_loadedNotified = true;
        OnLoadingFinished();
    }
    if (std::fabs(m_shownTime - m_animLength) < kSplashEndTolerance && GetState() == gfsWorking)
        Close();
}

void cSplashForm::SelectState(int state) {
    cGameForm::SelectState(state);
    if (state == gfsDisappear) {
        FireEvent(kCompleteEvent);
    } else if (state == gfsClosed) {
        ReleaseLogos();
        StopLoading();
        DeleteLater();
    }
}

void cSplashForm::ReleaseLogos() {
    for (cGameLogo* logo : m_logos) {
        logo->SetEventHandler("on_delete", cDelegateHandle());
        logo->ClearNext();
        logo->DeleteLater();
    }
    m_logos.clear();
}

void cSplashForm::UpdateLogosHidden() {
    const bool hidden =
        std::none_of(m_logos.begin(), m_logos.end(), [](const cGameLogo* logo) { return logo->IsVisible(); });
    m_logosHidden.store(hidden, std::memory_order_release);
}

void cSplashForm::InstallCloseHandler() {
    std::shared_ptr<cSplashForm*> target = m_closeTarget;
    GetApplication()->SetCloseHandler(cAppHandler(this, kSplashCloseOperation, [target](int) {
        if (*target)
            (*target)->OnWindowClose();
        else
            GetApplication()->Quit();
    }));
}

void cSplashForm::RemoveCloseHandler() {
    GetApplication()->SetCloseHandler(cAppHandler());
}

void cSplashForm::OnWindowClose() {
    StopLoading();
    // The logos point at the form and at each other: they go with it, at
    // the end of the frame, and nothing is left pointing at a deleted form.
    ReleaseLogos();
    *m_closeTarget = nullptr;
    DeleteLater();
    GetApplication()->Quit();
}

bool cSplashForm::RunOnMainThread(std::function<void()> work) {
    auto call = std::make_shared<sMainThreadCall>();
    call->work = std::move(work);
    GetObjectManager()->QueueAttach(
        nullptr, nullptr, MakeDelegate([call](cGameObject*) {
            int expected = sMainThreadCall::kPending;
            if (call->state.compare_exchange_strong(expected, sMainThreadCall::kRunning)) {
                call->work();
                call->state.store(sMainThreadCall::kDone);
            }
            return true;
        }));
    for (;;) {
        const int state = call->state.load();
        if (state == sMainThreadCall::kDone)
            return true;
        if (m_thread.IsStopRequested()) {
            int expected = sMainThreadCall::kPending;
            if (call->state.compare_exchange_strong(expected, sMainThreadCall::kDropped))
                return false;
        }
        std::this_thread::sleep_for(kSplashPoll);
    }
}

bool cSplashForm::cSplashThread::Step() {
    if (!m_dialogsCreated) {
        m_form.RunOnMainThread([] { cStandardDialogs::Create(); });
        m_dialogsCreated = true;
        return !IsStopRequested();
    }
    const bool allHidden = m_form.m_logosHidden.load(std::memory_order_acquire);
    if (!m_form.IsFinished()) {
        m_form.RunStage();
        return !IsStopRequested();
    }
    if (allHidden)
        return false;
    // Loaded: only the logos are left to finish.
    std::this_thread::sleep_for(kSplashFrameSleep);
    return true;
}
