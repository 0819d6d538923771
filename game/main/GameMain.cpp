#include "game/main/GameMain.h"

#include "engine/app/BuildInfo.h"
#include "engine/app/CrashHandlerSetup.h"
#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Singleton.h"
#include "core/TextConvert.h"
#include "core/Thread.h"
#include "engine/resources/Config.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/Localization.h"
#include "engine/resources/PackCommand.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/VideoSize.h"
#include "engine/image/TextureResource.h"
#include "engine/text/GraphicsResourceTypes.h"
#include "engine/model/GSceneResource.h"
#include "engine/particles/MagicEmitter.h"
#include "engine/particles/ParticleResources.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/PropertyTableBindings.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/menus/MoreGames.h"
#include "engine/menus/PlayerDataHooks.h"
#include "engine/menus/PublisherWidgetServices.h"
#include "engine/menus/GameOptions.h"
#include "platform/gpu/GlBackend.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/video/MoviePlayback.h"
#include "game/conversation/DialogManager.h"
#include "game/diary/Diary.h"
#include "game/minigames/MinigameFactory.h"
#include "game/screens/EffectHarness.h"
#include "game/extras/Playlist.h"
#include "game/tutorial/HelpManager.h"
#include "game/startup/LoadingForm.h"
#include "game/movies/MovieForm.h"
#include "game/startup/Preloader.h"
#include "game/conversation/PhraseBubbleForm.h"
#include "game/menus/RatePromptForm.h"
#include "game/screens/ScreenFade.h"
#include "game/logic/FormNavigator.h"
#include "game/commands/CommandTable.h"
#include "game/state/MagicEmitterStateHooks.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/GameObjectTypes.h"
#include "game/puzzles/PuzzleTypes.h"
#include "game/main/CursorStartup.h"
#include "game/main/Game.h"
#include "game/main/MenuStartup.h"
#include "game/main/ProfileStartup.h"
#include "game/main/TextStartup.h"
#include "game/main/WindowIcon.h"
#include "game/panel/PanelStartup.h"
#include "platform/crash/CrashHandler.h"
#include "platform/window/MessageBox.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

// The platform name the configuration and the text tables are read for.
constexpr const char* kPlatformName = "pc";
// Quit reason: the display orientation changed while in full screen.
constexpr int kQuitOrientationChanged = 1;

std::string JoinWords(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& word : args)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

void ShowOrientationMessage() {
    std::u16string text = GetTextManager()->GetText("screen_orientation_error");
    std::string message = text.empty()
                              ? "Sorry, our game can not change screen orientation in fullscreen mode.\nTry "
                                "to turn off fullscreen mode "
                                "in game options, or please don't change screen orientation during your play "
                                "session.\n\nNow click OK "
                                "and restart the game. Don't worry, your game progress was preserved."
                              : WideToUtf8String(text);
    GetApplication()->ShowMessageBox(MESSAGE_BOX_WARNING, "", message);
}

// Load runs before the log is open, so what it could not do is told again
// here, once the log file exists: the players send the log, not the screen.
void ReportProfileFolder(const cConfig& config) {
    const std::string& wanted = config.GetUncreatableFolder();
    if (wanted.empty())
        return;
    if (config.IsUsingFallbackFolder())
        LOG_ERROR("Can not create profile folder: %s; settings and logs go to %s instead", wanted.c_str(),
                  config.GetEngineFolder().c_str());
    // No window exists yet: the box has no owner.
    ShowMessageBox(MESSAGE_BOX_ERROR, "Error", "Can not create profile folder: " + wanted, nullptr);
}

}  // namespace

void FindDataFolder() {
    if (!cDirectoryListing("*data*", false).IsEmpty())
        return;
    if (!cDirectoryListing("resources.dat", false).IsEmpty())
        return;
    SetCurrentFolder(GetModuleFolder());
}

void TakeLanguageFromCommandLine(const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-loc") {
            SetCommandLineLanguage(args[i + 1]);
            return;
        }
    }
}

void MountDataSources() {
    cResourceManager* resources = GetResourceManager();
    for (const char* name : {"data", "data1", "data2", "data3"})
        resources->AddFile(name);
    // "use_editor" is an optional switch file whose absence is the normal
    // case: only a file that exists is opened, so a player's log gets no
    // error line for it.
    if (PathExists("use_editor") && !FolderExists("use_editor") && OpenFileForReading("use_editor")->IsOpen())
        resources->AddFile("../resources/editor/pictures");
    std::string localization = GetLocalizationArchive("");
    resources->AddFile(localization);
    resources->AddFile("SaveSlots");
    resources->AddFile("splash");
    // "localization.en" -> "wallpapers.en"
    resources->AddFile("wallpapers" + localization.substr(std::string("localization").size()));
}

