#pragma once
// PNG files the game tests write for a person to look at: golden pictures,
// what a failed comparison drew, screenshots of the game's window. Opaque
// RGB (an alpha channel is no part of what the screen shows); the file is
// written safely, its missing folders made. Any thread.

#include "tests/support/XDisplay.h"

#include <cstdint>
#include <string>
#include <vector>

// bgra: width x height pixels as the back buffer is read back (blue, green,
// red, alpha), rows top first. False when the bytes are no such picture, it
// cannot be encoded or the file not written.
bool WriteBgraPng(const std::string& path, int width, int height, const std::vector<uint8_t>& bgra);
// A window's picture read back from an X server.
bool WritePicturePng(const std::string& path, const sXPicture& picture);
