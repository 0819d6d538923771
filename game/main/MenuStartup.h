#pragma once
// The menus in the game's start-up: the main menu becomes the navigator's
// main menu screen, its starts go through the game (which makes its script
// world before the game screen), the chapter words ask the game's developer
// mode, and the game panel learns to build the in-game menu. Undone by
// UninstallMenus before the game object goes.
//
// Main thread; after the object manager and the game object exist.

class cGame;

void InstallMenus(cGame& game);
void UninstallMenus();
