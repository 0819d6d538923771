/*
 * Checks how script XML becomes a tree of commands and how the flags of such a tree are saved and
 * loaded. Text goes through the XML document into a scripted root's Parse, which gets its child
 * commands from the shared factory by keyword. Keywords are compared by pointer in tree searches,
 * so the tests take them from the factory's table by index. Errors are observed through a log
 * capture that has to exist before the call that logs. Loading needs a tree already parsed to the
 * same shape, because the record only fills in flags.
 */
#include "ScriptTestSupport.h"

#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "game/script/CommandFactory.h"
#include "game/script/UnbuiltCommand.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Parses text XML below a scripted root; false when the document or the tree fails.
bool ParseTree(const std::string& xml, cScriptedCmd& root) {
    cXmlDocument document;
    if (!document.LoadFromMemory(xml.data(), xml.size(), "test script"))
        return false;
    // The top element is handed to the root command itself, so its name is not looked up in the
    // factory: the tests use both "s" and "state_declaration".
    return root.Parse(document.GetRoot());
}

std::string Keyword(const cCommand& command) {
    // Copying into a string makes EXPECT_EQ compare the text; two bare const char pointers would
    // be compared by address.
    return command.GetKeyword();
}

TEST(CommandFactory, RegistersTheWholeTableInOrder) {
    const auto keywords = cCommandFactory::GetKeywords();
    // The order matters as much as the count: tests address entries by index, such as 9 for "hide"
    // and 25 for "event", and must follow when the table changes.
    ASSERT_EQ(keywords.size(), 34u);
    EXPECT_STREQ(keywords.front(), "changedialog");
    EXPECT_STREQ(keywords.back(), "hint");
    for (const char* keyword : keywords) {
        auto command = cCommandFactory::Get()->Create(keyword);
        ASSERT_NE(command, nullptr) << keyword;
        // Identity, not only equal text: trees are searched by keyword pointer.
        EXPECT_EQ(command->GetKeyword(), keyword);
    }
    // Lookup is exact and case-sensitive, and an unknown or empty keyword gives null, not a
    // default command.
    for (const char* unknown : {"Click", "state_declaration", "", "clicks"})
        EXPECT_EQ(cCommandFactory::Get()->Create(unknown), nullptr) << unknown;
}

TEST(CommandParse, SmallScriptTree) {
    cScriptedCmd root;
    ASSERT_TRUE(ParseTree(R"(<state_declaration>
          <click object="door" result="x">
            <item name="key" count="1"/>
            <show object="door_open" result="go, stay"><hide object="door"/></show>
          </click>
          <delay time="2"/>
        </state_declaration>)",
                          root));
    ASSERT_EQ(root.GetChildren().size(), 2u);
    const cCommand& click = *root.GetChildren()[0];
    EXPECT_EQ(Keyword(click), "click");
    EXPECT_EQ(click.GetResultText(), "x");
    EXPECT_EQ(click.GetParent(), &root);
    // The cast to a reference throws std::bad_cast if the factory ever builds another class for
    // "click", so the test fails here instead of reading a wrong object.
    const auto& unbuilt = dynamic_cast<const cUnbuiltCommand&>(click);
    EXPECT_EQ(unbuilt.GetAttributes(),
              (std::vector<std::pair<std::string, std::string>>{{"object", "door"}, {"result", "x"}}));
    // An item element becomes an attribute list of its command, not a child command. That is why
    // click has one item and one child although the XML puts two elements below it.
    ASSERT_EQ(unbuilt.GetItems().size(), 1u);
    EXPECT_EQ(unbuilt.GetItems()[0],
              (std::vector<std::pair<std::string, std::string>>{{"name", "key"}, {"count", "1"}}));

    ASSERT_EQ(click.GetChildren().size(), 1u);
    const cCommand& show = *click.GetChildren()[0];
    EXPECT_EQ(Keyword(show), "show");
    EXPECT_EQ(show.GetResultText(), "go, stay");
    ASSERT_EQ(show.GetChildren().size(), 1u);
    EXPECT_EQ(Keyword(*show.GetChildren()[0]), "hide");
    EXPECT_EQ(Keyword(*root.GetChildren()[1]), "delay");

    std::vector<cCommand*> found;
    // The search compares pointers, so the table's own entry is passed; a literal "hide" need not
    // have the same address.
    root.FindByKeyword(cCommandFactory::GetKeywords()[9], found);  // "hide"
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], show.GetChildren()[0].get());
}

