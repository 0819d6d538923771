#include "engine/resources/Xml.h"

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/XmlNodePool.h"

namespace {

// True when `ancestor` is `node` itself or lies on node's parent chain.
bool IsSelfOrAncestor(const cXmlNode* ancestor, const cXmlNode* node) {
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
    m_owned = data != nullptr;
}

cXmlNode::~cXmlNode() {
    if (m_firstChild || m_firstAttribute)
        Clear();
    FreeHeldBytes(m_held);
}

void cXmlNode::FreeHeldBytes(sHeldBytes* bytes) {
    if (bytes) {
        bytes->~sHeldBytes();
        ::operator delete(bytes);
    }
}

void cXmlNode::DropHeldBytes() {
    if (!m_held)
        return;
    for (cText* text : {&m_name, &m_value})
        if (text->IsBorrowed() && m_held->Contains(text->View().data()))
            text->Own();
    FreeHeldBytes(m_held);
    m_held = nullptr;
}

void cXmlNode::OwnTextsLeaving(const cXmlNode* from, const cXmlNode* to) {
    // The bytes held on from's line that will not be on to's: nearly always
    // none, since documents are rarely taken apart.
    std::vector<const sHeldBytes*> dropped;
    for (const cXmlNode* at = from; at; at = at->m_parent)
        if (at->m_held && !IsSelfOrAncestor(at, to))
            dropped.push_back(at->m_held);
    if (dropped.empty())
        return;
    std::vector<cXmlNode*> pending{this};
    while (!pending.empty()) {
        cXmlNode* node = pending.back();
        pending.pop_back();
        for (cText* text : {&node->m_name, &node->m_value}) {
            if (!text->IsBorrowed())
                continue;
            for (const sHeldBytes* bytes : dropped) {
                if (bytes->Contains(text->View().data())) {
                    text->Own();
                    break;
                }
            }
        }
        for (cXmlNode* child = node->m_firstAttribute; child; child = child->m_next)
            pending.push_back(child);
        for (cXmlNode* child = node->m_firstChild; child; child = child->m_next)
            pending.push_back(child);
    }
}

void* cXmlNode::operator new(size_t size) {
    return size == sizeof(cXmlNode) ? AllocateXmlNode(size) : ::operator new(size);
}

void cXmlNode::operator delete(void* pointer, size_t size) {
    if (size == sizeof(cXmlNode))
        FreeXmlNode(pointer);
    else
        ::operator delete(pointer);
}

void cXmlNode::DeleteChain(cXmlNode* head) {
    // Each node's attributes and children are spliced in front of the rest
    // of the chain before the node goes, so a tree of any depth is freed in
    // one loop and no destructor finds anything left to delete. The order
    // (node, attributes, children) is the readers' order of allocation, which
    // keeps the node pool handing out memory in sequence.
    while (head) {
        cXmlNode* node = head;
        cXmlNode* rest = node->m_next;
        if (node->m_firstChild) {
            node->m_firstChild->m_previous->m_next = rest;
            rest = node->m_firstChild;
        }
        if (node->m_firstAttribute) {
            node->m_firstAttribute->m_previous->m_next = rest;
            rest = node->m_firstAttribute;
        }
        if (typeid(*node) == typeid(cXmlNode)) {
            // A plain node (nearly all of them) is taken apart in line: its
            // texts are all its destructor would still free.
            std::destroy_at(&node->m_name);
            std::destroy_at(&node->m_value);
            FreeHeldBytes(node->m_held);
            FreeXmlNode(node);
        } else {
            node->m_firstChild = nullptr;
            node->m_firstAttribute = nullptr;
            delete node;
        }
        head = rest;
    }
}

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
        first = next;
        if (next)
            next->m_previous = previous;  // the last node
    } else {
        previous->m_next = next;
        (next ? next : first)->m_previous = previous;
    }
    node->m_parent = node->m_next = node->m_previous = nullptr;
    return true;
}

cXmlNode* cXmlNode::FindAttribute(std::string_view name) const {
    return FirstNamed(m_firstAttribute, name);
}

cXmlNode* cXmlNode::AddAttribute(std::string_view name, std::string_view value) {
    cXmlNode* attribute = new cXmlNode(name);
    attribute->m_value.Assign(value);
    Append(m_firstAttribute, attribute);
    return attribute;
}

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
        if (!UnlinkFrom(parent->m_firstChild, node))
            UnlinkFrom(parent->m_firstAttribute, node);
    }
    Append(m_firstChild, node);
}

cXmlNode* cXmlNode::AppendChild(std::string_view name) {
    cXmlNode* child = new cXmlNode(name);
    Append(m_firstChild, child);
    return child;
}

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
    cXmlNode* first = m_firstChild;
    m_firstChild = nullptr;
    DeleteChain(first);
    RemoveAttributes();
    DropHeldBytes();
}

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
    OwnTextsLeaving(m_parent, other.m_parent);
    other.OwnTextsLeaving(other.m_parent, m_parent);
    m_name.Swap(other.m_name);
    m_value.Swap(other.m_value);
    std::swap(m_held, other.m_held);
    std::swap(m_firstChild, other.m_firstChild);
    std::swap(m_firstAttribute, other.m_firstAttribute);
    for (cXmlNode* side : {this, &other}) {
        for (cXmlNode* node = side->m_firstChild; node; node = node->m_next)
            node->m_parent = side;
        for (cXmlNode* node = side->m_firstAttribute; node; node = node->m_next)
            node->m_parent = side;
    }
}

std::string GetXmlAttribute(const cXmlNode* node, std::string_view name, const std::string& defaultValue) {
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    return attribute ? std::string(attribute->GetValue()) : defaultValue;
}

int GetXmlAttributeInt(const cXmlNode* node, std::string_view name, int defaultValue) {
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    if (!attribute)
        return defaultValue;
    return ReadLeadingInt(attribute->GetValue());
}

bool GetXmlAttributeBool(const cXmlNode* node, std::string_view name) {
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    return attribute && (attribute->GetValue() == "1" || attribute->GetValue() == "true");
}
