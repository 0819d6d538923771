/*
 * Turns notes into interleaved 16-bit samples, reshapes finished buffers and reads note text. Both
 * synthesis functions append through one helper, sharing a single noise source across the notes of
 * a call. The filter and the fade rework the whole buffer in place, so they need the channel count
 * and rate it was made with. Jingle text is split into items whose pitch goes through the note
 * parser, giving the list that the jingle synthesis plays.
 */
#include "tools/tone_generator/ToneSynth.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Long enough to hide the step at a note's edges, short enough not to blur
// a click sound.
constexpr double kEdgeSeconds = 0.004;

// A fixed sequence: the same command line always writes the same file.
class cNoiseSource {
public:
    // Each xor-shift step can be undone, so a nonzero state never turns into zero. The result lies
    // above -1 and reaches at most 1.
    double Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(m_state) / double(UINT32_MAX) * 2.0 - 1.0;
    }

private:
    // Never zero: a zero state would stay zero and the noise would fall silent.
    uint32_t m_state = 0x12345678u;
};

// Time restarts at 0 for each note, so a sine or square starts at the same phase every time, while
// noise carries on from the note before.
void AppendNote(std::vector<int16_t>& out, const sToneSettings& tone, double frequency, double seconds,
                cNoiseSource& noise) {
    if (tone.rate == 0 || tone.channels == 0 || !(seconds > 0.0))
        return;
    const uint64_t frames = static_cast<uint64_t>(std::llround(seconds * tone.rate));
    // At 44100 Hz the edge is 176.4 frames. The floor of 1 matters only for rates below 250 Hz.
    const double edge = std::max(1.0, kEdgeSeconds * tone.rate);
    const double volume = std::clamp(tone.volume, 0.0, 1.0) * 32767.0;
    out.reserve(out.size() + frames * tone.channels);
    for (uint64_t i = 0; i < frames; ++i) {
        const double t = double(i) / tone.rate;
        double value = 0.0;
        // A sine or square with frequency 0 leaves value at 0 and still writes its frames, so a
        // rest keeps its length.
        if (frequency > 0.0 || tone.shape == WAVE_NOISE) {
            switch (tone.shape) {
            case WAVE_SINE:
                value = std::sin(2.0 * std::numbers::pi * frequency * t);
                break;
            case WAVE_SQUARE:
                value = std::fmod(frequency * t, 1.0) < 0.5 ? 1.0 : -1.0;
                break;
            case WAVE_NOISE:
                value = noise.Next();
                break;
            }
        }
        // The first and last frames get 0, so a note begins and ends at silence. i stays below
        // frames, so the unsigned frames - 1 - i cannot wrap.
        const double envelope = std::min({1.0, double(i) / edge, double(frames - 1 - i) / edge});
        const auto sample = static_cast<int16_t>(std::lround(value * envelope * volume));
        for (uint16_t c = 0; c < tone.channels; ++c)
            out.push_back(sample);
    }
}

}  // namespace

std::vector<int16_t> SynthesizeTone(const sToneSettings& tone) {
    std::vector<int16_t> out;
    cNoiseSource noise;
    AppendNote(out, tone, tone.frequency, tone.seconds, noise);
    return out;
}

std::vector<int16_t> SynthesizeJingle(const std::vector<sToneNote>& notes, const sToneSettings& tone) {
    std::vector<int16_t> out;
    cNoiseSource noise;
    for (const sToneNote& note : notes)
        AppendNote(out, tone, note.frequency, note.seconds, noise);
    return out;
}