TEST(CommandParse, UnknownKeywordIsSkippedWithItsSubtreeAndLoggedAsError) {
    struct Case {
        const char* xml;
        size_t children;
    };
    // In the first case Click goes together with the show inside it, and the later show remains,
    // giving 1. In the third, bogus is lost below show, which itself still counts as the one
    // child.
    const Case kCases[] = {
        {"<s><Click><show/></Click><show/></s>", 1},
        {"<s><state_declaration><show/></state_declaration></s>", 0},
        {"<s><show><bogus/></show></s>", 1},
    };
    for (const auto& c : kCases) {
        cLogCapture log;
        cScriptedCmd root;
        EXPECT_TRUE(ParseTree(c.xml, root)) << c.xml;
        EXPECT_EQ(root.GetChildren().size(), c.children) << c.xml;
        EXPECT_GE(log.ErrorCount(), 1) << c.xml;
    }
}

// A command whose Parse fails, to see the failure travel up.
class cFailingParseCmd : public cScriptedCmd {
public:
    bool Parse(const cXmlNode&) override { return false; }
};

TEST(CommandParse, ChildThatFailsToParseEndsTheParseWithAnError) {
    // "event" fails for this test only; its generic command is put back at the end.
    auto* shared = cCommandFactory::Get();
    // This replaces the entry in the factory that all tests share, so nothing may leave the test
    // before the entry is put back below. EXPECT checks carry on after a failure, an ASSERT would
    // return early.
    shared->Register("event", [] { return std::make_unique<cFailingParseCmd>(); });
    cLogCapture log;
    cScriptedCmd root;
    EXPECT_FALSE(ParseTree("<s><show/><event/><hide/></s>", root));
    // The show parsed before the failure stays in the tree, and the hide after it is never
    // reached, so one child is left.
    EXPECT_EQ(root.GetChildren().size(), 1u);
    EXPECT_TRUE(log.Contains("Error: command 'event' unknown."));
    EXPECT_GE(log.ErrorCount(), 1);
    // The generic command must get the table's own pointer again, or later keyword searches and
    // the identity check would miss it.
    const char* eventKeyword = cCommandFactory::GetKeywords()[25];
    shared->Register("event", [eventKeyword] { return std::make_unique<cUnbuiltCommand>(eventKeyword); });
}

TEST(UnbuiltCommand, ReportsOncePerInstanceAndLetsItsSiblingsRun) {
    cFakeScriptHost host;
    sScriptBinding binding{"hall", &host};
    cScriptedCmd root;
    ASSERT_TRUE(ParseTree("<s><show><hide/></show></s>", root));
    auto sibling = std::make_unique<cScriptedCmd>();
    // The raw pointer is taken before the move; afterwards root owns the command and the
    // unique_ptr is empty.
    cScriptedCmd* after = sibling.get();
    root.AddChild(std::move(sibling));
    cScriptedCmd other;
    ASSERT_TRUE(ParseTree("<s><show/></s>", other));
    root.BindTree(&binding);
    other.BindTree(&binding);

    cLogCapture log;
    cCommand* reported = nullptr;
    for (int pass = 0; pass < 3; ++pass) {
        // In root the unbuilt show does not execute and the pass moves on to its sibling, which
        // does. The other tree has nothing after its show, so the whole pass answers NotExecuted.
        EXPECT_EQ(root.Run(reported), eCommandCode::Executed);
        EXPECT_EQ(other.Run(reported), eCommandCode::NotExecuted);
    }
    // The command after the unbuilt one ran in every pass.
    EXPECT_EQ(after->starts, 3);
    const auto lines = log.Lines();
    const auto reports = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("'show'") != std::string::npos &&
               line.find("not available in this build") != std::string::npos;
    });
    // Two show commands ran three times each, which makes six runs but one report per instance.
    EXPECT_EQ(reports, 2);
    // The child of an unbuilt command never runs: it answers "not executed", not done.
    EXPECT_FALSE(log.Contains("'hide'"));
}

