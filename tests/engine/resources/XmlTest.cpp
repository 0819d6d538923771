/*
 * Checks the XML tree and everything that reads or writes it: the text parser and writer, the
 * binary form, the attribute helpers and the handler map. Expected trees are stated either as a
 * one-line string from Dump or as a second tree for ExpectSameTree, which also follows the links
 * between nodes. Expected binary data is put together by hand with PutU32 and PutString. Refused
 * input is checked through a log capture, usually for exactly one error, and for what is left in
 * the target afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "core/SubStream.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlHandlerMap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// One line per node: "name[attr=value,...](value){children}", values shown
// with their bytes as they are, so a table can state a whole tree.
std::string Dump(const cXmlNode& node) {
    std::string out(node.GetName());
    if (node.GetFirstAttribute()) {
        out += '[';
        for (const cXmlNode* a = node.GetFirstAttribute(); a; a = a->GetNext()) {
            if (a != node.GetFirstAttribute())
                out += ',';
            out += std::string(a->GetName()) + "=" + std::string(a->GetValue());
        }
        out += ']';
    }
    // An empty element value leaves no trace in the dump, while an attribute with an empty value
    // still shows as "x=". An element c with text t and an empty element d under r give
    // "r{c(t),d}".
    if (!node.GetValue().empty())
        out += "(" + std::string(node.GetValue()) + ")";
    if (node.GetFirstChild()) {
        out += '{';
        for (const cXmlNode* c = node.GetFirstChild(); c; c = c->GetNext()) {
            if (c != node.GetFirstChild())
                out += ',';
            out += Dump(*c);
        }
        out += '}';
    }
    return out;
}

// Structural equality that also checks every back link, so a reader or a
// Swap that forgets a parent or previous pointer is caught.
void ExpectSameTree(const cXmlNode& expected, const cXmlNode& actual, const std::string& where = "root") {
    EXPECT_EQ(expected.GetName(), actual.GetName()) << where;
    EXPECT_EQ(expected.GetValue(), actual.GetValue()) << where;
    // The loops below step through both trees at once and test only the actual side for its end,
    // so unequal counts must stop here or e would run off its list. ASSERT leaves this call alone;
    // the callers go on with the next sibling.
    ASSERT_EQ(expected.GetAttributeCount(), actual.GetAttributeCount()) << where;
    ASSERT_EQ(expected.GetChildCount(), actual.GetChildCount()) << where;
    const cXmlNode* e = expected.GetFirstAttribute();
    const cXmlNode* previous = nullptr;
    for (const cXmlNode* a = actual.GetFirstAttribute(); a; a = a->GetNext(), e = e->GetNext()) {
        EXPECT_EQ(e->GetName(), a->GetName()) << where;
        EXPECT_EQ(e->GetValue(), a->GetValue()) << where << " @" << a->GetName();
        // Attributes are nodes too, with the element that holds them as their parent and their own
        // chain of neighbours.
        EXPECT_EQ(a->GetParent(), &actual) << where;
        EXPECT_EQ(a->GetPrevious(), previous) << where;
        previous = a;
    }
    e = expected.GetFirstChild();
    previous = nullptr;
    int index = 0;
    for (const cXmlNode* c = actual.GetFirstChild(); c; c = c->GetNext(), e = e->GetNext(), ++index) {
        EXPECT_EQ(c->GetParent(), &actual) << where;
        EXPECT_EQ(c->GetPrevious(), previous) << where;
        previous = c;
        // The path in messages is made of child positions: "root/0/2" is the third child of the
        // first child.
        ExpectSameTree(*e, *c, where + "/" + std::to_string(index));
    }
}

// The default source name is the one the document table looks for in the log.
bool Parse(cXmlDocument& document, const std::string& text, const std::string& source = "doc.xml") {
    return document.LoadFromMemory(text.data(), text.size(), source);
}

// Two levels give "<e><e></e></e>".
std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<e>";
    for (int i = 0; i < levels; ++i)
        text += "</e>";
    return text;
}

// The failure is recorded with EXPECT because the ASSERT macros cannot be used in a function that
// returns a string.
std::string SaveToString(const cXmlDocument& document) {
    cMemoryStream stream;
    EXPECT_TRUE(document.Save(stream));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// Always writes the lowest byte first and ignores the swap flag, so the expected bytes do not
// depend on the code under test.
void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += char(value >> (8 * i));
}

void PutString(std::string& out, const std::string& text) {
    PutU32(out, uint32_t(text.size()));
    out += text;
}

}  // namespace

// Each text is parsed over a document that already has content. An accepted text must log nothing
// and give the stated tree; a refused one must log one error with the source name and leave the
// root without children or attributes.
TEST(XmlTest, DocumentTable) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        // Null where the dump would be too long to state, as for the tree at the depth limit; then
        // just the result and the log are checked.
        const char* tree;   // Dump of the root when ok
        const char* error;  // part of the logged line when not ok
    };
    // Several cases fix behaviour that is easy to change by accident. Entities are decoded once,
    // so "&amp;lt;" gives "&lt;" and not "<". Invalid references stay as text. Two top-level
    // elements are merged into the one root, which takes the later name and collects the
    // attributes and children of both. Text may come before the children of an element but not
    // after one. Trimming removes codes up to 32 at both ends and must treat bytes as unsigned, or
    // it would eat UTF-8 letters.
    const Case kCases[] = {
        {"empty", "", true, "", nullptr},
        {"declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", true, "", nullptr},
        {"simple", "<?xml version=\"1.0\"?>\n<r a=\"1\"><c>t</c><d/></r>", true, "r[a=1]{c(t),d}", nullptr},
        {"byte-order mark", "\xEF\xBB\xBF<r a=\"1\"/>", true, "r[a=1]", nullptr},
        {"duplicate attributes kept", "<r x=\"1\" x=\"2\"/>", true, "r[x=1,x=2]", nullptr},
        {"rt and gt", "<r v=\"&rt;&gt;\">&rt;&gt;</r>", true, "r[v=>>](>>)", nullptr},
        {"line break pair in attribute", "<r v=\"a&#xD;&#xA;b\"/>", true, "r[v=a\nb]", nullptr},
        {"line break pair in text", "<r>a&#xD;&#xA;b</r>", true, "r(a\nb)", nullptr},
        {"named entities in text", "<r>&lt;b&gt; &amp; &quot;q&quot; &apos;</r>", true, "r(<b> & \"q\" ')",
         nullptr},
        {"character references", "<r v=\"&#65;&#x42;&#xe9;&#x4E2D;\"/>", true, "r[v=AB\xC3\xA9\xE4\xB8\xAD]",
         nullptr},
        {"unknown entities stay", "<r>&foo; & &#xZZ; &#0; &#xD800;</r>", true,
         "r(&foo; & &#xZZ; &#0; &#xD800;)", nullptr},
        {"encoded ampersand stays encoded once", "<r v=\"&amp;lt; &amp;#xA;\"/>", true, "r[v=&lt; &#xA;]",
         nullptr},
        {"line break ends a name", "<r\nx=\"1\"\r\n/>", true, "r[x=1]", nullptr},
        {"line break in closing tag", "<r><c\n>t</c\r\n></r\n>", true, "r{c(t)}", nullptr},
        {"tabs and spaces", "<r \t x = \"1\"\ty=\"2\"  / >", true, "r[x=1,y=2]", nullptr},
        {"raw line break in value kept", "<r v=\"a\nb\"/>", true, "r[v=a\nb]", nullptr},
        {"empty value", "<r v=\"\"/>", true, "r[v=]", nullptr},
        {"text trimmed of codes up to 32", "<r> \x01\t\xD0\xBF\xD1\x80\xD0\xB8 x \xD1\x8F\x1F\n</r>", true,
         "r(\xD0\xBF\xD1\x80\xD0\xB8 x \xD1\x8F)", nullptr},
        {"two top-level elements", "<a x=\"1\"><b/></a><c y=\"2\"><d/></c>", true, "c[x=1,y=2]{b,d}",
         nullptr},
        {"comments", "<!-- head --><r><!--x--><b/><!----><!-- <c/> --></r>", true, "r{b}", nullptr},
        {"comment without spaces ends at its own dashes", "<r><!--x--><b/><!-- y --><c/></r>", true, "r{b,c}",
         nullptr},
        {"closing tag with trailing bytes", "<r></r junk>", true, "r", nullptr},

        {"mixed content", "<r><b/>text</r>", false, nullptr, "XmlError::Open tag waiting, but found :text"},
        {"text after the root", "<r/>junk", false, nullptr, "Open tag waiting"},
        {"mismatched closing tag", "<r></q>", false, nullptr, "Xml::Looking for name r but found q"},
        {"stray closing tag", "</r>", false, nullptr, "no element open"},
        {"closing tag after the root", "<r/></r>", false, nullptr, "no element open"},
        {"slash without bracket", "<r/ x>", false, nullptr, "Xml::Missed close branch in node r"},
        {"missing equals", "<r x \"1\"/>", false, nullptr, "Xml::Expected '=' but found \""},
        {"single quotes", "<r x='1'/>", false, nullptr, "double-quoted value for attribute x"},
        {"bracket as element name", "<>", false, nullptr, "expected an element name"},
        {"equals as attribute name", "<r =\"1\"/>", false, nullptr, "expected an attribute name"},
        {"unterminated comment", "<r><!-- x </r>", false, nullptr, "comment has no end"},
        {"dashes in the comment token only", "<r><!--x-</r>", false, nullptr, "comment has no end"},
        {"unterminated declaration", "<?xml version=\"1.0\"", false, nullptr, "declaration has no end"},
        {"truncated element", "<r><c>", false, nullptr, "element c still open"},
        {"truncated text", "<r>abc", false, nullptr, "element r still open"},
        {"truncated in tag", "<r", false, nullptr, "element r still open"},
        {"truncated after bracket", "<", false, nullptr, "ends inside a tag"},
        {"truncated after slash", "<r/", false, nullptr, "Xml::Missed close branch"},
        {"truncated value", "<r x=\"1", false, nullptr, "no closing quote"},
        {"truncated after equals", "<r x=", false, nullptr, "double-quoted value"},
        {"truncated closing tag", "<r></r", false, nullptr, "closing tag </r> has no end"},
        {"nesting at the limit", Nested(kMaxXmlDepth), true, nullptr, nullptr},
        {"nesting past the limit", Nested(kMaxXmlDepth + 1), false, nullptr, "deeper than 256"},
        {"very deep nesting", Nested(200000), false, nullptr, "deeper than 256"},
    };
    for (const Case& c : kCases) {
        cLogCapture log;
        cXmlDocument document("before");
        // Old content must be gone after any parse. The empty text expects an empty dump, so the
        // name "before" has to go as well.
        document.GetRoot().AppendChild("stale");
        const bool ok = Parse(document, c.text);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(log.ErrorCount(), 0) << c.name;
            if (c.tree) {
                EXPECT_EQ(Dump(document.GetRoot()), c.tree) << c.name;
            }
        } else {
            EXPECT_EQ(log.ErrorCount(), 1) << c.name;
            EXPECT_TRUE(log.Contains("doc.xml:")) << c.name;
            EXPECT_TRUE(log.Contains(c.error))
                << c.name << " logged: " << (log.Lines().empty() ? "" : log.Lines()[0]);
            EXPECT_EQ(document.GetRoot().GetFirstChild(), nullptr) << c.name;
            EXPECT_EQ(document.GetRoot().GetFirstAttribute(), nullptr) << c.name;
        }
    }
}

TEST(XmlTest, ErrorNamesLineAndColumn) {
    cLogCapture log;
    cXmlDocument document;
    // Lines and columns count from 1. On the second line the closing tag starts at column 6 and
    // its name at column 8, and the name is the place reported.
    EXPECT_FALSE(Parse(document, "<r>\n  <b></c>\n</r>", "levels.xml"));
    EXPECT_TRUE(log.Contains("levels.xml:2:8: Xml::Looking for name b but found c")) << log.Lines().at(0);
}

TEST(XmlTest, ADocumentBeyond4GiBIsRefusedBeforeAByteIsRead) {
    // The size alone is refused: no byte past the small buffer is touched.
    cLogCapture log;
    cXmlDocument document;
    // The root first gets an attribute, so the last check can tell a cleared root from one that
    // was never filled.
    ASSERT_TRUE(Parse(document, "<r a=\"1\"/>", "before.xml"));
    const std::string text = "<r/>";
    // One more than the largest 32-bit number, 4294967296 where size_t has 64 bits. The buffer
    // behind it holds four bytes, so a reader that trusted the size would run past it.
    EXPECT_FALSE(document.LoadFromMemory(text.data(), size_t(UINT32_MAX) + 1, "huge.xml"));
    EXPECT_TRUE(log.Contains("huge.xml:1:1: the document is larger than 4 GiB"));
    EXPECT_EQ(document.GetRoot().GetFirstAttribute(), nullptr) << "a failed load leaves the root cleared";
}

// Names are compared with their case, and duplicates all stay in the list: the count is 3 although
// a search reaches just the first x.
TEST(XmlTest, FindAttributeFindsTheFirstOfDuplicates) {
    cXmlDocument document;
    ASSERT_TRUE(Parse(document, "<r x=\"1\" y=\"2\" x=\"3\"/>"));
    const cXmlNode& root = document.GetRoot();
    ASSERT_NE(root.FindAttribute("x"), nullptr);
    EXPECT_EQ(root.FindAttribute("x"), root.GetFirstAttribute());
    EXPECT_EQ(root.FindAttribute("X"), nullptr);
    EXPECT_EQ(root.GetAttributeCount(), 3);
}

TEST(XmlTest, AttributeAccessors) {
    cXmlDocument document;
    ASSERT_TRUE(
        Parse(document,
              "<r n=\"12\" neg=\"-3x\" word=\"abc\" space=\" 7\" big=\"99999999999\" small=\"-99999999999\""
              " one=\"1\" t=\"true\" T=\"True\" yes=\"yes\" empty=\"\"/>"));
    const cXmlNode* root = &document.GetRoot();
    struct IntCase {
        const char* name;
        int expected;
    };
    // Reading stops at the first character that is not part of the number, so "-3x" gives -3.
    // Numbers out of range are clamped to the ends of int. The default is for a missing attribute;
    // one that is present but has no digits gives 0.
    const IntCase kInts[] = {{"n", 12},        {"neg", -3},        {"word", 0},  {"space", 7},
                             {"big", INT_MAX}, {"small", INT_MIN}, {"empty", 0}, {"missing", 42}};
    for (const auto& c : kInts)
        EXPECT_EQ(GetXmlAttributeInt(root, c.name, 42), c.expected) << c.name;

    struct BoolCase {
        const char* name;
        bool expected;
    };
    // "1" and "true" count as true; the other spellings here do not, nor does a number such as 12.
    const BoolCase kBools[] = {{"one", true}, {"t", true},      {"T", false},      {"yes", false},
                               {"n", false},  {"empty", false}, {"missing", false}};
    for (const auto& c : kBools)
        EXPECT_EQ(GetXmlAttributeBool(root, c.name), c.expected) << c.name;

    EXPECT_EQ(GetXmlAttribute(root, "word", "d"), "abc");
    EXPECT_EQ(GetXmlAttribute(root, "empty", "d"), "");
    EXPECT_EQ(GetXmlAttribute(root, "missing", "d"), "d");
    // A null node is treated like a missing attribute, so callers can pass on a failed lookup
    // without testing it first.
    EXPECT_EQ(GetXmlAttribute(nullptr, "word", "d"), "d");
    EXPECT_EQ(GetXmlAttributeInt(nullptr, "n", 5), 5);
    EXPECT_FALSE(GetXmlAttributeBool(nullptr, "one"));
}

TEST(XmlTest, LoadFromStreamsAndFiles) {
    const std::string text = "<r a=\"1\"><c/></r>";
    cXmlDocument fromMemory;
    cMemoryStream memory = StreamOf(text);
    ASSERT_TRUE(fromMemory.Load(memory));
    EXPECT_EQ(Dump(fromMemory.GetRoot()), "r[a=1]{c}");

    // A window is not a memory stream: the other reading path.
    cMemoryStream padded = StreamOf("xx" + text + "yy");
    // The window skips the two bytes in front and ends before the last two. Reading outside it
    // would bring in stray text, which the parser refuses.
    cSubStream window(padded, 2, uint32_t(text.size()));
    cXmlDocument fromWindow;
    ASSERT_TRUE(fromWindow.Load(window));
    EXPECT_EQ(Dump(fromWindow.GetRoot()), "r[a=1]{c}");

    cTempFolder folder;
    folder.WriteFile("t.xml", text);
    cXmlDocument fromFile;
    ASSERT_TRUE(fromFile.LoadFile(folder / "t.xml"));
    EXPECT_EQ(Dump(fromFile.GetRoot()), "r[a=1]{c}");

    cLogCapture log;
    cXmlDocument missing;
    EXPECT_FALSE(missing.LoadFile(folder / "missing.xml"));
    EXPECT_GE(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("missing.xml"));
}

// A line feed is written as the pair &#xD;&#xA; and a carriage return as &#xD; alone, so "\r\n"
// gives &#xD;&#xD;&#xA;. The reader turns the pair back into one line feed, which keeps the two
// apart. The apostrophe needs no escape because values are written in double quotes.
TEST(XmlTest, EscapeTable) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case kCases[] = {
        {"plain", "plain"},
        {"a&b", "a&amp;b"},
        {"line\nbreak", "line&#xD;&#xA;break"},
        {"cr\r\nlf", "cr&#xD;&#xD;&#xA;lf"},
        {"\"<>'", "&quot;&lt;&gt;'"},
        {"&amp;", "&amp;amp;"},
        {"", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(XmlEscape(c.text), c.expected) << c.text;
}

TEST(XmlTest, SaveWritesIndentedTextAndTruncates) {
    cXmlDocument document("r");
    cXmlNode& root = document.GetRoot();
    root.AddAttribute("a", "1 & \"2\"");
    root.AppendChild("c")->SetValue("t<");
    root.AppendChild("d")->AppendChild("e");
    // The stream starts out longer than the saved document, so any x left behind the closing tag
    // would show that Save did not cut it to size.
    cMemoryStream stream = StreamOf(std::string(1000, 'x'));
    ASSERT_TRUE(document.Save(stream));
    const std::string saved(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    EXPECT_EQ(saved,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<r a=\"1 &amp; &quot;2&quot;\">\n"
              "\t<c>t&lt;</c>\n"
              "\t<d>\n"
              "\t\t<e/>\n"
              "\t</d>\n"
              "</r>");

    cMemoryStream one;
    // Writing a single node adds no declaration and no final line break. The given indent is put
    // before each line, and deeper levels add a tab to it.
    cXmlNode::Write(one, *root.FindChild("d"), "  ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.GetData()), one.GetSize()),
              "  <d>\n  \t<e/>\n  </d>");
}

TEST(XmlTest, SavedTreeLoadsBackTheSame) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += char(c);
    cXmlDocument document("root");
    cXmlNode& root = document.GetRoot();
    root.AddAttribute("bytes", everyByte);
    root.AddAttribute("entities", "&amp; &rt; &#xD;&#xA; &#xA; &lt;");
    root.AddAttribute("bytes", "duplicate");
    // The x at each end protects the bytes from 0 to 32, which the reader would otherwise trim
    // from element text. The attribute above needs no such guard because attribute values are not
    // trimmed.
    root.SetValue("x" + everyByte + "x");
    cXmlNode* child = root.AddChildPath("a\\b\\c");
    child->SetValue("line one\nline two\r\nline three\rend");
    child->AddAttribute("u", "\xE4\xB8\xAD\xE6\x96\x87");
    root.AppendChild("empty");
    // This value is the literal text of two references, not a line break. Its ampersands must be
    // escaped on saving, or it would come back as a line feed.
    root.FindChild("a")->SetValue("&#xD;&#xA;");

    cXmlDocument loaded;
    const std::string saved = SaveToString(document);
    ASSERT_TRUE(Parse(loaded, saved)) << saved;
    ExpectSameTree(root, loaded.GetRoot());

    // A second trip changes nothing, byte for byte.
    EXPECT_EQ(SaveToString(loaded), saved);
}

TEST(XmlTest, RandomTreesRoundTrip) {
    // A fixed start value makes a failing round come up again when the test is repeated.
    uint32_t state = 12345;
    const auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short cycle, so they are dropped. The
        // result lies between 0 and range - 1.
        return (state >> 8) % range;
    };
    const auto randomName = [&]() {
        // Characters that end or split a name, such as the space, '=', '/' and '>', are left out.
        // The two bytes of the last letter are picked separately, so names may hold half a UTF-8
        // sequence and must still survive.
        static const char kNameChars[] = "abcXYZ_-.:09!?&;#\xC3\xA9";
        std::string name;
        const uint32_t length = 1 + next(6);
        for (uint32_t i = 0; i < length; ++i)
            name += kNameChars[next(sizeof kNameChars - 1)];
        // Names like these would be read back as a comment or as the declaration.
        if (name.starts_with("!--") || name == "?xml")
            name = "n" + name;
        return name;
    };
    const auto randomValue = [&]() {
        static const char kSpecial[] = "&<>\"'\n\r\t ;#x";
        std::string value;
        const uint32_t length = next(12);
        // About half of the bytes can be anything and the other half come from the characters that
        // need escaping or trimming.
        for (uint32_t i = 0; i < length; ++i)
            value += next(2) ? char(next(256)) : kSpecial[next(sizeof kSpecial - 1)];
        return value;
    };
    // Does to the expected element text what the reader does, since a tree holding untrimmed text
    // could not come back the same. Attribute values are used as they are.
    const auto trimmed = [](std::string text) {
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
            text.pop_back();
        size_t start = 0;
        while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32)
            ++start;
        return text.substr(start);
    };

    for (int round = 0; round < 50; ++round) {
        cXmlDocument document(randomName());
        std::vector<cXmlNode*> nodes{&document.GetRoot()};
        const uint32_t count = 1 + next(30);
        for (uint32_t i = 0; i < count; ++i) {
            // The parent is picked from all nodes made so far, the root included, so the trees
            // vary in both depth and width.
            cXmlNode* parent = nodes[next(uint32_t(nodes.size()))];
            cXmlNode* node = parent->AppendChild(randomName());
            node->SetValue(trimmed(randomValue()));
            for (uint32_t a = next(4); a > 0; --a)
                node->AddAttribute(randomName(), randomValue());
            nodes.push_back(node);
        }
        cXmlDocument loaded;
        const std::string saved = SaveToString(document);
        ASSERT_TRUE(Parse(loaded, saved)) << "round " << round << "\n" << saved;
        ExpectSameTree(document.GetRoot(), loaded.GetRoot(), "round " + std::to_string(round));
    }
}

TEST(XmlTest, EmptyDocumentRoundTrips) {
    cXmlDocument empty;
    ASSERT_TRUE(Parse(empty, ""));
    EXPECT_EQ(empty.GetRoot().GetName(), "");
    cXmlDocument again;
    // A root without a name must still be saved in a form that the parser accepts.
    EXPECT_TRUE(Parse(again, SaveToString(empty)));
    EXPECT_EQ(Dump(again.GetRoot()), "");
}

// Adding a path reuses the levels that exist but always makes a new last one, so the second call
// gives a second c under the same b. A search returns the first match, and an empty path stands
// for the first child whatever its name.
TEST(XmlTest, ChildPathsAndLookups) {
    cXmlNode root("r");
    cXmlNode* c1 = root.AddChildPath("a\\b\\c");
    cXmlNode* c2 = root.AddChildPath("a\\b\\c");
    EXPECT_NE(c1, c2);
    EXPECT_EQ(Dump(root), "r{a{b{c,c}}}");
    EXPECT_EQ(root.FindChild("a\\b\\c"), c1);
    EXPECT_EQ(root.FindChild(""), root.FindChild("a"));
    EXPECT_EQ(root.FindChild("a\\x"), nullptr);
    EXPECT_EQ(root.FindChild("a\\b\\c\\d"), nullptr);
    cXmlNode* unnamed = root.AddChildPath("");
    EXPECT_EQ(unnamed->GetName(), "");
    EXPECT_EQ(root.GetChildCount(), 2);
    // The empty part after the separator adds a nameless child under a. In the dump it shows as
    // the comma with nothing after it inside a's braces.
    root.AddChildPath("a\\");
    EXPECT_EQ(Dump(root), "r{a{b{c,c},},}");
}

// Every step changes a chain at a different place: the middle, the end, the front, and the
// attribute list. The appends that follow show whether the end of the chain was kept up to date.
TEST(XmlTest, MovingAndUnlinkingKeepChainsWhole) {
    cXmlNode left("left");
    cXmlNode right("right");
    cXmlNode* a = left.AppendChild("a");
    cXmlNode* b = left.AppendChild("b");
    left.AppendChild("c");
    cXmlNode* attribute = left.AddAttribute("x", "1");

    right.AddChild(b);  // moves from the middle
    EXPECT_EQ(Dump(left), "left[x=1]{a,c}");
    EXPECT_EQ(b->GetParent(), &right);
    left.AppendChild("d");  // appends after the new last child
    EXPECT_EQ(Dump(left), "left[x=1]{a,c,d}");

    EXPECT_FALSE(left.UnlinkChild(b));          // not a child of left
    EXPECT_FALSE(left.UnlinkChild(attribute));  // an attribute, not a child
    // Unlinking does not free the node. It belongs to the test until right takes it below.
    EXPECT_TRUE(left.UnlinkChild(a));
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(Dump(left), "left[x=1]{c,d}");
    right.AddChild(a);
    EXPECT_EQ(Dump(right), "right{b,a}");

    right.AddChild(attribute);  // an attribute taken as a child leaves the attributes
    EXPECT_EQ(Dump(left), "left{c,d}");
    EXPECT_EQ(Dump(right), "right{b,a,x(1)}");

    {
        cLogCapture log;
        // Both calls are refused with an error and leave the tree as it was. A loop in the tree
        // would make any walk over it endless.
        a->AddChild(&right);  // would make right its own descendant
        a->AddChild(a);
        EXPECT_EQ(log.ErrorCount(), 2);
        EXPECT_EQ(Dump(right), "right{b,a,x(1)}");
    }

    // Swap exchanges the contents, names included, while the two objects stay where they are. The
    // children must therefore be pointed at their new parent, which the checks on GetParent
    // confirm.
    left.Swap(right);
    EXPECT_EQ(Dump(left), "right{b,a,x(1)}");
    EXPECT_EQ(Dump(right), "left{c,d}");
    EXPECT_EQ(a->GetParent(), &left);
    EXPECT_EQ(right.GetFirstChild()->GetParent(), &right);
    EXPECT_EQ(left.GetName(), "right");

    // Clear removes children and attributes but keeps the name. The append after it fails if a
    // pointer to the old last child is left over.
    left.Clear();
    EXPECT_EQ(Dump(left), "right");
    left.AppendChild("again");
    EXPECT_EQ(Dump(left), "right{again}");
}

// The depth limit applies to reading and writing, not to building a tree in code, so trees this
// deep can exist.
TEST(XmlTest, VeryDeepTreeIsFreedWithoutRecursion) {
    auto* root = new cXmlNode("r");
    cXmlNode* at = root;
    for (int i = 0; i < 300000; ++i) {
        // 300 of the nodes also get an attribute, so freeing covers attributes at many depths.
        if (i % 1000 == 0)
            at->AddAttribute("a", "v");
        at = at->AppendChild("e");
    }
    delete root;  // a recursive destructor would overflow the stack here
    SUCCEED();
}

TEST(XmlTest, DocumentsBuiltOnOneThreadAreFreedOnAnother) {
    // The way loader threads hand documents to the main thread: node memory
    // freed far from where it was taken must stay usable on both sides.
    const std::string text = "<r a=\"1\"><c x=\"a rather long attribute value\"/><c/><c>text</c></r>";
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<cXmlDocument>> documents(200);
        std::thread loader([&] {
            for (auto& document : documents) {
                document = std::make_unique<cXmlDocument>();
                ASSERT_TRUE(document->LoadFromMemory(text.data(), text.size()));
            }
        });
        // Joining first means the main thread sees finished documents and needs no lock.
        loader.join();
        for (auto& document : documents) {
            ASSERT_EQ(Dump(document->GetRoot()), "r[a=1]{c[x=a rather long attribute value],c,c(text)}");
            document.reset();
        }
        // Takes node memory on this thread again, right after it has freed what the other thread
        // took.
        cXmlDocument local;
        ASSERT_TRUE(local.LoadFromMemory(text.data(), text.size()));
    }
}

TEST(XmlTest, WritersRefuseTreesTheReadersWouldRefuse) {
    for (const int levels : {kMaxXmlDepth, kMaxXmlDepth + 1}) {
        const bool fits = levels <= kMaxXmlDepth;
        cXmlDocument document("e");
        cXmlNode* at = &document.GetRoot();
        // The root is the first level, so the loop starts at 1 and adds one level less than the
        // number wanted.
        for (int i = 1; i < levels; ++i)
            at = at->AppendChild("e");

        cLogCapture log;
        cMemoryStream text;
        EXPECT_EQ(document.Save(text), fits) << levels;
        cMemoryStream binary;
        WriteBinaryXml(binary, document.GetRoot());
        // One error comes from the text writer and one from the binary writer. The latter must
        // refuse before it writes anything, as a half-written tree would be unreadable.
        EXPECT_EQ(log.ErrorCount(), fits ? 0 : 2) << levels;
        EXPECT_EQ(binary.GetSize() > 0, fits) << levels;
        if (fits) {
            cXmlDocument loaded;
            EXPECT_TRUE(loaded.Load(text));
            // The writer leaves the position at the end and the binary reader starts at the
            // current position, so the stream has to be rewound.
            binary.Seek(0, eSeekOrigin::Start);
            cXmlNode fromBinary;
            EXPECT_TRUE(ReadBinaryXml(binary, fromBinary));
        }
    }
}

// Children are visited in document order. A second handler for the same name replaces the first,
// and a child without a handler, c here, is passed over.
TEST(XmlTest, HandlerMapDispatchesByName) {
    cXmlDocument document;
    ASSERT_TRUE(Parse(document, "<r><a n=\"1\"/><b n=\"2\"/><c/><a n=\"3\"/></r>"));
    std::string calls;
    cXmlHandlerMap map;
    map.SetHandler("a", [&](cXmlNode& node) { calls += "a" + GetXmlAttribute(&node, "n", "") + " "; });
    map.SetHandler("b", [&](cXmlNode&) { calls += "old "; });
    map.SetHandler("b", [&](cXmlNode& node) { calls += "b" + GetXmlAttribute(&node, "n", "") + " "; });
    map.DispatchChildren(document);
    EXPECT_EQ(calls, "a1 b2 a3 ");
}

// The bytes are four 32-bit zeros: name length, value length, number of attributes and number of
// children.
TEST(BinaryXmlTest, EmptyNodeIsSixteenZeroBytes) {
    cXmlNode node;
    cMemoryStream stream;
    WriteBinaryXml(stream, node);
    EXPECT_EQ(StreamBytes(stream), std::vector<uint8_t>(16, 0));
}

// A node is its name, its value, the attribute count with a name and value for each, and then the
// child count with each child in the same form. Strings have their length in front and no
// terminator.
TEST(BinaryXmlTest, LayoutAndByteSwap) {
    cXmlNode node("ab");
    node.SetValue("v");
    node.AddAttribute("x", "12");
    node.AppendChild("c");
    std::string expected;
    PutString(expected, "ab");
    PutString(expected, "v");
    PutU32(expected, 1);
    PutString(expected, "x");
    PutString(expected, "12");
    PutU32(expected, 1);
    PutString(expected, "c");
    PutString(expected, "");
    PutU32(expected, 0);
    PutU32(expected, 0);
    cMemoryStream stream;
    WriteBinaryXml(stream, node);
    EXPECT_EQ(StreamBytes(stream), std::vector<uint8_t>(expected.begin(), expected.end()));

    // The flag is shared state, so it is on just for this one write. Swapping turns the length 2
    // into 0, 0, 0, 2 but leaves the bytes of the string in order, and the total size stays the
    // same.
    SetByteSwap(true);
    cMemoryStream swapped;
    WriteBinaryXml(swapped, node);
    SetByteSwap(false);
    const std::vector<uint8_t> bytes = StreamBytes(swapped);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<uint8_t>{0, 0, 0, 2, 'a', 'b'}));
}

TEST(BinaryXmlTest, RoundTripKeepsTheParsedTree) {
    cXmlDocument document;
    ASSERT_TRUE(Parse(document,
                      "<r a=\"1\" a=\"2\" e=\"&#xD;&#xA;\">  text  <c x=\"\"><d>inner</d></c><c/>"
                      "<\xE4\xB8\xAD v=\"\xE6\x96\x87\"/></r>"));
    cMemoryStream stream;
    WriteBinaryXml(stream, document.GetRoot());
    WriteBinaryXml(stream, document.GetRoot());  // two trees back to back
    stream.Seek(0, eSeekOrigin::Start);

    cXmlNode first, second;
    ASSERT_TRUE(ReadBinaryXml(stream, first));
    ASSERT_TRUE(ReadBinaryXml(stream, second));
    // Each read must stop exactly where its tree ends, or the second would start at the wrong
    // byte.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    ExpectSameTree(document.GetRoot(), first);
    ExpectSameTree(document.GetRoot(), second);

    // Through a stream that is not held in memory.
    cSubStream window(stream, 0, stream.GetSize() / 2);
    cXmlNode third;
    ASSERT_TRUE(ReadBinaryXml(window, third));
    ExpectSameTree(document.GetRoot(), third);
    EXPECT_EQ(window.GetPosition(), window.GetSize());
}

TEST(BinaryXmlTest, HostileInputIsRefused) {
    std::string valid;
    {
        cXmlDocument document;
        ASSERT_TRUE(Parse(document, "<r a=\"1\"><c x=\"y\">t</c><d/></r>"));
        cMemoryStream stream;
        WriteBinaryXml(stream, document.GetRoot());
        valid.assign(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    }
    // Writes a node named r up to its attribute count; each case adds whatever is to follow.
    const auto header = [](uint32_t attributes) {
        std::string out;
        PutString(out, "r");
        PutString(out, "");
        PutU32(out, attributes);
        return out;
    };
    // Writes nameless nodes in which each has one child, except the last, which has none.
    const auto nested = [](int levels) {
        std::string out;
        for (int i = 0; i < levels; ++i) {
            PutString(out, "");
            PutString(out, "");
            PutU32(out, 0);
            PutU32(out, i + 1 < levels ? 1 : 0);
        }
        return out;
    };

    struct Case {
        std::string name;
        std::string bytes;
        const char* error;
    };
    // Counts must be checked against the bytes left before anything is reserved or read for them.
    // Two attributes need at least 16 bytes, a pair of lengths each, but the "one too many" case
    // has 12 after the count: enough for one attribute and the child count.
    std::vector<Case> cases = {
        {"empty stream", "", "bad node name"},
        {"name of 4 GB", std::string("\xFF\xFF\xFF\xFF", 4) + "abc", "bad node name"},
        {"value longer than the rest",
         [] {
             std::string s;
             PutString(s, "r");
             PutU32(s, 100);
             return s + "v";
         }(),
         "bad node value"},
        {"attribute count 2^31", header(0x80000000u) + std::string(64, '\0'), "bad attribute count"},
        {"attribute count one too many", header(2) + std::string(8, '\0') + std::string(4, '\0'),
         "bad attribute count"},
        {"child count 2^31",
         header(0) +
             [] {
                 std::string s;
                 PutU32(s, 0x80000000u);
                 return s;
             }() +
             std::string(64, '\0'),
         "bad child count"},
        {"attribute name of 4 GB", header(1) + std::string("\xFF\xFF\xFF\xFF", 4) + std::string(8, '\0'),
         "bad attribute name"},
        {"nesting past the limit", nested(kMaxXmlDepth + 1), "too deep"},
    };
    // Every proper prefix of a good tree must be refused. Which field is reported depends on the
    // cut, so just the common start of the message is checked.
    for (size_t cut = 0; cut < valid.size(); ++cut)
        cases.push_back(
            {"truncated at " + std::to_string(cut), valid.substr(0, cut), "pack.bin (binary xml): bad"});

    for (const Case& c : cases) {
        cLogCapture log;
        cMemoryStream stream = StreamOf(c.bytes);
        // A refused read drops the old child and attribute but leaves the name, hence the bare
        // "keep" in the dump.
        cXmlNode node("keep");
        node.AppendChild("old");
        node.AddAttribute("old", "1");
        EXPECT_FALSE(ReadBinaryXml(stream, node, "pack.bin")) << c.name;
        EXPECT_EQ(Dump(node), "keep") << c.name;
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
        EXPECT_TRUE(log.Contains("pack.bin")) << c.name;
        EXPECT_TRUE(log.Contains(c.error))
            << c.name << " logged: " << (log.Lines().empty() ? "" : log.Lines()[0]);
    }

    // The deepest tree allowed must still load, which fixes the limit from both sides.
    cMemoryStream atLimit = StreamOf(nested(kMaxXmlDepth));
    cXmlNode deep;
    EXPECT_TRUE(ReadBinaryXml(atLimit, deep));
}
