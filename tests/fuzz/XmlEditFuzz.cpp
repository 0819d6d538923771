// Plays the input as a list of edits on two parsed documents and the nodes
// taken out of them: unlink, move, swap, set texts, add, clear, read binary
// XML into a node, delete a node taken out, load or drop a document. Parsed
// nodes and their texts live in their document's memory, which must stay as
// long as any of them and be freed with the last: the sanitizer reports a
// node or text read after its memory went, and a leak when a change is not
// freed. After every edit each tree's links are checked and every text read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const kTexts[] = {
    "<scene name=\"hall\"><object id=\"door &amp; frame\" x=\"12\">Locked<part kind=\"handle\"/></object>"
    "<light on=\"1\"/><group><a/><b c=\"d\">e</b></group></scene>",
    "<garden size=\"3\"><fountain flow=\"strong\">splash</fountain><bench/></garden>",
};

class cEditor {
public:
    cEditor(const uint8_t* data, size_t size) : m_at(data), m_end(data + size) {
        for (auto& document : m_documents)
            document = Parsed(Byte());
    }
    ~cEditor() {
        for (cXmlNode* node : m_taken)
            delete node;
    }

    bool Done() const { return m_at == m_end; }

    void Step() {
        const std::vector<cXmlNode*> nodes = AllNodes();
        cXmlNode* a = nodes[Byte() % nodes.size()];
        cXmlNode* b = nodes[Byte() % nodes.size()];
        switch (Byte() % 12) {
        case 0:
            if (cXmlNode* parent = a->GetParent(); parent && parent->UnlinkChild(a))
                m_taken.push_back(a);
            break;
        case 1:
            if (!IsDocumentRoot(b)) {
                a->AddChild(b);
                if (b->GetParent() == a)
                    std::erase(m_taken, b);
            }
            break;
        case 2:
            a->Swap(*b);
            break;
        case 3:
            a->SetValue(b->GetValue().substr(0, Byte() % 8));
            break;
        case 4:
            a->SetName(b->GetName());
            break;
        case 5:
            a->AppendChild(b->GetName())->AddAttribute("k", a->GetValue());
            break;
        case 6:
            a->Clear();
            break;
        case 7:
            a->RemoveAttributes();
            break;
        case 8: {
            // A tree read into its own descendant doubles it: a cap keeps
            // every input quick.
            if (nodes.size() > 2000)
                break;
            cMemoryStream stream;
            WriteBinaryXml(stream, *b);  // writes nothing for a tree too deep to load
            stream.Seek(0, eSeekOrigin::Start);
            Check(ReadBinaryXml(stream, *a, "edit.bin") == (stream.GetSize() > 0));
            break;
        }
        case 9:
            if (!m_taken.empty()) {
                const size_t index = Byte() % m_taken.size();
                delete m_taken[index];
                m_taken.erase(m_taken.begin() + std::ptrdiff_t(index));
            }
            break;
        case 10:
            m_documents[Byte() % 2] = Parsed(Byte());
            break;
        case 11: {
            // A document loaded from one of the texts of any tree.
            const std::string_view text = b->GetValue();
            m_documents[Byte() % 2]->LoadFromMemory(text.data(), text.size(), "edit.xml");
            break;
        }
        }
        for (const cXmlNode* node : AllNodes())
            CheckNode(*node);
    }

private:
    uint8_t Byte() { return m_at < m_end ? *m_at++ : 0; }

    static std::unique_ptr<cXmlDocument> Parsed(uint8_t which) {
        auto document = std::make_unique<cXmlDocument>();
        const std::string text = kTexts[which % 2];
        Check(document->LoadFromMemory(text.data(), text.size(), "edit.xml"));
        return document;
    }

    bool IsDocumentRoot(const cXmlNode* node) const {
        for (const auto& document : m_documents)
            if (&document->GetRoot() == node)
                return true;
        return false;
    }

    // Every node of the documents and of the trees taken out, roots first.
    std::vector<cXmlNode*> AllNodes() const {
        std::vector<cXmlNode*> nodes;
        for (const auto& document : m_documents)
            nodes.push_back(&document->GetRoot());
        nodes.insert(nodes.end(), m_taken.begin(), m_taken.end());
        for (size_t i = 0; i < nodes.size(); ++i) {
            for (cXmlNode* child = nodes[i]->GetFirstAttribute(); child; child = child->GetNext())
                nodes.push_back(child);
            for (cXmlNode* child = nodes[i]->GetFirstChild(); child; child = child->GetNext())
                nodes.push_back(child);
        }
        return nodes;
    }

    // Reads every byte of the texts and checks the links.
    static void CheckNode(const cXmlNode& node) {
        volatile char sink = 0;
        for (char c : node.GetName())
            sink = sink ^ c;
        for (char c : node.GetValue())
            sink = sink ^ c;
        for (const cXmlNode* child = node.GetFirstAttribute(); child; child = child->GetNext())
            Check(child->GetParent() == &node);
        for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext())
            Check(child->GetParent() == &node);
    }

    const uint8_t* m_at;
    const uint8_t* m_end;
    std::unique_ptr<cXmlDocument> m_documents[2];
    std::vector<cXmlNode*> m_taken;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cEditor editor(data, size);
    // A bounded number of edits keeps each input quick.
    for (int step = 0; step < 64 && !editor.Done(); ++step)
        editor.Step();
    return 0;
}
