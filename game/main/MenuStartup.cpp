#include "game/main/MenuStartup.h"

#include "game/gui/ExtraContentForm.h"
#include "game/gui/InGameOptions.h"
#include "game/gui/MainMenuForm.h"
#include "game/gui/StrategyGuideForm.h"
#include "game/main/Game.h"
#include "game/panel/InGameMenuLink.h"

void InstallMenus(cGame& game) {
    InstallMainMenu();
    InstallStrategyGuide();
    InstallExtraContent();
    InstallInGameMenu();
    cMainMenuForm::SetStartHandler([&game](const std::string& location) { game.StartGameScreen(location); });
    cMainMenuForm::SetDeveloperModeQuery([&game] { return game.IsCheatMode(); });
}

void UninstallMenus() {
    cMainMenuForm::SetStartHandler({});
    UninstallExtraContent();
    cMainMenuForm::SetDeveloperModeQuery({});
    RegisterInGameMenuBuilder({});
}
