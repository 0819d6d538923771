#include "engine/resources/XmlReader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/File.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlNodeAccess.h"

namespace {

enum : uint8_t { kSpace = 1, kDelimiter = 2 };

struct sCharClasses {
    uint8_t of[256] = {};
    constexpr sCharClasses() {
        for (unsigned char c : {'\0', '\t', '\n', '\r', ' '})
            of[c] = kSpace | kDelimiter;
        for (unsigned char c : {'"', '/', '<', '=', '>'})
            of[c] = kDelimiter;
    }
};
constexpr sCharClasses kClasses;

inline bool IsSpace(char c) {
    return kClasses.of[static_cast<unsigned char>(c)] & kSpace;
}
inline bool IsDelimiter(char c) {
    return kClasses.of[static_cast<unsigned char>(c)] & kDelimiter;
}
// Element text is trimmed of every control code and the space.
inline bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// Scanning: the first byte at or after p (before end) that is `stop`, or
// end; `entities` is set when an '&' comes before it. Sixteen bytes at a time
// where the buffer allows, since values and texts make up most of a file.
inline const char* ScanTo(const char* p, const char* end, char stop, bool& entities) {
#if defined(__SSE2__)
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i amps = _mm_set1_epi8('&');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, stops)));
        const unsigned amp = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, amps)));
        if (found) {
            const unsigned index = unsigned(__builtin_ctz(found));
            entities |= (amp & ((1u << index) - 1)) != 0;
            return p + index;
        }
        entities |= amp != 0;
        p += 16;
    }
#endif
    while (p < end && *p != stop) {
        entities |= *p == '&';
        ++p;
    }
    return p;
}

// The first delimiter at or after p, or end. Names are short: a plain loop
// beats a vector test here.
inline const char* ScanToDelimiter(const char* p, const char* end) {
    while (p < end && !IsDelimiter(*p))
        ++p;
    return p;
}

inline const char* SkipSpacesFrom(const char* p, const char* end) {
    while (p < end && IsSpace(*p))
        ++p;
    return p;
}

// A token as messages show it: cut short, since it may be a whole document.
std::string Shown(std::string_view token) {
    constexpr size_t kShown = 40;
    return token.size() <= kShown ? std::string(token) : std::string(token.substr(0, kShown)) + "...";
}

// Reads "&#NN;" or "&#xHH;" at p: its length, or 0 when there is none or it
// names no Unicode scalar value.
size_t ReadCharacterReference(const char* p, const char* end, uint32_t& code) {
    // Eight digits reach beyond U+10FFFF in either base; the search for the
    // ';' stops there, so a stray "&#" never scans the rest of the document.
    constexpr size_t kMaxDigits = 8;
    if (end - p < 4 || p[0] != '&' || p[1] != '#')
        return 0;
    const bool hex = p[2] == 'x';
    const char* digits = p + (hex ? 3 : 2);
    const size_t room = size_t(end - digits) < kMaxDigits + 1 ? size_t(end - digits) : kMaxDigits + 1;
    const char* semicolon = static_cast<const char*>(std::memchr(digits, ';', room));
    code = 0;
    if (!semicolon || !ParseWholeNumber(std::string_view(digits, size_t(semicolon - digits)), code,
                                        hex ? eNumberBase::Hexadecimal : eNumberBase::Decimal))
        return 0;
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return size_t(semicolon + 1 - p);
}

