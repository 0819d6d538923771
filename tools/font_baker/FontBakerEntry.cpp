// font_baker: bakes a TrueType font into glyph pages and a font resource list.
//
//   font_baker --font DejaVuSans.ttf --size 18 --ranges "32-126,0xA0-0xFF" --name default --output data/fonts

#include "core/FileSystem.h"
#include "core/NumberText.h"
#include "tools/font_baker/CodePointRanges.h"
#include "tools/font_baker/FontBaker.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <string>

namespace {

// The numbers fill the placeholders by position: pixel size, page size, then padding, each as
// minimum and maximum. A new range in the text needs its pair at the same place in the arguments.
void PrintUsage() {
    std::printf(
        "usage: font_baker --font FILE.ttf --name NAME --output FOLDER [options]\n"
        "  --font FILE        the TrueType font\n"
        "  --size PIXELS      pixel size (default 18; %d..%d)\n"
        "  --ranges LIST      code points: ranges and single points joined by commas, decimal\n"
        "                     or 0x hexadecimal (default 32-126)\n"
        "  --name NAME        font resource name: lower-case letters, digits and '_'\n"
        "  --output FOLDER    where NAME.resource and NAME_page<N>.png are written\n"
        "  --page-size SIDE   side of the square glyph pages (default 256; %d..%d)\n"
        "  --padding TEXELS   empty texels around every glyph (default 1; %d..%d)\n",
        kMinBakePixelSize, kMaxBakePixelSize, kMinBakePageSize, kMaxBakePageSize, kMinBakePadding,
        kMaxBakePadding);
}

}  // namespace

// Collects the options, checks them, bakes in memory and writes files only once baking has
// succeeded. The exit code is 2 for a command line that cannot be used, 1 when baking or writing
// fails and 0 on success.
int main(int argc, char** argv) {
    sFontBakeSettings settings;
    std::string ranges = "32-126", name, output;
    // The callback stores one option's value at a time. It returns false for an unknown option or
    // a number that does not parse, and leaves the limits to BakeFont: "--size 1000" passes here
    // and is refused there, with exit code 1.
    const int code = TakeToolOptions(argc, argv, "font_baker", PrintUsage,
                                     [&](const std::string& option, const char* value) {
                                         bool ok = true;
                                         if (option == "--font")
                                             settings.fontPath = value;
                                         else if (option == "--size")
                                             ok = ParseWholeNumber(value, settings.pixelSize);
                                         else if (option == "--ranges")
                                             ranges = value;
                                         else if (option == "--name")
                                             name = value;
                                         else if (option == "--output")
                                             output = value;
                                         else if (option == "--page-size")
                                             ok = ParseWholeNumber(value, settings.pageSize);
                                         else if (option == "--padding")
                                             ok = ParseWholeNumber(value, settings.padding);
                                         else
                                             ok = false;
                                         return ok;
                                     });
    // A code of 0 or more is an exit code that ends the program here; a negative one means the run
    // goes on.
    if (code >= 0)
        return code;
    // These three have no usable default, while the size, ranges, page size and padding keep
    // theirs when not given.
    if (settings.fontPath.empty() || name.empty() || output.empty()) {
        PrintUsage();
        return 2;
    }
    // Checked before any work, because the name becomes part of the file names: "default" is
    // accepted, "Default" is not.
    if (!IsValidFontName(name)) {
        std::fprintf(stderr, "font_baker: bad font name \"%s\" (lower-case letters, digits and '_')\n",
                     name.c_str());
        return 2;
    }
    std::string error;
    // Parsed after all options are in, so the default "32-126" and a list from the command line
    // take the same path. This also gives BakeFont its code points ascending and without
    // duplicates.
    if (!ParseCodePointRanges(ranges, settings.codePoints, error)) {
        std::fprintf(stderr, "font_baker: %s\n", error.c_str());
        return 2;
    }

    sBakedFont font;
    if (!BakeFont(settings, font, error)) {
        std::fprintf(stderr, "font_baker: %s\n", error.c_str());
        return 1;
    }
    // The order matters: WriteBakedFont runs only if the folder could be created.
    if (!CreateFolderTree(output) || !WriteBakedFont(font, output, name, error)) {
        // CreateFolderTree is not given the error string, so an empty message is taken to mean
        // that the folder was the problem. The temporary string behind c_str() lives until the
        // fprintf call is complete.
        std::fprintf(stderr, "font_baker: %s\n",
                     error.empty() ? ("cannot create " + output).c_str() : error.c_str());
        return 1;
    }
    // Code points the font lacks are only counted here and do not change the exit code, so a
    // caller that needs them all must look at this line.
    std::printf(
        "font_baker: %s: %zu glyphs on %zu page(s), line height %d, %zu code point(s) not in the font\n",
        name.c_str(), font.symbols.size(), font.pages.size(), font.height, font.missing.size());
    return 0;
}
