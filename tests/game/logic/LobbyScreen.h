#pragma once
// A game screen on the one-door location "lobby" (an empty startup script),
// published and shown, as the tests of the screen's companions need it. The
// caller keeps a script world with a profile and tears down with
// TearDownLobbyScreen.

#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/GameMainForm.h"
#include "game/script/ScriptCache.h"
#include "game/state/GameProfile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

inline GameMainForm* MakeLobbyScreen(cTempFolder& folder, cGameProfile& profile) {
    RegisterSceneResourceType();
    folder.WriteFile("lobby.rscene", R"(<scene><object name="door"/></scene>)");
    GetResourceManager()->AddFile(folder.Path());
    const std::string script = R"(<script><state name="startup"/></script>)";
    cXmlDocument document;
    EXPECT_TRUE(document.LoadFromMemory(script.data(), script.size(), "lobby"));
    cScriptCache::Get()->AddScript("lobby", document);
    profile.SetCurrentLocation("lobby");
    GetObjectManager();
    auto* game = new GameMainForm(GameMainForm::kObjectName, nullptr);
    GetObjectManager()->QueueAttach(game, GetObjectManager()->GetRoot(), cDelegateHandle());
    GetObjectManager()->Update(0.0f);
    game->OnScreenAttached();
    game->Show();
    return game;
}

inline void TearDownLobbyScreen(cTempFolder& folder) {
    delete cObjectManager::Instance();
    cScriptCache::Get()->Clear();
    GetResourceManager()->RemoveFile(folder.Path());
}