void SetUpScreenCamera() {
    cCameraObject* camera = GetObjectManager()->GetCameraObject();
    if (!camera || !cGraphics::IsCreated())
        return;
    const sIntRect& screen = GetGraphics()->GetScreenRect();
    const float width = static_cast<float>(screen.right - screen.left);
    const float height = static_cast<float>(screen.bottom - screen.top);
    camera->GetView().SetOrtho(-width / 2.0f, -height / 2.0f, width, height, kScreenCameraNear,
                               kScreenCameraFar);
    cMatrix eye;
    eye.SetTranslation(0.0f, 0.0f, kScreenCameraDistance);
    eye.FaceTowards(cVector3(0.0f, 0.0f, 0.0f));
    // The eye goes into the camera's offset, not its own matrix: the camera
    // rebuilds its view from offset x own matrix whenever an animation plays
    // below it, and its own matrix stays the identity, so the forms below it
    // keep their world places.
    camera->GetProperties().SetByName("offset", FormatMatrix12Text(eye));
    camera->UpdateCameraMatrix();
}

void InstallTextureReload() {
    GetGraphics()->SetTextureReloadHook(ReloadAllTextures);
}

void RegisterGameTypes() {
    // Resource types, for the running game and the pack command alike:
    // without them the packs would keep fonts as their declaring lists and
    // textures as plain data.
    RegisterGraphicsResourceTypes();
    RegisterGSceneResourceType();
    RegisterParticleResourceTypes();
    // Before the first script is parsed: the script core learns which
    // command classes this build has.
    InstallCommandTable();
    // The game screen makes its dialog manager through this factory.
    RegisterDialogManager();
    // ... and its phrase bubble.
    RegisterPhraseBubble();
    // ... and its diary.
    cDiary::Register();
    // ... and its mini-game forms.
    InstallMinigameForms();
    // Before the sources are mounted: the sound manager registers the sound
    // types, so the packs' sounds are found by name.
    GetSoundManager();
    GetResourceManager();
    cObjectManager* objects = GetObjectManager();
    objects->SetLoadModelTextures(true);
    objects->SetCulling(true);
    RegisterWidgetTypes(objects->GetRegistry());
    // The api buttons report, open store links and the rate prompt through
    // the publisher's services.
    InstallPublisherWidgetServices();
    // The player data's notices go to the OK box, and low quality switches
    // the pointer.
    ConnectPlayerDataHooks();
    // Before any options window is built: the window offers every part, and
    // low quality only stops waiting for the screen's refresh.
    OptionsHideCursorKinds = 0;
    OptionsHideFullscreen = 0;
    OptionsNoWidescreen = 0;
    OptionsHideLowQuality = 0;
    LowQualityEffects = kLowQualityVerticalSync;
    // The rate prompt opens its window through this factory.
    InstallRatePromptForm();
    RegisterMagicEmitterType();
    InstallMagicEmitterStateHooks();
    // Movies decode one frame ahead on the decode worker.
    InitMoviePlayback("movie_shader", true);
    RegisterGameObjectTypes(objects->GetRegistry());
    RegisterPuzzleTypes(objects->GetRegistry());
    RegisterEffectHarnessType(objects->GetRegistry());
    RegisterPlaylistEntryType(objects->GetRegistry());
    // The form navigator builds the game screen as the game main form.
    RegisterGameScreen();
    // The game screen builds its help manager (the tutorial hints) with it.
    InstallHelpManager();
    // The game screen's forms manager makes its movie form "movie_form".
    InstallMovieForm();
    // Before the data is mounted, so it takes the localised texts as they
    // come.
    GetTextManager();
}

