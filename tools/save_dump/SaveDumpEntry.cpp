// save_dump: prints the game part of a saved profile as text.
//
//   save_dump --input game_part.bin [--offset N]

#include "core/NumberText.h"
#include "game/state/GameProfile.h"
#include "tools/save_dump/SaveDump.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void PrintUsage() {
    std::printf(
        "usage: save_dump --input FILE [--offset N]\n"
        "  --input FILE  the game part of a saved profile (the bytes after the engine's record)\n"
        "  --offset N    where the game part starts in FILE (default 0)\n"
        "Prints every field by name; a damaged game part is named with the field and the byte\n"
        "offset where reading stopped, and the exit code is 1.\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string input;
    unsigned offset = 0;
    // A number that ParseWholeNumber refuses makes the lambda return false, the same answer as for
    // an unknown option. A code of zero or more ends the program here.
    const int code = TakeToolOptions(argc, argv, "save_dump", PrintUsage,
                                     [&](const std::string& option, const char* value) {
                                         if (option == "--input")
                                             input = value;
                                         else if (option == "--offset")
                                             return ParseWholeNumber(value, offset);
                                         else
                                             return false;
                                         return true;
                                     });
    if (code >= 0)
        return code;
    if (input.empty()) {
        PrintUsage();
        return 2;
    }
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "save_dump: cannot read %s\n", input.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    // An offset equal to the size is let through and leaves zero bytes to read: in a file of 100
    // bytes, 100 passes and 101 is refused. The check must come before the read below, since the
    // subtraction there is unsigned and would wrap to a huge length.
    if (offset > bytes.size()) {
        std::fprintf(stderr, "save_dump: offset %u is past the end of %s (%zu bytes)\n", offset,
                     input.c_str(), bytes.size());
        return 1;
    }
    cGameProfile profile;
    std::string error;
    // Just the Loaded case goes on to the dump. An empty game part counts as success and ends with
    // 0, without listing any fields. For a damaged one the reader's message is printed in place of
    // the profile, which may be partly filled, and the exit code is 1.
    switch (profile.ReadGamePart(bytes.data() + offset, bytes.size() - offset, input, &error)) {
    case eGamePartRead::Empty:
        std::printf("empty game part: the profile stays as a new game starts it\n");
        return 0;
    case eGamePartRead::Damaged:
        std::printf("damaged save: %s\n", error.c_str());
        return 1;
    case eGamePartRead::Loaded:
        break;
    }
    // The whole text is built first and then written by length, so percent signs in it do no harm.
    std::string text;
    DumpGameProfile(profile, text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
