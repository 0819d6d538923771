#pragma once
// Sound fixtures made at test time by the tone generator's code: WAV and Ogg
// Vorbis files in memory, and readers over them.

#include "core/MemoryStream.h"
#include "engine/sound/SoundFormatReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A ramp that never repeats within 65536 samples: every frame is telling
// about the position it came from.
std::vector<int16_t> MakeRamp(size_t frames, uint16_t channels);

std::vector<uint8_t> MakeWavBytes(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                                  uint16_t bits = 16);
std::vector<uint8_t> MakeOggBytes(double seconds, uint16_t channels, uint32_t rate, double frequency = 440.0);

std::shared_ptr<cMemoryStream> MakeStream(const std::vector<uint8_t>& bytes);

// Through the registered probes (Ogg, then WAV).
std::unique_ptr<cSoundFormatReader> ProbeBytes(const std::vector<uint8_t>& bytes, const std::string& name);

// Reads until the reader gives nothing or limit bytes were read.
std::vector<uint8_t> ReadAll(cSoundFormatReader& reader, sSoundReadState& state, uint32_t chunk,
                             size_t limit = 64u << 20);
