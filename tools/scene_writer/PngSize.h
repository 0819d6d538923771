#pragma once
// The picture size a PNG file declares in its header chunk.

#include <cstdint>
#include <string>

// False with the reason in error when the file cannot be read or is no PNG.
bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height, std::string& error);
