#pragma once
// The readers' way into a node: they append nodes made with their name and
// value in place, which saves a string assignment per field on the hot path.
// Only the text and binary readers use it.

#include <string>
#include <string_view>

#include "engine/resources/Xml.h"
#include "engine/resources/XmlNodePool.h"

class cXmlNodeAccess {
public:
    static cXmlNode* NewChild(cXmlNode& parent, std::string_view name, std::string_view value = {}) {
        cXmlNode* child = New(name, value);
        parent.Append(parent.m_firstChild, parent.m_lastChild, child);
        return child;
    }
    static cXmlNode* NewAttribute(cXmlNode& parent, std::string_view name, std::string_view value = {}) {
        cXmlNode* attribute = New(name, value);
        parent.Append(parent.m_firstAttribute, parent.m_lastAttribute, attribute);
        return attribute;
    }
    static std::string& Name(cXmlNode& node) { return node.m_name; }
    static std::string& Value(cXmlNode& node) { return node.m_value; }

private:
    // What `new cXmlNode` does, with the pool's fast path in line.
    static cXmlNode* New(std::string_view name, std::string_view value) {
        return ::new (AllocateXmlNode(sizeof(cXmlNode))) cXmlNode(name, value);
    }
};
