// Binary XML, the form in which packs keep XML documents:
//
//   node       name (string), value (string), u32 attribute count A,
//              A x (name (string), value (string)), u32 child count C,
//              C x node
//   string     u32 byte count, then the bytes (no terminator)
//
// u32 values are little-endian, or big-endian under the byte-swap flag (a
// pack for a reader of the other byte order, never read back here). There is
// no magic or version, so a reader trusts nothing: every count is checked
// against the smallest size its items could take in the bytes left, before
// anything is read, and nesting is capped at kMaxXmlDepth.

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlNodeAccess.h"

namespace {

// Seek takes a signed 32-bit offset: positions beyond it are reached in steps.
void SeekTo(cStream& stream, uint32_t position) {
    stream.Seek(0, eSeekOrigin::Start);
    while (position > 0) {
        const uint32_t step = position > uint32_t(INT32_MAX) ? uint32_t(INT32_MAX) : position;
        stream.Seek(int32_t(step), eSeekOrigin::Current);
        position -= step;
    }
}

// The smallest stored attribute (two empty strings) and node (two empty
// strings and two zero counts).
constexpr uint32_t kMinAttributeSize = 8;
constexpr uint32_t kMinNodeSize = 16;

class cBinaryXmlWriter {
public:
    explicit cBinaryXmlWriter(bool swap) : m_swap(swap) {}

    // False for a tree deeper than the reader accepts (it would not load
    // again); the bytes are then unspecified.
    bool Node(const cXmlNode& node, int depth = 1) {
        if (depth > kMaxXmlDepth)
            return false;
        String(node.GetName());
        String(node.GetValue());
        U32(uint32_t(node.GetAttributeCount()));
        for (const cXmlNode* attribute = node.GetFirstAttribute(); attribute;
             attribute = attribute->GetNext()) {
            String(attribute->GetName());
            String(attribute->GetValue());
        }
        U32(uint32_t(node.GetChildCount()));
        for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
            if (!Node(*child, depth + 1))
                return false;
        }
        return true;
    }