bool LoadFrom(cCommand& root, const std::vector<uint8_t>& bytes, size_t count) {
    cMemoryStream stream;
    // Only the first count bytes are written, so a smaller count gives a record cut off at that
    // point; count must not exceed the vector's size.
    stream.Write(bytes.data(), static_cast<uint32_t>(count));
    stream.Seek(0, eSeekOrigin::Start);
    return root.Load(stream);
}

TEST(CommandRecord, RoundTripKeepsTheFlags) {
    const char* xml = "<s><click><show/></click><delay/></s>";
    cScriptedCmd saved;
    ASSERT_TRUE(ParseTree(xml, saved));
    cCommand& show = *saved.GetChildren()[0]->GetChildren()[0];
    show.SetBlocked(true);  // blocks click and the root too
    cMemoryStream stream;
    ASSERT_TRUE(saved.Save(stream));
    const auto bytes = StreamBytes(stream);
    // keyword "scripted" (4 + 8), two flag bytes; then click (4 + 5 + 2), show (4 + 4 + 2), delay (4 + 5 + 2).
    EXPECT_EQ(bytes.size(), 14u + 11u + 10u + 11u);

    cScriptedCmd loaded;
    // The tree is built from the same XML first, since the record stores keywords and flags but no
    // structure to build commands from.
    ASSERT_TRUE(ParseTree(xml, loaded));
    ASSERT_TRUE(LoadFrom(loaded, bytes, bytes.size()));
    EXPECT_TRUE(loaded.IsBlocked());
    EXPECT_TRUE(loaded.GetChildren()[0]->IsBlocked());
    EXPECT_TRUE(loaded.GetChildren()[0]->GetChildren()[0]->IsBlocked());
    EXPECT_FALSE(loaded.GetChildren()[1]->IsBlocked());
    // Being blocked spread up from show to click, but processing is a separate flag and stays
    // clear.
    EXPECT_FALSE(loaded.GetChildren()[0]->IsProcessing());
}

TEST(CommandRecord, TruncatedOrForeignRecordIsRefused) {
    const char* xml = "<s><click><show/></click></s>";
    cScriptedCmd saved;
    ASSERT_TRUE(ParseTree(xml, saved));
    cMemoryStream stream;
    ASSERT_TRUE(saved.Save(stream));
    const auto bytes = StreamBytes(stream);
    // Each proper prefix is tried, from the empty record to one that lacks just its last byte, and
    // each must be refused with an error.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        cLogCapture log;
        cScriptedCmd loaded;
        ASSERT_TRUE(ParseTree(xml, loaded));
        EXPECT_FALSE(LoadFrom(loaded, bytes, cut)) << cut;
        EXPECT_GE(log.ErrorCount(), 1) << cut;
    }
    // The same record against a tree of another shape.
    cLogCapture log;
    cScriptedCmd other;
    ASSERT_TRUE(ParseTree("<s><show><click/></show></s>", other));
    // The record is complete here, so the refusal comes from the keywords: below the root it holds
    // click where the tree has show.
    EXPECT_FALSE(LoadFrom(other, bytes, bytes.size()));
    EXPECT_TRUE(log.Contains("'click' where 'show' was expected"));
}

}  // namespace
