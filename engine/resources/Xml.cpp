/*
 * Edits, searches and frees trees of XML nodes whose names and values may be views of bytes in a
 * store, and which may themselves lie in that store's blocks. Children and attributes form chains
 * in which the first node's previous link leads to the last node, and the last node's next link is
 * null. Edits that add foreign nodes or texts mark the store changed, because ReleaseContent drops
 * an unchanged subtree without visiting it. A subtree that moves away from a store's holder first
 * goes through OwnTextsLeaving, so that it no longer depends on that holder. Freed nodes go back
 * through ReleaseSlot to the pool or to their store.
 */
#include "engine/resources/Xml.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/XmlNodePool.h"
#include "engine/resources/XmlStore.h"

namespace {

// True when `ancestor` is `node` itself or lies on node's parent chain.
bool IsSelfOrAncestor(const cXmlNode* ancestor, const cXmlNode* node) {
    // A null node gives false, so in OwnTextsLeaving a null destination counts as having no
    // ancestors.
    for (const cXmlNode* at = node; at; at = at->GetParent())
        if (at == ancestor)
            return true;
    return false;
}

cXmlNode* FirstNamed(cXmlNode* first, std::string_view name) {
    for (cXmlNode* node = first; node; node = node->GetNext())
        if (node->GetName() == name)
            return node;
    return nullptr;
}

}  // namespace

void cXmlNode::cText::Assign(std::string_view text) {
    // The size is kept in 32 bits, so a longer text would otherwise wrap to a wrong length.
    if (text.size() > UINT32_MAX) {
        LOG_ERROR("xml: a text of %zu bytes is too long for a node; cut to %u", text.size(), UINT32_MAX);
        text = text.substr(0, UINT32_MAX);
    }
    // The new block is filled before the old one goes: text may be a view
    // of this very text.
    char* data = nullptr;
    if (!text.empty()) {
        data = new char[text.size()];
        std::memcpy(data, text.data(), text.size());
    }
    Release();
    m_data = data;
    m_size = uint32_t(text.size());
    // An empty text has no block and therefore owns nothing.
    m_owned = data != nullptr;
}

cXmlNode::~cXmlNode() {
    ReleaseContent();
}

void cXmlNode::SetName(std::string_view name) {
    // The new name may be a heap block, which is freed by visiting the node. Without the mark,
    // ReleaseContent could skip this node and leak the block.
    MarkOriginChanged();
    m_name.Assign(name);
}

void cXmlNode::SetValue(std::string_view value) {
    MarkOriginChanged();
    m_value.Assign(value);
}

void cXmlNode::MarkOriginChanged() {
    if (cXmlStore* origin = Origin())
        origin->MarkChanged();
}

// For changes to the children or attributes. They hang below the store this node holds and, if the
// node itself came from a store, below that one's holder too, so both are marked.
void cXmlNode::MarkBelowChanged() {
    if (m_held)
        m_held->MarkChanged();
    MarkOriginChanged();
}

void cXmlNode::ReleaseContent() {
    if (m_held && !m_held->IsChanged()) {
        // The subtree is the store's own nodes as read: their texts view its
        // bytes and nothing else hangs there, so the blocks go unvisited.
        m_firstChild = m_firstAttribute = nullptr;
    } else {
        cXmlNode* children = m_firstChild;
        cXmlNode* attributes = m_firstAttribute;
        // The links are cleared before anything is deleted, so this node does not point at freed
        // nodes meanwhile.
        m_firstChild = m_firstAttribute = nullptr;
        DeleteChain(children);
        DeleteChain(attributes);
    }
    // Comes last, because the nodes just deleted may lie in this store's blocks and view its
    // bytes.
    if (m_held) {
        cXmlStore::Release(m_held);
        m_held = nullptr;
    }
}

// For a node about to give up its store: its own name and value may view that store's bytes and
// must outlast it.
void cXmlNode::OwnHeldTexts() {
    if (!m_held)
        return;
    MarkOriginChanged();
    for (cText* text : {&m_name, &m_value})
        if (text->IsBorrowed() && m_held->Contains(text->View().data()))
            text->Own();
}

