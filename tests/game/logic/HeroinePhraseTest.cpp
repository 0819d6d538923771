// The heroine's phrases on a game screen without dialogs: the phrase is kept,
// its text shows as the cursor tooltip and holds it against the hover's
// tooltips for a while, and a phrase without a text leaves the tooltip alone.

#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/script/ScriptCache.h"
#include "tests/game/logic/LobbyScreen.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class cTooltipPanel : public cCursorRole {
public:
    cTooltipPanel() { InstallRole<cCursorRole>(this); }
    ~cTooltipPanel() override { UninstallRole<cCursorRole>(this); }
    cTooltipPanel(const cTooltipPanel&) = delete;
    cTooltipPanel& operator=(const cTooltipPanel&) = delete;

    void SetToolTip(const std::u16string& caption) override { tooltips.push_back(caption); }

    std::vector<std::u16string> tooltips;
};

class HeroinePhraseTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string texts = R"(<texts><group><group name="texts"><group name="ask">
            <group name="special"><phrase name="wrong3" text="That does not fit."/></group>
            </group></group></group></texts>)";
        cXmlDocument textDocument;
        ASSERT_TRUE(textDocument.LoadFromMemory(texts.data(), texts.size(), "texts"));
        ASSERT_TRUE(GetTextManager()->Load(&textDocument.GetRoot(), ""));
        game = MakeLobbyScreen(m_folder, world.profile);
        panel.tooltips.clear();
    }
    void TearDown() override {
        GetTextManager()->Clear();
        TearDownLobbyScreen(m_folder);
    }

    cFakeScriptWorld world;
    cTooltipPanel panel;
    GameMainForm* game = nullptr;

private:
    cTempFolder m_folder;
};

TEST_F(HeroinePhraseTest, ThePhraseHoldsTheTooltipForAWhile) {
    GetRole<cScreenFlowRole>().SayHeroinePhrase("special", "wrong3");
    EXPECT_EQ(game->GetLastHeroinePhrase(), "special/wrong3");
    ASSERT_EQ(panel.tooltips, std::vector<std::u16string>{u"That does not fit."});

    // The wrong-click reaction clears the tooltip and the hover sets its
    // own each frame: neither replaces the phrase yet.
    GetRole<cScreenFlowRole>().ClearTooltip();
    game->Update(1.0f);
    GetRole<cScreenFlowRole>().SetTooltip(u"Door");
    EXPECT_EQ(panel.tooltips.size(), 1u);

    game->Update(2.0f);
    EXPECT_EQ(panel.tooltips.back(), u"") << "the phrase goes when its time is up";
    GetRole<cScreenFlowRole>().SetTooltip(u"Door");
    EXPECT_EQ(panel.tooltips.back(), u"Door");
}

TEST_F(HeroinePhraseTest, APhraseWithoutTextLeavesTheTooltipToTheHover) {
    GetRole<cScreenFlowRole>().SayHeroinePhrase("special", "wrong9");
    EXPECT_EQ(game->GetLastHeroinePhrase(), "special/wrong9");
    EXPECT_TRUE(panel.tooltips.empty());
    GetRole<cScreenFlowRole>().SetTooltip(u"Door");
    EXPECT_EQ(panel.tooltips, std::vector<std::u16string>{u"Door"});
}

}  // namespace
