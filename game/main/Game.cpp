#include "game/main/Game.h"

#include "engine/app/BuildInfo.h"
#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/TextureResource.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/Config.h"
#include "engine/resources/ResourceDump.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/CameraObject.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/widgets/HoverCursor.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"
#include "game/menus/MenuWindows.h"
#include "game/screens/ScreenFade.h"
#include "game/movies/ModelMovieForm.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/main/GameScriptWorld.h"
#include "game/main/PauseForm.h"
#include "engine/profiles/CheatSettings.h"
#include "game/panel/GamePanel.h"
#include "game/main/ProfileStartup.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/MinigameFactory.h"
#include "game/main/StatisticsLink.h"
#include "game/state/GameStatistics.h"
#include "platform/gpu/GpuDevice.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// DirectInput codes of the U key (modal report) and the developer keys.
constexpr int kKeyU = 0x16;
constexpr int kKeyD = 0x20;
constexpr int kKeyF1 = 0x3B;
constexpr int kKeyF8 = 0x42;
constexpr int kKeyF12 = 0x58;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
// The shape shown where nothing asks for another.
constexpr const char* kDefaultCursor = "cursor";
// The operation number of the activation handler (see cAppHandler).
constexpr int kActivateOperation = 1;

// The pause form under the screen camera, built from its model when the
// content has one (an empty form otherwise), over every other screen.
cPauseForm* CreatePauseForm() {
    cObjectManager* objects = GetObjectManager();
    auto* form = new cPauseForm(cPauseForm::kName, objects->GetCamera());
    cResourceRef<cSceneResource> model(cPauseForm::kName);
    if (model)
        if (const cSceneNode* root = model->GetRootNode())
            LoadObjectFromNode(*form, *root);
    form->SetSortRecursive(cPauseForm::kSort);
    return form;
}

cAppHandler ActivationHandler(cGame* game) {
    return cAppHandler(game, kActivateOperation, [game](int active) { game->OnActivate(active != 0); });
}

// A handler that logs the dialog's answer.
cDelegateHandle LogAnswer(const char* answer) {
    return MakeDelegate([answer](cGameObject*) {
        LOG_INFO("cGame: dialog answered %s", answer);
        return true;
    });
}

// The standard dialogs are shown working, with sample texts, so that
// "-form mb_ok" shows what the player sees. False for other models.
bool ShowStandardDialogSample(const std::string& model) {
    const TextManager* texts = GetTextManager();
    if (model == "mb_ok")
        return ShowOkDialogWithHandler(texts->GetText("dialogs/demo/ok_title"),
                                       texts->GetText("dialogs/demo/ok_text"), LogAnswer("ok"));
    if (model == "mb_yn")
        return ShowYesNoDialog(texts->GetText("dialogs/demo/yn_title"),
                               texts->GetText("dialogs/demo/yn_text"), LogAnswer("yes"), LogAnswer("no"));
    if (model == "edit_box")
        return ShowEditDialog(texts->GetText("dialogs/demo/edit_title"),
                              texts->GetText("dialogs/demo/edit_text"),
                              WideToUtf8String(texts->GetText("dialogs/demo/edit_value")),
                              LogAnswer("accept"), LogAnswer("cancel"), cDelegateHandle());
    return false;
}

}  // namespace

cGame::cGame() : m_stats(1024.0f, 768.0f, 1.0f, 2000.0f, cVector3(0.0f, 0.0f, 0.0f)) {
    GetApplication()->AddListener(ActivationHandler(this));
    // Cut-out art (alpha 0 around the shape) is often drawn without
    // blending: the alpha test keeps its transparent texels from showing
    // and from writing depth.
    if (cGraphics::IsCreated())
        GetGraphics()->SetAlphaTest(true, 1, GPU_CMP_GREATER_EQUAL);
    if (cSoundResource* theme = FindResource<cSoundResource>("quenwick_gameplay_theme2_final")) {
        cSoundPlayer* player = GetSoundPlayer();
        player->PlayMusic(theme, player->GetMusicFadeTime(), 1.0f, true);
        theme->Release();
    }
    const char* titlePath = GetEditionFlags()->IsRicher() ? "vx/vx_game_title/game_title_vx" : "game_title";
    const std::u16string& title = GetTextManager()->GetText(titlePath);
    if (!title.empty())
        GetApplication()->SetTitle(title);
    m_showStats = false;
    m_pauseForm = CreatePauseForm();
    // The tree may delete the form before the game goes (at shut-down the
    // object manager can go first): the game then forgets it.
    m_pauseForm->SetEventHandler("on_delete", MakeDelegate([this](cGameObject*) {
                                     m_pauseForm = nullptr;
                                     return true;
                                 }));
    m_statisticsLink = std::make_unique<cStatisticsLink>();
    // The console word: a developer's settings file may replace the default
    // (no value is written unless the file had one).
    GetConfig()->AddSavedKey(cCheatSettings::kConsoleWordSetting);
}

