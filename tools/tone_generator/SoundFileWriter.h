#pragma once
// Writes interleaved 16-bit samples as a canonical PCM WAV (44-byte header,
// 16- or 8-bit) or as an Ogg Vorbis stream through libvorbisenc.

#include "core/Stream.h"

#include <cstdint>
#include <vector>

// bits is 16 or 8 (8-bit WAV samples are unsigned, 128 = silence).
bool WriteWav(cStream& out, const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
              uint16_t bits = 16);
// quality is libvorbisenc's VBR quality, -0.1 to 1.0.
bool WriteOggVorbis(cStream& out, const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                    float quality = 0.4f);
