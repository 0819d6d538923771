/*
 * Turns a baked font into files on disk: one PNG per page, then a ".resource" XML list that names
 * those pages and gives each symbol its place. WriteBakedFont runs the whole job, checking the
 * name first, because that name becomes part of the file names and of the XML. Both the PNG path
 * and the list's texture entry come from FontPageName, so the two agree.
 */
#include "tools/font_baker/FontBaker.h"

#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"

#include <charconv>

namespace {

// std::to_chars ignores the locale and gives the shortest text that reads back to the same float,
// so 1.5 becomes "1.5" and the decimal mark is a point everywhere.
std::string NumberText(float value) {
    char buffer[32];
    auto [end, result] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return result == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool WriteBytes(const std::string& path, const void* bytes, uint32_t size) {
    // A short write counts as failure; an empty buffer succeeds without calling Write.
    return WriteFileSafely(path, [&](cStream& file) { return size == 0 || file.Write(bytes, size) == size; });
}

}  // namespace

bool IsValidFontName(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    // The ranges are spelled out, so the locale plays no part and capitals, dots and slashes are
    // refused.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::string FontPageName(const std::string& fontName, size_t page) {
    return fontName + "_page" + std::to_string(page);
}

// Whatever the document held before is cleared. Textures are appended in page order, so a symbol's
// tex_id is the index of its texture element, counted from 0.
void BuildFontResourceList(const sBakedFont& font, const std::string& fontName, cXmlDocument& out) {
    cXmlNode& root = out.GetRoot();
    root.Clear();
    root.SetName("resources");
    cXmlNode* resource = root.AppendChild("resource");
    resource->AddAttribute("name", fontName);
    resource->AddAttribute("type", "font");
    resource->AddAttribute("height", std::to_string(font.height));
    resource->AddAttribute("space", std::to_string(font.space));
    for (size_t page = 0; page < font.pages.size(); ++page)
        resource->AppendChild("texture")->AddAttribute("name", FontPageName(fontName, page));
    for (const sBakedSymbol& symbol : font.symbols) {
        cXmlNode* element = resource->AppendChild("symbol");
        element->AddAttribute("char", std::to_string(symbol.code));
        element->AddAttribute("rect", std::to_string(symbol.left) + " " + std::to_string(symbol.top) + " " +
                                          std::to_string(symbol.right) + " " + std::to_string(symbol.bottom));
        element->AddAttribute("left", NumberText(symbol.advanceBefore));
        element->AddAttribute("right", NumberText(symbol.advanceAfter));
        element->AddAttribute("tex_id", std::to_string(symbol.page));
    }
}

bool WriteBakedFont(const sBakedFont& font, const std::string& folder, const std::string& fontName,
                    std::string& error) {
    if (!IsValidFontName(fontName)) {
        error = "bad font name \"" + fontName + "\" (lower-case letters, digits and '_')";
        return false;
    }
    // The list is written last: a page that fails returns before it, though pages already written
    // stay on disk.
    for (size_t page = 0; page < font.pages.size(); ++page) {
        std::vector<uint8_t> png;
        const std::string path = JoinPath(folder, FontPageName(fontName, page) + ".png");
        if (!EncodePagePng(font.pages[page], png) || !WriteBytes(path, png.data(), uint32_t(png.size()))) {
            error = "could not write " + path;
            return false;
        }
    }
    cXmlDocument list;
    BuildFontResourceList(font, fontName, list);
    cMemoryStream text;
    const std::string path = JoinPath(folder, fontName + ".resource");
    if (!list.Save(text) || !WriteBytes(path, text.GetData(), text.GetSize())) {
        error = "could not write " + path;
        return false;
    }
    return true;
}
