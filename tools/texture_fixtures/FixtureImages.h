#pragma once
// Image files with a known pattern, made in memory: the texture fixtures
// the tests load and the texture_fixtures program writes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using tBytes = std::vector<uint8_t>;

// Little-endian values for files built byte by byte: appended, or written
// over bytes already there.
void PutU16(tBytes& out, uint32_t value);
void PutU32(tBytes& out, uint32_t value);
void PutU16At(tBytes& out, size_t offset, uint32_t value);
void PutU32At(tBytes& out, size_t offset, uint32_t value);

// The pattern: texel (x, y) as B, G, R, A.
void PatternTexel(uint32_t x, uint32_t y, bool alpha, uint8_t out[4]);
// width x height BGRA texels of the pattern.
std::vector<uint8_t> PatternBgra(uint32_t width, uint32_t height, bool alpha);

std::string MakePng(uint32_t width, uint32_t height, bool alpha);
// A PNG of the given width x height RGBA texels, rows from the top.
std::string MakePngOfRgba(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);
std::string MakeBmp(uint32_t width, uint32_t height);
// The pattern as a top-down BMP (negative height), 24 bits.
std::string MakeBmpTopDown(uint32_t width, uint32_t height);
// MakePng with an empty IDAT chunk before the first one: valid, and the
// case where stb_image would copy nothing to a null pointer.
std::string MakePngWithEmptyIdat(uint32_t width, uint32_t height, bool alpha);
std::string MakeTga(uint32_t width, uint32_t height, bool alpha, bool topDown);
// components 1 or 3; quality 100.
std::string MakeJpeg(uint32_t width, uint32_t height, int components);
// A DDS of the 128-byte header and top-level bytes as given.
std::string MakeDds(uint32_t width, uint32_t height, const char* fourCC, const uint32_t masks[4],
                    uint32_t bitCount, const std::vector<uint8_t>& texels);
// JIMG: colour JPEG (3 components) and grey alpha JPEG of the same size.
std::string MakeJimg(uint32_t width, uint32_t height);
// AIMG: a colour PNG and a grey alpha PNG (alpha = green of the pattern).
std::string MakeAimg(uint32_t width, uint32_t height);

// The two-image files with parts as given: each part's size (u32) then its
// bytes. JIMG: colour JPEG, grey alpha JPEG; AIMG: colour image, alpha image
// (any loader format).
tBytes WriteJimg(const tBytes& colourJpeg, const tBytes& alphaJpeg);
tBytes WriteAimg(const tBytes& colourImage, const tBytes& alphaImage);

// texel(x, y) gives 0x00RRGGBB; components 1 writes the red byte as grey.
// No chroma subsampling and quality 100, so flat 8 x 8 blocks come back
// within a few levels.
tBytes EncodeJpeg(uint32_t width, uint32_t height, int components,
                  const std::function<uint32_t(uint32_t, uint32_t)>& texel);
// A 24-bit BMP of texel(x, y) = 0x00RRGGBB, written by hand so the texels
// are exact; bottom-up, or top-down (negative height) when asked.
tBytes EncodeBmp24(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& texel,
                   bool topDown = false);
