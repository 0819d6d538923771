#pragma once
// Integer tables of the YUV to RGB conversion of movie frames (ITU-R BT.601,
// studio range, coefficients scaled by 256), and the movie shader choice.
//
// The tables are built once (BuildConversionTables, also on first use of
// GetConversionTables) and only read afterwards, from any thread.

#include <cstdint>
#include <string>

struct sConversionTables {
    int32_t luma[256];
    int32_t redV[256];
    int32_t greenU[256];
    int32_t greenV[256];
    int32_t blueU[256];
    uint8_t alpha[256];
    // Indexed by a signed 16-bit value through Clamp.
    uint8_t clamp[65536];

    uint8_t Clamp(int value) const { return clamp[static_cast<uint16_t>(static_cast<int16_t>(value))]; }
};

void BuildConversionTables();
const sConversionTables& GetConversionTables();

// The effect that converts planes on the graphics card; empty until set at
// start-up.
void SetMovieShaderName(const std::string& name);
const std::string& GetMovieShaderName();
// True when a movie shader is named and the graphics layer runs effects:
// frames are then written as raw planes and converted by the shader.
bool UseMovieShader();
