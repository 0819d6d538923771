/*
 * Lists the regular ".xml" files directly inside a folder, sorted because directory order is
 * unspecified and reports should come out alike on each run.
 */
#include "tools/script_runner/ScriptFolder.h"

#include <algorithm>
#include <system_error>

bool ListScriptFiles(const std::string& folder, std::vector<std::filesystem::path>& out, std::string& error) {
    out.clear();
    std::error_code code;
    for (std::filesystem::directory_iterator entry(folder, code), end; !code && entry != end;
         entry.increment(code)) {
        if (entry->path().extension() == ".xml" && entry->is_regular_file(code))
            out.push_back(entry->path());
    }
    // When the listing fails, out may still hold the paths found before.
    if (code) {
        error = "cannot list " + folder + ": " + code.message();
        return false;
    }
    std::sort(out.begin(), out.end());
    return true;
}