// Writes code as UTF-8 at out: the bytes written (1 to 4).
size_t PutUtf8(char* out, uint32_t code) {
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | code >> 6);
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = char(0xE0 | code >> 12);
        out[1] = char(0x80 | (code >> 6 & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | code >> 18);
    out[1] = char(0x80 | (code >> 12 & 0x3F));
    out[2] = char(0x80 | (code >> 6 & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}

// Decodes the entity at p (a '&') to out: the bytes it took (0 when it is
// none the reader knows: the '&' then stands for itself) and in `put` the
// bytes written. What is written is never longer than what is taken (the
// shortest reference of an n-byte character has more than n bytes), so out
// may trail p in the same buffer.
size_t DecodeEntity(const char* p, const char* end, char* out, size_t& put) {
    struct sNamed {
        std::string_view text;
        char value;
    };
    // "&rt;" is an old misspelling of "&gt;" that files still carry.
    static constexpr sNamed kNamed[] = {{"&quot;", '"'}, {"&lt;", '<'},  {"&gt;", '>'},
                                        {"&rt;", '>'},   {"&amp;", '&'}, {"&apos;", '\''}};
    const std::string_view rest(p, size_t(end - p));
    if (rest.size() > 1 && rest[1] == '#') {
        uint32_t code = 0;
        const size_t length = ReadCharacterReference(p, end, code);
        if (length == 0)
            return 0;
        // The writer's line break: the CR LF pair reads as one line feed.
        uint32_t next = 0;
        if (code == '\r') {
            if (const size_t more = ReadCharacterReference(p + length, end, next); more && next == '\n') {
                out[0] = '\n';
                put = 1;
                return length + more;
            }
        }
        put = PutUtf8(out, code);
        return length;
    }
    for (const sNamed& named : kNamed) {
        if (rest.starts_with(named.text)) {
            out[0] = named.value;
            put = 1;
            return named.text.size();
        }
    }
    return 0;
}

}  // namespace

size_t DecodeXmlText(char* text, size_t size) {
    const char* end = text + size;
    const char* amp = static_cast<const char*>(std::memchr(text, '&', size));
    if (!amp)
        return size;
    char* out = text + (amp - text);
    const char* run = amp;
    while (amp) {
        // The run before the entity moves down to where decoding has got to.
        std::memmove(out, run, size_t(amp - run));
        out += amp - run;
        size_t put = 0;
        const size_t used = DecodeEntity(amp, end, out, put);
        if (used == 0) {
            *out++ = '&';
            run = amp + 1;
        } else {
            out += put;
            run = amp + used;
        }
        amp = static_cast<const char*>(std::memchr(run, '&', size_t(end - run)));
    }
    std::memmove(out, run, size_t(end - run));
    out += end - run;
    return size_t(out - text);
}

cXmlReader::cXmlReader(const void* bytes, size_t size, const std::string& sourceName)
    : m_input(static_cast<const char*>(bytes)), m_size(bytes ? size : 0), m_sourceName(sourceName) {}

// The scanning members run once per token: kept in line with the parser.
[[gnu::always_inline]] inline void cXmlReader::SkipSpaces() {
    m_at = SkipSpacesFrom(m_at, m_end);
}

[[gnu::always_inline]] inline std::string_view cXmlReader::ReadToken() {
    const char* start = m_at;
    m_at = IsDelimiter(*m_at) ? m_at + 1 : ScanToDelimiter(m_at, m_end);
    return {start, size_t(m_at - start)};
}

void cXmlReader::ReadText(cXmlNode& element) {
    const char* start = SkipSpacesFrom(m_at, m_end);
    bool entities = false;
    const char* stop = ScanTo(start, m_end, '<', entities);
    m_at = stop;
    while (start < stop && IsTrimmed(*start))
        ++start;
    while (stop > start && IsTrimmed(stop[-1]))
        --stop;
    size_t size = size_t(stop - start);
    if (entities)
        size = DecodeXmlText(Writable(start), size);
    cXmlNodeAccess::BorrowValue(element, {start, size});
}

[[gnu::always_inline]] inline bool cXmlReader::ReadAttribute(cXmlNode& element, std::string_view name) {
    SkipSpaces();
    if (m_at == m_end || *m_at != '=') [[unlikely]] {
        const char* at = m_at;
        const std::string found = m_at == m_end ? "the end of the document" : Shown(ReadToken());
        return Fail(at, "Xml::Expected '=' but found %s", found.c_str());
    }
    ++m_at;
    SkipSpaces();
    // Only a double quote may open the value: skipping ahead to the next one
    // would take a single-quoted value and what follows it for garbage.
    if (m_at == m_end || *m_at != '"') [[unlikely]]
        return Fail(m_at, "expected a double-quoted value for attribute %s", Shown(name).c_str());
    const char* open = m_at;
    bool entities = false;
    const char* close = ScanTo(open + 1, m_end, '"', entities);
    if (close == m_end) [[unlikely]]
        return Fail(open, "the value of attribute %s has no closing quote", Shown(name).c_str());
    m_at = close + 1;
    size_t size = size_t(close - open - 1);
    if (entities)
        size = DecodeXmlText(Writable(open + 1), size);
    cXmlNodeAccess::NewAttribute(*m_store, element, name, {open + 1, size});
    return true;
}

bool cXmlReader::Fail(const char* at, const char* format, ...) {
    // Lines are counted in the input as given: decoding has changed the
    // copy's texts before `at`.
    const char* input = m_input ? m_input : m_begin;
    at = input + (at - m_begin);
    int line = 1;
    const char* lineStart = input;
    for (const char* p = input; p < at; ++p) {
        if (*p == '\n') {
            ++line;
            lineStart = p + 1;
        }
    }
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    LOG_ERROR("%s:%d:%d: %s", m_sourceName.c_str(), line, int(at - lineStart) + 1, message);
    return false;
}

bool cXmlReader::Parse(cXmlNode& root) {
    // The texts are decoded in a copy that root holds, and the nodes' names
    // and values are views into it, which keep 32-bit sizes as every
    // stream's are.
    if (m_size > UINT32_MAX)
        return Fail(m_begin, "the document is larger than 4 GiB");
    // A node takes some 15 to 30 bytes of text; the store grows as needed.
    if (m_size) {
        m_store = &cXmlNodeAccess::HoldStore(root, m_size, m_size / 24);
        m_copy = m_store->Bytes();
        std::memcpy(m_copy, m_input, m_size);
    }
    m_begin = m_at = m_copy;
    m_end = m_copy + m_size;

    enum eState { kOutside, kTag, kClosing, kElement };
    eState state = kOutside;
    cXmlNode* current = nullptr;
    int depth = 0;
    const char* tagStart = m_begin;  // the '<' of the tag being read
    const auto up = [&]() {
        current = current == &root ? nullptr : current->GetParent();
        --depth;
    };

    for (;;) {
        SkipSpaces();
        if (m_at == m_end)
            break;
        const char* tokenStart = m_at;
        switch (state) {
        case kOutside:
            if (*m_at == '<') {
                tagStart = m_at++;
                state = kTag;
            } else if (m_end - m_at >= 3 && std::memcmp(m_at, "\xEF\xBB\xBF", 3) == 0) {
                m_at += 3;
            } else {
                return Fail(tokenStart, "XmlError::Open tag waiting, but found :%s",
                            Shown(ReadToken()).c_str());
            }
            break;

        case kTag: {
            const std::string_view token = ReadToken();
            if (token[0] == '!' && token.starts_with("!--")) {
                // The comment ends at the first "-->" after its opening, also
                // when no space separates them.
                const std::string_view rest(tokenStart + 3, size_t(m_end - tokenStart - 3));
                const size_t close = rest.find("-->");
                if (close == std::string_view::npos)
                    return Fail(tagStart, "the comment has no end");
                m_at = rest.data() + close + 3;
                state = kOutside;
            } else if (token.size() == 1 && token[0] == '/') {
                state = kClosing;
            } else if (token[0] == '?' && token == "?xml") {
                const void* close = std::memchr(m_at, '>', size_t(m_end - m_at));
                if (!close)
                    return Fail(tagStart, "the XML declaration has no end");
                m_at = static_cast<const char*>(close) + 1;
                state = kOutside;
            } else if (token.size() == 1 && IsDelimiter(token[0])) {
                return Fail(tokenStart, "expected an element name but found %s", Shown(token).c_str());
            } else if (!current) {
                // A second top-level element renames the root and adds to it.
                cXmlNodeAccess::BorrowName(root, token);
                current = &root;
                depth = 1;
                state = kElement;
            } else {
                if (depth >= kMaxXmlDepth)
                    return Fail(tokenStart, "elements nest deeper than %d levels", kMaxXmlDepth);
                current = cXmlNodeAccess::NewChild(*m_store, *current, token);
                ++depth;
                state = kElement;
            }
            break;
        }

        case kClosing: {
            const std::string_view token = ReadToken();
            if (!current)
                return Fail(tagStart, "closing tag </%s> with no element open", Shown(token).c_str());
            if (token != current->GetName())
                return Fail(tokenStart, "Xml::Looking for name %s but found %s",
                            Shown(current->GetName()).c_str(), Shown(token).c_str());
            const void* close = std::memchr(m_at, '>', size_t(m_end - m_at));
            if (!close)
                return Fail(tagStart, "the closing tag </%s> has no end", Shown(token).c_str());
            m_at = static_cast<const char*>(close) + 1;
            up();
            state = kOutside;
            break;
        }

        case kElement:
            if (*m_at == '/') {
                ++m_at;
                SkipSpaces();
                if (m_at == m_end || *m_at != '>')
                    return Fail(tokenStart, "Xml::Missed close branch in node %s",
                                Shown(current->GetName()).c_str());
                ++m_at;
                up();
                state = kOutside;
            } else if (*m_at == '>') {
                ++m_at;
                ReadText(*current);
                state = kOutside;
            } else {
                const std::string_view name = ReadToken();
                if (name.size() == 1 && IsDelimiter(name[0]))
                    return Fail(tokenStart, "expected an attribute name in element %s but found %s",
                                Shown(current->GetName()).c_str(), Shown(name).c_str());
                if (!ReadAttribute(*current, name))
                    return false;
            }
            break;
        }
    }

    if (current)
        return Fail(m_end, "the document ends with element %s still open", Shown(current->GetName()).c_str());
    if (state != kOutside)
        return Fail(m_end, "the document ends inside a tag");
    return true;
}

bool cXmlDocument::LoadFromMemory(const void* bytes, size_t size, const std::string& sourceName) {
    // The old tree goes only once the new one is read: the bytes may lie in
    // it (a text of it, or the bytes it holds). On success it leaves with
    // `parsed`, freed whole.
    cXmlNode parsed;
    cXmlReader reader(bytes, size, sourceName);
    const bool parsedWhole = reader.Parse(parsed);
    if (parsedWhole)
        m_root.Swap(parsed);
    else
        m_root.Clear();
    return parsedWhole;
}

bool cXmlDocument::Load(cStream& stream, const std::string& sourceName) {
    // A memory stream is parsed where it lies; others are read whole first.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&stream))
        return LoadFromMemory(memory->GetData(), memory->GetSize(), sourceName);
    const uint32_t size = stream.GetSize();
    const std::unique_ptr<uint8_t[]> bytes = stream.ReadAll();
    if (!bytes && size > 0) {
        m_root.Clear();
        LOG_ERROR("%s: the XML text could not be read", sourceName.c_str());
        return false;
    }
    return LoadFromMemory(bytes.get(), size, sourceName);
}

bool cXmlDocument::LoadFile(const std::string& path) {
    const std::unique_ptr<cFileStream> file = OpenFileForReading(path);
    if (!file->IsOpen()) {
        m_root.Clear();
        LOG_ERROR("%s: the XML file could not be opened", path.c_str());
        return false;
    }
    return Load(*file, path);
}
