/*
 * Precomputes the terms of the YUV to RGB sums, so that converting a pixel takes only lookups,
 * additions and a clamp, and keeps the process-wide movie shader name; both are function-local
 * statics created on first call.
 */
#include "engine/video/ColourTables.h"

#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<sConversionTables> MakeTables() {
    auto tables = std::make_unique<sConversionTables>();
    for (int i = 0; i < 256; ++i) {
        // >> on a negative int is an arithmetic shift (rounds towards minus infinity).
        tables->luma[i] = (298 * (i - 16)) >> 8;
        tables->redV[i] = (409 * (i - 128)) >> 8;
        tables->greenU[i] = (100 * (i - 128)) >> 8;
        tables->greenV[i] = (208 * (i - 128)) >> 8;
        tables->blueU[i] = (516 * (i - 128)) >> 8;
        // Stretches studio luma over the whole alpha range: 16 gives 0, 126 gives 128, 235 gives
        // 255, and luma beyond that clamps.
        tables->alpha[i] = static_cast<uint8_t>(std::clamp(255 * (i - 16) / 219, 0, 255));
    }
    // v is an int because an int16_t could not pass 32767 to end the loop. Negative values land in
    // the upper half: -1 is index 65535 and holds 0.
    for (int v = -32768; v <= 32767; ++v)
        tables->clamp[static_cast<uint16_t>(static_cast<int16_t>(v))] =
            static_cast<uint8_t>(std::clamp(v, 0, 255));
    return tables;
}

std::string& ShaderName() {
    static std::string name;
    return name;
}

}  // namespace

const sConversionTables& GetConversionTables() {
    static const std::unique_ptr<sConversionTables> tables = MakeTables();
    return *tables;
}

void BuildConversionTables() {
    GetConversionTables();
}

void SetMovieShaderName(const std::string& name) {
    ShaderName() = name;
}

const std::string& GetMovieShaderName() {
    return ShaderName();
}

bool UseMovieShader() {
    return !ShaderName().empty() && cGraphics::IsCreated() && cGraphics::Instance()->IsEffectActive();
}
