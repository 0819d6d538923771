// particle_writer: writes a "psys" or "emitter" particle file from a text
// description (ParticleDescription.h).
//
//   particle_writer --input art/particles/sparks.txt --output data/particles/sparks.psys

#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "engine/particles/EmitterData.h"
#include "engine/particles/PsysData.h"
#include "tools/particle_writer/ParticleDescription.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <string>

namespace {

// Handed to TakeDescriptionOptions as a callback, so the option code can print this tool's own
// text.
void PrintUsage() {
    std::printf(
        "usage: particle_writer --input DESCRIPTION.txt --output FILE\n"
        "  --input FILE   the text description; its first statement, \"psys\" or \"emitter\",\n"
        "                 names the kind of file written\n"
        "  --output FILE  the particle file to write (.psys or .emitter)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, text, output;
    // A negative code means carry on, with the input path, its text and the output path filled in.
    // Zero or more is the exit code to end with.
    const int code = TakeDescriptionOptions(argc, argv, "particle_writer", PrintUsage, input, text, output);
    if (code >= 0)
        return code;

    cMemoryStream bytes;
    std::string error;
    bool ok = false;
    // The text decides what is written; the extension of the output path is not looked at.
    const std::string kind = DescriptionKind(text);
    if (kind == "psys") {
        cParticleSystemDef def;
        // The whole particle file is built in memory first, so a mistake in the description ends
        // the program before the output is touched. Writing is skipped when reading failed.
        ok = ReadPsysDescription(text, def, error) && WritePsysData(bytes, def);
    } else if (kind == "emitter") {
        cEmitterData data;
        ok = ReadEmitterDescription(text, data, error) && WriteEmitterData(bytes, data);
    } else {
        error = "the first statement must be \"psys\" or \"emitter\"";
    }
    if (!ok) {
        std::fprintf(stderr, "particle_writer: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    // An empty result counts as written without a Write call; a write that takes fewer bytes than
    // asked for counts as a failure.
    const bool written = WriteFileSafely(output, [&](cStream& out) {
        const uint32_t size = bytes.GetSize();
        return size == 0 || out.Write(bytes.GetData(), size) == size;
    });
    if (!written) {
        std::fprintf(stderr, "particle_writer: could not write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