bool cGame::IsCheatMode() const {
    return cCheatSettings::IsCreated() && cCheatSettings::Instance()->IsCheatMode();
}

void cGame::EnableDeveloperMode() {
    GetCheatSettings()->SetCheatMode(true, false, false);
    // The profile manager started before developer mode was on: the save
    // slots go on now.
    if (AreProfilesStarted() && !GetProfileManager()->AreSaveSlotsEnabled())
        GetProfileManager()->EnableSaveSlots();
}

cGame::~cGame() {
    // A screen still being built reads services (the packs, the archivers)
    // that may go right after the game: its loader ends first.
    if (cFormNavigator::IsCreated())
        cFormNavigator::GetInstance()->StopLoaders();
    m_statisticsLink.reset();
    if (m_pauseForm)
        m_pauseForm->SetEventHandler("on_delete", cDelegateHandle());
    // Before the script world: the location saves into the world's profile
    // as it goes.
    if (m_location)
        delete m_location;
    DeleteGameScreen();
    m_scriptWorld.reset();
    if (cWin32Application::IsCreated())
        GetApplication()->RemoveListener(ActivationHandler(this));
    m_startLocation.clear();
}

bool cGame::IsReady() {
    return GetGraphics()->IsDeviceReady();
}

bool cGame::Update(float seconds) {
    m_stats.UpdateFps(seconds);
    cInput* input = GetInput();
    input->Update(seconds);
    if (IsCheatMode())
        seconds = RunDebugKeys(seconds);
    cObjectManager* objects = GetObjectManager();
    if (input->WentDown(InputCode(kInputKeyboard, kKeyU))) {
        if (cGameObject* modal = objects->GetModalTop())
            LOG_INFO("Modal report: \"%s\" is modal", modal->GetName().c_str());
        else
            LOG_INFO("Modal report: <none modal>");
    }
    // The default shape for the frame; objects may ask for another while
    // they handle input, and an object under the mouse that names its
    // cursor has the last word.
    cCursorSystem* cursors = GetCursorSystem();
    cursors->SetCursor(kDefaultCursor);
    objects->DispatchInput();
    objects->Update(seconds);
    // After the tree's update: the loaders' hand-overs and the game screen's
    // shut-down have just run, and a screen switch goes on from there.
    // The screen fade's step first: the navigator and the game screen go
    // on once it holds its picture.
    if (cScreenFade::IsCreated())
        cScreenFade::Instance()->Update();
    if (cFormNavigator::IsCreated())
        cFormNavigator::Instance()->Update();
    // The frame counts in the chapter's play time once the screen has
    // settled: a location switched away from this frame no longer counts.
    GetGameStatistics()->Update(seconds);
    ReportGameScreenLocation();
    // The cameras of the tree wrote their own rays during the walk; the
    // search below the screen camera needs the screen's.
    if (cCameraObject* screen = objects->GetCameraObject()) {
        const cVector3& mouse = input->GetMousePosition();
        screen->WritePickRay(mouse.x, mouse.y);
    }
    const std::string hover = FindHoverCursor(objects->GetCamera());
    if (!hover.empty())
        cursors->SetCursor(hover);
    cursors->Update(seconds);
    // After the walk and the update: the pick ray and the world matrices
    // are this frame's.
    if (IsCheatMode())
        m_shapeInspector.Update(*objects);
    GetSoundPlayer()->PurgeFinished();
    return true;
}

