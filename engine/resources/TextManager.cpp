/*
 * Reads localised texts from XML into a table of section, group and name, answers lookups from it,
 * and carries the same kind of table in binary form as a resource. Load picks the nodes to read,
 * ReadTexts and ReadGroup fill the manager's table, and GetText splits a path and hands the parts
 * to Lookup. cTextResource keeps a table of its own, filled by LoadFromNode or ReadTable and
 * written by WriteTable. Both sides add through operator[], so repeated names merge and the last
 * text read wins. The TextManager constructor registers the resource type, so it needs a resource
 * manager to call.
 */
#include "engine/resources/TextManager.h"

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/TextConvert.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlResource.h"

#include <vector>

namespace {

// Groups nested inside groups only gather phrases; real files nest one or two
// levels. The cap keeps a hostile document from exhausting the stack.
constexpr int kMaxGroupDepth = 64;

// Smallest stored record of a chapter, a section and a text: a name length
// and a count (or unit count). Counts are checked against the bytes left
// with these before anything is read.
constexpr size_t kMinRecordSize = 8;

// Works in one pass from left to right and does not search what it has put in, so `to` may contain
// `from`. `from` must not be empty: the scan would then find a hit at the same place forever.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (text.find(from) == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t hit; (hit = text.find(from, start)) != std::string::npos; start = hit + from.size()) {
        out.append(text, start, hit - start);
        out.append(to);
    }
    out.append(text, start, std::string::npos);
    text.swap(out);
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Tests single UTF-16 units. Surrogates lie outside both ranges, so the two halves of a pair count
// as left-to-right and keep their order in ReorderRightToLeft.
bool IsRightToLeft(char16_t c) {
    return (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB40);
}

// The plain letters of U+00C0..U+017F: the first character of each one's
// canonical decomposition, or the nearest look-alike for those without one.
constexpr char kPlainLetters[] =
    "AAAAAAACEEEEIIII"   // U+00C0
    "DNOOOOOXOUUUUYPB"   // U+00D0
    "aaaaaaaceeeeiiii"   // U+00E0
    "onooooo-ouuuuypy"   // U+00F0
    "AaAaAaCcCcCcCcDd"   // U+0100
    "DdEeEeEeEeEeGgGg"   // U+0110
    "GgGgHhHhIiIiIiIi"   // U+0120
    "IiIiJjKkkLlLlLlL"   // U+0130
    "lLlNnNnNnnNnOoOo"   // U+0140
    "OoOoRrRrRrSsSsSs"   // U+0150
    "SsTtTtTtUuUuUuUu"   // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170
// Twelve rows of 16 letters make 192 entries, plus the terminating zero. GetFallbackGlyph indexes
// the table with c - 0xC0 and relies on this size.
static_assert(sizeof(kPlainLetters) == 0x180 - 0xC0 + 1);

}  // namespace

std::u16string ProcessPhraseText(std::string_view text) {
    std::string processed(text);
    ReplaceAll(processed, "\\n", "\n");
    // Must come before the next step: once "&#xA;" has become a line feed, the pair no longer
    // matches and a literal "&#xD;" would stay in the text.
    ReplaceAll(processed, "&#xD;&#xA;", "&#xA;");
    ReplaceAll(processed, "&#xA;", "\n");
    return Utf8ToWideString(processed);
}

// --- TextManager ---

TextManager::TextManager() {
    GetResourceManager()->RegisterType("text_resource",
                                       [](const std::string& name, const cResourceSource& source) {
                                           return static_cast<cResource*>(new cTextResource(name, source));
                                       });
}

TextManager* GetTextManager() {
    return TextManager::Get();
}

bool TextManager::Load(cXmlResource* resource, const std::string& platformFilter) {
    if (!resource)
        return false;
    return Load(&resource->GetRoot(), platformFilter);
}

