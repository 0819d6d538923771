#pragma once
// The effect file of our particle library ("ptc" files): what an effect is made
// of and its one reader and writer. The writer tool and the library share this
// code, so a file the tool writes is exactly what the library reads. The layout
// is documented in this folder's README.md.
//
// Plain data and pure functions: safe from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// "MPTC" as the first four bytes, then the version.
constexpr uint32_t kEffectFileMagic = 0x4354504Du;
constexpr uint32_t kEffectFileVersion = 1;
// Limits that keep a damaged file from asking for absurd amounts of memory.
constexpr uint32_t kEffectMaxEmitters = 64;
constexpr uint32_t kEffectMaxTextures = 16;
constexpr uint32_t kEffectMaxNameLength = 256;
constexpr float kEffectMaxRate = 10000.0f;

// One emitter of an effect: a single particle type with its textures.
struct sEffectEmitter {
    std::string name;
    float durationMs = 1000.0f;  // length of one emission cycle
    bool loop = false;           // restarts the cycle at its end
    float rate = 10.0f;          // particles per second while emitting
    float lifeMs = 1000.0f;      // life of each particle
    float speed = 50.0f;         // units per second
    float spread = 360.0f;       // degrees around the emitter's direction
    float gravity = 0.0f;        // units per second squared, towards +y
    float sizeStart = 8.0f;
    float sizeEnd = 8.0f;
    uint32_t colorStart = 0xFFFFFFFFu;  // ARGB
    uint32_t colorEnd = 0x00FFFFFFu;
    bool intense = false;       // drawn with additive blending
    uint32_t textureIndex = 0;  // which of the textures the particles use
    std::vector<std::string> textures;
    uint32_t seed = 1;  // start of the particle sequence when random mode is off
};

struct sEffectFile {
    std::vector<sEffectEmitter> emitters;
};

// Reads a whole effect file; logs "<name>: bad <what> at 0x<pos>" and gives
// nothing when the bytes are not a valid file of a known version.
std::optional<sEffectFile> ReadEffectFile(std::span<const uint8_t> bytes, const std::string& name);
// The bytes of a file holding effect (current version).
std::vector<uint8_t> WriteEffectFile(const sEffectFile& effect);
