#pragma once
// The window icon: a picture of the mounted data (the demo's "game_icon",
// rasterised from its SVG source at build time) decoded to the pixels the
// platform window takes.
//
// Main thread, after the data sources are mounted. The picture is read from
// its source without loading it as a texture: the icon needs no device.

#include <cstdint>
#include <string>
#include <vector>

// The resource name of the window icon.
constexpr const char* kWindowIconName = "game_icon";

// The picture of that name as 32-bit RGBA pixels, rows top down. False
// (logged) when no picture of that name is mounted or it cannot be decoded.
bool LoadIconPixels(const std::string& name, std::vector<uint32_t>& rgba, int& width, int& height);

// Gives the application window the icon; false (logged) when there is none.
bool SetWindowIcon(const std::string& name = kWindowIconName);