// Prepares this subtree for moving from below `from` to below `to`, where null means no parent.
// Stores whose holder is above both places stay in reach, so moves within one document usually end
// at the early return.
void cXmlNode::OwnTextsLeaving(const cXmlNode* from, const cXmlNode* to) {
    // The stores held on from's line that will not be on to's: nearly always
    // none, since documents are rarely taken apart.
    std::vector<cXmlStore*> dropped;
    for (const cXmlNode* at = from; at; at = at->m_parent)
        if (at->m_held && !IsSelfOrAncestor(at, to))
            dropped.push_back(at->m_held);
    if (dropped.empty())
        return;
    const auto isDropped = [&dropped](const cXmlStore* store) {
        return std::find(dropped.begin(), dropped.end(), store) != dropped.end();
    };
    // An explicit stack instead of recursion, so the depth of the tree does not matter.
    std::vector<cXmlNode*> pending{this};
    while (!pending.empty()) {
        cXmlNode* node = pending.back();
        pending.pop_back();
        for (cText* text : {&node->m_name, &node->m_value}) {
            if (!text->IsBorrowed())
                continue;
            for (const cXmlStore* store : dropped) {
                if (store->Contains(text->View().data())) {
                    text->Own();
                    break;
                }
            }
        }
        // The node's memory lies in a store it is leaving, so it becomes a user of that store to
        // keep the blocks alive. The flag prevents counting it twice and tells ReleaseSlot to give
        // the use back.
        if (!(node->m_origin & kOutsideItsHolder) && isDropped(node->Origin())) {
            node->Origin()->AddUser();
            node->m_origin |= kOutsideItsHolder;
        }
        for (cXmlNode* child = node->m_firstAttribute; child; child = child->m_next)
            pending.push_back(child);
        for (cXmlNode* child = node->m_firstChild; child; child = child->m_next)
            pending.push_back(child);
    }
}

void* cXmlNode::operator new(size_t size) {
    return AllocateXmlNode(size);
}

// A destroying delete is called before the destructor, which lets it read m_origin while the node
// is still alive and then run the destructor itself.
void cXmlNode::operator delete(cXmlNode* node, std::destroying_delete_t) {
    const uintptr_t origin = node->m_origin;
    node->~cXmlNode();
    ReleaseSlot(node, origin);
}

// Delete expressions choose the destroying form above; this one pairs with operator new when a
// constructor throws, and such a node came from the pool.
void cXmlNode::operator delete(void* pointer) {
    FreeXmlNode(pointer);
}

void cXmlNode::ReleaseSlot(cXmlNode* node, uintptr_t origin) {
    cXmlStore* store = StoreOf(origin);
    if (!store) {
        FreeXmlNode(node);
        return;
    }
    // The slot is retired before the store is released, since the release may free the blocks the
    // slot lies in.
    store->RetireNodeSlot(node);
    if (origin & kOutsideItsHolder)
        cXmlStore::Release(store);
}

void cXmlNode::DeleteChain(cXmlNode* head) {
    // Each node's attributes and children are spliced in front of the rest
    // of the chain before the node goes, so a tree of any depth is freed in
    // one loop and no destructor finds anything left to delete. A node
    // holding a store frees its own subtree first (it may free the store's
    // blocks, which nothing after it in the chain then lies in).
    while (head) {
        cXmlNode* node = head;
        cXmlNode* rest = node->m_next;
        if (node->m_held) {
            node->ReleaseContent();
        } else {
            if (node->m_firstChild) {
                // The first child's previous link is the last child, so the splice needs no walk.
                // For a chain A, B where A has children x, y and attribute p, y is linked to B and
                // then p to x, and the loop goes on with p, x, y, B.
                node->m_firstChild->m_previous->m_next = rest;
                rest = node->m_firstChild;
            }
            if (node->m_firstAttribute) {
                node->m_firstAttribute->m_previous->m_next = rest;
                rest = node->m_firstAttribute;
            }
        }
        const uintptr_t origin = node->m_origin;
        // Destroys the two texts alone. The full destructor would run ReleaseContent and delete
        // the children that were just spliced into the chain.
        std::destroy_at(&node->m_name);
        std::destroy_at(&node->m_value);
        ReleaseSlot(node, origin);
        head = rest;
    }
}

