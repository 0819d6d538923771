// particle_writer: writes a "psys" or "emitter" particle file from a text
// description (ParticleDescription.h).
//
//   particle_writer --input art/particles/sparks.txt --output data/particles/sparks.psys

#include "engine/core/FileSystem.h"
#include "engine/core/MemoryStream.h"
#include "engine/particles/EmitterData.h"
#include "engine/particles/PsysData.h"
#include "tools/particle_writer/ParticleDescription.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void PrintUsage() {
    std::printf(
        "usage: particle_writer --input DESCRIPTION.txt --output FILE\n"
        "  --input FILE   the text description; its first statement, \"psys\" or \"emitter\",\n"
        "                 names the kind of file written\n"
        "  --output FILE  the particle file to write (.psys or .emitter)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, output;
    const int code = TakeToolOptions(argc, argv, "particle_writer", PrintUsage,
                                     [&](const std::string& option, const char* value) {
                                         if (option == "--input")
                                             input = value;
                                         else if (option == "--output")
                                             output = value;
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
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "particle_writer: cannot read %s\n", input.c_str());
        return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();

    cMemoryStream bytes;
    std::string error;
    bool ok = false;
    const std::string kind = DescriptionKind(text.str());
    if (kind == "psys") {
        cParticleSystemDef def;
        ok = ReadPsysDescription(text.str(), def, error) && WritePsysData(bytes, def);
    } else if (kind == "emitter") {
        cEmitterData data;
        ok = ReadEmitterDescription(text.str(), data, error) && WriteEmitterData(bytes, data);
    } else {
        error = "the first statement must be \"psys\" or \"emitter\"";
    }
    if (!ok) {
        std::fprintf(stderr, "particle_writer: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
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
