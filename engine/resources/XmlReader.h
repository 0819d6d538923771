#pragma once
// The text XML reader: a forgiving, token-driven parser, not a conforming
// XML parser. It knows elements, attributes in double quotes, element text
// (read only directly after an opening tag), comments, the XML declaration
// and a small set of entities:
//
//   tokens     a single '"', '/', '<', '=' or '>', or a run of other bytes
//              up to one of those or whitespace (NUL, tab, LF, CR, space)
//   entities   &quot; &lt; &gt; &rt; (read as '>') &amp; &apos;, numeric
//              references &#NN; and &#xHH;, and the pair &#xD;&#xA; as one
//              line feed; anything else stays as written
//   text       everything up to the next '<', trimmed of bytes 0 to 32 at
//              both ends, then decoded (so "&#xA;" at an end survives)
//   comments   from "<!--" to the first "-->" after it
//   forgiving  a byte-order mark is skipped; a second top-level element
//              renames the root and adds to it; "</name junk>" is read as
//              "</name>"; the declaration "<?xml ...>" is skipped
//
// Errors (one logged line naming the source, line and column, then false):
// a stray token where a tag must open (text after a child element too), a
// mismatched or unmatched closing tag, "/" without ">", an attribute without
// '=' or without a double-quoted value, an unterminated comment, value or
// tag, an element left open at the end, nesting deeper than kMaxXmlDepth,
// a document larger than 4 GiB.
//
// It copies the input once into a store the root holds (XmlStore.h) and
// parses that copy in place: tokens are views into it, entities are decoded
// where they stand (a decoded text is never longer), and the nodes' names and
// values stay views into it. The nodes are taken from the store's blocks, so
// the only allocations are the store and its few blocks.

#include <cstddef>
#include <string>
#include <string_view>

class cXmlNode;
class cXmlStore;

class cXmlReader {
public:
    // The bytes must outlive the reader; sourceName is used in messages.
    cXmlReader(const void* bytes, size_t size, const std::string& sourceName);

    // Parses the whole buffer into root, which must be empty (no texts,
    // attributes or children) and have no parent; root then holds the
    // store of its subtree. On an error root keeps what was
    // read before it.
    bool Parse(cXmlNode& root);

private:
    void SkipSpaces();
    // The next token; the position must be at a byte that is not a space.
    std::string_view ReadToken();
    void ReadText(cXmlNode& element);
    bool ReadAttribute(cXmlNode& element, std::string_view name);
    // Logs "<source>:<line>:<column>: <message>" for the byte at `at`; false.
    bool Fail(const char* at, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Where decoding writes: the copy's byte at p.
    char* Writable(const char* p) const { return m_copy + (p - m_begin); }

    const char* m_input;  // as given, for messages
    size_t m_size;
    // Where the nodes and the copy being parsed are.
    cXmlStore* m_store = nullptr;
    char* m_copy = nullptr;
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    const char* m_at = nullptr;
    const std::string& m_sourceName;
};

// Replaces the entities the reader knows (see above) in text, in place: the
// decoded size (never more than size).
size_t DecodeXmlText(char* text, size_t size);
