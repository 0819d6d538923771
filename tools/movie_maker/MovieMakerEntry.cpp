// movie_maker: writes a synthetic WebM movie (VP8 frame-number bars, Vorbis
// tone) for tests and demo content (MovieMaker.h describes the picture).
//
//   movie_maker --output data/movies/intro.webm --width 320 --height 240 --frames 100

#include "core/FileSystem.h"
#include "core/NumberText.h"
#include "core/Stream.h"
#include "tools/movie_maker/MovieMaker.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The defaults printed here repeat the initial values in sMovieSpec, so a change there has to be
// made here as well.
void PrintUsage() {
    std::printf(
        "usage: movie_maker [options] --output FILE.webm\n"
        "  --width W            picture width (default 64)\n"
        "  --height H           picture height (default 48)\n"
        "  --fps F              frames per second (default 25)\n"
        "  --frames N           frame count (default 50)\n"
        "  --key-interval K     a key frame every K frames (default 10)\n"
        "  --frame-rate         write the frame duration (else readers estimate it)\n"
        "  --alpha              the grey alpha companion picture instead of the bars\n"
        "  --audio-rate R       Vorbis sample rate, 0 for no audio (default 44100)\n"
        "  --audio-channels C   1 or 2 (default 2)\n"
        "  --tone HZ            tone frequency (default 440)\n"
        "  --audio-seconds S    audio length (default: as long as the video)\n"
        "  --picture P          bars (default) or lighthouse (the demo's night scene)\n"
        "  --sound S            tone (default) or sea (surf, wind and a bell)\n");
}

// One of two named values; false for any other text.
template <class E>
bool ParseChoice(const std::string& value, const char* first, const char* second, E& out) {
    // The names map to the enum values 0 and 1, so first and second must be passed in the order
    // the enum declares them: "bars" then "lighthouse" for eMoviePicture. Any other text leaves
    // out unchanged.
    if (value == first)
        out = E{0};
    else if (value == second)
        out = E{1};
    else
        return false;
    return true;
}

}  // namespace

// Exits with 0 once the file is written, 1 when making or writing the movie fails, and 2 when no
// output was named; a code from TakeToolOptions is passed on as it is.
int main(int argc, char** argv) {
    // Options that are not given keep the struct's defaults.
    sMovieSpec spec;
    std::string output;
    // The two switches take no value; the rest are "--option value" pairs.
    std::vector<char*> pairs{argv[0]};
    // Takes the switches out wherever they stand and keeps the rest in order behind the program
    // name, so the list still has the shape of argv. "--width 320 --alpha --height 240" sets
    // alphaCompanion and leaves five entries: the program name and two pairs.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--frame-rate")
            spec.writeFrameRate = true;
        else if (option == "--alpha")
            spec.alphaCompanion = true;
        else
            pairs.push_back(argv[i]);
    }
    // The callback stores each value straight into spec or output, both read after this call. It
    // returns false for an unknown option as well as for a value that does not parse. Ranges are
    // mostly left to CheckSettings, which sees the settings together.
    const int code = TakeToolOptions(int(pairs.size()), pairs.data(), "movie_maker", PrintUsage,
                                     [&](const std::string& option, const char* value) {
                                         if (option == "--output") {
                                             output = value;
                                             return true;
                                         }
                                         if (option == "--width")
                                             return ParseWholeNumber(value, spec.width);
                                         if (option == "--height")
                                             return ParseWholeNumber(value, spec.height);
                                         if (option == "--fps")
                                             return ParseWholeNumber(value, spec.fps);
                                         if (option == "--frames")
                                             return ParseWholeNumber(value, spec.frames);
                                         if (option == "--key-interval")
                                             return ParseWholeNumber(value, spec.keyFrameInterval);
                                         if (option == "--audio-rate")
                                             return ParseWholeNumber(value, spec.audioRate);
                                         if (option == "--audio-channels")
                                             return ParseWholeNumber(value, spec.audioChannels);
                                         if (option == "--tone")
                                             return ParseWholeNumber(value, spec.toneHz);
                                         if (option == "--picture")
                                             return ParseChoice(value, "bars", "lighthouse", spec.picture);
                                         if (option == "--sound")
                                             return ParseChoice(value, "tone", "sea", spec.sound);
                                         // The value is parsed first and its sign tested after. A
                                         // negative length is refused here although sMovieSpec
                                         // gives it a meaning; leaving the option out is how the
                                         // command line asks for the length of the video.
                                         if (option == "--audio-seconds")
                                             return ParseWholeNumber(value, spec.audioSeconds) &&
                                                    spec.audioSeconds >= 0.0f;
                                         return false;
                                     });
    // Only a negative code lets the run go on to make the movie.
    if (code >= 0)
        return code;
    // Tested before the encoding, so a forgotten --output costs no work.
    if (output.empty()) {
        PrintUsage();
        return 2;
    }
    std::vector<uint8_t> webm;
    std::string error;
    // The whole movie is built in memory before the output is touched, so a bad setting or an
    // encoder failure never reaches the file.
    if (!MakeMovie(spec, webm, error)) {
        std::fprintf(stderr, "movie_maker: %s\n", error.c_str());
        return 1;
    }
    // Success needs Write to return the full size of the movie; a short count makes the callback
    // false.
    const bool written = WriteFileSafely(
        output, [&](cStream& out) { return out.Write(webm.data(), uint32_t(webm.size())) == webm.size(); });
    if (!written) {
        std::fprintf(stderr, "movie_maker: could not write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
