/*
 * Turns the parsed XML description into calls on a cFlipBookBuilder. ReadFlipBookDescription goes
 * over the root's children twice, first for frames and then for sequences, since ReadSequence
 * checks its entries against the number of frames already in the builder. Every helper returns
 * false with a message in error, and the first failure ends the reading. What was added before
 * that stays in the builder, so a caller should not go on to write it.
 */
#include "tools/texanim_writer/FlipBookDescription.h"

#include "core/NumberText.h"
#include "engine/image/ImageFile.h"
#include "engine/resources/Xml.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// An optional number attribute: absent keeps the value.
template <class T>
bool ReadNumber(const cXmlNode& element, const char* name, T& value, std::string& error) {
    const cXmlNode* attribute = element.FindAttribute(name);
    if (!attribute)
        return true;
    if (ParseWholeNumber(attribute->GetValue(), value))
        return true;
    error = "<" + std::string(element.GetName()) + ">: bad " + name + " \"" +
            std::string(attribute->GetValue()) + "\"";
    return false;
}

// Decodes the whole image just to learn its size; an image with a zero side counts as unreadable,
// as its quad would have no area.
bool ImageSize(const std::string& path, float& width, float& height, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open texture file " + path;
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    sDecodedImage image;
    if (DecodeImageFile(bytes, path.c_str(), image) != IMAGE_DECODED || image.width == 0 ||
        image.height == 0) {
        error = "cannot read the image " + path;
        return false;
    }
    width = float(image.width);
    height = float(image.height);
    return true;
}

bool ReadFrame(const cXmlNode& element, const std::string& textureFolder, cFlipBookBuilder& builder,
               std::string& error) {
    const std::string texture = GetXmlAttribute(&element, "texture", "");
    if (texture.empty()) {
        error = "<frame> without a texture";
        return false;
    }
    float x = 0, y = 0, width = 0, height = 0;
    if (!ReadNumber(element, "x", x, error) || !ReadNumber(element, "y", y, error) ||
        !ReadNumber(element, "width", width, error) || !ReadNumber(element, "height", height, error))
        return false;
    // One missing side replaces both: width="64" without a height on a 128 by 32 image gives 128
    // by 32. A malformed number has already failed above, even where the image would have
    // overruled it.
    if (!element.FindAttribute("width") || !element.FindAttribute("height")) {
        const std::string file = GetXmlAttribute(&element, "file", texture + ".png");
        const std::string path = textureFolder.empty() ? file : textureFolder + "/" + file;
        if (!ImageSize(path, width, height, error))
            return false;
    }
    // The texture is registered after all checks, so a refused frame leaves no unused name in the
    // table.
    builder.AddQuadFrame(builder.AddTexture(texture), x, y, width, height);
    return true;
}

bool ReadSequence(const cXmlNode& element, cFlipBookBuilder& builder, std::string& error) {
    const std::string name = GetXmlAttribute(&element, "name", "");
    if (name.empty()) {
        error = "<sequence> without a name";
        return false;
    }
    const std::string loop = GetXmlAttribute(&element, "loop", "false");
    // Counts all frames in the builder, including any added before this description was read. With
    // three frames an entry may name 0, 1 or 2.
    const size_t frameCount = builder.GetData().frames.size();
    std::vector<std::pair<int, float>> entries;
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext()) {
        if (child->GetName() != "entry")
            continue;
        // The defaults lie outside the allowed ranges on purpose of the check below: an entry that
        // lacks either attribute keeps -1 and is refused.
        int frame = -1;
        float duration = -1;
        if (!ReadNumber(*child, "frame", frame, error) || !ReadNumber(*child, "duration", duration, error))
            return false;
        if (frame < 0 || size_t(frame) >= frameCount || duration < 0) {
            error = "sequence \"" + name + "\": an entry needs a frame below " + std::to_string(frameCount) +
                    " and a duration of 0 or more";
            return false;
        }
        entries.emplace_back(frame, duration);
    }
    builder.AddSequence(name, loop == "1" || loop == "true", entries);
    return true;
}

}  // namespace

bool ReadFlipBookDescription(const cXmlNode& root, const std::string& textureFolder,
                             cFlipBookBuilder& builder, std::string& error) {
    // Frames first, so that sequences may name any frame wherever they stand.
    for (const cXmlNode* child = root.GetFirstChild(); child; child = child->GetNext())
        if (child->GetName() == "frame" && !ReadFrame(*child, textureFolder, builder, error))
            return false;
    // Children with other element names are passed over without an error in both passes.
    for (const cXmlNode* child = root.GetFirstChild(); child; child = child->GetNext())
        if (child->GetName() == "sequence" && !ReadSequence(*child, builder, error))
            return false;
    return true;
}
