// The texts of parsed nodes are views into the bytes their document holds,
// and the nodes themselves lie in their document's blocks: these cases take
// nodes out of documents, swap them between documents, change parsed
// documents and read binary XML into bare nodes, then free the source and
// read the texts. A view or node left pointing into freed memory shows as a
// wrong text here and as a use-after-free under the sanitizer build; a change
// a document forgets to free shows there as a leak.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"

namespace {

// Name, attributes and value of a node and its subtree, in one line.
std::string Show(const cXmlNode& node) {
    std::string out(node.GetName());
    for (const cXmlNode* a = node.GetFirstAttribute(); a; a = a->GetNext())
        out += " " + std::string(a->GetName()) + "=" + std::string(a->GetValue());
    if (!node.GetValue().empty())
        out += " (" + std::string(node.GetValue()) + ")";
    if (node.GetFirstChild()) {
        out += " {";
        for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext())
            out += Show(*child) + (child->GetNext() ? "; " : "");
        out += "}";
    }
    return out;
}

std::unique_ptr<cXmlDocument> ParsedDocument(const std::string& text) {
    auto document = std::make_unique<cXmlDocument>();
    EXPECT_TRUE(document->LoadFromMemory(text.data(), text.size(), "lifetime.xml"));
    return document;
}

// Overwrites freed memory with other bytes, so a view into it reads garbage
// even without the sanitizer.
void ReuseFreedMemory() {
    const std::string noise(4096, 'Z');
    std::vector<std::unique_ptr<cXmlDocument>> documents;
    for (int i = 0; i < 8; ++i)
        documents.push_back(ParsedDocument("<z q=\"" + noise + "\">" + noise + "</z>"));
}

// Reads the binary form of source into target.
void ReadBinaryInto(cXmlNode& target, const cXmlNode& source) {
    cMemoryStream stream;
    WriteBinaryXml(stream, source);
    stream.Seek(0, eSeekOrigin::Start);
    ASSERT_TRUE(ReadBinaryXml(stream, target));
}

const char* const kDocument =
    "<scene name=\"hall\"><object id=\"door &amp; frame\" x=\"12\">Locked &lt;tight&gt;"
    "<part kind=\"handle\"/></object><light on=\"1\"/></scene>";
const char* const kObject = "object id=door & frame x=12 (Locked <tight>) {part kind=handle}";

TEST(XmlTextLifetimeTest, NodeTakenFromAParsedDocumentKeepsItsTextsWhenTheDocumentGoes) {
    enum class eTake { Unlink, AddToPlainNode, AddToOtherDocument, AddWithinThenUnlink };
    for (eTake take :
         {eTake::Unlink, eTake::AddToPlainNode, eTake::AddToOtherDocument, eTake::AddWithinThenUnlink}) {
        auto document = ParsedDocument(kDocument);
        auto other = ParsedDocument("<other a=\"b\"/>");
        cXmlNode plain("plain");
        cXmlNode* object = document->GetRoot().FindChild("object");
        ASSERT_NE(object, nullptr);
        switch (take) {
        case eTake::Unlink:
            ASSERT_TRUE(document->GetRoot().UnlinkChild(object));
            break;
        case eTake::AddToPlainNode:
            plain.AddChild(object);
            break;
        case eTake::AddToOtherDocument:
            other->GetRoot().AddChild(object);
            break;
        case eTake::AddWithinThenUnlink: {
            // A move inside the document keeps it there; leaving it later
            // must still copy.
            cXmlNode* light = document->GetRoot().FindChild("light");
            light->AddChild(object);
            ASSERT_TRUE(light->UnlinkChild(object));
            break;
        }
        }
        document.reset();
        ReuseFreedMemory();
        EXPECT_EQ(Show(*object), kObject) << int(take);
        if (take == eTake::AddToOtherDocument)
            EXPECT_EQ(Show(other->GetRoot()), std::string("other a=b {") + kObject + "}");
        if (take == eTake::Unlink || take == eTake::AddWithinThenUnlink)
            delete object;
    }
}

