/*
 * Gives each new particle a serial number, turns serials into lasting random weights, and packs
 * float colours into 32-bit vertex colours. The table and the counter are shared by the whole
 * process. FillParticleRandom has to run before weights are read, because until then each entry is
 * 0.
 */
#include "engine/particles/ParticleRecord.h"

#include "core/Random.h"

namespace {

float g_particleRandom[kParticleRandomCount] = {};
uint32_t g_serialCounter = 0;

// Texture coordinates of the four quad corners, fixed for every particle.
constexpr float kCornerU[4] = {1.0f, 1.0f, 0.0f, 0.0f};
constexpr float kCornerV[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// A channel that is not a number (a damaged file's keys) counts as 0.
uint32_t ChannelByte(float value) {
    // Negated so that NaN, which fails the comparison, returns here before the cast to an integer.
    if (!(value > 0.0f))
        return 0;
    return static_cast<uint32_t>(Clamp(0.0f, 1.0f, value) * 255.0f);
}

}  // namespace

float cParticle::GetParticleRandom(int n) const {
    // Serial 250 with n 3 reads entry 253 % 100 = 53.
    return g_particleRandom[(static_cast<uint32_t>(n) + m_serial) % kParticleRandomCount];
}

void cParticle::ResetQuad() {
    for (int k = 0; k < 4; ++k) {
        m_quad[k].diffuse = 0xFFFFFFFFu;
        m_quad[k].u = kCornerU[k];
        m_quad[k].v = kCornerV[k];
    }
}

cParticle MakeDefaultParticle() {
    cParticle p;
    p.m_serial = g_serialCounter++;
    return p;
}

void SkipParticleSerials(uint32_t count) {
    g_serialCounter += count;
}

void ResetParticleSerial() {
    g_serialCounter = 0;
}

void FillParticleRandom() {
    for (float& value : g_particleRandom)
        value = RandomUnit();
}

float GetParticleRandomEntry(int index) {
    return g_particleRandom[static_cast<uint32_t>(index) % kParticleRandomCount];
}

uint32_t PackParticleColor(const cColor& c) {
    // A channel of 0.5 gives 127, as 127.5 is truncated.
    return ChannelByte(c.a) << 24 | ChannelByte(c.r) << 16 | ChannelByte(c.g) << 8 | ChannelByte(c.b);
}

cColor QuantiseColor(const cColor& colour) {
    cColor out;
    out.SetArgb(PackParticleColor(colour));
    return out;
}