float cGame::RunDebugKeys(float seconds) {
    const cInput* input = GetInput();
    if (input->WentDown(InputCode(kInputKeyboard, kKeyF1)))
        m_showStats = !m_showStats;
    if (input->WentDown(InputCode(kInputKeyboard, kKeyD)))
        GetGraphics()->LogStatistics();
    if (input->WentDown(InputCode(kInputKeyboard, kKeyF8))) {
        cObjectManager* objects = GetObjectManager();
        objects->SetShowShapes(!objects->GetShowShapes());
    }
    if (input->WentDown(InputCode(kInputKeyboard, kKeyF12))) {
        LogResourceDump("gscene", cGSceneResource::Registry());
        LogResourceDump("itexture", cTextureResource::Registry());
    }
    // Held, not pressed: the game runs faster or slower while the key is down.
    if (input->IsDown(InputCode(kInputKeyboard, kKeyRight)))
        seconds *= 10.0f;
    else if (input->IsDown(InputCode(kInputKeyboard, kKeyLeft)))
        seconds = static_cast<float>(seconds * static_cast<double>(0.1f));
    return seconds;
}

void cGame::Idle() {
    GetObjectManager()->Update(0);
    GetSoundPlayer()->PurgeFinished();
}

bool cGame::Render() {
    cGraphics* graphics = GetGraphics();
    if (!graphics->BeginFrame())
        return false;
    // The object tree in its draw order (the model-mode cursor is part of
    // it), then the drawn-mode cursor over everything.
    GetObjectManager()->Render();
    GetCursorSystem()->Draw();
    if (m_showStats)
        m_stats.Draw();
    bool presented = graphics->EndFrame();
    // Where the display paces the frames, presenting has waited already.
    const bool vsync = graphics->HasDevice() && graphics->GetDevice()->IsVsyncActive();
    cWin32Application* application = GetApplication();
    const double wait = m_frameLimiter.GetWait(application->GetTime(), vsync);
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    m_frameLimiter.FrameEnded(application->GetTime());
    return presented;
}

void cGame::Save() {
    LOG_INFO("Saving...");
    const bool hadProfile = GetCurrentProfile() != nullptr;
    if (cFormNavigator::IsCreated())
        cFormNavigator::GetInstance()->RestorePanel();
    bool saveProfile = hadProfile;
    if (GameMainForm* screen = GetGameMainForm()) {
        // Half way through a switch the profile holds neither location
        // whole: the file keeps the state of the switch's own save.
        if (screen->IsBusy()) {
            saveProfile = false;
        } else {
            if (cLocationForm* location = screen->GetLocationForm()) {
                location->Close();
                location->SaveToProfile();
            }
            screen->WriteStateToProfile();
        }
    }
    if (saveProfile)
        if (cProfile* profile = GetCurrentProfile(); profile && !profile->Save())
            LOG_ERROR("cGame: the current player's file could not be written");
    if (AreProfilesStarted() && !GetProfileManager()->SaveIndex())
        LOG_ERROR("cGame: the players' index could not be written");
    GetConfig()->Save();
}

void cGame::OnActivate(bool active) {
    if (!m_pauseForm)
        return;
    const GameMainForm* screen = GetGameMainForm();
    if (!active && screen && screen->GetLocationForm()) {
        // No appear animation: the game must be covered before the player
        // comes back.
        m_pauseForm->Show();
        m_pauseForm->SelectState(gfsWorking);
        LOG_INFO("cGame: paused while the window is inactive");
        return;
    }
    if (m_pauseForm->IsShowing())
        m_pauseForm->Close();
}

void cGame::FinishBeforeExitSave() {
    GameMainForm* screen = GetGameMainForm();
    if (!screen)
        return;
    Update(0.0f);
    // The screen may have gone in that frame.
    if ((screen = GetGameMainForm()))
        screen->CloseLocationForExit();
    if (cGamePanel* panel = GetGamePanel())
        panel->DetachInGameMenu();
}