TEST(XmlTextLifetimeTest, AnAttributeTakenAsAChildKeepsItsTexts) {
    auto document = ParsedDocument(kDocument);
    cXmlNode plain("plain");
    cXmlNode* attribute = document->GetRoot().FindAttribute("name");
    plain.AddChild(attribute);
    document.reset();
    ReuseFreedMemory();
    EXPECT_EQ(Show(plain), "plain {name (hall)}");
}

TEST(XmlTextLifetimeTest, SwapAcrossTwoParsedDocuments) {
    struct Case {
        bool swapRoots;
        bool dropFirst;
    };
    const Case kCases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const Case& c : kCases) {
        auto first = ParsedDocument(kDocument);
        auto second =
            ParsedDocument("<garden><fountain flow=\"&quot;strong&quot;\">splash</fountain></garden>");
        cXmlNode* left = c.swapRoots ? &first->GetRoot() : first->GetRoot().FindChild("object");
        cXmlNode* right = c.swapRoots ? &second->GetRoot() : second->GetRoot().FindChild("fountain");
        left->Swap(*right);
        const std::string kept = Show(c.dropFirst ? *right : *left);
        (c.dropFirst ? first : second).reset();
        ReuseFreedMemory();
        const cXmlDocument& survivor = c.dropFirst ? *second : *first;
        const std::string expected =
            c.swapRoots ? (c.dropFirst ? std::string("scene name=hall {") + kObject + "; light on=1}"
                                       : "garden {fountain flow=\"strong\" (splash)}")
                        : (c.dropFirst ? std::string("garden {") + kObject + "}"
                                       : "scene name=hall {fountain flow=\"strong\" (splash); light on=1}");
        EXPECT_EQ(Show(survivor.GetRoot()), expected) << c.swapRoots << c.dropFirst;
        EXPECT_EQ(Show(c.dropFirst ? *right : *left), kept);
    }
}

TEST(XmlTextLifetimeTest, BinaryXmlReadIntoABareNodeOutlivesItsStream) {
    auto document = ParsedDocument(kDocument);
    auto stream = std::make_unique<cMemoryStream>();
    WriteBinaryXml(*stream, document->GetRoot());
    stream->Seek(0, eSeekOrigin::Start);
    cXmlNode node;
    ASSERT_TRUE(ReadBinaryXml(*stream, node));
    stream.reset();
    const std::string expected = Show(document->GetRoot());
    document.reset();
    ReuseFreedMemory();
    EXPECT_EQ(Show(node), expected);

    // Read again into the same node: the old bytes go, the new tree stands.
    ReadBinaryInto(node, *ParsedDocument("<r x=\"y\"/>")->GetRoot().GetFirstAttribute());
    EXPECT_EQ(Show(node), "x (y)");
}

TEST(XmlTextLifetimeTest, ATreeReadInsideADocumentCarriesWhatWasMovedIntoIt) {
    // A node of the document moves under a binary tree read into one of the
    // document's own nodes; that tree then leaves the document, which goes.
    auto document = ParsedDocument(kDocument);
    cXmlNode* light = document->GetRoot().FindChild("light");
    ReadBinaryInto(*light, *ParsedDocument("<inner deep=\"yes\"/>")->GetRoot().FindAttribute("deep"));
    light->AddChild(document->GetRoot().FindChild("object"));
    ASSERT_TRUE(document->GetRoot().UnlinkChild(light));
    document.reset();
    ReuseFreedMemory();
    EXPECT_EQ(Show(*light), std::string("deep (yes) {") + kObject + "}");
    delete light;
}

TEST(XmlTextLifetimeTest, TextsChangedOnParsedNodesAndClearedHolders) {
    auto document = ParsedDocument(kDocument);
    cXmlNode& root = document->GetRoot();
    cXmlNode* object = root.FindChild("object");
    object->SetValue(object->GetValue().substr(0, 6));  // a view of its own text
    object->GetFirstAttribute()->SetName(object->GetFirstAttribute()->GetName());
    root.AddAttribute("added", root.GetName());
    EXPECT_EQ(Show(*object), "object id=door & frame x=12 (Locked) {part kind=handle}");
    root.Clear();
    ReuseFreedMemory();
    EXPECT_EQ(Show(root), "scene");
    root.SetName(root.GetName());
    EXPECT_EQ(root.GetName(), "scene");
}

