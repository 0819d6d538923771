// magic_writer: writes an effect file ("ptc") of our particle library from a
// text description (EffectDescription.h).
//
//   magic_writer --input art/magic/sparkle.txt --output data/magic/sparkle.ptc

#include "core/FileSystem.h"
#include "core/Stream.h"
#include "platform/particles/EffectFormat.h"
#include "tools/magic_writer/EffectDescription.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <string>

namespace {

void PrintUsage() {
    std::printf(
        "usage: magic_writer --input DESCRIPTION.txt --output FILE.ptc\n"
        "  --input FILE   the text description (emitter, duration, rate, ... lines)\n"
        "  --output FILE  the effect file to write\n");
}

}  // namespace

// Runs options, parsing, encoding and writing in that order, so a bad description returns 1 before
// the output path is touched.
int main(int argc, char** argv) {
    std::string input, text, output;
    const int code = TakeDescriptionOptions(argc, argv, "magic_writer", PrintUsage, input, text, output);
    // Zero or more is an exit code to return at once; a negative code means carry on.
    if (code >= 0)
        return code;
    sEffectFile effect;
    std::string error;
    if (!ReadEffectDescription(text, effect, error)) {
        // The input path serves only for this message; parsing works on text.
        std::fprintf(stderr, "magic_writer: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = WriteEffectFile(effect);
    const bool written = WriteFileSafely(output, [&](cStream& out) {
        // A short write makes the callback return false, so it is not reported as success.
        return out.Write(bytes.data(), uint32_t(bytes.size())) == bytes.size();
    });
    if (!written) {
        std::fprintf(stderr, "magic_writer: could not write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
