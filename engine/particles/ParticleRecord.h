#pragma once
// The particle record of the emitter system: one live particle, and also the
// state of a running group that group-level modifiers drive (ParticleGroup.h).
// Records are plain values, copied field by field and kept by value in each
// group's vector.
//
// Each record carries a serial number that picks its weights from a table of
// 100 random values shared by every emitter: a modifier of a blend-1 kind
// mixes its two curves with GetParticleRandom(n), so one particle keeps the
// same weight all its life. Main thread only: the table and the serial
// counter are process-wide and unguarded.

#include "core/MathUtils.h"
#include "core/Vector.h"

#include <cstdint>

// Attributes a modifier can drive.
constexpr int kParticleAttributeCount = 21;
constexpr int kAttrPosition = 0, kAttrVelocity = 1, kAttrAcceleration = 2, kAttrAngle = 3,
              kAttrAngularVelocity = 4, kAttrAngularAcceleration = 5, kAttrAccelerationFactor = 6,
              kAttrSize = 7, kAttrColor = 8, kAttrSpawnRate = 9, kAttrLife = 10, kAttrPositionX = 11,
              kAttrVelocityX = 14, kAttrAccelerationX = 17, kAttrSpawnBox = 20;
// m_choice value of a particle that uses no alternative for an attribute.
constexpr uint8_t kNoAlternative = 255;
constexpr int kParticleRandomCount = 100;

// One corner of a particle quad as the vertex buffer takes it (XYZ | DIFFUSE
// | TEX1): 24 bytes.
struct sParticleVertex {
    float x, y, z;
    uint32_t diffuse;  // A in the high byte, then R, G, B
    float u, v;
};
static_assert(sizeof(sParticleVertex) == 24);

struct cParticle {
    cVector3 m_position;
    cVector3 m_velocity;
    cVector3 m_acceleration;
    cVector3 m_origin;  // spawn point in world space
    float m_angle = 0.0f;
    float m_angularVelocity = 0.0f;
    float m_angularAcceleration = 0.0f;
    float m_size = 0.0f;
    float m_accelerationFactor = 0.0f;
    float m_life = 0.0f;
    float m_age = 0.0f;
    cColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t m_choice[kParticleAttributeCount] = {};
    sParticleVertex m_quad[4] = {};
    float m_depth = 0.0f;  // along the camera's forward axis; larger is farther
    // Base index into the random table. Unsigned, so the table index never
    // goes negative however far the counter runs.
    uint32_t m_serial = 0;

    // The table entry (n + serial) mod 100.
    float GetParticleRandom(int n) const;
    // Quad corners white with their fixed texture coordinates.
    void ResetQuad();
};

// A default record: every field 0 except the colour (opaque white) and the
// serial, which takes the counter's value and advances it.
cParticle MakeDefaultParticle();
// Takes count serial numbers without making records.
void SkipParticleSerials(uint32_t count);
// Back to 0 (every new group does this).
void ResetParticleSerial();

// Fills the table with 100 fresh RandomUnit values; the modifier factory
// calls it once, when it is made.
void FillParticleRandom();
float GetParticleRandomEntry(int index);

// Each channel x 255 truncated, alpha in the high byte; channels are clamped
// to 0..1 first so a wild value cannot spill into its neighbour.
uint32_t PackParticleColor(const cColor& colour);
// PackParticleColor and back: the 8-bit quantisation of mixed colours.
cColor QuantiseColor(const cColor& colour);
