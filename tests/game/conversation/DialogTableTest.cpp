// The dialog table over its two sources: which source wins a topic, how
// repeated topics add up or replace each other, and what questions and
// temporary phrases do to a topic.

#include "game/conversation/DialogTable.h"

#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The wanted group is the second child of an unnamed group, after "menu", so loading has to pick
// it by name and not by position. "both" also appears in kDialogs, while "twice" is repeated here
// alone.
const char kStrings[] = R"(<strings><group>
  <group name="menu"/>
  <group name="dialogs">
    <dialog name="study">
      <topic name="both"><p name="keeper" text="from strings"/></topic>
      <topic name="twice"><p name="keeper" text="one"/></topic>
      <topic name="twice"><p name="heroine" text="two" sound="chime"/></topic>
    </dialog>
  </group></group></strings>)";

// Phrases here name their text by id instead of carrying it. The raw string keeps the backslashes,
// so "demo\study\hello" walks the groups demo and study of kTexts to the phrase "hello". The bare
// id "vxonly" is found under vx and vx_dialogs, and "missing" is found nowhere.
const char kDialogs[] = R"(<dialogs>
  <dialog name="study">
    <topic name="both">
      <p name="keeper" text_id="demo\study\hello" anim="smile" single_anim="nod,,blink" location_anim="glow"/>
      <p name="heroine" text_id="vxonly" sound="hmm"/>
    </topic>
    <topic name="again"><p name="keeper" text_id="demo\study\hello"/></topic>
    <topic name="again"><p name="heroine" text_id="missing"/></topic>
  </dialog>
</dialogs>)";

// Each phrase name occurs once in the whole table, so the text that comes out tells which group it
// was found in.
const char kTexts[] = R"(<texts><group><group name="texts">
  <group name="demo"><group name="study"><phrase name="hello" text="Good evening."/></group></group>
  <group name="vx"><group name="vx_dialogs"><phrase name="vxonly" text="Bonus line"/></group>
    <group name="vx_ask"><phrase name="lamp" text="The lamp?"/></group></group>
  <group name="ask"><group name="study"><phrase name="door" text="Locked."/></group></group>
  <group name="vx_ask"><group name="study"><phrase name="late" text="Too late."/></group></group>
</group></group></texts>)";

class DialogTableTest : public ::testing::Test {
protected:
    // The strings and dialogs documents are destroyed when SetUp returns, so nothing the tests
    // later read from the table may point into them. The texts document is a member and lives on
    // through the test.
    void SetUp() override {
        ASSERT_TRUE(Parse(m_texts, kTexts));
        ASSERT_TRUE(GetTextManager()->Load(&m_texts.GetRoot(), ""));
        cXmlDocument strings;
        cXmlDocument dialogs;
        ASSERT_TRUE(Parse(strings, kStrings));
        ASSERT_TRUE(Parse(dialogs, kDialogs));
        ASSERT_TRUE(table.LoadStringsDialogs(&strings.GetRoot()));
        table.LoadDialogResource(dialogs.GetRoot());
    }
    // The text manager is shared between tests. Clearing it here happens while m_texts still
    // exists, because members are destroyed only after TearDown.
    void TearDown() override { GetTextManager()->Clear(); }

    static bool Parse(cXmlDocument& document, const char* text) {
        return document.LoadFromMemory(text, std::char_traits<char>::length(text), "test");
    }
    // Flattens each phrase to "speaker:text:sound". The colons stay when a part is empty, so
    // "heroine::" is one phrase with neither text nor sound, which differs from a topic with no
    // phrases.
    std::vector<std::string> Lines(const std::string& dialog, const std::string& topic) {
        std::vector<std::string> lines;
        for (const DialogPhrase& phrase : table.GetTopic(dialog, topic).m_phrases)
            lines.push_back(phrase.speaker + ":" + WideToUtf8String(phrase.text) + ":" + phrase.sound);
        return lines;
    }

    cDialogTable table;

private:
    cXmlDocument m_texts;
};