void ApplyLowPass(std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, double cutoffHz) {
    if (channels == 0 || rate == 0 || !(cutoffHz > 0.0) || cutoffHz >= rate / 2.0 || samples.empty())
        return;
    int peakBefore = 0;
    for (int16_t sample : samples)
        peakBefore = std::max(peakBefore, std::abs(int(sample)));
    // The smoothing factor of an RC filter with that cutoff, sampled at the rate.
    const double rc = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    // For a 1000 Hz cutoff at 44100 Hz, rc is about 0.000159 and alpha about 0.125, so each output
    // moves an eighth of the way to its input.
    const double alpha = (1.0 / rate) / (rc + 1.0 / rate);
    std::vector<double> filtered(samples.size());
    double peakAfter = 0.0;
    for (uint16_t c = 0; c < channels; ++c) {
        double state = 0.0;
        for (size_t i = c; i < samples.size(); i += channels) {
            state += alpha * (double(samples[i]) - state);
            filtered[i] = state;
            peakAfter = std::max(peakAfter, std::abs(state));
        }
    }
    // One gain for all channels keeps their balance. Silence gives a peakAfter of 0, and the test
    // avoids dividing by it.
    const double gain = peakAfter > 0.0 ? peakBefore / peakAfter : 0.0;
    // The clamp matters when the old peak was -32768: a positive sample scaled to that magnitude
    // would not fit in int16_t.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(std::clamp(std::lround(filtered[i] * gain), -32768L, 32767L));
}

void ApplyFade(std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, double seconds) {
    if (channels == 0 || rate == 0 || !(seconds > 0.0))
        return;
    const size_t frames = samples.size() / channels;
    // The cap at half the frames keeps the two ramps off each other's frames: with 5 frames and a
    // long fade, ramp is 2 and frame 2 stays untouched.
    const size_t ramp = std::min(static_cast<size_t>(std::llround(seconds * rate)), frames / 2);
    if (ramp == 0)
        return;
    for (size_t i = 0; i < ramp; ++i) {
        const double gain = double(i) / double(ramp);
        for (uint16_t c = 0; c < channels; ++c) {
            int16_t& head = samples[i * channels + c];
            int16_t& tail = samples[(frames - 1 - i) * channels + c];
            head = static_cast<int16_t>(std::lround(head * gain));
            tail = static_cast<int16_t>(std::lround(tail * gain));
        }
    }
}

bool ParseNoteFrequency(const std::string& text, double& frequency) {
    if (text == "-" || text == "R" || text == "r") {
        frequency = 0.0;
        return true;
    }
    if (text.empty())
        return false;
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        double hz = 0.0;
        if (!ParseWholeNumber(text, hz) || hz < 0.0 || hz >= 100000.0)
            return false;
        frequency = hz;
        return true;
    }
    // Semitones from A within the octave.
    static const int kOffsets[7] = {0, 2, -9, -7, -5, -4, -2};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G')
        return false;
    int semitone = kOffsets[letter - 'A'];
    size_t at = 1;
    if (at < text.size() && (text[at] == '#' || text[at] == 'b')) {
        semitone += text[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = 0;
    if (!ParseWholeNumber(std::string_view(text).substr(at), octave) || octave < 0 || octave > 9)
        return false;
    // C5 gives (-9 + 12) / 12 = 0.25, and 440 * 2^0.25 is about 523.25 Hz. Octave numbers change
    // at C, which is why C to G have negative offsets.
    frequency = 440.0 * std::pow(2.0, (semitone + 12 * (octave - 4)) / 12.0);
    return true;
}

bool ParseJingle(const std::string& text, std::vector<sToneNote>& notes) {
    notes.clear();
    size_t start = 0;
    // The <= lets the empty item after a trailing comma be seen and refused. After the last item
    // start is text.size() + 1, which ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string item = text.substr(start, comma - start);
        const size_t colon = item.find(':');
        sToneNote note;
        if (colon == std::string::npos || !ParseNoteFrequency(item.substr(0, colon), note.frequency))
            return notes.clear(), false;
        if (!ParseWholeNumber(std::string_view(item).substr(colon + 1), note.seconds) ||
            !(note.seconds > 0.0) || note.seconds > 3600.0)
            return notes.clear(), false;
        notes.push_back(note);
        start = comma + 1;
    }
    return !notes.empty();
}