bool TextManager::Load(const cXmlNode* root, const std::string& platformFilter) {
    if (!root)
        return false;
    // Takes the first "group" child; further ones beside it are not read.
    const cXmlNode* container = root->FindChild("group");
    if (!container)
        return false;

    // The separator is a comma and a space: "pc, hd" gives "pc" from offset 0, then "hd" from
    // offset 4, while "pc,hd" stays one name.
    std::vector<std::string> filters;
    // The condition just keeps an empty filter out; for any other the loop ends at the break,
    // after the last name.
    for (size_t start = 0; !platformFilter.empty();) {
        size_t comma = platformFilter.find(", ", start);
        filters.push_back(platformFilter.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 2;
    }

    for (const cXmlNode* texts = container->GetFirstChild(); texts; texts = texts->GetNext()) {
        if (GetXmlAttribute(texts, "name", "") != "texts")
            continue;
        if (filters.empty()) {
            ReadTexts(*texts);
            continue;
        }
        // By name, a later child replacing an earlier one of the same name.
        std::map<std::string, const cXmlNode*, std::less<>> byName;
        // The map points into the document and lives for this one "texts" node, so filters are
        // matched afresh in the next one.
        for (const cXmlNode* child = texts->GetFirstChild(); child; child = child->GetNext())
            byName[GetXmlAttribute(child, "name", "")] = child;
        // Read first, so that the platform texts read below replace common ones with the same key.
        if (auto common = byName.find("common"); common != byName.end())
            ReadTexts(*common->second);
        for (const std::string& filter : filters)
            if (auto platform = byName.find(filter); platform != byName.end())
                ReadTexts(*platform->second);
    }
    // True means the container was found, even if it held no "texts" node or no filter matched.
    return true;
}

void TextManager::ReadTexts(const cXmlNode& node) {
    for (const cXmlNode* section = node.GetFirstChild(); section; section = section->GetNext()) {
        if (section->GetName() != "group")
            continue;
        // Finds the section or creates it, so several nodes and files add to one section.
        // "default" stands in for a missing attribute; an empty name attribute gives the key "".
        TextSection& texts = m_table[GetXmlAttribute(section, "name", "default")];
        for (const cXmlNode* group = section->GetFirstChild(); group; group = group->GetNext())
            if (group->GetName() == "group")
                ReadGroup(*group, texts[GetXmlAttribute(group, "name", "default")], 0);
    }
}

// Recurses into nested groups with the same target, so their own names play no part in the key.
void TextManager::ReadGroup(const cXmlNode& node, TextGroup& group, int depth) {
    for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
        if (child->GetName() == "phrase") {
            group[GetXmlAttribute(child, "name", "def")] =
                ProcessPhraseText(GetXmlAttribute(child, "text", "def"));
        } else if (child->GetName() == "group") {
            // The outermost group has depth 0, so depths 0 to 63 are read. A group below depth 63
            // is skipped with its subtree, and reading goes on with its next sibling.
            if (depth + 1 >= kMaxGroupDepth) {
                LOG_ERROR("TextManager: groups nested deeper than %d levels are skipped", kMaxGroupDepth);
                continue;
            }
            ReadGroup(*child, group, depth + 1);
        }
    }
}

const std::u16string& TextManager::Lookup(std::string_view section, std::string_view group,
                                          std::string_view name) const {
    // Static, because callers get a reference that has to outlive this call.
    static const std::u16string kEmpty;
    auto s = m_table.find(section);
    if (s == m_table.end())
        return kEmpty;
    auto g = s->second.find(group);
    if (g == s->second.end())
        return kEmpty;
    auto t = g->second.find(name);
    return t == g->second.end() ? kEmpty : t->second;
}

// Splits from the right: "menu/main/title" looks up section "menu", group "main", name "title",
// and "a/b/c/d" looks up section "a/b", group "c", name "d". A leading separator leaves an empty
// level, not a default one: "/title" searches the group "" of section "default".
const std::u16string& TextManager::GetText(std::string_view path) const {
    auto lastSeparator = [](std::string_view text) {
        // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping
        // into the body.
        for (size_t i = text.size(); i-- > 0;)
            if (IsSeparator(text[i]))
                return i;
        return std::string_view::npos;
    };
    size_t nameAt = lastSeparator(path);
    if (nameAt == std::string_view::npos)
        return Lookup("default", "default", path);
    std::string_view name = path.substr(nameAt + 1);
    std::string_view group = path.substr(0, nameAt);
    size_t groupAt = lastSeparator(group);
    if (groupAt == std::string_view::npos)
        return Lookup("default", group, name);
    return Lookup(group.substr(0, groupAt), group.substr(groupAt + 1), name);
}