    bool Failed() const { return m_failed; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    void U32(uint32_t value) {
        const uint8_t le[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                               uint8_t(value >> 24)};
        const uint8_t be[4] = {le[3], le[2], le[1], le[0]};
        const uint8_t* bytes = m_swap ? be : le;
        m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
    }

    void String(std::string_view text) {
        if (text.size() > UINT32_MAX) {
            m_failed = true;
            U32(0);
            return;
        }
        U32(uint32_t(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }

    std::vector<uint8_t> m_bytes;
    bool m_swap;
    bool m_failed = false;
};

// The reader walks the bytes with an inlined cursor (this is the load path
// of every packed document); a failure is reported through cBinaryReader at
// the offending offset, like every other stored format.
class cBinaryXmlReader {
public:
    // The nodes are made in store, which holds the bytes.
    cBinaryXmlReader(cXmlStore* store, const uint8_t* bytes, size_t size, const std::string& sourceName)
        : m_store(store), m_begin(bytes), m_at(bytes), m_end(bytes + size), m_sourceName(sourceName) {}

    // Reads the root into node (whose name and value are replaced).
    bool Root(cXmlNode& node) {
        std::string_view name, value;
        if (!Text(name))
            return Fail("node name");
        if (!Text(value))
            return Fail("node value");
        cXmlNodeAccess::BorrowName(node, name);
        cXmlNodeAccess::BorrowValue(node, value);
        return Content(node, 1);
    }

    size_t Position() const { return size_t(m_at - m_begin); }

private:
    // Attributes and children of a node whose name and value are read.
    bool Content(cXmlNode& node, int depth) {
        uint32_t count = 0;
        if (!U32(count) || count > Left() / kMinAttributeSize)
            return Fail("attribute count");
        for (uint32_t i = 0; i < count; ++i) {
            std::string_view name, value;
            if (!Text(name))
                return Fail("attribute name");
            if (!Text(value))
                return Fail("attribute value");
            cXmlNodeAccess::NewAttribute(*m_store, node, name, value);
        }

        if (!U32(count) || count > Left() / kMinNodeSize)
            return Fail("child count");
        if (count > 0 && depth >= kMaxXmlDepth)
            return Fail("nesting (too deep)");
        for (uint32_t i = 0; i < count; ++i) {
            std::string_view name, value;
            if (!Text(name))
                return Fail("node name");
            if (!Text(value))
                return Fail("node value");
            if (!Content(*cXmlNodeAccess::NewChild(*m_store, node, name, value), depth + 1))
                return false;
        }
        return true;
    }

    size_t Left() const { return size_t(m_end - m_at); }

    bool U32(uint32_t& value) {
        if (Left() < 4)
            return false;
        value =
            uint32_t(m_at[0]) | uint32_t(m_at[1]) << 8 | uint32_t(m_at[2]) << 16 | uint32_t(m_at[3]) << 24;
        m_at += 4;
        return true;
    }

    // A u32 length and that many bytes; on failure the position stays at
    // the length, so the message points at it.
    bool Text(std::string_view& text) {
        uint32_t length = 0;
        if (!U32(length))
            return false;
        if (length > Left()) {
            m_at -= 4;
            return false;
        }
        text = {reinterpret_cast<const char*>(m_at), length};
        m_at += length;
        return true;
    }

    bool Fail(const char* what) {
        cBinaryReader report(m_begin, size_t(m_end - m_begin), m_sourceName + " (binary xml)");
        report.Seek(Position());
        return report.Fail(what);
    }

    cXmlStore* m_store;
    const uint8_t* m_begin;
    const uint8_t* m_at;
    const uint8_t* m_end;
    const std::string& m_sourceName;
};

}  // namespace

void WriteBinaryXml(cStream& stream, const cXmlNode& node) {
    cBinaryXmlWriter writer(IsByteSwap());
    if (!writer.Node(node)) {
        LOG_ERROR(
            "binary xml: node \"%.*s\" holds a tree deeper than %d levels, which would not load again; not "
            "written",
            int(node.GetName().size()), node.GetName().data(), kMaxXmlDepth);
        return;
    }
    if (writer.Failed())
        LOG_ERROR("binary xml: a text of node \"%.*s\" is too long to store; written empty",
                  int(node.GetName().size()), node.GetName().data());
    const auto& bytes = writer.Bytes();
    if (bytes.size() > UINT32_MAX) {
        LOG_ERROR("binary xml: %zu bytes do not fit a stream", bytes.size());
        return;
    }
    const uint32_t written = stream.Write(bytes.data(), uint32_t(bytes.size()));
    if (written != bytes.size())
        LOG_ERROR("binary xml: the stream took %u of %zu bytes", written, bytes.size());
}

bool ReadBinaryXml(cStream& stream, cXmlNode& node, const std::string& sourceName) {
    const uint32_t start = stream.GetPosition();
    const uint32_t size = stream.Remaining();

    // The bytes left in the stream are copied once into the store the new
    // tree holds, and its names and values are views into them. A node takes
    // at least 16 bytes; the store grows as needed.
    cXmlNode parsed;
    cXmlStore* store = size ? &cXmlNodeAccess::HoldStore(parsed, size, size / 32) : nullptr;
    uint8_t* bytes = store ? reinterpret_cast<uint8_t*>(store->Bytes()) : nullptr;
    size_t available = 0;
    if (auto* memory = dynamic_cast<cMemoryStream*>(&stream)) {
        if (memory->GetData() && bytes) {
            std::memcpy(bytes, memory->GetData() + start, size);
            available = size;
        }
    } else if (bytes) {
        available = stream.Read(bytes, size);
    }

    cBinaryXmlReader reader(store, bytes, available, sourceName);
    const bool read = reader.Root(parsed);
    node.Clear();
    if (!read) {
        SeekTo(stream, start);
        return false;
    }
    node.Swap(parsed);
    SeekTo(stream, start + uint32_t(reader.Position()));
    return true;
}