TEST(XmlTextLifetimeTest, ADocumentLoadsFromATextOfItsOwnTree) {
    auto document = ParsedDocument("<r inner=\"&lt;n a=&quot;1&quot;&gt;t&lt;/n&gt;\"/>");
    const std::string_view inner = document->GetRoot().FindAttribute("inner")->GetValue();
    ASSERT_TRUE(document->LoadFromMemory(inner.data(), inner.size(), "inner.xml"));
    EXPECT_EQ(Show(document->GetRoot()), "n a=1 (t)");
}

TEST(XmlTextLifetimeTest, NodesTakenOutKeepTheirDocumentsBlocksUntilTheLastGoes) {
    enum class eOrder { DocumentFirst, NodesFirst, BetweenTheNodes };
    for (eOrder order : {eOrder::DocumentFirst, eOrder::NodesFirst, eOrder::BetweenTheNodes}) {
        auto document = ParsedDocument(kDocument);
        cXmlNode* object = document->GetRoot().FindChild("object");
        cXmlNode* light = document->GetRoot().FindChild("light");
        ASSERT_TRUE(document->GetRoot().UnlinkChild(object));
        ASSERT_TRUE(document->GetRoot().UnlinkChild(light));
        if (order == eOrder::NodesFirst) {
            delete object;
            delete light;
            EXPECT_EQ(Show(document->GetRoot()), "scene name=hall");
        }
        if (order == eOrder::BetweenTheNodes)
            delete light;
        document.reset();
        ReuseFreedMemory();
        if (order == eOrder::DocumentFirst) {
            EXPECT_EQ(Show(*light), "light on=1");
            delete light;
        }
        if (order != eOrder::NodesFirst) {
            EXPECT_EQ(Show(*object), kObject) << int(order);
            delete object;
        }
    }
}

TEST(XmlTextLifetimeTest, ANodeTakenOutIsChangedWhileItsDocumentIsFreedOnAnotherThread) {
    // Loader threads hand documents on: a node taken out may be edited on
    // one thread while its document goes on another (checked by the
    // thread sanitizer build).
    for (int round = 0; round < 20; ++round) {
        auto document = ParsedDocument(kDocument);
        cXmlNode* object = document->GetRoot().FindChild("object");
        ASSERT_TRUE(document->GetRoot().UnlinkChild(object));
        std::thread freeing([&document] { document.reset(); });
        object->SetValue("edited");
        object->AppendChild("added");
        freeing.join();
        EXPECT_EQ(Show(*object), "object id=door & frame x=12 (edited) {part kind=handle; added}");
        delete object;
    }
}

TEST(XmlTextLifetimeTest, ChangedParsedDocumentsFreeAllTheyHold) {
    // Each change leaves something in the document that freeing its blocks
    // alone would leak or free twice.
    struct Case {
        std::string change;
        std::string shown;
    };
    const Case kCases[] = {
        {"set value", "scene name=hall {object id=door & frame x=12 (new) {part kind=handle}; light on=1}"},
        {"set attribute name",
         "scene name=hall {object id=door & frame x=12 (Locked <tight>) {part type=handle}; light on=1}"},
        {"append child",
         "scene name=hall {object id=door & frame x=12 (Locked <tight>) {part kind=handle {new}}; light "
         "on=1}"},
        {"add attribute to root", "scene name=hall added=1 {" + std::string(kObject) + "; light on=1}"},
        {"take a node back", "scene name=hall {light on=1; " + std::string(kObject) + "}"},
        {"take a node of another document", "scene name=hall {" + std::string(kObject) + "; light on=1; g}"},
        {"swap with a plain node", "scene name=hall {plain; light on=1}"},
        {"read binary into a node",
         "scene name=hall {" + std::string(kObject) + "; inner deep=yes {leaf (l)}}"},
    };
    for (const Case& c : kCases) {
        const std::string& change = c.change;
        auto document = ParsedDocument(kDocument);
        cXmlNode& root = document->GetRoot();
        cXmlNode* object = root.FindChild("object");
        cXmlNode plain("plain");
        plain.AppendChild("under_plain");
        if (change == "set value") {
            object->SetValue("new");
        } else if (change == "set attribute name") {
            object->FindChild("part")->GetFirstAttribute()->SetName("type");
        } else if (change == "append child") {
            object->FindChild("part")->AppendChild("new");
        } else if (change == "add attribute to root") {
            root.AddAttribute("added", "1");
        } else if (change == "take a node back") {
            ASSERT_TRUE(root.UnlinkChild(object));
            root.AddChild(object);
        } else if (change == "take a node of another document") {
            auto other = ParsedDocument("<garden><g/></garden>");
            root.AddChild(other->GetRoot().FindChild("g"));
        } else if (change == "swap with a plain node") {
            object->Swap(plain);
            object->Clear();
        } else if (change == "read binary into a node") {
            ReadBinaryInto(*root.FindChild("light"),
                           ParsedDocument("<inner deep=\"yes\"><leaf>l</leaf></inner>")->GetRoot());
        }
        EXPECT_EQ(Show(root), c.shown) << change;
        document.reset();
        ReuseFreedMemory();
        if (change == "swap with a plain node")
            EXPECT_EQ(Show(plain), std::string(kObject)) << change;
    }
}

