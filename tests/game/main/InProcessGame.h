#pragma once
// The part of the game's start-up that comes before a form is shown, for
// the tests and benchmarks that run cGame in their own process on a graphics
// service they made themselves: the resource types (the sounds' too), the
// script commands of this build, the object manager's settings and the
// game's object types, the game screen's builder, the content sources of the
// current folder (the game's bin/), the game panel and the screen camera. GameMain does the
// same among its other services, so a step added there belongs here too. The players' profiles
// are not started: they need the per-user folder of a loaded settings store, and without them
// the game plays in its script world's own profile (ProfilePlayTest starts them).
//
// Header only, so a benchmark can use it without the test support library.
// Main thread; the caller destroys the game before the singletons.

#include "engine/model/GSceneResource.h"
#include "engine/particles/ParticleResources.h"
#include "engine/sound/SoundManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/text/GraphicsResourceTypes.h"
#include "game/commands/CommandTable.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/GameObjectTypes.h"
#include "game/main/Game.h"
#include "game/main/GameMain.h"
#include "game/panel/PanelStartup.h"

#include <memory>

inline std::unique_ptr<cGame> StartInProcessGame() {
    RegisterGraphicsResourceTypes();
    RegisterGSceneResourceType();
    RegisterParticleResourceTypes();
    // Before the first script is parsed, as at the game's start-up: without
    // it every keyword gets the stand-in of the commands not built.
    InstallCommandTable();
    cObjectManager* objects = GetObjectManager();
    objects->SetLoadModelTextures(true);
    objects->SetCulling(true);
    RegisterGameObjectTypes(objects->GetRegistry());
    RegisterGameScreen();
    // Before the sources are mounted, as at the game's start-up: the sound
    // manager registers the sound types, so the packs' sounds are found by
    // name, and it outlives the sound player made later.
    GetSoundManager();
    MountDataSources();
    // As at the game's start-up, once the data is mounted.
    InstallGamePanel();
    auto game = std::make_unique<cGame>();
    SetUpScreenCamera();
    return game;
}
