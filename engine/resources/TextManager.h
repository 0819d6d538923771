#pragma once
// The localised texts the player reads, looked up by section, group and name,
// and the two text helpers of the display: the fallback glyph for characters
// a font lacks and the display order of right-to-left (Hebrew) text.
//
// Text file layout (an "xml" resource; element names matter only where
// given, elsewhere only the "name" attribute counts):
//
//   <root>
//     <group>                              first "group" child: the container
//       <any name="texts">                 every child named "texts"
//         <any name="common"> sections     with a platform filter: "common",
//         <any name="pc"> sections         then each filter name in order
//       </any>                             (without a filter the "texts" node
//     </group>                             itself holds the sections)
//   </root>
//
// A section is a child <group name="..."> (default "default"), a group is a
// <group name="..."> inside it, a text is a <phrase name="..." text="..."/>
// of a group (defaults "def"); a <group> inside a group, at any depth, adds
// its phrases to that same group. Later texts replace earlier ones with the
// same key, so "pc" overrides "common" and later files override earlier ones.
//
// The table is filled on the main thread at start-up and only read after,
// also from loader threads; it has no lock.

#include "core/FunctionRef.h"
#include "core/Singleton.h"
#include "engine/resources/Resource.h"

#include <map>
#include <string>
#include <string_view>

class cXmlNode;
class cXmlResource;

// name -> text, group -> names, section -> groups. Keys are UTF-8, compared
// exactly; lookups take string views without building keys.
using TextGroup = std::map<std::string, std::u16string, std::less<>>;
using TextSection = std::map<std::string, TextGroup, std::less<>>;
using TextTable = std::map<std::string, TextSection, std::less<>>;

class TextManager : public cSingleton<TextManager> {
public:
    // Registers the "text_resource" type with the resource manager.
    TextManager();
    ~TextManager() override = default;

    // Reads a text file. platformFilter is empty (read every "texts" node as
    // it is) or names separated by ", " (read "common", then each name).
    // False for a null resource or a document without the container.
    bool Load(cXmlResource* resource, const std::string& platformFilter);
    // The same from the document's root element.
    bool Load(const cXmlNode* root, const std::string& platformFilter);

    // The stored text, or one shared empty text when any level is missing.
    // Never inserts.
    const std::u16string& Lookup(std::string_view section, std::string_view group,
                                 std::string_view name) const;
    // Looks up "name", "group/name" or "section/group/name" ('\' or '/'):
    // the last level is the name, the one before it the group, everything
    // before that (separators included) the section; missing levels are
    // "default".
    const std::u16string& GetText(std::string_view path) const;

    const TextTable& GetTable() const { return m_table; }
    void Clear() { m_table.clear(); }

private:
    void ReadTexts(const cXmlNode& node);
    void ReadGroup(const cXmlNode& node, TextGroup& group, int depth);

    TextTable m_table;
};

TextManager* GetTextManager();

// A phrase's stored text: the two characters '\' 'n' become a line feed,
// "&#xD;&#xA;" becomes "&#xA;", "&#xA;" becomes a line feed, then the UTF-8
// is converted to UTF-16.
std::u16string ProcessPhraseText(std::string_view text);

// A binary text table (chapter -> section -> name -> text) carried in packs.
//
// Layout: u32 chapter count, then per chapter in ascending name order its
// name (u32 byte length and bytes) and u32 section count, per section its
// name and u32 text count, per text its name, u32 unit count and the UTF-16
// units. Counts and lengths are little-endian (big-endian under the pack
// command's byte-swap flag; the reader never swaps); the units are always
// little-endian.
class cTextResource : public cRegisteredResource<cTextResource> {
public:
    using cRegisteredResource::cRegisteredResource;

    // Reads the source's table unless the table already holds texts (from a
    // resource-list element). An unreadable source loads as an empty table;
    // a damaged table is refused with one logged error (false).
    bool Load() override;
    bool Unload() override;
    // Writes the binary table; an empty table of a resource that has a
    // source (not loaded yet) passes the source's bytes on unchanged.
    void Save(cStream& stream) override;
    // <chapter name=".."><section name=".."><phrase name=".." text=".."/>;
    // only '\' 'n' is turned into a line feed here.
    void LoadFromNode(cXmlNode& node) override;
    const char* GetTypeName() const override { return "text_resource"; }

    TextTable& GetTable() { return m_table; }
    const TextTable& GetTable() const { return m_table; }

    // The binary table; false (logged with sourceName) for a damaged one,
    // which leaves the table empty.
    static bool ReadTable(const uint8_t* bytes, size_t size, const std::string& sourceName, TextTable& table);
    static bool WriteTable(cStream& stream, const TextTable& table);

private:
    TextTable m_table;
};

// The character to draw for c: c itself when the font has it (or for 0, tab
// and space); for U+00C0..U+017F the plain letter when the font has that;
// else '?'.
char16_t GetFallbackGlyph(char16_t c, cFunctionRef<bool(char16_t)> hasGlyph);

// The text in display order: runs of Hebrew (U+0590..U+05FF, U+FB1D..U+FB40)
// and of other characters are shown in reverse order, Hebrew runs reversed
// inside; a space joins the run it is in.
std::u16string ReorderRightToLeft(std::u16string_view text);
