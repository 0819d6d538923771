#pragma once
// A small top-level location for the delay manager and puzzle tests, built
// from a scene file and an empty script the way the game builds locations,
// with its record in the fake script world's profile.
//
// Scene "vault": the scene root holds "room" with "lamp" inside it.

#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/LocationForm.h"
#include "game/script/ScriptCache.h"
#include "game/state/LocationRecord.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class VaultLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("vault.rscene",
                           R"(<scene><object name="room"><object name="lamp"/></object></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        cXmlDocument document;
        const std::string text = R"(<script><state name="startup"/></script>)";
        ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), "vault"));
        cScriptCache::Get()->AddScript("vault", document);
        OpenLocation();
    }

    // Builds the location anew, as the game does when the player comes back
    // (or after a load, which replaces the profile's records).
    void OpenLocation() {
        location = new cLocationForm("vault", GetObjectManager()->GetRoot());
        ASSERT_TRUE(location->HasScene());
        ASSERT_TRUE(location->Init());
        ASSERT_NE(location->GetRecord(), nullptr);
        // On screen, as a location is while its objects fade.
        location->GetProperties().SetVisible(true);
        room = location->GetSceneRoot()->GetNode().FindChild("room");
        ASSERT_NE(room, nullptr);
        lamp = room->GetNode().FindChild("lamp");
        ASSERT_NE(lamp, nullptr);
        // A fresh start hides the room until a script shows it; the tests
        // want the whole chain on screen, so fades act on the object named.
        room->GetProperties().SetVisible(true);
    }

    void TearDown() override {
        delete location;
        cScriptCache::Get()->Clear();
        GetResourceManager()->RemoveFile(m_folder.Path());
        delete cObjectManager::Instance();
    }

    LocationFormProfile& Record() { return *location->GetRecord(); }

    // The newest count commands of the log, oldest first, each as
    // "path code:argument".
    std::string LastCommands(size_t count) {
        const std::vector<cRecordCommand>& log = Record().m_commands;
        std::string out;
        for (size_t i = log.size() - std::min(count, log.size()); i < log.size(); ++i) {
            out += (out.empty() ? "" : ", ") + log[i].m_object + " " +
                   std::to_string(static_cast<int>(log[i].m_code)) + ":" +
                   (log[i].m_arguments.empty() ? "" : log[i].m_arguments[0]);
        }
        return out;
    }

    cFakeScriptWorld world;
    cLocationForm* location = nullptr;
    cGameObject* room = nullptr;
    cGameObject* lamp = nullptr;

private:
    cTempFolder m_folder;
};
