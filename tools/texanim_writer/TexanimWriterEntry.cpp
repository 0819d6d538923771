// texanim_writer: writes a ".texanim" flip-book from an XML description.
//
//   texanim_writer --input flipbook.xml --textures data/texanim --output data/texanim/flipbook.texanim

#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "tools/texanim_writer/FlipBookDescription.h"
#include "tools/texanim_writer/TextureAnimationWriter.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <string>

namespace {

void PrintUsage() {
    std::printf(
        "usage: texanim_writer --input DESCRIPTION.xml --output FILE.texanim [--textures FOLDER]\n"
        "  --input FILE       the flip-book description (frames and sequences)\n"
        "  --textures FOLDER  where the frames' texture images are found to size the quads\n"
        "                     (default: the description's folder)\n"
        "  --output FILE      the texture animation to write\n");
}

}  // namespace

// Data goes from the XML document into the builder, from there into a byte stream in memory and
// last into the output file. Missing paths return 2, a failure in any later step returns 1 with a
// message on stderr.
int main(int argc, char** argv) {
    std::string input, output, textures;
    // The callback just stores the paths; whether the needed ones were given is checked after all
    // options are read, so their order does not matter.
    const int code = TakeToolOptions(argc, argv, "texanim_writer", PrintUsage,
                                     [&](const std::string& option, const char* value) {
                                         if (option == "--input")
                                             input = value;
                                         else if (option == "--output")
                                             output = value;
                                         else if (option == "--textures")
                                             textures = value;
                                         else
                                             return false;
                                         return true;
                                     });
    if (code >= 0)
        return code;
    if (input.empty() || output.empty()) {
        PrintUsage();
        return 2;
    }
    // Needed only by frames that do not give both width and height; the others open no image.
    if (textures.empty())
        textures = FolderOf(input);

    cXmlDocument description;
    if (!description.LoadFile(input)) {
        std::fprintf(stderr, "texanim_writer: cannot read %s\n", input.c_str());
        return 1;
    }
    cFlipBookBuilder builder;
    std::string error;
    if (!ReadFlipBookDescription(description.GetRoot(), textures, builder, error)) {
        std::fprintf(stderr, "texanim_writer: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    // The whole animation is laid out in memory first, so data that does not fit the layout is
    // refused before the output path is touched.
    cMemoryStream bytes;
    if (!WriteTextureAnimation(builder.GetData(), bytes)) {
        std::fprintf(stderr, "texanim_writer: %s does not fit the file layout\n", input.c_str());
        return 1;
    }
    // The callback tells WriteFileSafely whether all bytes went out; a short write counts as a
    // failure and ends the tool with 1.
    const bool written = WriteFileSafely(output, [&](cStream& file) {
        const uint32_t size = bytes.GetSize();
        return size == 0 || file.Write(bytes.GetData(), size) == size;
    });
    if (!written) {
        std::fprintf(stderr, "texanim_writer: could not write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
