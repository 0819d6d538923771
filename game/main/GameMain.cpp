#include "game/main/GameMain.h"

#include "engine/core/File.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "engine/resources/Config.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/Localization.h"
#include "engine/resources/PackCommand.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"

#include <ctime>

const char* const kProductId = "Quenwick_Ossivane";
const char* const kDefaultPackFolder = "../data";

namespace {

// The platform name the configuration and the text tables are read for.
constexpr const char* kPlatformName = "pc";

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
    if (OpenFileForReading("use_editor")->IsOpen())
        resources->AddFile("../resources/editor/pictures");
    std::string localization = GetLocalizationArchive("");
    resources->AddFile(localization);
    resources->AddFile("SaveSlots");
    resources->AddFile("splash");
    // "localization.en" -> "wallpapers.en"
    resources->AddFile("wallpapers" + localization.substr(std::string("localization").size()));
}

int GameMain(const std::vector<std::string>& args) {
    cConfig* config = GetConfig();
    config->SetText("short_name", kProductId);
    config->Load();
    GetLog()->Open(config->GetEngineFolder(), kProductId, true, true);
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));

    GetResourceManager();
    GetTextManager();
    MountDataSources();
    if (!RunPackCommand(args, kDefaultPackFolder, ""))
        return 1;
    GetFrameworkUtils()->ReadGameConfig(kPlatformName);

    // The window, drawing, input and sound are not built yet: the run ends
    // here, after the data is mounted and the configuration read.
    LOG_INFO("nothing to show yet: the game window is not built");

    LOG_INFO("Saving...");
    config->Save();
    LOG_INFO("Saved on Exit");
    return 0;
}

int RunProcess(int argc, char** argv) {
    ResetLanguage();
    FindDataFolder();
    std::vector<std::string> args(argv, argv + argc);
    TakeLanguageFromCommandLine(args);
    int code = GameMain(args);
    SingletoneBase::DestroyAll();
    return code;
}
