// scene_writer: turns a scene description into a gscene file.
//
//   scene_writer demo_room.txt --textures data/textures --output data/scenes/demo_room.gscene

#include "core/FileSystem.h"
#include "core/Stream.h"
#include "engine/model/SceneFormat.h"
#include "tools/scene_writer/SceneWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void PrintUsage() {
    std::printf(
        "usage: scene_writer DESCRIPTION --output FILE.gscene [--textures FOLDER]\n"
        "  --textures FOLDER   where <texture>.png files give the sizes of quads\n"
        "The description format is in tools/scene_writer/README.md.\n");
}

}  // namespace

// The exit code tells a build script what went wrong: 0 for success or --help, 2 for a wrong
// command line, 1 when reading, building or writing failed.
int main(int argc, char** argv) {
    std::string input, output;
    sSceneWriterOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            PrintUsage();
            return 0;
        }
        if (option == "--output" || option == "-o" || option == "--textures") {
            // The check comes before the ++i below, so an option standing last on the command line
            // is reported and argv is not read past its arguments.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "scene_writer: %s needs a value\n", option.c_str());
                return 2;
            }
            (option == "--textures" ? options.textureFolder : output) = argv[++i];
        } else if (input.empty() && !option.starts_with("-")) {
            // Only the first word without a leading dash becomes the input. A second such word
            // falls through to the error below, as does an input file whose name starts with "-".
            input = option;
        } else {
            std::fprintf(stderr, "scene_writer: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (input.empty() || output.empty()) {
        PrintUsage();
        return 2;
    }

    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "scene_writer: cannot open %s\n", input.c_str());
        return 1;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail bit of text, so that state is no sign of an
    // error; BuildSceneFile then gets an empty description.
    text << file.rdbuf();

    sSceneFile scene;
    std::string error;
    if (!BuildSceneFile(text.str(), options, scene, error)) {
        std::fprintf(stderr, "scene_writer: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = SceneFileToBytes(scene);
    // Nothing is written until the whole scene is built, so a wrong description leaves an existing
    // output file alone. An empty byte vector counts as a failure before the file is touched.
    const bool written = !bytes.empty() && WriteFileSafely(output, [&](cStream& stream) {
        return stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
    });
    if (!written) {
        std::fprintf(stderr, "scene_writer: could not write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
