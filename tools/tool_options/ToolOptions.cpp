#include "tools/tool_options/ToolOptions.h"

#include <cstdio>

int TakeToolOptions(int argc, char** argv, const char* tool, void (*printUsage)(),
                    const std::function<bool(const std::string& option, const char* value)>& take) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            printUsage();
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s needs a value\n", tool, option.c_str());
            return 2;
        }
        const char* value = argv[++i];
        if (!take(option, value)) {
            std::fprintf(stderr, "%s: bad option %s %s\n", tool, option.c_str(), value);
            return 2;
        }
    }
    return -1;
}
