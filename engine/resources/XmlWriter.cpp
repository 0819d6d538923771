// The indented text writer. Every escape written here is decoded by the
// reader (XmlReader.cpp), so a saved tree loads back the same apart from the
// trimming of element text. Names are written as they are: they must be
// tokens (no spaces or markup), as the reader's always are.

#include "engine/resources/Xml.h"

#include <cstdint>

#include "core/Log.h"
#include "core/Stream.h"

namespace {

// The escape of each byte, null for bytes written as they are.
const char* EscapeOf(unsigned char c) {
    switch (c) {
    case '&':
        return "&amp;";
    // Line feeds go out as a CR LF pair of references (the files' line
    // break convention); the reader turns the pair back into one line feed.
    case '\n':
        return "&#xD;&#xA;";
    // A lone carriage return gets its own reference so it survives the trip.
    case '\r':
        return "&#xD;";
    case '"':
        return "&quot;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

void AppendEscaped(std::string& out, std::string_view text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* escape = EscapeOf(static_cast<unsigned char>(text[i]));
        if (!escape)
            continue;
        out.append(text.data() + run, i - run);
        out += escape;
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

// Appends the node as indented text. A tree deeper than the readers accept
// is not written (it would not load again): false, with out unspecified.
bool AppendNode(std::string& out, const cXmlNode& node, std::string& indent, int depth = 1) {
    if (depth > kMaxXmlDepth)
        return false;
    out += indent;
    out += '<';
    out += node.GetName();
    for (const cXmlNode* attribute = node.GetFirstAttribute(); attribute; attribute = attribute->GetNext()) {
        out += ' ';
        out += attribute->GetName();
        out += "=\"";
        AppendEscaped(out, attribute->GetValue());
        out += '"';
    }
    if (!node.GetFirstChild() && node.GetValue().empty()) {
        out += "/>";
        return true;
    }
    out += '>';
    AppendEscaped(out, node.GetValue());
    if (node.GetFirstChild()) {
        indent += '\t';
        for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
            out += '\n';
            if (!AppendNode(out, *child, indent, depth + 1))
                return false;
        }
        indent.pop_back();
        out += '\n';
        out += indent;
    }
    out += "</";
    out += node.GetName();
    out += '>';
    return true;
}

bool TooDeep(const cXmlNode& node) {
    LOG_ERROR(
        "xml: element \"%.*s\" holds a tree deeper than %d levels, which would not load again; not written",
        int(node.GetName().size()), node.GetName().data(), kMaxXmlDepth);
    return false;
}

bool WriteText(cStream& stream, const std::string& text) {
    if (text.size() > UINT32_MAX) {
        LOG_ERROR("xml: %zu bytes of text do not fit a stream", text.size());
        return false;
    }
    const uint32_t size = static_cast<uint32_t>(text.size());
    const uint32_t written = stream.Write(text.data(), size);
    if (written != size) {
        LOG_ERROR("xml: the stream took %u of %u bytes", written, size);
        return false;
    }
    return true;
}

}  // namespace

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

void cXmlNode::Write(cStream& stream, const cXmlNode& node, const std::string& indent) {
    std::string out;
    std::string level = indent;
    if (!AppendNode(out, node, level)) {
        TooDeep(node);
        return;
    }
    WriteText(stream, out);
}

bool cXmlDocument::Save(cStream& stream) const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // What an empty file loads as (a bare, nameless root) is saved as the
    // declaration alone: "</>" would not load again.
    const bool bare = m_root.GetName().empty() && m_root.GetValue().empty() && !m_root.GetFirstChild() &&
                      !m_root.GetFirstAttribute();
    std::string indent;
    if (!bare && !AppendNode(out, m_root, indent))
        return TooDeep(m_root);
    stream.SetSize(0);
    stream.Seek(0, eSeekOrigin::Start);
    return WriteText(stream, out);
}
