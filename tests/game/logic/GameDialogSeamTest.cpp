// The game screen's side of the conversations: it makes its dialog manager
// through the installed factory, lets a single remark give way to a new
// request but never a conversation in progress, routes the heroine's
// remarks to the manager and blocks the logic while a scripted
// conversation of another speaker runs.

#include "game/logic/DialogRole.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "tests/game/logic/LobbyScreen.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the dialog manager: requests are written down as text in the order they arrive,
// for example "start study/door", and the queries answer from flags that the test sets. No request
// changes a flag.
class cRecordingDialogs : public cDialogRole {
public:
    void StartDialog(const std::string& dialog, const std::string& topic) override {
        calls.push_back("start " + dialog + "/" + topic);
    }
    void AddQuestion(const std::string& dialog, const std::string& speaker,
                     const std::string& topic) override {
        calls.push_back("ask " + dialog + "/" + speaker + "/" + topic);
    }
    // Leaves the remark and pending flags as they are, so a test must choose beforehand what the
    // screen will see after an abort.
    void Abort() override { calls.push_back("abort"); }
    bool IsActive() const override { return remark; }
    bool HasPendingDialog() const override { return pending; }
    bool IsScriptedDialog() const override { return scripted; }
    bool IsHeroineSpeaking() const override { return heroine; }
    // Shares its flag with HasPendingDialog: in this fake a pending dialog is also an open
    // overlay.
    bool IsOverlayOpen() const override { return pending; }

    std::vector<std::string> calls;
    bool remark = false;
    bool pending = false;
    bool scripted = false;
    bool heroine = false;
};

// The factory below captures nothing and reaches the running test's fake through this pointer.
cRecordingDialogs* s_dialogs = nullptr;

class GameDialogSeamTest : public ::testing::Test {
protected:
    // The pointer and the factory must be in place before the screen is made, because the screen
    // obtains its manager from the factory.
    void SetUp() override {
        s_dialogs = &dialogs;
        SetDialogManagerFactory([](cGameObject*) -> cDialogRole* { return s_dialogs; });
        game = MakeLobbyScreen(m_folder, world.profile);
    }
    // The screen goes first, while the factory and the fake it handed out are still valid.
    void TearDown() override {
        TearDownLobbyScreen(m_folder);
        SetDialogManagerFactory(nullptr);
        s_dialogs = nullptr;
    }

    cFakeScriptWorld world;
    cRecordingDialogs dialogs;
    GameMainForm* game = nullptr;

private:
    cTempFolder m_folder;
};

TEST_F(GameDialogSeamTest, TheScreenPublishesItsManager) {
    // Compared by address: the screen and the role lookup must both lead to the very object that
    // the factory returned.
    EXPECT_EQ(game->GetDialogManager(), &dialogs);
    EXPECT_EQ(&GetRole<cDialogRole>(), &dialogs);
    dialogs.pending = true;
    EXPECT_TRUE(IsOverlayOpen(eOverlay::Dialog)) << "the manager is the dialog overlay";
}

TEST_F(GameDialogSeamTest, ARemarkGivesWayButAConversationInProgressDoesNot) {
    struct sCase {
        bool remark;
        bool pendingAfterAbort;
        std::vector<std::string> calls;
    };
    // With nothing running the request starts directly. A remark is aborted first and the start
    // follows. If a dialog is pending, the request is dropped and no call is recorded.
    const sCase kCases[] = {
        {false, false, {"start study/door"}},
        {true, false, {"abort", "start study/door"}},
        {false, true, {}},
    };
    for (const sCase& c : kCases) {
        // The fake serves every row, so calls left from the previous one would spoil the
        // comparison.
        dialogs.calls.clear();
        dialogs.remark = c.remark;
        dialogs.pending = c.pendingAfterAbort;
        game->StartDialog("study", "door");
        EXPECT_EQ(dialogs.calls, c.calls) << "remark " << c.remark << " pending " << c.pendingAfterAbort;
    }
}

TEST_F(GameDialogSeamTest, TheHeroineSpeaksThroughTheManager) {
    GetRole<cScreenFlowRole>().SayHeroinePhrase("special", "wrong3");
    // The order is part of the check: the question is added under the speaker "heroine" before the
    // dialog is started. The screen also remembers the phrase as dialog and topic joined by a
    // slash.
    EXPECT_EQ(dialogs.calls,
              (std::vector<std::string>{"ask special/heroine/wrong3", "start special/wrong3"}));
    EXPECT_EQ(game->GetLastHeroinePhrase(), "special/wrong3");
}

TEST_F(GameDialogSeamTest, OnlyAScriptedConversationOfAnotherSpeakerBlocksTheLogic) {
    struct sCase {
        bool pending;
        bool scripted;
        bool heroine;
        bool blocks;
    };
    // The first row blocks; each of the others changes exactly one of its flags and no longer
    // does. So the logic is blocked only when a dialog is pending, is scripted and the heroine is
    // not the speaker.
    const sCase kCases[] = {{true, true, false, true},
                            {true, true, true, false},
                            {true, false, false, false},
                            {false, true, false, false}};
    for (const sCase& c : kCases) {
        dialogs.pending = c.pending;
        dialogs.scripted = c.scripted;
        dialogs.heroine = c.heroine;
        // Only the presence of a reason is compared, not its text. The three flags printed on
        // failure identify the row.
        EXPECT_EQ(game->LogicBlockReason() != nullptr, c.blocks) << c.pending << c.scripted << c.heroine;
    }
}

TEST_F(GameDialogSeamTest, AScreenThatIsNotPublishedStartsNoDialog) {
    // The screen and its manager still exist, but the role no longer leads to the manager. The
    // request must then reach neither Abort nor StartDialog and must log one line.
    UninstallRole<cDialogRole>(&dialogs);
    cLogCapture log;
    game->StartDialog("study", "door");
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(log.CountLines("the dialog study/door asked of a screen that is not published"), 1);
}

// Without a dialog manager (no screen published, or none built) a request
// is refused with a logged warning instead of reaching the built-in role.
TEST(RequestDialogTest, WithoutADialogManagerTheRequestIsLoggedAndRefused) {
    // A role left installed by an earlier test would make the rest meaningless, so the test stops
    // here in that case.
    ASSERT_FALSE(HasRole<cDialogRole>());
    cLogCapture log;
    EXPECT_FALSE(RequestDialog("study", "door"));
    EXPECT_EQ(log.CountLines("no dialog manager; the dialog study/door is not shown"), 1);
}

}  // namespace
