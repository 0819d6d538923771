#pragma once
// The readers' way into a node: a reader copies its input into a store held
// by the node it fills (HoldStore), then makes the nodes of that subtree in
// the store with their names and values as views into its bytes, which
// saves a copy and an allocation per text and per node on the hot path.
// Only the text and binary readers use it; the views must lie in the store
// the node itself or a node above holds (Xml.h tells why that keeps them
// valid).

#include <cstddef>
#include <new>
#include <string_view>

#include "engine/resources/Xml.h"
#include "engine/resources/XmlStore.h"

class cXmlNodeAccess {
public:
    static cXmlNode* NewChild(cXmlStore& store, cXmlNode& parent, std::string_view name,
                              std::string_view value = {}) {
        cXmlNode* child = New(store, name, value);
        parent.Append(parent.m_firstChild, child);
        return child;
    }
    static cXmlNode* NewAttribute(cXmlStore& store, cXmlNode& parent, std::string_view name,
                                  std::string_view value = {}) {
        cXmlNode* attribute = New(store, name, value);
        parent.Append(parent.m_firstAttribute, attribute);
        return attribute;
    }
    static void BorrowName(cXmlNode& node, std::string_view name) { node.m_name.Borrow(name); }
    static void BorrowValue(cXmlNode& node, std::string_view value) { node.m_value.Borrow(value); }

    // Gives a node with no texts, attributes or children of its own a store
    // of `size` bytes (uninitialised) and room for about `nodes` nodes.
    static cXmlStore& HoldStore(cXmlNode& node, size_t size, size_t nodes) {
        node.ReleaseContent();
        node.m_held = cXmlStore::Create(size, nodes, sizeof(cXmlNode));
        return *node.m_held;
    }

private:
    static cXmlNode* New(cXmlStore& store, std::string_view name, std::string_view value) {
        return ::new (store.TakeNodeSlot()) cXmlNode(name, value, &store);
    }
};
