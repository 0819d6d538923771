#include "game/panel/CheatsConsole.h"

#include "engine/scene/ObjectManager.h"
#include "game/state/LocationRecord.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The console without its model: the commands run on the profile alone.
class CheatsConsoleTest : public ::testing::Test {
public:
    // The console alone may make no manager; Instance is the last one made,
    // which an earlier test may have deleted already.
    void TearDown() override {
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
    }
    std::string Record(const std::string& scope, const std::string& name) {
        const LocationFormProfile* record = world.profile.FindLocationProfile(scope);
        if (!record)
            return "<no record>";
        const auto found = record->m_variables.find(name);
        return found == record->m_variables.end() ? "<none>" : found->second;
    }

    cFakeScriptWorld world;
};

TEST_F(CheatsConsoleTest, SettingAVariableMakesItsPlacesRecordFirst) {
    cCheatsConsole console(nullptr);
    world.places.insert("garden");
    console.RunCommand("#garden.gate_oiled=true");
    EXPECT_EQ(Record("garden", "gate_oiled"), "true");
    // The value is taken as typed, spaces and all.
    console.RunCommand("#garden.note= wet =x");
    EXPECT_EQ(Record("garden", "note"), " wet =x");
    // Without a name nothing happens.
    console.RunCommand("#=1");
    EXPECT_EQ(Record("garden", ""), "<none>");
}

TEST_F(CheatsConsoleTest, ShowingAVariableAddsNoneToTheSave) {
    cCheatsConsole console(nullptr);
    world.places.insert("garden");
    world.profile.SetCurrentLocation("garden");
    console.RunCommand("#garden.gate_oiled=true");
    for (const char* shown : {"#garden.unknown", "#unknown", "#garden.gate_oiled"})
        console.RunCommand(shown);
    EXPECT_EQ(Record("garden", "unknown"), "<none>");
    EXPECT_EQ(Record("garden", "gate_oiled"), "true");
    ASSERT_NE(world.profile.FindLocationProfile("garden"), nullptr);
    EXPECT_EQ(world.profile.FindLocationProfile("garden")->m_variables.size(), 1u);
}

}  // namespace
