#pragma once
// Helpers shared by the resource-system tests: a fresh resource manager per
// test, byte access to resources and XML tree comparison.

#include "core/MemoryStream.h"
#include "engine/resources/DataResource.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Gives the test a manager of its own and destroys it afterwards, so no
// source, type or registry entry leaks into the next test.
class cFreshManager {
public:
    cFreshManager() {
        Destroy();
        GetResourceManager();
    }
    ~cFreshManager() { Destroy(); }
    static void Destroy() {
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }
};

// Bytes that do not compress (a fixed pseudo-random sequence).
inline std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Text that compresses well.
inline std::string Text(size_t size) {
    std::string text;
    while (text.size() < size)
        text += "a line of text, number " + std::to_string(text.size()) + "\n";
    text.resize(size);
    return text;
}

inline std::string BytesOf(cMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// The decoded bytes of a resource's source, or "<unreadable>".
inline std::string SourceBytes(cResource& resource) {
    cMemoryStream data;
    if (!resource.GetSource().Read(data, resource.GetName()))
        return "<unreadable>";
    return BytesOf(data);
}

// A readable dump of a tree: equal dumps mean equal trees, attribute order
// included.
inline void DumpTree(const cXmlNode& node, std::ostringstream& out, int depth = 0) {
    out << std::string(depth * 2, ' ') << '<' << node.GetName() << '>' << '[' << node.GetValue() << ']';
    for (const cXmlNode* a = node.GetFirstAttribute(); a; a = a->GetNext())
        out << ' ' << a->GetName() << '=' << '"' << a->GetValue() << '"';
    out << '\n';
    for (const cXmlNode* c = node.GetFirstChild(); c; c = c->GetNext())
        DumpTree(*c, out, depth + 1);
}

inline std::string DumpTree(const cXmlNode& node) {
    std::ostringstream out;
    DumpTree(node, out);
    return out.str();
}

inline std::string ReadWholeFile(const std::string& path) {
    cMemoryStream data;
    cResourceSource source(path, 0);
    if (!source.Read(data))
        return "<unreadable>";
    return BytesOf(data);
}

inline uint32_t LoadU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i);
    return value;
}

inline uint32_t LoadU32BigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

inline void StoreU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}
