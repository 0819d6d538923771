// tone_generator: writes a synthesised tone or jingle as WAV or Ogg Vorbis.
//
//   tone_generator --shape sine --frequency 880 --duration 0.08 --output click.wav
//   tone_generator --jingle "C4:0.5,E4:0.5,G4:0.5,C5:0.5" --output theme.ogg

#include "core/MemoryStream.h"
#include "core/NumberText.h"
#include "tools/tone_generator/SoundFileWriter.h"
#include "tools/tone_generator/ToneSynth.h"
#include "tools/tool_options/ToolOptions.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Goes to standard output, both for --help, through the pointer handed to TakeToolOptions, and
// when main finds no output name. The defaults written here are plain text that repeats the
// initialisers in main and in sToneSettings, so a change there must be made here too.
void PrintUsage() {
    std::printf(
        "usage: tone_generator [options] --output FILE(.wav|.ogg)\n"
        "  --shape sine|square|noise   waveform (default sine)\n"
        "  --frequency HZ              tone frequency (default 440)\n"
        "  --duration SECONDS          tone length (default 1)\n"
        "  --jingle NOTES              note:seconds,... (A4, C#5, Bb3, 440, - for a rest);\n"
        "                              replaces --frequency and --duration\n"
        "  --rate HZ                   sample rate (default 44100)\n"
        "  --channels 1|2              (default 1)\n"
        "  --bits 8|16                 WAV sample size (default 16)\n"
        "  --volume 0..1               (default 0.5)\n"
        "  --quality -0.1..1           Ogg Vorbis quality (default 0.4)\n"
        "  --lowpass HZ                soften with a low-pass filter (noise: rain, wind)\n"
        "  --fade SECONDS              swell in and die away over that long at each end\n"
        "  --format wav|ogg            (default from the output's extension)\n");
}

// The size test comes first because text.size() - length is unsigned and would wrap for a text
// shorter than the suffix. For "theme.ogg" and ".ogg" it compares 4 characters from position 5.
// Case counts, so ".OGG" does not match.
bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

}  // namespace

// Runs in stages: options, checks that need all of them, synthesis, low-pass, fade, encoding in
// memory, then the file. Returns 2 for a command line it refuses and 1 when encoding or writing
// fails.
int main(int argc, char** argv) {
    sToneSettings tone;
    std::string output, format, jingle, shape = "sine";
    unsigned bits = 16, channels = 1;
    float quality = 0.4f;
    double lowpass = 0.0, fade = 0.0;
    const int code = TakeToolOptions(
        argc, argv, "tone_generator", PrintUsage, [&](const std::string& option, const char* value) {
            // Each number is parsed before its range is tested, and && stops at a failed parse. A
            // repeated option overwrites the earlier value.
            bool ok = true;
            if (option == "--shape")
                shape = value;
            else if (option == "--frequency")
                ok = ParseWholeNumber(value, tone.frequency) && tone.frequency >= 0;
            else if (option == "--duration")
                ok = ParseWholeNumber(value, tone.seconds) && tone.seconds > 0 && tone.seconds <= 3600;
            else if (option == "--jingle")
                jingle = value;
            else if (option == "--rate")
                ok = ParseWholeNumber(value, tone.rate) && tone.rate >= 1000 && tone.rate <= 192000;
            else if (option == "--channels")
                ok = ParseWholeNumber(value, channels) && (channels == 1 || channels == 2);
            else if (option == "--bits")
                ok = ParseWholeNumber(value, bits) && (bits == 8 || bits == 16);
            else if (option == "--volume")
                ok = ParseWholeNumber(value, tone.volume) && tone.volume >= 0 && tone.volume <= 1;
            else if (option == "--quality")
                ok = ParseWholeNumber(value, quality) && quality >= -0.1f && quality <= 1.0f;
            else if (option == "--lowpass")
                ok = ParseWholeNumber(value, lowpass) && lowpass > 0;
            else if (option == "--fade")
                ok = ParseWholeNumber(value, fade) && fade >= 0 && fade <= 3600;
            else if (option == "--format")
                format = value;
            else if (option == "--output")
                output = value;
            else
                ok = false;
            return ok;
        });
    if (code >= 0)
        return code;
    // Narrowing loses nothing, since only 1 or 2 gets past the option check.
    tone.channels = static_cast<uint16_t>(channels);
    if (shape == "sine")
        tone.shape = WAVE_SINE;
    else if (shape == "square")
        tone.shape = WAVE_SQUARE;
    else if (shape == "noise")
        tone.shape = WAVE_NOISE;
    else {
        std::fprintf(stderr, "tone_generator: unknown shape %s\n", shape.c_str());
        return 2;
    }
    if (output.empty()) {
        PrintUsage();
        return 2;
    }
    // An explicit --format wins over the extension. Without one, a name that does not end in
    // ".ogg" becomes WAV.
    if (format.empty())
        format = EndsWith(output, ".ogg") ? "ogg" : "wav";
    if (format != "wav" && format != "ogg") {
        std::fprintf(stderr, "tone_generator: unknown format %s\n", format.c_str());
        return 2;
    }

    std::vector<int16_t> samples;
    // An empty --jingle value counts as none given, so the single tone is made.
    if (!jingle.empty()) {
        std::vector<sToneNote> notes;
        if (!ParseJingle(jingle, notes)) {
            std::fprintf(stderr, "tone_generator: bad jingle \"%s\"\n", jingle.c_str());
            return 2;
        }
        samples = SynthesizeJingle(notes, tone);
    } else {
        samples = SynthesizeTone(tone);
    }
    // Filter first, fade second: the filter's output lags its input and is scaled back to the
    // earlier peak, so a sound faded before it could fail to end at silence. With the defaults of
    // 0 both calls change nothing.
    ApplyLowPass(samples, tone.channels, tone.rate, lowpass);
    ApplyFade(samples, tone.channels, tone.rate, fade);

    // Encoding into memory first means that a failed encode returns before fopen with "wb" has
    // emptied a file already at that path.
    cMemoryStream encoded;
    const bool written = format == "ogg"
                             ? WriteOggVorbis(encoded, samples, tone.channels, tone.rate, quality)
                             : WriteWav(encoded, samples, tone.channels, tone.rate, uint16_t(bits));
    if (!written) {
        std::fprintf(stderr, "tone_generator: could not encode %s\n", output.c_str());
        return 1;
    }
    std::FILE* file = std::fopen(output.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "tone_generator: cannot create %s\n", output.c_str());
        return 1;
    }
    const size_t size = encoded.GetSize();
    const bool stored = size == 0 || std::fwrite(encoded.GetData(), 1, size, file) == size;
    // Closed even after a short write. Buffered bytes may be written out only here, so a failing
    // close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!stored || !closed) {
        std::fprintf(stderr, "tone_generator: could not write %s\n", output.c_str());
        // A partial file is removed so that it cannot be mistaken for a finished sound.
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
