#pragma once
// A "particle" file (extension "psys"): one burst-emitting effect of the
// simpler particle system (PsysSystem.h). Little-endian, offsets from the
// start:
//
//     0 u32 burst count         4 u32 reserved          8 f32 burst period
//    12 f32 spin scale         16 f32 window start     20 f32 window length
//    24 f32 life               28 f32 life spread      32 f32 speed
//    36 f32 speed spread       40 f32 size             44 f32 size spread
//    48 i32 spin               52 f32 spin spread      56 f32 angle
//    60 f32 angle spread       64 u32 shape            68 6 x f32 reserved
//    92 f32 polar              96 f32 polar spread    100 f32 azimuth
//   104 f32 azimuth spread    108 3 x f32 axis        120 3 x f32 gravity
//   132 f32 cone angle        136 f32 fade in         140 f32 fade out
//   144 u32 L, L bytes texture name
//       u32 K, K colour keys of 20 bytes: f32 time (fraction of life), r, g, b, a
//       u32 S, S sequences: u32 N, N name bytes, f32 length (s), u8 loop
//
// Relative spreads s give v x (1 + s x (2 x RandomUnit - 1)), absolute ones
// v + s x (2 x RandomUnit - 1). Shape, axis, cone angle and the reserved
// fields are kept but change nothing. ReadPsysData and WritePsysData are the
// one reader and writer, shared by the resource and the writer tool.

#include "core/BinaryReader.h"
#include "core/Stream.h"
#include "core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct cPsysColorKey {
    float time = 0.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
};

struct cPsysSequence {
    std::string name;
    float length = 0.0f;
    bool loop = false;
};

struct cParticleSystemDef {
    uint32_t m_burstCount = 0;
    uint32_t m_reserved = 0;
    float m_burstPeriod = 0.0f;
    float m_spinScale = 0.0f;
    float m_windowStart = 0.0f;
    float m_windowLength = 0.0f;
    float m_life = 0.0f;
    float m_lifeSpread = 0.0f;
    float m_speed = 0.0f;
    float m_speedSpread = 0.0f;
    float m_size = 0.0f;
    float m_sizeSpread = 0.0f;
    int32_t m_spin = 0;
    float m_spinSpread = 0.0f;
    float m_angle = 0.0f;
    float m_angleSpread = 0.0f;
    uint32_t m_shape = 0;
    float m_reservedPairs[6] = {};
    float m_polar = 0.0f;
    float m_polarSpread = 0.0f;
    float m_azimuth = 0.0f;
    float m_azimuthSpread = 0.0f;
    cVector3 m_axis;
    cVector3 m_gravity;
    float m_coneAngle = 0.0f;
    float m_fadeIn = 0.0f;
    float m_fadeOut = 0.0f;
    std::string m_texture;
    std::vector<cPsysColorKey> m_colorKeys;
    std::vector<cPsysSequence> m_sequences;
};

// What one system may cost, bounded as its file is read: no particle is
// wider than the screen it is drawn on (kMaxPsysSize, in the 1024 x 768
// screen's own units), none lives longer than kMaxPsysLife seconds, and one
// burst makes no more particles than may be alive at once. The particles
// alive are at most kMaxPsysParticles, and together they cover at most
// kMaxPsysCover square units (two screens) at their largest.
constexpr float kMaxPsysSize = 1024.0f;
constexpr float kMaxPsysLife = 60.0f;
constexpr size_t kMaxPsysParticles = 30000;
constexpr double kMaxPsysCover = 2.0 * 1024.0 * 768.0;

// The most particles a system of this definition keeps alive (at least 1).
size_t PsysParticleLimit(const cParticleSystemDef& def);

// Three floats, x, y, z.
bool ReadVector3(cBinaryReader& in, cVector3& v);
bool WriteVector3(cStream& out, const cVector3& v);

// False after one logged error naming the file; def is then unchanged. A
// definition beyond the bounds above is read bounded, with one warning
// naming the file and each value it changed.
bool ReadPsysData(cBinaryReader& in, cParticleSystemDef& def);
bool WritePsysData(cStream& out, const cParticleSystemDef& def);
