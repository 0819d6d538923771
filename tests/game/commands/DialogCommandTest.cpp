// The conversation commands against a recording dialog manager: what
// "dialog" sets up before it starts and when it waits, closes the shadow
// and finishes (also after a load); what "ask" asks and how long it waits;
// and the speaker mapping of "changedialog"; the phrase bubble the
// "window" item shows and how long the command waits on it.

#include "CommandTestSupport.h"

#include "game/commands/AskCmd.h"
#include "game/commands/ChangeDialogCmd.h"
#include "game/commands/DialogCmd.h"
#include "game/commands/ScriptSound.h"
#include "game/logic/DialogRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns each request into a line of text, so one comparison checks the requests, their arguments
// and their order together. The answers come from plain fields that a test sets to play the
// conversation's progress.
class cRecordingDialogs : public cDialogRole {
public:
    // Making the topic current is what lets a started command see its conversation as running;
    // with "current" left empty the next Update would report it as over.
    void StartDialog(const std::string& dialog, const std::string& topic) override {
        calls.push_back("start " + dialog + "/" + topic);
        current = topic;
    }
    void AddQuestion(const std::string& dialog, const std::string& speaker,
                     const std::string& topic) override {
        calls.push_back("ask " + dialog + "/" + speaker + "/" + topic);
    }
    // The phrase text is dropped; only the dialog and the speaker are recorded.
    void AddTempPhrase(const std::string& dialog, const std::string& speaker,
                       const std::u16string&) override {
        calls.push_back("temp " + dialog + "/" + speaker);
    }
    void MapSpeaker(const std::string& speaker, const std::string& window) override {
        calls.push_back("map " + speaker + ">" + window);
    }
    bool HasPendingDialog() const override { return pending; }
    bool IsAtLastPhrase() const override { return last; }
    bool IsHeroineSpeaking() const override { return heroine; }
    const std::string& GetCurrentTopic() const override { return current; }
    void SetSkipKeep(int count) override { calls.push_back("keep " + std::to_string(count)); }
    void SetClickAnywhere(bool anywhere) override { calls.push_back(anywhere ? "anywhere" : "on windows"); }
    void SetShadowMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void CloseShadow() override { calls.push_back("close shadow"); }

    std::vector<std::string> calls;
    std::string current;
    bool pending = false;
    bool last = false;
    bool heroine = false;
};

class DialogCommandTest : public CommandFixture {
protected:
    void SetUp() override {
        // The sink captures the fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        SetScriptSoundSink([this](const std::string& name) { sounds.push_back(name); });
    }
    void TearDown() override { SetScriptSoundSink(nullptr); }

    cRecordingDialogs dialogs;
    // Declared after "dialogs", so it is destroyed first and the role does not outlive the object
    // it points to.
    cInstalledRole<cDialogRole> installed{&dialogs};
    std::vector<std::string> sounds;
};

TEST_F(DialogCommandTest, DialogSetsUpItsConversationAndWaitsUntilTheTopicChanges) {
    struct sCase {
        const char* text;
        std::vector<std::string> calls;
        size_t sounds;
    };
    // A bare "skip" keeps 1 and an argument of 3 keeps 3, while without the item the count is 0.
    // The middle case, which also has "ctc" and "silent", gets mode 5, clicks on the windows only
    // and no sound. The mode is set before the start, the skip count and the click rule after it.
    const sCase kCases[] = {
        {R"(<dialog><item name="portrait"/></dialog>)",
         {"mode 3", "start hall/portrait", "keep 0", "anywhere"},
         1},
        {R"(<dialog><item name="skip"/><item name="ctc"/><item name="portrait"/><item name="silent"/></dialog>)",
         {"mode 5", "start hall/portrait", "keep 1", "on windows"},
         0},
        {R"(<dialog><item name="skip" arg="3"/><item name="portrait"/></dialog>)",
         {"mode 3", "start hall/portrait", "keep 3", "anywhere"},
         1},
    };
    for (const sCase& c : kCases) {
        // The recorder and the sound list are shared by the cases, so each round begins with them
        // empty.
        dialogs.calls.clear();
        dialogs.current.clear();
        sounds.clear();
        auto command = Parse<cDialogCmd>(c.text);
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Wait) << c.text;
        EXPECT_EQ(dialogs.calls, c.calls) << c.text;
        EXPECT_EQ(sounds.size(), c.sounds) << c.text;

        // The last phrase continued: the shadow closes once; the command
        // waits until the topic is over.
        dialogs.calls.clear();
        // Two updates with the last phrase showing must give a single "close shadow", so the
        // command has to remember that it has closed it.
        dialogs.last = true;
        EXPECT_EQ(command->Update(), eCommandCode::Wait);
        EXPECT_EQ(command->Update(), eCommandCode::Wait);
        EXPECT_EQ(dialogs.calls, std::vector<std::string>{"close shadow"}) << c.text;
        dialogs.last = false;
        // An empty current topic no longer matches "portrait", which ends the wait.
        dialogs.current.clear();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.text;
    }
}

