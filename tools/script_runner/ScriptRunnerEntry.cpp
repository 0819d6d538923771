// script_runner: runs a location's scenario script headless, or lints scripts.
//
//   script_runner <folder> <location> [--frames N] [--input FILE] [--save-at FRAME] [--dt SECONDS]
//                 [--hints LOCATION]
//   script_runner --lint <folder>

#include "core/NumberText.h"
#include "game/commands/CommandTable.h"
#include "tools/script_runner/RunnerInput.h"
#include "tools/script_runner/ScriptLint.h"
#include "tools/script_runner/SilentSoundOutput.h"
#include "tools/script_runner/ScriptRunner.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void PrintUsage() {
    std::printf(
        "usage: script_runner <folder> <location> [--frames N] [--input FILE] [--save-at FRAME] [--dt "
        "SECONDS]\n"
        "                     [--hints LOCATION]\n"
        "       script_runner --lint <folder>\n"
        "  <folder>/<location>.xml is the location's script. It starts as in the game and is\n"
        "  stepped frame by frame; after each frame with input and at the end the profile's\n"
        "  variables, the script threads and the current state's hint tree are printed.\n"
        "  --frames N       frames to step (default 60, or up to the last frame the input names)\n"
        "  --input FILE     what the player does, one \"frame N: action\" per line:\n"
        "                   show | click PATH | press | select [ITEM] | event NAME\n"
        "  --save-at FRAME  after that frame save the game, reload it from the bytes and go on\n"
        "  --dt SECONDS     location time per frame (default 1/60)\n"
        "  --hints LOCATION at the end, the hint graph searched from LOCATION (every script of\n"
        "                   the folder, objects that clicks name taken as clickable) and the\n"
        "                   step the hint button would show\n"
        "  --lint FOLDER    checks every *.xml script in the folder; prints each finding as\n"
        "                   \"file:line: state: message\" and exits with 1 when there is one\n");
}

// Replaces text with the bytes of the file; binary mode keeps the line ends as they are stored. An
// empty file succeeds with an empty text, while a path that does not open returns false and leaves
// text untouched.
bool ReadTextFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The result is the exit code of the process: 1 when the folder cannot be linted or a fault was
// found, else 0. With five findings of which two are faults it prints five lines, "3 notes" and "2
// findings" and returns 1; with three notes alone it prints "3 notes" and "no findings" and
// returns 0.
int Lint(const std::string& folder) {
    // Must stay a named local ahead of the lint: its constructor installs it as the sound output
    // and its destructor clears that again, so it has to live until the scripts are checked. The
    // other branch of main needs none, as cScriptRunner holds its own.
    const cSilentSoundOutput speakers;
    std::vector<sLintFinding> findings;
    std::string error;
    if (!LintScriptFolder(folder, findings, error)) {
        std::fprintf(stderr, "script_runner: %s\n", error.c_str());
        return 1;
    }
    for (const sLintFinding& finding : findings)
        std::printf("%s\n", FormatLintFinding(finding).c_str());
    // Notes name what the game cannot do yet; only faults of the scripts fail.
    const size_t faults = CountLintFaults(findings);
    const size_t notes = findings.size() - faults;
    if (notes > 0)
        std::printf("%zu note%s\n", notes, notes == 1 ? "" : "s");
    if (faults > 0) {
        std::printf("%zu finding%s\n", faults, faults == 1 ? "" : "s");
        return 1;
    }
    std::printf("%s: no findings\n", folder.c_str());
    return 0;
}

}  // namespace

// Exit codes set here: 2 for wrong usage, too many frames or malformed input text, 1 for an
// unreadable input file, a failed run or lint faults, 0 otherwise. TakeToolOptions may end the
// program with a code of its own.
int main(int argc, char** argv) {
    // The folder and location come first; the options follow them.
    int positional = 0;
    // Counts at most two leading arguments and stops at the first that begins with "-"; a hyphen
    // further inside a name does not matter. "data cave --frames 5" gives 2, "--lint data" gives
    // 0.
    while (positional < 2 && 1 + positional < argc && std::string(argv[1 + positional]).rfind("-", 0) != 0)
        ++positional;
    sRunnerOptions options;
    if (positional > 0)
        options.folder = argv[1];
    if (positional > 1)
        options.location = argv[2];

    std::string lintFolder;
    std::string inputPath;
    std::string hintsFrom;
    unsigned frames = 0;
    unsigned saveAt = 0;
    double frameSeconds = options.frameSeconds;
    // The shift leaves one entry ahead of the options, where the program name would stand: for
    // "script_runner data cave --frames 5" the count is 5 - 2 = 3 and the array starts at "cave".
    // The callback returns false for an unknown option or a value out of range. An explicit 0 for
    // --frames or --save-at is refused, so 0 keeps meaning "not given" in sRunnerOptions.
    const int code = TakeToolOptions(argc - positional, argv + positional, "script_runner", PrintUsage,
                                     [&](const std::string& option, const char* value) {
                                         if (option == "--lint")
                                             lintFolder = value;
                                         else if (option == "--input")
                                             inputPath = value;
                                         else if (option == "--hints")
                                             hintsFrom = value;
                                         else if (option == "--frames")
                                             return ParseWholeNumber(value, frames) && frames > 0;
                                         else if (option == "--save-at")
                                             return ParseWholeNumber(value, saveAt) && saveAt > 0;
                                         else if (option == "--dt")
                                             return ParseWholeNumber(value, frameSeconds) &&
                                                    frameSeconds > 0.0 && frameSeconds <= 3600.0;
                                         else
                                             return false;
                                         return true;
                                     });
    // A negative code means go on; 0 or more is the finished exit code.
    if (code >= 0)
        return code;

    InstallCommandTable();
    if (!lintFolder.empty()) {
        // The folder to lint is the value of --lint, so a leading folder or location beside it is
        // a usage error.
        if (positional > 0) {
            PrintUsage();
            return 2;
        }
        return Lint(lintFolder);
    }
    if (positional < 2) {
        PrintUsage();
        return 2;
    }
    // Checked while the numbers are still unsigned: 4000000000 parses as unsigned but would not
    // fit a 32-bit int, whereas values up to this limit survive the casts below unchanged.
    constexpr unsigned kMostFrames = 10'000'000;
    if (frames > kMostFrames || saveAt > kMostFrames) {
        std::fprintf(stderr, "script_runner: at most %u frames\n", kMostFrames);
        return 2;
    }
    options.frames = static_cast<int>(frames);
    options.saveAt = static_cast<int>(saveAt);
    options.frameSeconds = frameSeconds;
    options.hintsFrom = hintsFrom;
    if (!inputPath.empty()) {
        std::string text;
        // A file that cannot be read ends with 1, one that is read but does not parse with 2, so a
        // calling script can tell the two apart.
        if (!ReadTextFile(inputPath, text)) {
            std::fprintf(stderr, "script_runner: cannot read %s\n", inputPath.c_str());
            return 1;
        }
        std::string error;
        if (!ParseRunnerInput(text, inputPath, options.input, error)) {
            std::fprintf(stderr, "script_runner: %s\n", error.c_str());
            return 2;
        }
    }
    std::string out;
    std::string error;
    cScriptRunner runner(std::move(options));
    const bool ran = runner.Run(out, error);
    // Written before the result is looked at, so a failed run still shows whatever reports it had
    // gathered; the error follows on stderr.
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (!ran) {
        std::fprintf(stderr, "script_runner: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
