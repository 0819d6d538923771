#pragma once
// The engine's XML document model, its reader and its indented writer.
//
// A node is an element or an attribute: attributes are nodes too, chained in
// document order beside the children. Scripts read attributes by position,
// so attribute order is kept exactly, duplicates included (lookups find the
// first). Names and values are UTF-8 byte strings compared exactly.
//
// Who owns the texts: the node a reader fills (the document's root, or the
// node ReadBinaryXml fills) holds a store (XmlStore.h): one copy of the
// bytes it read, which the names and values of its subtree view, and the
// blocks its nodes were taken from. A name or value set by code is owned by
// its node. A view never outlives its bytes: whenever a node leaves the
// subtree of the node holding the store its texts point into (UnlinkChild,
// AddChild from another parent, Swap), those texts are copied into the node
// first, and a node of the store counts as one more user of it, which keeps
// its block; the holder itself carries its store wherever it goes. So
// GetName() and GetValue() stay valid until the node is changed, moved or
// deleted.
//
// Freeing: a holder whose subtree is still as read (only its store's nodes,
// no text set by code, nothing added or swapped in) frees the store's blocks
// without visiting a node; any such change marks the store, and its subtree
// is then freed node by node.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

class cStream;
class cXmlStore;

// The deepest element nesting the readers accept (the root is level 1).
// Deeper input is refused, so a hostile document cannot exhaust the stack of
// the recursive walks over a tree; the writers refuse (logged) a deeper tree,
// which would not load again.
constexpr int kMaxXmlDepth = 256;

class cXmlNode final {
public:
    cXmlNode() = default;
    explicit cXmlNode(std::string_view name) { m_name.Assign(name); }
    ~cXmlNode();
    cXmlNode(const cXmlNode&) = delete;
    cXmlNode& operator=(const cXmlNode&) = delete;

    std::string_view GetName() const { return m_name.View(); }
    void SetName(std::string_view name);
    std::string_view GetValue() const { return m_value.View(); }
    void SetValue(std::string_view value);

    cXmlNode* GetParent() const { return m_parent; }
    cXmlNode* GetNext() const { return m_next; }
    cXmlNode* GetPrevious() const { return m_previous && m_previous->m_next ? m_previous : nullptr; }
    cXmlNode* GetFirstChild() const { return m_firstChild; }
    cXmlNode* GetFirstAttribute() const { return m_firstAttribute; }

    // The first attribute of exactly that name, or null.
    cXmlNode* FindAttribute(std::string_view name) const;
    // Appends a new attribute after the last one.
    cXmlNode* AddAttribute(std::string_view name, std::string_view value = {});
    // Takes the node (unlinking it from a former parent) as the last child.
    // The node itself or one of its ancestors is refused (logged).
    void AddChild(cXmlNode* node);
    // Appends a new child of that name as the last child.
    cXmlNode* AppendChild(std::string_view name);
    // Descends into (creating) the first child of each level but the last;
    // always appends a new child for the last level. Levels split at '\'.
    cXmlNode* AddChildPath(std::string_view path);
    // Removes a child from this node's children without deleting it; false
    // when it is not one of them.
    bool UnlinkChild(cXmlNode* node);
    int GetAttributeCount() const;
    int GetChildCount() const;
    void RemoveAttributes();
    // Deletes every child, then every attribute; name and value stay (and
    // become the node's own when they were views into bytes it held).
    void Clear();
    // Levels split at '\'; each takes the first child of that name; an empty
    // path gives the first child; null when a level is missing.
    cXmlNode* FindChild(std::string_view path) const;
    // Exchanges name, value, children, attributes and held bytes; links to
    // parent and siblings stay. A node of the other's own line (ancestor or
    // descendant) is refused (logged).
    void Swap(cXmlNode& other);

    // Writes the node as indented text (no line feed after it).
    static void Write(cStream& stream, const cXmlNode& node, const std::string& indent);

    // Nodes made by code come from a per-thread pool (XmlNodePool.h):
    // documents are built and freed thousands of nodes at a time; the
    // readers' nodes come from their document's store. Deleting a node
    // gives its slot back to where it came from.
    static void* operator new(size_t size);
    static void operator delete(cXmlNode* node, std::destroying_delete_t);
    // Only for a constructor that throws.
    static void operator delete(void* pointer);

private:
    // A name or value: a view into the bytes some node holds (borrowed), or
    // a block of its own (owned). Sizes are 32-bit, as every stream's are.
    class cText {
    public:
        cText() = default;
        ~cText() { Release(); }
        cText(const cText&) = delete;
        cText& operator=(const cText&) = delete;

        std::string_view View() const { return {m_data, m_size}; }
        bool IsBorrowed() const { return m_size && !m_owned; }
        // Copies text into a block of its own (text may be a view of this).
        void Assign(std::string_view text);
        // Points at bytes a node above (or the node itself) holds; the
        // readers take no input beyond 32-bit sizes.
        void Borrow(std::string_view text) {
            Release();
            m_data = text.data();
            m_size = uint32_t(text.size());
        }
        // A borrowed text becomes owned.
        void Own() { Assign(View()); }
        void Swap(cText& other) {
            std::swap(m_data, other.m_data);
            std::swap(m_size, other.m_size);
            std::swap(m_owned, other.m_owned);
        }

