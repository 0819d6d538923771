// Lints the input as a scenario script, as `script_runner --lint` does with
// a folder's scripts: whatever the text, the lint must finish with findings
// or none, never crash, recurse without bound (call chains thousands of
// states long) or spin. The script belongs to the location "fuzz", so a
// close-up of that name opens the script's own location.

#include "game/commands/CommandTable.h"
#include "tools/script_runner/ScriptLint.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 1);
    InstallCommandTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<sLintFinding> findings;
    LintScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml", findings);
    for (const sLintFinding& finding : findings)
        FormatLintFinding(finding);
    return 0;
}