bool cGame::RunCommandLine(const std::vector<std::string>& words, StartHandler& startHandler) {
    sTestSwitches switches = ParseTestSwitches(words);
    switch (switches.m_switch) {
    case TEST_SWITCH_LOAD:
        // The current player goes on where the last save left them.
        if (const cGameProfile* profile = GetCurrentGameProfile();
            profile && !profile->GetCurrentLocation().empty()) {
            startHandler = [this] { StartGameScreen(ChooseStartLocation()); };
            return false;
        }
        // Without a saved game the game starts as a new player's does.
        LOG_INFO("cGame: %s found no saved game; a new game starts", TestSwitchName(switches.m_switch));
        [[fallthrough]];
    case TEST_SWITCH_LOCATION:
        // A place that cannot be built would leave the player in an empty
        // screen: the game starts as it would without the switch, and no
        // player's profile is touched. Without a name the start location
        // is chosen as for a new game.
        if (!switches.m_name.empty() && !cLocationForm::CanBuild(switches.m_name)) {
            LOG_ERROR("cGame: %s %s: no such location can be built; the switch is ignored",
                      TestSwitchName(switches.m_switch), switches.m_name.c_str());
            return false;
        }
        // A new game, in the current player's profile or the test player's.
        SelectTestProfile();
        GetOrCreateScriptWorld().GetProfile()->Reset(false);
        m_startLocation = switches.m_name;
        startHandler = [this, switches] {
            const std::string location = ChooseStartLocation();
            ApplyStartSwitches(switches);
            StartGameScreen(location);
        };
        return false;
    case TEST_SWITCH_EMPTY:
        return true;
    case TEST_SWITCH_TEST_LOAD:
        RunTestLoad();
        return true;
    case TEST_SWITCH_FORM:
        ShowTestForm(switches.m_name, switches.m_playAnimation);
        return true;
    case TEST_SWITCH_MOVIE:
        ShowTestCutScene(switches.m_name);
        return true;
    case TEST_SWITCH_MINIGAME:
        return ShowTestMinigame(switches.m_name);
    case TEST_SWITCH_NONE:
        return false;
    }
    return false;
}

std::string cGame::ChooseStartLocation() {
    // The switch's location, else where the current player is.
    std::string location = m_startLocation;
    if (location.empty())
        if (const cGameProfile* profile = GetCurrentGameProfile())
            location = profile->GetCurrentLocation();
    if (location.empty())
        location = ReadStartupLocation();
    if (location.empty())
        location = kDefaultStartLocation;
    LOG_INFO("cGame: start location %s", location.c_str());
    cSoundPlayer* player = GetSoundPlayer();
    player->FadeOutMusic(player->GetMusicFadeTime());
    player->StopAllSounds();
    m_startLocation.clear();
    return location;
}

cGameScriptWorld& cGame::GetOrCreateScriptWorld() {
    if (!m_scriptWorld)
        m_scriptWorld = std::make_unique<cGameScriptWorld>();
    return *m_scriptWorld;
}

void cGame::ApplyStartSwitches(const sTestSwitches& switches) {
    GetOrCreateScriptWorld();
    cGameProfile* profile = m_scriptWorld->GetProfile();
    for (const std::string& item : switches.m_inventory)
        profile->ChangeInventoryCount(item, 1);
    if (switches.m_vxStart) {
        profile->GetVariable("global.game_finished") = "true";
        profile->GetVariable("global.vx_mode") = "true";
    }
}

void cGame::StartGameScreen(const std::string& name) {
    GetOrCreateScriptWorld();
    // The navigator sets the profile's current location, which the game
    // screen builds first.
    cFormNavigator::GetInstance()->StartGame(name);
}

cLocationForm* cGame::GetLocation() const {
    if (m_location)
        return m_location;
    const GameMainForm* screen = GetGameMainForm();
    return screen ? screen->GetLocationForm() : nullptr;
}

void cGame::ReportGameScreenLocation() {
    const GameMainForm* screen = GetGameMainForm();
    const cLocationForm* location = screen ? screen->GetLocationForm() : nullptr;
    if (!location || location->GetState() != gfsWorking) {
        if (!location)
            m_reportedLocation.clear();
        return;
    }
    if (location->GetName() == m_reportedLocation)
        return;
    m_reportedLocation = location->GetName();
    LOG_INFO("cGame: location %s shown", m_reportedLocation.c_str());
}

void cGame::DeleteGameScreen() {
    GameMainForm* screen = GetGameMainForm();
    if (!screen)
        return;
    // The location writes its state into its record in the profile as it
    // goes; the screen then uninstalls its roles.
    delete screen->GetLocationForm();
    delete screen;
}

