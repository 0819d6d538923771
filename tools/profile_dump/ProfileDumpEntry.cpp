// profile_dump: prints the player files of a per-user folder as text.
//
//   profile_dump [--folder DIR]
//   profile_dump --index FILE
//   profile_dump --profile FILE

#include "engine/app/BuildInfo.h"
#include "core/FileSystem.h"
#include "engine/resources/Config.h"
#include "tools/profile_dump/ProfileDump.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void PrintUsage() {
    std::printf(
        "usage: profile_dump [--folder DIR] | --index FILE | --profile FILE\n"
        "  --folder DIR    lists the folder's .profile files with the players' names (default: the\n"
        "                  game's per-user folder)\n"
        "  --index FILE    decodes a profiles.data: header, the common record's listener blocks and\n"
        "                  high-score table, the names and the current name\n"
        "  --profile FILE  decodes a .profile: header, options, listener blocks and the game part\n"
        "The exit code is 1 when a file is damaged or cannot be read.\n");
}

// Where the game keeps its players: <app data>/<publisher>/<developer>/<product id>.
std::string GameUserFolder() {
    // The flag is set before GetProductId is called, and the product id then names the last folder
    // of the path.
    GetEditionFlags()->Set(1);
    return JoinPath(
        JoinPath(JoinPath(GetAppDataFolder(), cConfig::kPublisherFolder), cConfig::kDeveloperFolder),
        GetBuildInfo()->GetProductId());
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, index, profile;
    // Option handling is shared: the lambda stores the value and returns false for an option it
    // doesn't know. A code of zero or more ends the program with that exit code, and a negative
    // one lets it go on.
    const int code = TakeToolOptions(argc, argv, "profile_dump", PrintUsage,
                                     [&](const std::string& option, const char* value) {
                                         if (option == "--folder")
                                             folder = value;
                                         else if (option == "--index")
                                             index = value;
                                         else if (option == "--profile")
                                             profile = value;
                                         else
                                             return false;
                                         return true;
                                     });
    if (code >= 0)
        return code;
    // Counts the choices made, so "--index a --profile b" gives 2 and ends with the usage text and
    // exit code 2. Zero is fine and falls through to the game's own folder. An option given an
    // empty value counts as not given.
    const int modes = static_cast<int>(!index.empty()) + static_cast<int>(!profile.empty()) +
                      static_cast<int>(!folder.empty());
    if (modes > 1) {
        PrintUsage();
        return 2;
    }
    std::string text;
    bool ok = false;
    if (!index.empty() || !profile.empty()) {
        // At most one of the two is set by now, so an empty index means the profile was asked for.
        // The same test picks the decoder below.
        const std::string& path = index.empty() ? profile : index;
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "profile_dump: cannot read %s\n", path.c_str());
            return 1;
        }
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. The file is opened as binary so that no byte is translated on the
        // way in.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        ok = index.empty() ? DumpProfileFile(bytes, path, text) : DumpProfileIndex(bytes, path, text);
    } else {
        ok = DumpProfileFolder(folder.empty() ? GameUserFolder() : folder, text);
    }
    // The text is printed before the result is looked at, because on damage it says where reading
    // stopped. Writing it by length keeps percent signs in it from acting as a format.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return ok ? 0 : 1;
}
