/*
 * Finds the source line of each parsed element by matching two walks over the same document.
 * cTagScanner runs once over the text and lists the start tags with their lines; the constructor
 * then visits the parsed tree depth first and uses up one tag per node, stopping at the first name
 * that differs. What was paired until then stays in a map that GetLine reads. The map is keyed by
 * node address, so it is of use only while the parsed document lives with its nodes in place.
 */
#include "tools/script_runner/XmlElementLines.h"

#include "engine/resources/Xml.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The name is a view into the scanned text and must not outlive it.
struct sStartTag {
    std::string_view name;
    int line = 0;
};

bool IsSpace(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool IsDelimiter(char c) {
    return c == '"' || c == '/' || c == '<' || c == '=' || c == '>';
}

// The start tags of the text in document order, split into tokens the way
// the reader does.
class cTagScanner {
public:
    explicit cTagScanner(std::string_view text) : m_text(text) {}

    std::vector<sStartTag> Scan() {
        std::vector<sStartTag> tags;
        while (SkipTo('<')) {
            ++m_at;
            SkipSpaces();
            const size_t tokenStart = m_at;
            const std::string_view token = ReadToken();
            // The search starts right behind "!--" and not at the current position, because the
            // token may have swallowed the closing dashes: "<!--a-->" reads as the token "!--a--",
            // which leaves just ">" ahead. A comment without an end skips the rest of the text.
            if (token.starts_with("!--")) {
                const size_t close = m_text.find("-->", tokenStart + 3);
                Advance(close == std::string_view::npos ? m_text.size() : close + 3);
            } else if (token == "/" || token == "?xml") {
                SkipPast('>');
            } else if (!token.empty() && !(token.size() == 1 && IsDelimiter(token[0]))) {
                // The line is taken before the body is skipped, so attributes spread over several
                // lines do not move it.
                tags.push_back({token, m_line});
                SkipTagBody();
            }
        }
        return tags;
    }

private:
    // Line counting happens here alone. The places that raise m_at directly step over characters
    // that cannot be a line feed; any other move must go through this method or later lines come
    // out too low.
    void Advance(size_t to) {
        for (; m_at < to; ++m_at) {
            if (m_text[m_at] == '\n')
                ++m_line;
        }
    }
    bool SkipTo(char c) {
        const size_t found = m_text.find(c, m_at);
        Advance(found == std::string_view::npos ? m_text.size() : found);
        return m_at < m_text.size();
    }
    void SkipPast(char c) {
        if (SkipTo(c))
            ++m_at;
    }
    void SkipSpaces() {
        while (m_at < m_text.size() && IsSpace(m_text[m_at]))
            Advance(m_at + 1);
    }
    std::string_view ReadToken() {
        const size_t start = m_at;
        if (m_at < m_text.size() && IsDelimiter(m_text[m_at])) {
            ++m_at;
        } else {
            while (m_at < m_text.size() && !IsSpace(m_text[m_at]) && !IsDelimiter(m_text[m_at]))
                ++m_at;
        }
        return m_text.substr(start, m_at - start);
    }
    // From after the element name to after its '>': quoted values may hold
    // any byte, '>' included.
    void SkipTagBody() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '>') {
                ++m_at;
                return;
            }
            // The opening quote is stepped over first, else SkipPast would stop on it at once.
            if (c == '"') {
                Advance(m_at + 1);
                SkipPast('"');
                continue;
            }
            if (c == '<')
                return;  // the reader refuses this; leave the '<' to the scan
            Advance(m_at + 1);
        }
    }

    std::string_view m_text;
    size_t m_at = 0;
    int m_line = 1;
};

}  // namespace

cXmlElementLines::cXmlElementLines(std::string_view text, const cXmlNode& root) {
    const std::vector<sStartTag> tags = cTagScanner(text).Scan();
    size_t next = 0;
    // Document order is depth first, parents before children.
    std::vector<const cXmlNode*> pending = {&root};
    while (!pending.empty()) {
        const cXmlNode* node = pending.back();
        pending.pop_back();
        if (next >= tags.size() || tags[next].name != node->GetName())
            return;
        m_lines[node] = tags[next++].line;
        const size_t firstChild = pending.size();
        for (const cXmlNode* child = node->GetFirstChild(); child; child = child->GetNext())
            pending.push_back(child);
        // The stack hands out its last entry first, so the new children are turned round: b, c
        // becomes c, b and b is visited next. Entries below firstChild already stand in the right
        // order and stay as they are.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
    }
}

int cXmlElementLines::GetLine(const cXmlNode* element) const {
    const auto found = m_lines.find(element);
    return found == m_lines.end() ? 0 : found->second;
}
