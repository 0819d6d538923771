/*
 * Runs the start-up loading as a numbered sequence of stages. RunStage reads the stage counter on
 * the loading thread, has RunStageWork do that stage on the main thread, then raises the progress
 * and the counter. StartPreloader creates the form, attaches the completion handler and starts the
 * thread. Order matters between stages: the navigator's first preload step comes before the
 * hidden-object window, which looks for the effect form.
 */
#include "game/startup/Preloader.h"

#include "core/Log.h"
#include "engine/app/Win32Application.h"
#include "engine/particles/ParticleResources.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/startup/LoadingForm.h"
#include "game/menus/MainMenuForm.h"
#include "game/startup/PreloadedEmitters.h"
#include "game/screens/ScreenFade.h"
#include "game/logic/FormNavigator.h"
#include "game/state/GameStatistics.h"

namespace {

constexpr int kPreloaderQuitOperation = 2;

void StartPreloadSounds() {
    cSoundPlayer* player = GetSoundPlayer();
    cSoundHandle music;
    music.SetByName(cMainMenuForm::kThemeMusic);
    player->PlayMusic(music, player->GetMusicFadeTime(), 1.0f, true);
    cSoundHandle idle;
    idle.SetByName(cMainMenuForm::kIdleLoop);
    player->PlaySound(idle, true, 1.0f, 1.0f);
    cStandardDialogs::SetOpenSound("window");
    cStandardDialogs::SetCloseSound("close_window");
}

// The hidden-object window's model, loaded with its textures ahead of the
// first scene that opens it.
void PreloadIspyWindow() {
    cFormNavigator* navigator = cFormNavigator::GetInstance();
    auto* cache = new cGameObject("cach", nullptr);
    cache->GetProperties().SetVisible(false);
    {
        // The inner scope drops the model reference once the objects are built from it. Without
        // the model the object stays empty but is still attached.
        cResourceRef<cSceneResource> model("ispy_complete");
        if (model)
            if (const cSceneNode* root = model->GetRootNode())
                LoadObjectFromNode(*cache, *root);
    }
    cache->LoadTextures();
    // The root stands in when there is no effect form, so the object is queued under a parent
    // either way.
    cGameObject* parent = navigator->GetEffectForm();
    if (!parent)
        parent = GetObjectManager()->GetRoot();
    GetObjectManager()->QueueAttach(cache, parent, cDelegateHandle());
}

void PreloadTrailEffect() {
    // This reference only checks that the resource exists; the emitter object made by AddEmitter
    // is what stays after it is released.
    cResourceRef<cEmitterResource> trail("i_spy_trail");
    if (trail)
        GetPreloadedEmitters()->AddEmitter("i_spy_trail");
}

}  // namespace

cPreloader::cPreloader() : cSplashForm(true, true) {}

cPreloader::~cPreloader() {
    // The stages are this class's: the thread goes before they do.
    StopLoading();
}

float cPreloader::ProgressAfterStage(int stage) {
    // Stage 0 gives 1/10 and stage 9 gives 10/10; a larger number is clamped to 9 and also gives
    // 1.0.
    return static_cast<float>(std::min(stage, kStageCount - 1) + 1) / static_cast<float>(kStageCount);
}

void cPreloader::RunStageWork(int stage) {
    switch (stage) {
    case 0:
        StartPreloadSounds();
        break;
    case 1:
        cFormNavigator::GetInstance();
        GetGameStatistics();
        break;
    // PreloadStep is not told the stage number, so what each of these calls builds is decided by
    // the navigator.
    case 2:  // the shared "effect" form
    case 6:  // the main menu
    case 7:  // done: nothing more is built
        cFormNavigator::GetInstance()->PreloadStep();
        break;
    case 3:
        PreloadIspyWindow();
        break;
    case 4:
        PreloadTrailEffect();
        break;
    case 5:
        if (!GetLoadingForm())
            CreateLoadingForm();
        break;
    case 8:
        InstallScreenFade();
        break;
    // Stage 9 lands here: it does no work, but RunStage still takes the progress from 0.9 to 1.0.
    default:
        break;
    }
}

bool cPreloader::RunStage() {
    const int stage = m_stage.load();
    if (stage >= kStageCount) {
        SetFinished();
        return false;
    }
    // The progress and the counter move only when this returns true. After stage 9 the counter
    // becomes 10, and the next call takes the finished branch above.
    if (!RunOnMainThread([stage] { RunStageWork(stage); }))
        return false;
    SetProgress(ProgressAfterStage(stage));
    m_stage.store(stage + 1);
    return true;
}

void cPreloader::OnLoadingFinished() {
    LOG_INFO("cPreloader: loading finished");
    GetApplication()->SetCloseHandler(
        cAppHandler(this, kPreloaderQuitOperation, [](int) { GetApplication()->Quit(); }));
}

cPreloader* StartPreloader(std::function<void()> onComplete) {
    auto* preloader = new cPreloader();
    // The handler is set before the loading starts, so the event cannot come without one. It holds
    // its own copy of onComplete because it may run after this function has returned.
    preloader->SetEventHandler(cSplashForm::kCompleteEvent, MakeDelegate([onComplete](cGameObject*) {
                                   LOG_INFO("cPreloader: the loading screen leaves");
                                   if (onComplete)
                                       onComplete();
                                   else
                                       cFormNavigator::GetInstance()->GoToMainMenu();
                                   return true;
                               }));
    preloader->StartLoading();
    return preloader;
}