    private:
        void Release() {
            if (m_owned)
                delete[] m_data;
            m_data = nullptr;
            m_size = 0;
            m_owned = false;
        }
        const char* m_data = nullptr;
        uint32_t m_size = 0;
        bool m_owned = false;
    };

    // The readers make nodes with their texts in place (XmlNodeAccess.h).
    friend class cXmlNodeAccess;
    cXmlNode(std::string_view name, std::string_view value, cXmlStore* origin)
        : m_origin(reinterpret_cast<uintptr_t>(origin)) {
        m_name.Borrow(name);
        m_value.Borrow(value);
    }

    // Chains of children and of attributes are known by their first node,
    // whose previous link is the last node (so appending is one step and a
    // node needs no field for it); the last node's next link is null.
    // Unlinks the node from the chain; false when not in it.
    static bool UnlinkFrom(cXmlNode*& first, cXmlNode* node);
    // Deletes a chain and everything under it without recursion.
    static void DeleteChain(cXmlNode* head);
    void Append(cXmlNode*& first, cXmlNode* node) {
        node->m_parent = this;
        node->m_next = nullptr;
        if (first) {
            cXmlNode* last = first->m_previous;
            last->m_next = node;
            node->m_previous = last;
        } else {
            first = node;
        }
        first->m_previous = node;
    }
    // Before this node's name, value, attributes and children move from
    // under `from` to under `to` (either may be null): every text among them
    // that borrows from a store held above `from` but not above `to` becomes
    // owned, and every node of such a store becomes one more user of it.
    // The store this node holds itself moves with it.
    void OwnTextsLeaving(const cXmlNode* from, const cXmlNode* to);
    // Frees the children, the attributes and the held store (see the top);
    // the node's own texts are left as they are (Clear makes them its own).
    void ReleaseContent();
    // Makes the node's texts that view its held store its own.
    void OwnHeldTexts();
    // Something that is not its store's own is about to hang below this
    // node: the store it lives in and the one it holds are marked. A store
    // around either is marked already, since a store's holder only gets
    // into another store's subtree by such a change.
    void MarkBelowChanged();
    // The node's texts, or what hangs below it, are about to change: the
    // store it lives in is marked.
    void MarkOriginChanged();
    // The slot of a destroyed node goes back to its pool or store.
    static void ReleaseSlot(cXmlNode* node, uintptr_t origin);

    // The store a node lives in (null: the pool or elsewhere), with this bit
    // set once it lives outside its store holder's subtree.
    static constexpr uintptr_t kOutsideItsHolder = 1;
    static cXmlStore* StoreOf(uintptr_t origin) {
        return reinterpret_cast<cXmlStore*>(origin & ~kOutsideItsHolder);
    }
    cXmlStore* Origin() const { return StoreOf(m_origin); }

    cText m_name;
    cText m_value;
    cXmlStore* m_held = nullptr;
    uintptr_t m_origin = 0;
    cXmlNode* m_parent = nullptr;
    cXmlNode* m_next = nullptr;
    cXmlNode* m_previous = nullptr;
    cXmlNode* m_firstChild = nullptr;
    cXmlNode* m_firstAttribute = nullptr;
};

class cXmlDocument {
public:
    cXmlDocument() : m_root("default") {}
    explicit cXmlDocument(std::string_view rootName) : m_root(rootName) {}
    virtual ~cXmlDocument() = default;

    cXmlNode& GetRoot() { return m_root; }
    const cXmlNode& GetRoot() const { return m_root; }

    // Parses text XML (XmlReader.h tells the rules). On an error logs one
    // line naming sourceName, line and column, and returns false with the
    // root's children and attributes gone. An empty text gives a root with
    // the empty name.
    bool Load(cStream& stream, const std::string& sourceName = "xml");
    bool LoadFromMemory(const void* bytes, size_t size, const std::string& sourceName = "xml");
    // Reads a text XML file; false (logged) when it cannot be opened or parsed.
    bool LoadFile(const std::string& path);
    // Empties the stream and writes the declaration and the root (a bare,
    // nameless root, as an empty text loads, is left out so that it loads
    // back the same). False (logged) when the stream takes fewer bytes.
    bool Save(cStream& stream) const;

private:
    cXmlNode m_root;
};

// The attribute's value, or the default when absent.
std::string GetXmlAttribute(const cXmlNode* node, std::string_view name, const std::string& defaultValue);
// The attribute's leading number (as atoi: no number gives 0; saturated to int's range), or the
// default when absent.
int GetXmlAttributeInt(const cXmlNode* node, std::string_view name, int defaultValue);
// True for "1" or "true"; false otherwise and when absent.
bool GetXmlAttributeBool(const cXmlNode* node, std::string_view name);

// The writer's escapes: '&' "&amp;", line feed "&#xD;&#xA;", carriage
// return "&#xD;", '"' "&quot;", '<' "&lt;", '>' "&gt;". The reader decodes
// each, so values round-trip.
std::string XmlEscape(std::string_view text);

// Binary XML: name, value, u32 attribute count and the attributes (name,
// value), u32 child count and the children, recursively (BinaryXml.cpp).
void WriteBinaryXml(cStream& stream, const cXmlNode& node);
// Replaces the node's name, value, attributes and children by the tree at
// the stream's position and leaves the stream after it. False (logged with
// sourceName) for a damaged or truncated tree, which leaves the node
// cleared (Clear) and the stream where it was.
bool ReadBinaryXml(cStream& stream, cXmlNode& node, const std::string& sourceName = "binary xml");
