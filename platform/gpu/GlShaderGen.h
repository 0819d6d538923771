#pragma once
// GLSL 3.30 programs that stand in for the fixed-function pipeline: one
// program per key, the key holding every state that changes the code (the
// stage operations and arguments, coordinate sets, texture transforms,
// lighting, the vertex kind, the alpha test function). Everything else
// (matrices, colours, light values) is a uniform.
//
// Attribute locations are fixed so one vertex-array setup serves every
// program: see kGlAttrib*. Missing attributes read the constant values the
// backend sets (diffuse white, specular zero).

#include "platform/gpu/GpuBackend.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int kGlAttribPosition = 0;
constexpr int kGlAttribNormal = 1;
constexpr int kGlAttribDiffuse = 2;
constexpr int kGlAttribSpecular = 3;
constexpr int kGlAttribTexCoord0 = 4;  // .. 11

struct sGlStageKey {
    uint8_t colorOp = GPU_TOP_DISABLE;
    uint8_t alphaOp = GPU_TOP_DISABLE;
    uint8_t colorArg1 = 0, colorArg2 = 0, alphaArg1 = 0, alphaArg2 = 0;
    uint8_t texCoordSet = 0;
    uint8_t transform = 0;  // 1: the texture matrix applies
    bool operator==(const sGlStageKey&) const = default;
};

struct sGlProgramKey {
    std::array<sGlStageKey, kGpuStageCount> stages{};
    uint8_t activeStages = 0;  // stages before the first disabled colour op
    uint8_t transformed = 0;   // pre-transformed (screen-space) positions
    uint8_t lighting = 0;
    uint8_t lightTypes[kGpuLightCount] = {};  // 0 off, else eGpuLightType
    uint8_t diffuseSource = 0;                // eGpuMaterialSource as it applies (vertex colour present)
    uint8_t ambientSource = 0;
    uint8_t emissiveSource = 0;
    uint8_t normalize = 0;
    uint8_t specularAdd = 0;
    uint8_t alphaFunc = GPU_CMP_ALWAYS;  // ALWAYS when the alpha test is off
    bool operator==(const sGlProgramKey&) const = default;
};

struct sGlProgramKeyHash {
    size_t operator()(const sGlProgramKey& key) const;
};

// Builds the key a draw needs from the state block. hasDiffuse and
// hasSpecular say whether the vertices carry those colours; transformed
// whether their positions are screen pixels already.
sGlProgramKey MakeProgramKey(const sGpuState& state, bool transformed, bool hasDiffuse, bool hasSpecular);

// What is known to have alpha 1.0 where a draw's stages read it.
struct sSolidAlphaInputs {
    bool texture[kGpuStageCount] = {};  // every texel the stage samples
    bool factor = false;                // the texture factor
    bool diffuse = false;               // the diffuse colour the stages start from
};
// Whether every fragment the key's stages make has alpha 1.0. An alpha test
// that such a fragment passes can be left out of the program: the picture is
// the same, and a rasteriser can then take an unblended draw as hiding what
// lies under it.
bool MakesSolidAlpha(const sGlProgramKey& key, const sSolidAlphaInputs& inputs);
// Whether the alpha test func against ref (0..255) passes alpha 255.
bool AlphaTestPassesSolid(uint8_t func, uint32_t ref);

std::string BuildVertexShader(const sGlProgramKey& key);
std::string BuildFragmentShader(const sGlProgramKey& key);
