/*
 * Connects the menus to the running game and takes the connections out again.
 */
#include "game/main/MenuStartup.h"

#include "game/extras/ExtraContentForm.h"
#include "game/menus/InGameOptions.h"
#include "game/menus/MainMenuForm.h"
#include "game/extras/StrategyGuideForm.h"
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
    // The start handler and the developer mode query hold the game by reference, so both are
    // emptied here, before a call could reach a destroyed game.
    cMainMenuForm::SetStartHandler({});
    UninstallExtraContent();
    cMainMenuForm::SetDeveloperModeQuery({});
    RegisterInGameMenuBuilder({});
}
