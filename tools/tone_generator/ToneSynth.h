#pragma once
// Tone synthesis: interleaved 16-bit samples of simple waveforms and of note
// sequences. Every note gets a short attack and release so that cuts between
// notes, and the seam of a looping sound, do not click.

#include <cstdint>
#include <string>
#include <vector>

enum eWaveShape { WAVE_SINE, WAVE_SQUARE, WAVE_NOISE };

struct sToneSettings {
    eWaveShape shape = WAVE_SINE;
    double frequency = 440.0;  // Hz; ignored for noise
    double seconds = 1.0;
    uint32_t rate = 44100;
    uint16_t channels = 1;
    double volume = 0.5;  // 0..1 of full scale
};

// One note of a jingle: a frequency (0 = a rest) held for some seconds.
struct sToneNote {
    double frequency = 0.0;
    double seconds = 0.0;
};

// Interleaved samples: frames x channels, the same signal in every channel.
std::vector<int16_t> SynthesizeTone(const sToneSettings& tone);
// The notes one after another in the tone's shape, rate, channels and volume
// (its frequency and length are not used).
std::vector<int16_t> SynthesizeJingle(const std::vector<sToneNote>& notes, const sToneSettings& tone);

// Reads "440", "A4", "C#5" or "Bb3" (equal temperament, A4 = 440 Hz) and
// "-" or "R" for a rest. False for anything else.
bool ParseNoteFrequency(const std::string& text, double& frequency);
// Reads "note:seconds,note:seconds,..." (see ParseNoteFrequency). False, with
// notes emptied, for malformed text.
bool ParseJingle(const std::string& text, std::vector<sToneNote>& notes);