// --- cTextResource ---

bool cTextResource::Load() {
    // Keeps texts that LoadFromNode has put in. An empty table does not count as loaded, so
    // calling again reads the source again.
    if (!m_table.empty())
        return true;
    cMemoryStream bytes;
    if (!GetSource().Read(bytes, GetName()))
        return true;  // nothing to read: an empty table
    return ReadTable(bytes.GetData(), bytes.GetSize(), GetName(), m_table);
}

bool cTextResource::Unload() {
    m_table.clear();
    return true;
}

void cTextResource::Save(cStream& stream) {
    cResourceSource& source = GetSource();
    // Not loaded yet: the source already holds the binary table. A declared
    // source is the resource-list file, whose bytes are not a table.
    bool hasBytes = source.HasStream() || !source.GetFilePath().empty();
    // An empty table here may just mean that Load has not run or that Unload has, so writing it
    // out would replace the stored texts with nothing. A table with texts is written from memory,
    // changes included.
    if (m_table.empty() && hasBytes && !source.IsDeclared()) {
        cResource::Save(stream);
        return;
    }
    if (!WriteTable(stream, m_table))
        LOG_ERROR("cTextResource: could not write the text table \"%s\"", GetName().c_str());
}

// Chapter, section and phrase fill the section, group and name levels of the table. It adds to
// what is there without clearing it first.
void cTextResource::LoadFromNode(cXmlNode& node) {
    for (const cXmlNode* chapter = node.GetFirstChild(); chapter; chapter = chapter->GetNext()) {
        if (chapter->GetName() != "chapter")
            continue;
        TextSection& sections = m_table[GetXmlAttribute(chapter, "name", "default")];
        for (const cXmlNode* section = chapter->GetFirstChild(); section; section = section->GetNext()) {
            if (section->GetName() != "section")
                continue;
            TextGroup& texts = sections[GetXmlAttribute(section, "name", "default")];
            for (const cXmlNode* phrase = section->GetFirstChild(); phrase; phrase = phrase->GetNext()) {
                if (phrase->GetName() != "phrase")
                    continue;
                std::string text = GetXmlAttribute(phrase, "text", "def");
                ReplaceAll(text, "\\n", "\n");
                texts[GetXmlAttribute(phrase, "name", "def")] = Utf8ToWideString(text);
            }
        }
    }
}

bool cTextResource::ReadTable(const uint8_t* bytes, size_t size, const std::string& sourceName,
                              TextTable& table) {
    // Cleared at the start and again on failure, so the caller gets the whole new table or an
    // empty one, not a mix with old or half-read texts.
    table.clear();
    cBinaryReader in(bytes, size, sourceName);
    auto fail = [&](const char* what) {
        table.clear();
        return in.Fail(what);
    };
    uint32_t chapters = 0;
    // Remaining is taken after the count has been read. With 20 bytes left, 20 / 8 allows at most
    // 2 chapters, so a damaged count is refused before the loop starts.
    if (!in.ReadU32(chapters) || chapters > in.Remaining() / kMinRecordSize)
        return fail("text chapter count");
    for (uint32_t c = 0; c < chapters; ++c) {
        std::string chapterName;
        uint32_t sections = 0;
        if (!in.ReadString(chapterName))
            return fail("text chapter name");
        if (!in.ReadU32(sections) || sections > in.Remaining() / kMinRecordSize)
            return fail("text section count");
        // A chapter name that occurs twice merges into one entry; the same holds for sections, and
        // a repeated text name keeps the later text.
        TextSection& chapter = table[chapterName];
        for (uint32_t s = 0; s < sections; ++s) {
            std::string sectionName;
            uint32_t texts = 0;
            if (!in.ReadString(sectionName))
                return fail("text section name");
            if (!in.ReadU32(texts) || texts > in.Remaining() / kMinRecordSize)
                return fail("text count");
            TextGroup& section = chapter[sectionName];
            for (uint32_t t = 0; t < texts; ++t) {
                std::string name;
                std::u16string text;
                if (!in.ReadString(name))
                    return fail("text name");
                if (!in.ReadWideString(text))
                    return fail("text");
                section[name] = std::move(text);
            }
        }
    }
    // Bytes left over after the last chapter are not treated as damage.
    return true;
}

