#pragma once
// The readers' way into a node: a reader copies its input into bytes held by
// the node it fills (HoldBytes), then makes the nodes of that subtree with
// their names and values as views into those bytes, which saves a copy and
// an allocation per text on the hot path. Only the text and binary readers
// use it; the views must lie in bytes the node itself or a node above holds
// (Xml.h tells why that keeps them valid).

#include <cstddef>
#include <new>
#include <string_view>

#include "engine/resources/Xml.h"
#include "engine/resources/XmlNodePool.h"

class cXmlNodeAccess {
public:
    static cXmlNode* NewChild(cXmlNode& parent, std::string_view name, std::string_view value = {}) {
        cXmlNode* child = New(name, value);
        parent.Append(parent.m_firstChild, child);
        return child;
    }
    static cXmlNode* NewAttribute(cXmlNode& parent, std::string_view name, std::string_view value = {}) {
        cXmlNode* attribute = New(name, value);
        parent.Append(parent.m_firstAttribute, attribute);
        return attribute;
    }
    static void BorrowName(cXmlNode& node, std::string_view name) { node.m_name.Borrow(name); }
    static void BorrowValue(cXmlNode& node, std::string_view value) { node.m_value.Borrow(value); }

    // Gives a node with no texts, attributes or children of its own `size`
    // bytes to hold (replacing any it held), uninitialised: their address.
    static char* HoldBytes(cXmlNode& node, size_t size) {
        cXmlNode::FreeHeldBytes(node.m_held);
        node.m_held = nullptr;
        void* block = ::operator new(sizeof(cXmlNode::sHeldBytes) + size);
        node.m_held = ::new (block) cXmlNode::sHeldBytes{size};
        return node.m_held->Data();
    }

private:
    // What `new cXmlNode` does, with the pool's fast path in line.
    static cXmlNode* New(std::string_view name, std::string_view value) {
        return ::new (AllocateXmlNode(sizeof(cXmlNode))) cXmlNode(name, value);
    }
};
