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

// Softens the interleaved samples with a one-pole low-pass filter at cutoffHz,
// each channel on its own, then scales them back to the loudest sample they
// had, so the volume keeps its meaning: noise through it becomes rain, or
// with a low cutoff the rush of wind. A cutoff that is not above 0, or not
// below half the rate, leaves the samples as they are.
void ApplyLowPass(std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, double cutoffHz);
// Ramps the first and the last `seconds` linearly up from and down to
// silence (each ramp at most half the sound), so a sound swells and dies away
// like a gust of wind.
void ApplyFade(std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, double seconds);

// Reads "440", "A4", "C#5" or "Bb3" (equal temperament, A4 = 440 Hz) and
// "-" or "R" for a rest. False for anything else.
bool ParseNoteFrequency(const std::string& text, double& frequency);
// Reads "note:seconds,note:seconds,..." (see ParseNoteFrequency). False, with
// notes emptied, for malformed text.
bool ParseJingle(const std::string& text, std::vector<sToneNote>& notes);