TEST(XmlTextLifetimeTest, ADocumentsMemoryHeldByOneOfItsOwnNodesTakenOutGoesWithTheLast) {
    // The root swaps its content with a node taken out of it: that node then
    // holds the memory it lies in.
    for (bool nodeFirst : {true, false}) {
        auto document = ParsedDocument("<a n=\"1\"><b m=\"2\">bee<c/></b><d>dee</d></a>");
        cXmlNode* b = document->GetRoot().FindChild("b");
        ASSERT_TRUE(document->GetRoot().UnlinkChild(b));
        document->GetRoot().Swap(*b);
        EXPECT_EQ(Show(document->GetRoot()), "b m=2 (bee) {c}");
        if (nodeFirst) {
            delete b;
            ReuseFreedMemory();
            EXPECT_EQ(Show(document->GetRoot()), "b m=2 (bee) {c}");
        } else {
            document.reset();
            ReuseFreedMemory();
            EXPECT_EQ(Show(*b), "a n=1 {d (dee)}");
            delete b;
        }
    }
}

TEST(XmlTextLifetimeTest, NestedDocumentsTakenApartAreFreedInAnyOrder) {
    // Three stores nested by binary reads into parsed nodes, a node of the
    // outer one moved below the inmost, the pieces taken out and the outer
    // root swapped into a nested node; then the four owners go in each of
    // the 24 orders, the others read after each.
    for (int order = 0; order < 24; ++order) {
        auto document = ParsedDocument("<a n=\"1\"><b m=\"2\">bee<c/></b><d>dee</d></a>");
        auto source = ParsedDocument("<x y=\"9\"><w>ww</w><v/></x>");
        cXmlNode* b = document->GetRoot().FindChild("b");
        ReadBinaryInto(*b, source->GetRoot());
        cXmlNode* w = b->FindChild("w");
        ReadBinaryInto(*w, source->GetRoot());
        cXmlNode* inner = w->FindChild("w");
        inner->AddChild(document->GetRoot().FindChild("d"));
        ASSERT_TRUE(w->UnlinkChild(inner));
        ASSERT_TRUE(b->UnlinkChild(w));
        ASSERT_TRUE(document->GetRoot().UnlinkChild(b));
        source.reset();
        b->FindChild("v")->Swap(document->GetRoot());
        cXmlNode* pieces[3] = {inner, w, b};

        int sequence[4] = {0, 1, 2, 3};  // 3: the document
        for (int i = 3, k = order; i > 0; k /= i + 1, --i)
            std::swap(sequence[i], sequence[k % (i + 1)]);
        for (int step : sequence) {
            if (step == 3)
                document.reset();
            else
                delete std::exchange(pieces[step], nullptr);
            ReuseFreedMemory();
            for (const cXmlNode* piece : pieces)
                if (piece)
                    EXPECT_FALSE(Show(*piece).empty());
            if (document)
                EXPECT_FALSE(Show(document->GetRoot()).empty());
        }
    }
}

}  // namespace