// Takes the node out of the chain starting at `first`. If it is not in that chain, nothing changes
// and the result is false, which lets a caller try one chain and then the other.
bool cXmlNode::UnlinkFrom(cXmlNode*& first, cXmlNode* node) {
    // A chain is known by its head, the node whose previous link (the last
    // node) leads no further: walking back finds it.
    cXmlNode* head = node;
    while (head->m_previous && head->m_previous->m_next)
        head = head->m_previous;
    if (head != first)
        return false;
    cXmlNode* next = node->m_next;
    cXmlNode* previous = node->m_previous;
    if (node == first) {
        // The second node becomes the head and must take over the link to the last node. If the
        // node was alone, the chain becomes empty.
        first = next;
        if (next)
            next->m_previous = previous;  // the last node
    } else {
        // When the last node goes, there is no next one, and the head's previous link is set to
        // the new last node instead.
        previous->m_next = next;
        (next ? next : first)->m_previous = previous;
    }
    node->m_parent = node->m_next = node->m_previous = nullptr;
    return true;
}

cXmlNode* cXmlNode::FindAttribute(std::string_view name) const {
    return FirstNamed(m_firstAttribute, name);
}

// Does not look for an existing attribute: with a repeated name, FindAttribute goes on returning
// the earlier one.
cXmlNode* cXmlNode::AddAttribute(std::string_view name, std::string_view value) {
    MarkBelowChanged();
    cXmlNode* attribute = new cXmlNode(name);
    attribute->m_value.Assign(value);
    Append(m_firstAttribute, attribute);
    return attribute;
}

// Appends the node as the last child, taking it from its present parent if it has one. A child of
// this very node moves to the end. A refused node stays where it was.
void cXmlNode::AddChild(cXmlNode* node) {
    if (!node)
        return;
    if (IsSelfOrAncestor(node, this)) {
        LOG_ERROR("xml: node \"%.*s\" cannot become a child of itself or of its own subtree",
                  int(node->GetName().size()), node->GetName().data());
        return;
    }
    if (cXmlNode* parent = node->m_parent) {
        node->OwnTextsLeaving(parent, this);
        // The node may be a child or an attribute of its old parent, so the second chain is tried
        // when the first does not contain it.
        if (!UnlinkFrom(parent->m_firstChild, node))
            UnlinkFrom(parent->m_firstAttribute, node);
    }
    MarkBelowChanged();
    Append(m_firstChild, node);
}

cXmlNode* cXmlNode::AppendChild(std::string_view name) {
    MarkBelowChanged();
    cXmlNode* child = new cXmlNode(name);
    Append(m_firstChild, child);
    return child;
}

// Reuses the first child that matches on the way down but creates the last level anew: adding
// "menu\item" twice gives one "menu" with two "item" children.
cXmlNode* cXmlNode::AddChildPath(std::string_view path) {
    cXmlNode* at = this;
    size_t start = 0;
    for (;;) {
        const size_t split = path.find('\\', start);
        if (split == std::string_view::npos)
            return at->AppendChild(path.substr(start));
        const std::string_view level = path.substr(start, split - start);
        cXmlNode* child = FirstNamed(at->m_firstChild, level);
        at = child ? child : at->AppendChild(level);
        start = split + 1;
    }
}

// On success the node has no parent and is the caller's to delete or add elsewhere. Attributes are
// refused, since just the child chain is searched.
bool cXmlNode::UnlinkChild(cXmlNode* node) {
    if (!node || node->m_parent != this)
        return false;
    if (!UnlinkFrom(m_firstChild, node))
        return false;
    node->OwnTextsLeaving(this, nullptr);
    return true;
}

