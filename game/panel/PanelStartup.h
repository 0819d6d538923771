#pragma once
// The game panel's part of the start-up: the object manager learns the
// panel's object types, the game screen learns to build its panel
// (SetGamePanelFactory) and the inventory learns the models that hold the
// item pictures ("inventory" and "inventory_vx"). Call it once the object
// manager exists and the data sources are mounted, since the picture models
// load at once. Main thread.

void InstallGamePanel();
// Forgets the factory and the picture models (shut-down, tests).
void UninstallGamePanel();
