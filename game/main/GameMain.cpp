#include "game/main/GameMain.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"

#include <ctime>

const char* const kPublisherFolder = "KorvellEntertainment";
const char* const kDeveloperFolder = "Tessary's games";
const char* const kProductId = "Quenwick_Ossivane";

std::string GetUserFolder() {
    return JoinPath(JoinPath(JoinPath(GetAppDataFolder(), kPublisherFolder), kDeveloperFolder), kProductId);
}

void FindDataFolder() {
    cDirectoryListing data("*data*", false);
    if (!data.IsEmpty() || PathExists("resources.dat"))
        return;
    SetCurrentFolder(GetModuleFolder());
}

int GameMain(const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-loc") {
            SetLanguageFromCommandLine(args[i + 1]);
            break;
        }
    }
    GetLog()->Open(GetUserFolder(), kProductId, true, true);
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    LOG_INFO("%s starting in %s", kProductId, GetCurrentFolder().c_str());
    // The window, drawing, sound and the game itself are not built yet: the
    // run ends here after the core services have started and stopped.
    LOG_INFO("nothing to show yet: the game window is not built");
    return 0;
}

int RunProcess(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    FindDataFolder();
    int code = GameMain(args);
    SingletoneBase::DestroyAll();
    return code;
}
