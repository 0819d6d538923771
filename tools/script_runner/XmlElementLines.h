#pragma once
// Source lines of the elements of a text XML document.
//
// The engine's document model keeps no positions, but the script lint must
// point at the line of each finding. A light scan of the same text lists the
// start tags in document order; walking the parsed tree in the same order
// pairs each element with its tag. The scan follows the reader's own rules
// for what is not a start tag (comments, the "<?...>" declaration, closing
// tags, quoted attribute values), and each pairing checks the element name,
// so where the two ever disagree the remaining elements get no line rather
// than a wrong one.

#include <string_view>
#include <unordered_map>

class cXmlNode;

class cXmlElementLines {
public:
    // text: the bytes the document was parsed from; root: its root element.
    cXmlElementLines(std::string_view text, const cXmlNode& root);

    // 1-based line of the element's start tag; 0 when it is not known.
    int GetLine(const cXmlNode* element) const;

private:
    std::unordered_map<const cXmlNode*, int> m_lines;
};
