#include "game/main/Game.h"

#include "engine/app/BuildInfo.h"
#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/Config.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// DirectInput codes of the U key (modal report) and F1 (statistics overlay).
constexpr int kKeyU = 0x16;
constexpr int kKeyF1 = 0x3B;
// A frame lasts at least this long even where presenting does not wait for
// the display (the offscreen driver), so an idle game does not spin a core.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The operation number of the activation handler (see cAppHandler).
constexpr int kActivateOperation = 1;

cAppHandler ActivationHandler(cGame* game) {
    return cAppHandler(game, kActivateOperation, [game](int active) { game->OnActivate(active != 0); });
}

}  // namespace

cGame::cGame() : m_stats(1024.0f, 768.0f, 1.0f, 2000.0f, cVector3(0.0f, 0.0f, 0.0f)) {
    GetApplication()->AddListener(ActivationHandler(this));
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
}

cGame::~cGame() {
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
    // The debugging keys belong to cheat mode, which comes with the player
    // settings; until then F1 is always offered.
    if (input->WentDown(InputCode(kInputKeyboard, kKeyF1)))
        m_showStats = !m_showStats;
    cObjectManager* objects = GetObjectManager();
    if (input->WentDown(InputCode(kInputKeyboard, kKeyU))) {
        if (cGameObject* modal = objects->GetModalTop())
            LOG_INFO("Modal report: \"%s\" is modal", modal->GetName().c_str());
        else
            LOG_INFO("Modal report: <none modal>");
    }
    objects->DispatchInput();
    objects->Update(seconds);
    GetSoundPlayer()->PurgeFinished();
    return true;
}

void cGame::Idle() {
    GetObjectManager()->Update(0);
    GetSoundPlayer()->PurgeFinished();
}

bool cGame::Render() {
    cGraphics* graphics = GetGraphics();
    if (!graphics->BeginFrame())
        return false;
    // The object tree and the cursor are drawn here once they can draw.
    if (m_showStats)
        m_stats.Draw();
    bool presented = graphics->EndFrame();
    WaitForNextFrame();
    return presented;
}

void cGame::WaitForNextFrame() {
    double now = GetApplication()->GetTime();
    double next = m_lastFrameEnd + kFrameSeconds;
    if (now < next && next - now <= kFrameSeconds)
        std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
    m_lastFrameEnd = GetApplication()->GetTime();
}

void cGame::Save() {
    LOG_INFO("Saving...");
    GetConfig()->Save();
}

void cGame::OnActivate(bool active) {
    // The pause form comes with the game screen; until then a change of
    // activation has nothing to pause or resume.
    (void)active;
}

bool cGame::RunCommandLine(const std::vector<std::string>& words, StartHandler& startHandler) {
    cTestSwitches switches = ParseTestSwitches(words);
    switch (switches.m_switch) {
    case TEST_SWITCH_LOCATION:
        m_startLocation = switches.m_name;
        startHandler = [this] { ChooseStartLocation(); };
        return false;
    case TEST_SWITCH_EMPTY:
        return true;
    case TEST_SWITCH_TEST_LOAD:
        RunTestLoad();
        return true;
    case TEST_SWITCH_FORM:
    case TEST_SWITCH_MOVIE:
        LOG_WARNING("cGame: %s needs the scene objects, which are not built yet", TestSwitchName(switches.m_switch));
        return false;
    case TEST_SWITCH_MINIGAME:  // no mini-game is registered yet
    case TEST_SWITCH_LOAD:      // no profile exists yet
    case TEST_SWITCH_NONE:
        return false;
    }
    return false;
}

std::string cGame::ChooseStartLocation() {
    // The player profile's current location comes first once profiles exist.
    std::string location = m_startLocation;
    if (location.empty())
        location = ReadStartupLocation();
    if (location.empty())
        location = kDefaultStartLocation;
    LOG_INFO("cGame: start location %s", location.c_str());
    m_startLocation.clear();
    return location;
}

void cGame::RunTestLoad() {
    cWin32Application* application = GetApplication();
    float total = 0;
    for (const char* model : kTestLoadModels) {
        // Compiled scene models are not built yet: each load measures 0.
        double t0 = application->GetTime();
        double t1 = t0;
        double t2 = application->GetTime();
        LOG_INFO("%s total: %f load: %f delete: %f", model, t2 - t0, t1 - t0, t2 - t1);
        total += static_cast<float>(t2 - t0);
    }
    LOG_INFO("total time %f", total);
    // Ends at once: no saving and no shut-down.
    std::_Exit(0);
}