int cXmlNode::GetAttributeCount() const {
    int count = 0;
    for (const cXmlNode* node = m_firstAttribute; node; node = node->m_next)
        ++count;
    return count;
}

int cXmlNode::GetChildCount() const {
    int count = 0;
    for (const cXmlNode* node = m_firstChild; node; node = node->m_next)
        ++count;
    return count;
}

void cXmlNode::RemoveAttributes() {
    cXmlNode* first = m_firstAttribute;
    m_firstAttribute = nullptr;
    DeleteChain(first);
}

void cXmlNode::Clear() {
    // Has to come first, as ReleaseContent may free the bytes the name and value view. Both
    // survive Clear; children and attributes do not.
    OwnHeldTexts();
    ReleaseContent();
}

// An empty path gives the first child of any name. Otherwise the first match is taken at each
// level without turning back: for "a\b", a second "a" is not tried when the first has no "b".
cXmlNode* cXmlNode::FindChild(std::string_view path) const {
    if (path.empty())
        return m_firstChild;
    const cXmlNode* at = this;
    size_t start = 0;
    for (;;) {
        const size_t split = path.find('\\', start);
        const std::string_view level =
            path.substr(start, split == std::string_view::npos ? std::string_view::npos : split - start);
        cXmlNode* child = FirstNamed(at->m_firstChild, level);
        if (!child || split == std::string_view::npos)
            return child;
        at = child;
        start = split + 1;
    }
}

// Both nodes keep their place among parents and siblings; name, value, held store, children and
// attributes change sides.
void cXmlNode::Swap(cXmlNode& other) {
    if (&other == this)
        return;
    // Exchanging with a node of one's own subtree would make a node its own
    // descendant.
    if (IsSelfOrAncestor(this, &other) || IsSelfOrAncestor(&other, this)) {
        LOG_ERROR("xml: node \"%.*s\" cannot swap with a node of its own line", int(GetName().size()),
                  GetName().data());
        return;
    }
    // Done before the exchange, while the content still hangs below its old node. The lines start
    // at the parents, so a store held by either node itself is not dropped: it moves along with
    // its content.
    OwnTextsLeaving(m_parent, other.m_parent);
    other.OwnTextsLeaving(other.m_parent, m_parent);
    // Each takes the other's content: what its store's holder sees below
    // it changes.
    MarkOriginChanged();
    other.MarkOriginChanged();
    m_name.Swap(other.m_name);
    m_value.Swap(other.m_value);
    std::swap(m_held, other.m_held);
    std::swap(m_firstChild, other.m_firstChild);
    std::swap(m_firstAttribute, other.m_firstAttribute);
    // Just the top level needs new parent links; deeper nodes still hang below the same nodes as
    // before.
    for (cXmlNode* side : {this, &other}) {
        for (cXmlNode* node = side->m_firstChild; node; node = node->m_next)
            node->m_parent = side;
        for (cXmlNode* node = side->m_firstAttribute; node; node = node->m_next)
            node->m_parent = side;
    }
}

// The default covers a null node or a missing attribute; an attribute that is present but empty
// gives an empty string.
std::string GetXmlAttribute(const cXmlNode* node, std::string_view name, const std::string& defaultValue) {
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    return attribute ? std::string(attribute->GetValue()) : defaultValue;
}

int GetXmlAttributeInt(const cXmlNode* node, std::string_view name, int defaultValue) {
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    if (!attribute)
        return defaultValue;
    // Once the attribute exists, the default no longer applies, whatever its text is.
    return ReadLeadingInt(attribute->GetValue());
}

bool GetXmlAttributeBool(const cXmlNode* node, std::string_view name) {
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    // Compared exactly, so "TRUE" or "yes" is false, as is a missing attribute.
    return attribute && (attribute->GetValue() == "1" || attribute->GetValue() == "true");
}
