/*
 * Walks the command line in pairs and hands each to a callback, which decides what the option
 * means. The description variant supplies its own callback for two options, then requires both and
 * loads the input file. In both, -1 lets the tool go on and another value is its exit code.
 */
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int TakeToolOptions(int argc, char** argv, const char* tool, void (*printUsage)(),
                    const std::function<bool(const std::string& option, const char* value)>& take) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Tested before a value is required, so it works as the last argument. Options before it
        // have already been taken.
        if (option == "--help" || option == "-h") {
            printUsage();
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s needs a value\n", tool, option.c_str());
            return 2;
        }
        // Taken as it stands, even with a leading dash, so "--quality -0.1" reaches the callback
        // whole.
        const char* value = argv[++i];
        if (!take(option, value)) {
            std::fprintf(stderr, "%s: bad option %s %s\n", tool, option.c_str(), value);
            return 2;
        }
    }
    return -1;
}

int TakeDescriptionOptions(int argc, char** argv, const char* tool, void (*printUsage)(), std::string& input,
                           std::string& text, std::string& output) {
    const int code =
        TakeToolOptions(argc, argv, tool, printUsage, [&](const std::string& option, const char* value) {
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
        printUsage();
        return 2;
    }
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, input.c_str());
        return 1;
    }
    std::ostringstream read;
    // An empty file gives empty text and still returns -1.
    read << file.rdbuf();
    text = read.str();
    return -1;
}