bool cGame::ShowLocation(const std::string& name) {
    GetOrCreateScriptWorld();
    cLocationForm* previous = m_location;
    // The location is on screen for its scripts from the start: the first
    // pass of its script runs inside Init and resolves object paths.
    auto* form = new cLocationForm(name, GetObjectManager()->GetCamera());
    m_scriptWorld->SetTopLocation(form);
    m_scriptWorld->GetProfile()->SetCurrentLocation(name);
    if (!form->HasScene() || !form->Init()) {
        m_scriptWorld->SetTopLocation(previous);
        delete form;
        LOG_ERROR("cGame: location %s cannot be shown", name.c_str());
        const TextManager* texts = GetTextManager();
        std::u16string text = texts->GetText("dialogs/errors/location_text");
        const size_t slot = text.find(u"%s");
        if (slot != std::u16string::npos)
            text.replace(slot, 2, Utf8ToWideString(name));
        ShowOkDialog(texts->GetText("dialogs/errors/location_title"), text);
        return false;
    }
    if (previous) {
        m_location = nullptr;
        delete previous;
    }
    m_location = form;
    // The tree may destroy the location before the game does (at shut-down
    // the object manager can go first): the game then forgets it.
    form->SetEventHandler("on_delete", MakeDelegate([this, form](cGameObject*) {
                              if (m_location == form)
                                  m_location = nullptr;
                              if (m_scriptWorld && m_scriptWorld->GetTopLocation() == form)
                                  m_scriptWorld->SetTopLocation(nullptr);
                              return true;
                          }));
    form->Show();
    LOG_INFO("cGame: location %s shown", name.c_str());
    return true;
}

bool cGame::ShowTestMinigame(const std::string& name) {
    cObjectManager* objects = GetObjectManager();
    // Under the tree's root, which owns it; without a game screen it plays
    // but never closes itself.
    cHardcodeForm* form = GetMinigameFactory()->CreateByName(name, objects->GetRoot());
    if (!form) {
        LOG_ERROR("cGame: no mini-game %s; the game starts as usual", name.c_str());
        return false;
    }
    form->Show();
    LOG_INFO("cGame: mini-game %s shown", name.c_str());
    return true;
}

void cGame::ShowTestForm(const std::string& model, const std::string& animation) {
    if (ShowStandardDialogSample(model)) {
        LOG_INFO("cGame: form %s shown", model.c_str());
        return;
    }
    if (OpenMenuWindowByModel(model)) {
        LOG_INFO("cGame: form %s shown", model.c_str());
        return;
    }
    cObjectManager* objects = GetObjectManager();
    // The form goes under the camera: a form outside the tree would be
    // neither updated nor drawn, and the tree owns and destroys it.
    auto* form = new cGameForm(model, objects->GetCamera());
    m_testFormModel.SetByName(model);
    if (m_testFormModel)
        if (const cSceneNode* root = m_testFormModel->GetRootNode())
            LoadObjectFromNode(*form, *root);
    form->Show();
    // Played over the appear the form started with, so the clip is what
    // shows from the first frame.
    if (!animation.empty()) {
        form->GetVisualAnimator().Play(animation);
        form->GetKeyframeAnimator().Play(animation);
    }
    LOG_INFO("cGame: form %s shown", model.c_str());
}

void cGame::ShowTestCutScene(const std::string& model) {
    // Under the camera, as the test forms: a form outside the tree would be
    // neither updated nor drawn. A missing model is logged by the form,
    // which then closes by itself.
    auto* form = new cModelMovieForm(model, GetObjectManager()->GetCamera());
    form->m_deleteOnClose = true;
    form->Show();
    LOG_INFO("cGame: cut scene %s shown", model.c_str());
}

void cGame::RunTestLoad() {
    cWin32Application* application = GetApplication();
    cObjectManager* objects = GetObjectManager();
    float total = 0;
    for (const char* name : kTestLoadModels) {
        const double t0 = application->GetTime();
        double t1 = t0;
        cSceneResource* model = FindResource<cSceneResource>(name);
        if (model) {
            cGameObject* object = objects->CreateObjectFromNode(model->GetRootNode(), objects->GetCamera());
            t1 = application->GetTime();
            delete object;
        }
        const double t2 = application->GetTime();
        LOG_INFO("%s total: %f load: %f delete: %f", name, t2 - t0, t1 - t0, t2 - t1);
        total += static_cast<float>(t2 - t0);
        if (model)
            model->Release();
    }
    LOG_INFO("total time %f", total);
    // Ends at once: no saving and no shut-down.
    std::_Exit(0);
}
