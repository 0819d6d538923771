#pragma once
// Writes a BGRA image as a 24-bit uncompressed BMP file (the wallpaper
// export's file format). Alpha is dropped.
//
// Layout: 14-byte file header ("BM", file size, 0, offset 54), 40-byte info
// header (positive height: rows bottom-up; 1 plane, 24 bits, no compression,
// 2835 texels per metre), then the rows as B, G, R padded to 4 bytes.

#include "platform/gpu/BgraImage.h"

#include <string>
#include <vector>

// The whole file in memory; empty for an empty or inconsistent image.
std::vector<uint8_t> EncodeBmp24(const sBgraImage& image);

// Writes the file safely: a temporary file beside it, flushed to the disk,
// then renamed over path, so an old file is never left half written. False
// (logged) on any failure.
bool WriteBmp24(const std::string& path, const sBgraImage& image);