int GameMain(const std::vector<std::string>& args) {
    GetEditionFlags()->Set(1);
    cBuildInfo* build = GetBuildInfo();
    const std::string productId = build->GetProductId();
    cConfig* config = GetConfig();
    config->SetText("short_name", productId);
    config->Load();
    GetLog()->Open(config->GetEngineFolder(), productId, true, true);
    ReportProfileFolder(*config);
    SetProfileDefaults();
    SetupCrashHandler();
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));

    // Building packs is a batch job: it needs no window, so it also runs on
    // machines without a display.
    const bool packing = IsPackCommand(args);
    if (!packing) {
        cStartParams params;
        params.commandLine = JoinWords(args);
        params.singleInstance = true;
        params.beforeWindowCreate = SetGlContextAttributes;
        // The window opens at the picture size the device will be made with.
        const sVideoSize size = ReadVideoSize(*config);
        params.clientWidth = size.width;
        params.clientHeight = size.height;
        if (!GetApplication()->CreateAppWindow(params, productId, "Loading..."))
            return 1;
        // A device that cannot be made has been reported (log and message box).
        if (!StartGraphics(build->GetScreenRect()))
            return 1;
        cGraphics* graphics = GetGraphics();
        InstallTextureReload();
        // The effect path is off: fixed-function lighting off, a dim ambient,
        // and every frame starts with depth writes off.
        graphics->SetLighting(false);
        graphics->SetAmbientColor(0.1f, 0.1f, 0.1f, 0.1f);
        graphics->SetDepthWriteByObject(true);
        GetInput()->Init(false, GetApplication());
        GetApplication()->AddListener(cAppHandler(
            GetSoundManager(), 0, [](int active) { GetSoundManager()->OnApplicationActivate(active != 0); }));
    }
    RegisterGameTypes();
    MountDataSources();
    // With the data mounted: the game screen learns to build its panel, and
    // the inventory's picture models load.
    InstallGamePanel();
    if (!RunPackCommand(args, build->GetDataFolder(), build->GetFilePrefix()))
        return 1;
    // The more-games promotion of the working folder: its picture becomes a
    // texture once the data is mounted.
    GetMoreGames()->InstallPromo();
    SetWindowIcon();
    GetFrameworkUtils()->ReadGameConfig(kPlatformName);
    // The last player comes back before anything reads the player's options.
    StartProfiles();
    StartTextRenderer(GetFrameworkUtils()->GetData());
    StartCursors(GetFrameworkUtils()->GetData());

    GetSoundPlayer()->SetMusicFadeTime(3.0f);
    build->SetViewRect(cBuildInfo::ViewRectForScreen(build->GetScreenRect()));
    int quitReason = 0;
    {
        cGame game;
        SetTextBoxToScreen();
        SetUpScreenCamera();
        InstallMenus(game);
        std::vector<std::string> words(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
        // A developer's run may start in developer mode; the word is taken
        // out so that the test switches see their own words only.
        if (std::erase(words, std::string(cGame::kDeveloperSwitch)) > 0)
            game.EnableDeveloperMode();
        // Before the command line runs: a test form it shows may ask for a
        // dialog at once, and it opens and closes with the dialogs' sounds
        // as in the game.
        cStandardDialogs::Create();
        cStandardDialogs::SetOpenSound("window");
        cStandardDialogs::SetCloseSound("close_window");
        // Before anything plays into the current profile or saves it.
        ReportDamagedProfiles();
        cGame::StartHandler startHandler;
        const bool started = game.RunCommandLine(words, startHandler);
        if (!started && !startHandler) {
            // A normal start: the logos, the loading screen, the main menu.
            StartPreloader({});
        } else if (!started) {
            // What the preloader's loading step will do once the start
            // screens exist: the loading form the loader threads show.
            CreateLoadingForm();
            // And its first step: the shared "effect" form the game screen
            // hangs its locations in, which the screen fade captures when
            // the location changes.
            cFormNavigator::GetInstance()->PreloadStep();
            InstallScreenFade();
            // The main menu comes with the game screens; the start location
            // asked for on the command line is chosen now.
            startHandler();
        }
        SetDefaultTextFont();
        GetApplication()->Run(&game);
        game.FinishBeforeExitSave();
        game.Save();
        LOG_INFO("Saved on Exit");
        UninstallMenus();
        quitReason = GetApplication()->GetQuitReason();
        if (quitReason == kQuitOrientationChanged)
            ShowOrientationMessage();
    }
    return 0;
}

int RunProcess(int argc, char** argv) {
    // Crashes during start-up are reported to standard error until the
    // per-user folder is known.
    InstallCrashHandler("", "");
    cThread::SetThreadStartHook([] { PrepareCrashStackForThread(); });
    ResetLanguage();
    FindDataFolder();
    std::vector<std::string> args(argv, argv + argc);
    TakeLanguageFromCommandLine(args);
    int code = GameMain(args);
    SingletoneBase::DestroyAll();
    return code;
}
