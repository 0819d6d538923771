// A player's saved hall against a later build's script: a game saved with
// the rug pushed aside and the key and the oil can's body taken, loaded
// while the hall's "main" (the state it stands in) has one command more or
// one less, comes back as the player left it. Only "main" runs again from
// its beginning; the hall is not set up afresh, and nothing taken can be
// taken twice.

#include "engine/resources/ResourceManager.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const kLaterScriptPlayer = "later_script_test";

// The coat stand's click in the hall's "main".
const std::string kCoatClick =
    "<click name=\"*\">\n      <sublocation result=\"coat_stand\">\n        <item name=\"hall_coat\"/>\n"
    "      </sublocation>\n    </click>";

std::string HallScript() {
    std::ifstream file(std::string(GAME_CONTENT_DIR) + "/data/scripts/hall.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class LaterScriptPlayTest : public cInventoryPlay {
protected:
    // The game's resources now find the hall's script in a folder mounted
    // after the pack.
    void ShipHallScript(const std::string& text) {
        m_later.WriteFile("hall.xml", text);
        GetResourceManager()->AddFile(m_later.Path());
    }

    cTempFolder m_later;
};

TEST_F(LaterScriptPlayTest, ASavedHallLoadedWithMainChangedKeepsWhatThePlayerDid) {
    const std::string script = HallScript();
    const size_t coatClick = script.find(kCoatClick);
    ASSERT_NE(coatClick, std::string::npos) << "the coat stand's click moved";
    std::string added = script;
    added.insert(coatClick,
                 "<click name=\"*\"><sublocation result=\"no_such_object\"><item name=\"hall_coat\"/>"
                 "</sublocation></click>\n    ");
    std::string removed = script;
    removed.erase(coatClick, kCoatClick.size());
    struct Case {
        const char* what;
        const std::string& laterScript;
    };
    const Case kCases[] = {{"a command added", added}, {"a command removed", removed}};

    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine(kLaterScriptPlayer, {"-location", "hall"}, "hall"));
    Wait(kInventorySettleTime);
    Click(ShapeMiddle(Object("rug")));
    ASSERT_EQ(Variable("hall.key_place"), "floor");
    ASSERT_NE(PickUp(Object("key"), "key"), nullptr);
    const sPixel body = ShapeMiddle(Object("oilcan_body"));
    ASSERT_NE(PickUp(Object("oilcan_body"), "oilcan_body"), nullptr);
    const tInventory held{{"key", 1}, {"oilcan_body", 1}};
    ASSERT_EQ(Held(), held);
    m_game->Save();
    EndProcess();

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cLogCapture log;
        ASSERT_NO_FATAL_FAILURE(StartPlayers(kLaterScriptPlayer));
        ShipHallScript(c.laterScript);
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-load"}, "hall"));
        Wait(kInventorySettleTime);
        EXPECT_EQ(log.CountLines("the commands of state 'main' changed since the game was saved"), 1);
        EXPECT_FALSE(log.Contains("damaged script"));
        EXPECT_EQ(Variable("hall.starts"), "1") << "the hall was set up again";
        EXPECT_FALSE(IsShown(Object("rug")));
        EXPECT_TRUE(IsShown(Object("rug_moved")));
        EXPECT_FALSE(IsShown(Object("key")));
        EXPECT_FALSE(IsShown(Object("oilcan_body")));
        EXPECT_EQ(Held(), held);
        // Where the body hung, a click takes nothing a second time.
        Click(body);
        EXPECT_EQ(Held(), held);
        EXPECT_EQ(Profile().GetInventoryCount("oilcan_body"), 1);
        EndProcess();
    }
}

}  // namespace