TEST_F(DialogCommandTest, DialogWaitsForAPendingConversationAndResumesFinishedAfterALoad) {
    auto command = Parse<cDialogCmd>(R"(<dialog><item name="portrait"/></dialog>)");
    // With a conversation pending, neither Start nor Update may touch the dialog manager; the
    // command keeps the request and tries again on each update.
    dialogs.pending = true;
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Wait);
    EXPECT_TRUE(dialogs.calls.empty()) << "nothing starts while another conversation is pending";
    dialogs.pending = false;
    EXPECT_EQ(command->Update(), eCommandCode::Wait);
    // The second update started the conversation by itself, with no further Start.
    EXPECT_EQ(dialogs.current, "portrait");

    // A command restored from a save is updated without a Start: after a
    // load no conversation is current, so it finishes without starting one.
    dialogs.calls.clear();
    dialogs.current.clear();
    auto restored = Parse<cDialogCmd>(R"(<dialog><item name="portrait"/></dialog>)");
    // Only Start arms the command to open a conversation. Without it, Update just compares topics,
    // finds none current and finishes.
    EXPECT_EQ(restored->Update(), eCommandCode::Done);
    EXPECT_TRUE(dialogs.calls.empty());
}

// An overlay that reads open while the test says so.
class cOpenOverlay : public cOverlay {
public:
    bool IsOverlayOpen() const override { return open; }
    bool open = true;
};

TEST_F(DialogCommandTest, DialogWaitsWhileTheDiaryTheGuideOrAHelpPageIsOpen) {
    for (eOverlay kind : {eOverlay::Diary, eOverlay::StrategyGuide, eOverlay::Tutorial}) {
        // A new overlay, open from the beginning, is used for each kind.
        cOpenOverlay overlay;
        RegisterOverlay(kind, &overlay);
        dialogs.calls.clear();
        auto command = Parse<cDialogCmd>(R"(<dialog><item name="portrait"/></dialog>)");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Wait);
        EXPECT_TRUE(dialogs.calls.empty()) << "started over the overlay " << static_cast<int>(kind);
        overlay.open = false;
        // This update opens the conversation and still returns Wait, as the topic has only just
        // become current.
        EXPECT_EQ(command->Update(), eCommandCode::Wait);
        EXPECT_EQ(dialogs.current, "portrait") << static_cast<int>(kind);
        // The overlay was registered by its address, so it is taken out before it leaves scope at
        // the end of the round.
        UnregisterOverlay(kind, &overlay);
        // Cleared so that the check for "portrait" in the next round can only pass through a new
        // start.
        dialogs.current.clear();
    }
}

TEST_F(DialogCommandTest, DialogReadsThePhraseBubbleItem) {
    struct sCase {
        const char* text;
        int mode;
        const char* topic;
        const char* speaker;
    };
    // The argument is split at the colon and both halves are trimmed: " keeper : study_hello "
    // gives the speaker "keeper" and the topic "study_hello". Without a colon the item is read as
    // an ordinary topic called "window" and the speaker stays empty.
    const sCase kCases[] = {
        {R"(<dialog><item name="window" arg=" keeper : study_hello "/></dialog>)", cDialogCmd::kBubble,
         "study_hello", "keeper"},
        {R"(<dialog><item name="window" arg="no colon"/></dialog>)", cDialogCmd::kDialog, "window", ""},
    };
    for (const sCase& c : kCases) {
        // Parsing alone settles the mode, the topic and the speaker; the command is never started
        // here.
        auto command = Parse<cDialogCmd>(c.text);
        EXPECT_EQ(command->GetMode(), c.mode) << c.text;
        EXPECT_EQ(command->GetTopic(), c.topic) << c.text;
        EXPECT_EQ(command->GetBubbleSpeaker(), c.speaker) << c.text;
    }
}

// The game screen's side of the bubble: records what it is asked to show
// and answers whether the player has closed it.
class cBubbleScreen : public cScreenFlowRole {
public:
    // The return value tells the command whether there is anything to wait for; "shown" follows
    // it, so a refused bubble never reads as open.
    bool ShowPhraseBubble(const std::string& speaker, const std::string& textId) override {
        calls.push_back("bubble " + speaker + "/" + textId);
        shown = hasBubble;
        return hasBubble;
    }
    bool IsPhraseBubbleShown() override { return shown; }
    void ClearTooltip() override { calls.push_back("clear tooltip"); }