// Writes the layout ReadTable expects. Walking the maps gives the ascending name order.
bool cTextResource::WriteTable(cStream& stream, const TextTable& table) {
    bool ok = WriteU32(stream, static_cast<uint32_t>(table.size()));
    std::vector<uint8_t> units;
    for (const auto& [chapterName, sections] : table) {
        // The write stands before "&& ok" so that it runs even after an earlier failure; one
        // failed write makes the result false for good.
        ok = WriteString(stream, chapterName) && ok;
        ok = WriteU32(stream, static_cast<uint32_t>(sections.size())) && ok;
        for (const auto& [sectionName, texts] : sections) {
            ok = WriteString(stream, sectionName) && ok;
            ok = WriteU32(stream, static_cast<uint32_t>(texts.size())) && ok;
            for (const auto& [name, text] : texts) {
                ok = WriteString(stream, name) && ok;
                // Counts UTF-16 units, not bytes: a text of 3 units stores 3 and is followed by 6
                // bytes.
                ok = WriteU32(stream, static_cast<uint32_t>(text.size())) && ok;
                // The units stay little-endian even under the byte-swap flag.
                units.resize(text.size() * 2);
                for (size_t i = 0; i < text.size(); ++i) {
                    // Low byte first, whatever the machine's own order: U+05D0 is stored as D0 05.
                    units[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
                    units[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
                }
                // An empty text ends with its zero count; there are no units to write.
                if (!units.empty())
                    ok =
                        stream.Write(units.data(), static_cast<uint32_t>(units.size())) == units.size() && ok;
            }
        }
    }
    return ok;
}

// --- display helpers ---

char16_t GetFallbackGlyph(char16_t c, cFunctionRef<bool(char16_t)> hasGlyph) {
    if (hasGlyph(c))
        return c;
    // Returned even though the font has no glyph for them, so that they do not show up as question
    // marks.
    if (c == 0 || c == u'\t' || c == u' ')
        return c;
    if (c >= 0xC0 && c < 0x180) {
        // U+00E9 gives index 0x29 = 41, the tenth letter of the U+00E0 row, which is 'e'.
        char16_t plain = static_cast<char16_t>(kPlainLetters[c - 0xC0]);
        if (hasGlyph(plain))
            return plain;
    }
    // Returned without asking hasGlyph, so a caller must cope with a font that lacks '?' too.
    return u'?';
}

// Collects one run at a time and puts each finished run in front of the output. With Hebrew
// letters H1 H2, "ab H1H2" first yields the run "ab ", then the run "H2H1" goes before it, giving
// "H2H1ab ". Text without Hebrew comes out unchanged.
std::u16string ReorderRightToLeft(std::u16string_view text) {
    std::u16string output;
    std::u16string run;
    bool runRightToLeft = false;
    for (char16_t c : text) {
        // Runs have just two kinds, so a mismatch means a switch to the other one. Text that
        // starts with Hebrew switches at once and inserts an empty run, which does no harm.
        if (c != u' ' && IsRightToLeft(c) != runRightToLeft) {
            output.insert(0, run);
            run.clear();
            runRightToLeft = !runRightToLeft;
        }
        if (runRightToLeft)
            run.insert(run.begin(), c);
        else
            run.push_back(c);
    }
    // The last run has no switch after it, so it is added here.
    output.insert(0, run);
    return output;
}