TEST_F(DialogTableTest, TopicsOfBothSourcesAddUpOrReplace) {
    struct sCase {
        const char* topic;
        std::vector<std::string> lines;
        const char* why;
    };
    // For "both", adding the sources up would put "keeper:from strings:" among the lines. Its
    // absence shows that the resource replaces the whole topic.
    const sCase kCases[] = {
        {"both", {"keeper:Good evening.:", "heroine:Bonus line:hmm"}, "the dialog resource replaces strings"},
        {"twice", {"keeper:one:", "heroine:two:chime"}, "a topic repeated in strings gathers both"},
        {"again", {"heroine::"}, "a topic repeated in the resource keeps the last; an unknown id is empty"},
        {"nowhere", {}, "an unknown topic is empty"},
    };
    for (const sCase& c : kCases) {
        EXPECT_EQ(Lines("study", c.topic), c.lines) << c.why;
        // A topic counts as scripted when it has phrases, even if their text is empty: "again" is
        // scripted, "nowhere" is not.
        EXPECT_EQ(table.GetTopic("study", c.topic).m_scripted, !c.lines.empty()) << c.topic;
    }
    // Lines leaves the animation fields out, so they are compared here. The list "nod,,blink" must
    // come through unsplit, with its empty middle entry.
    const DialogPhrase& first = table.GetTopic("study", "both").m_phrases.front();
    EXPECT_EQ(first.anim, "smile");
    EXPECT_EQ(first.single_anim, "nod,,blink");
    EXPECT_EQ(first.location_anim, "glow");
}

TEST_F(DialogTableTest, QuestionsAndTemporaryPhrasesAreSingleUnscriptedTopics) {
    struct sCase {
        const char* topic;
        const char* text;
    };
    // The three text tables in their order of precedence, and none.
    const sCase kCases[] = {{"door", "Locked."}, {"lamp", "The lamp?"}, {"late", "Too late."}, {"none", ""}};
    // The topic name doubles as the phrase name looked up in the "study" groups. For "none" the
    // question still makes its one phrase, "heroine::", with empty text.
    for (const sCase& c : kCases) {
        table.AddQuestion("study", "heroine", c.topic);
        EXPECT_EQ(Lines("study", c.topic), std::vector<std::string>{std::string("heroine:") + c.text + ":"})
            << c.topic;
    }

    // A question over a scripted topic keeps its first phrase's pose and
    // sound but no longer counts as scripted.
    table.AddQuestion("study", "keeper", "both");
    // "both" had two phrases before the question. Only the keeper's remains, with its animations
    // but without "Good evening.", since no question group has a phrase called "both".
    const DialogTopic& both = table.GetTopic("study", "both");
    EXPECT_FALSE(both.m_scripted);
    ASSERT_EQ(both.m_phrases.size(), 1u);
    EXPECT_EQ(both.m_phrases.front().anim, "smile");
    EXPECT_EQ(both.m_phrases.front().single_anim, "nod,,blink");
    EXPECT_TRUE(both.m_phrases.front().text.empty()) << "no question text for it";

    // Neither source has a "hall" dialog, so the first call has to create it. Both calls write to
    // the one temporary topic, and the second phrase replaces the first instead of joining it.
    table.AddTempPhrase("hall", "heroine", u"first");
    table.AddTempPhrase("hall", "cat", u"second");
    EXPECT_EQ(Lines("hall", cDialogTable::kTempTopic), std::vector<std::string>{"cat:second:"});
    EXPECT_FALSE(table.GetTopic("hall", cDialogTable::kTempTopic).m_scripted);
}

// A name without an alias resolves to itself, and mapping it again overwrites the earlier alias.
TEST_F(DialogTableTest, SpeakerAliasesRedirectUntilReplaced) {
    EXPECT_EQ(table.ResolveSpeaker("cat"), "cat");
    table.MapSpeaker("cat", "keeper");
    EXPECT_EQ(table.ResolveSpeaker("cat"), "keeper");
    table.MapSpeaker("cat", "heroine");
    EXPECT_EQ(table.ResolveSpeaker("cat"), "heroine");
}

// The three documents have no group at all, a name that differs only in case, and the right name
// under a parent that is not a group. The lookup must refuse each of them.
TEST(DialogTableSourcesTest, StringsWithoutADialogGroupAreRefusedAndLogged) {
    const char* kBad[] = {"<strings/>", "<strings><group><group name=\"Dialogs\"/></group></strings>",
                          "<strings><other><group name=\"dialogs\"/></other></strings>"};
    for (const char* text : kBad) {
        cXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(text, std::char_traits<char>::length(text), "bad"));
        // A new capture for each document keeps one case's message from satisfying the next. It is
        // declared before the table so that it is already listening when the table loads.
        cLogCapture log;
        cDialogTable table;
        EXPECT_FALSE(table.LoadStringsDialogs(&document.GetRoot())) << text;
        EXPECT_TRUE(log.Contains("Can not load dialogs from strings.xml")) << text;
    }
    cLogCapture log;
    cDialogTable table;
    EXPECT_FALSE(table.LoadStringsDialogs(nullptr)) << "no resource at all";
    EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