    std::vector<std::string> calls;
    bool hasBubble = true;
    bool shown = false;
};

TEST_F(DialogCommandTest, TheBubbleItemShowsTheBubbleAndWaitsUntilItHasClosed) {
    cBubbleScreen screen;
    // Local to this test and declared after the screen, so the role is uninstalled before the
    // screen goes away.
    cInstalledRole<cScreenFlowRole> installedScreen{&screen};
    // Another conversation pending does not hold the bubble back.
    dialogs.pending = true;
    // Only the colon divides the argument; the slashes stay part of the text's id.
    auto command =
        Parse<cDialogCmd>(R"(<dialog><item name="window" arg="cat:dialogs/bubble/cat_drawer"/></dialog>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Wait);
    // The tooltip is cleared before the bubble is shown, and both happen once.
    EXPECT_EQ(screen.calls,
              (std::vector<std::string>{"clear tooltip", "bubble cat/dialogs/bubble/cat_drawer"}));
    EXPECT_TRUE(dialogs.calls.empty()) << "the bubble starts no conversation";
    EXPECT_TRUE(sounds.empty());

    // Shown once; the command waits while the bubble is open.
    EXPECT_EQ(command->Update(), eCommandCode::Wait);
    EXPECT_EQ(command->Update(), eCommandCode::Wait);
    EXPECT_EQ(screen.calls.size(), 2u);
    // Plays the player closing the bubble, which the command learns by asking the screen on its
    // next update.
    screen.shown = false;
    EXPECT_EQ(command->Update(), eCommandCode::Done);

    // Restored from a save (updated without a Start): the bubble is closed,
    // nothing shows again.
    screen.calls.clear();
    auto restored =
        Parse<cDialogCmd>(R"(<dialog><item name="window" arg="cat:dialogs/bubble/cat_drawer"/></dialog>)");
    EXPECT_EQ(restored->Update(), eCommandCode::Done);
    EXPECT_TRUE(screen.calls.empty());

    // A screen without a bubble lets the script go on at once.
    screen.calls.clear();
    // ShowPhraseBubble now returns false, so the first update finishes instead of waiting for a
    // bubble that never opened. The request itself is still recorded.
    screen.hasBubble = false;
    auto lost = Parse<cDialogCmd>(
        R"(<dialog><item name="window" arg="keeper:dialogs/bubble/keeper_lamp"/></dialog>)");
    lost->Start();
    EXPECT_EQ(lost->Update(), eCommandCode::Done);
    EXPECT_EQ(screen.calls,
              (std::vector<std::string>{"clear tooltip", "bubble keeper/dialogs/bubble/keeper_lamp"}));
}

TEST_F(DialogCommandTest, AskMakesTheQuestionAndWaitsForIt) {
    struct sCase {
        const char* text;
        std::vector<std::string> calls;
    };
    // No location is on top in this fixture: the location's dialog is "".
    const sCase kCases[] = {
        {R"(<ask><item name="choice_code"/></ask>)", {"ask /heroine/choice_code", "start /choice_code"}},
        {R"(<ask><item name="form" arg="keeper"/><item name="study.choice_sea"/></ask>)",
         {"ask study/keeper/choice_sea", "start study/choice_sea"}},
        {R"(<ask/>)", {"temp /heroine", "start /temp-id"}},
    };
    for (const sCase& c : kCases) {
        dialogs.calls.clear();
        auto command = Parse<cAskCmd>(c.text);
        // The question is made by Start itself, so the calls are compared before the first Update.
        command->Start();
        EXPECT_EQ(dialogs.calls, c.calls) << c.text;
        dialogs.heroine = true;
        EXPECT_EQ(command->Update(), eCommandCode::Wait) << c.text;
        // The question is over: another topic is current and the heroine has stopped speaking.
        dialogs.current = "other";
        dialogs.heroine = false;
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.text;
    }
}

TEST_F(DialogCommandTest, ChangeDialogMapsTheFirstNameToTheLast) {
    struct sCase {
        const char* text;
        std::vector<std::string> calls;
    };
    // Items between the first and the last are ignored, a single item is both first and last and
    // maps to itself, and an empty command maps nothing but still finishes at once.
    const sCase kCases[] = {
        {R"(<changedialog><item name="cat"/><item name="x"/><item name="keeper"/></changedialog>)",
         {"map cat>keeper"}},
        {R"(<changedialog><item name="cat"/></changedialog>)", {"map cat>cat"}},
        {R"(<changedialog/>)", {}},
    };
    for (const sCase& c : kCases) {
        dialogs.calls.clear();
        auto command = Parse<cChangeDialogCmd>(c.text);
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        EXPECT_EQ(dialogs.calls, c.calls) << c.text;
    }
}

}  // namespace
