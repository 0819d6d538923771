/*
 * Reads and writes psys definitions and limits what a definition may cost at run time.
 * ReadPsysData parses into a local definition, passes it through BoundPsysCost and only then hands
 * it to the caller. PsysParticleLimit supplies the cap on live particles, both for that step and
 * for the running system. The reader and the writer go through the fields in the same order, so a
 * change to one needs the same change in the other.
 */
#include "engine/particles/PsysData.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Five floats of 4 bytes: time, red, green, blue and alpha.
constexpr size_t kColorKeySize = 20;
// u32 name length, f32 length, u8 loop.
constexpr size_t kMinSequenceSize = 9;

// The largest value a base and its relative spread give: |base| x (1 + |spread|).
float Largest(float base, float spread) {
    return std::fabs(base) * (1.0f + std::fabs(spread));
}

// Brings a base value and its relative spread within most (a number that
// is not one becomes 0, a spread wider than the base itself becomes 1).
// False when they were within it already.
bool BoundSpreadValue(float& base, float& spread, float most) {
    // NaN fails this comparison as well, so it goes on to the repair below instead of passing as
    // within bounds.
    if (Largest(base, spread) <= most)
        return false;
    if (!(std::fabs(spread) <= 1.0f))
        spread = std::isnan(spread) ? 0.0f : std::copysign(1.0f, spread);
    // The base is cut so that base and spread together just reach the bound: base 2000, spread 0.5
    // and most 1024 give a reach of 1024 / 1.5, about 682.7, and 682.7 x 1.5 is 1024 again.
    // copysign keeps the direction of a negative base.
    const float reach = most / (1.0f + std::fabs(spread));
    base = std::isnan(base) ? 0.0f : std::copysign(std::min(std::fabs(base), reach), base);
    return true;
}

void AddChange(std::string& changes, const char* what, double from, double to) {
    char text[96];
    std::snprintf(text, sizeof text, "%s%s %g to %g", changes.empty() ? "" : ", ", what, from, to);
    changes += text;
}

// Bounds what a system of d may cost (PsysData.h); one warning names the
// file and what changed.
void BoundPsysCost(cParticleSystemDef& d, const std::string& name) {
    std::string changes;
    const float size = Largest(d.m_size, d.m_sizeSpread);
    if (BoundSpreadValue(d.m_size, d.m_sizeSpread, kMaxPsysSize))
        AddChange(changes, "size", size, Largest(d.m_size, d.m_sizeSpread));
    const float life = Largest(d.m_life, d.m_lifeSpread);
    if (BoundSpreadValue(d.m_life, d.m_lifeSpread, kMaxPsysLife))
        AddChange(changes, "life", life, Largest(d.m_life, d.m_lifeSpread));
    // Taken after the size has been bounded, because the limit is worked out from the size. A
    // burst larger than the limit could never be alive in full.
    const size_t limit = PsysParticleLimit(d);
    if (d.m_burstCount > limit) {
        AddChange(changes, "burst count", d.m_burstCount, static_cast<double>(limit));
        d.m_burstCount = static_cast<uint32_t>(limit);
    }
    if (!changes.empty())
        LOG_WARNING("%s: beyond what one particle system may cost: %s (at most %zu alive)", name.c_str(),
                    changes.c_str(), limit);
}

}  // namespace

size_t PsysParticleLimit(const cParticleSystemDef& def) {
    // A size of 0 covers nothing, so only the flat cap applies; the negated test sends NaN the
    // same way.
    const double size = Largest(def.m_size, def.m_sizeSpread);
    if (!(size > 0.0))
        return kMaxPsysParticles;
    // Size 100 gives 1572864 / 10000 = 157.28, so 157 particles. Below a size of about 7.2 the
    // flat cap of 30000 is the smaller one, and at 1024 the quotient 1.5 becomes 1.
    const double fits = std::floor(kMaxPsysCover / (size * size));
    return static_cast<size_t>(std::clamp(fits, 1.0, static_cast<double>(kMaxPsysParticles)));
}

bool ReadVector3(cBinaryReader& in, cVector3& v) {
    return in.ReadFloat(v.x) && in.ReadFloat(v.y) && in.ReadFloat(v.z);
}

bool WriteVector3(cStream& out, const cVector3& v) {
    return WriteFloat(out, v.x) && WriteFloat(out, v.y) && WriteFloat(out, v.z);
}

bool ReadPsysData(cBinaryReader& in, cParticleSystemDef& out) {
    // Filled locally so that a failure at any point leaves out untouched.
    cParticleSystemDef d;
    bool ok = in.ReadU32(d.m_burstCount) && in.ReadU32(d.m_reserved) && in.ReadFloat(d.m_burstPeriod) &&
              in.ReadFloat(d.m_spinScale) && in.ReadFloat(d.m_windowStart) &&
              in.ReadFloat(d.m_windowLength) && in.ReadFloat(d.m_life) && in.ReadFloat(d.m_lifeSpread) &&
              in.ReadFloat(d.m_speed) && in.ReadFloat(d.m_speedSpread) && in.ReadFloat(d.m_size) &&
              in.ReadFloat(d.m_sizeSpread) && in.ReadI32(d.m_spin) && in.ReadFloat(d.m_spinSpread) &&
              in.ReadFloat(d.m_angle) && in.ReadFloat(d.m_angleSpread) && in.ReadU32(d.m_shape);
    for (float& value : d.m_reservedPairs)
        ok = ok && in.ReadFloat(value);
    ok = ok && in.ReadFloat(d.m_polar) && in.ReadFloat(d.m_polarSpread) && in.ReadFloat(d.m_azimuth) &&
         in.ReadFloat(d.m_azimuthSpread) && ReadVector3(in, d.m_axis) && ReadVector3(in, d.m_gravity) &&
         in.ReadFloat(d.m_coneAngle) && in.ReadFloat(d.m_fadeIn) && in.ReadFloat(d.m_fadeOut);
    if (!ok)
        return in.Fail("particle header");
    if (!in.ReadString(d.m_texture))
        return in.Fail("texture name");
    uint32_t keys = 0;
    // The count is checked against the bytes left before the resize, so a damaged count cannot ask
    // for a huge allocation. Dividing also avoids the overflow that keys x 20 could have in 32
    // bits.
    if (!in.ReadU32(keys) || keys > in.Remaining() / kColorKeySize)
        return in.Fail("colour key count");
    d.m_colorKeys.resize(keys);
    // These reads go unchecked because the count test has already shown that 20 bytes per key
    // remain.
    for (cPsysColorKey& k : d.m_colorKeys) {
        in.ReadFloat(k.time);
        in.ReadFloat(k.red);
        in.ReadFloat(k.green);
        in.ReadFloat(k.blue);
        in.ReadFloat(k.alpha);
    }
    uint32_t sequences = 0;
    if (!in.ReadU32(sequences) || sequences > in.Remaining() / kMinSequenceSize)
        return in.Fail("sequence count");
    d.m_sequences.resize(sequences);
    // Nine bytes is only the minimum for a sequence; a long name can still run past the end, so
    // each read is checked here.
    for (cPsysSequence& s : d.m_sequences)
        if (!in.ReadString(s.name) || !in.ReadFloat(s.length) || !in.ReadBool(s.loop))
            return in.Fail("sequence");
    BoundPsysCost(d, in.GetName());
    out = std::move(d);
    return true;
}

bool WritePsysData(cStream& out, const cParticleSystemDef& d) {
    // The && chain stops at the first failed write, so a false result can leave a partly written
    // stream behind. Values are written as they are, without the bounds the reader applies.
    bool ok = WriteU32(out, d.m_burstCount) && WriteU32(out, d.m_reserved) &&
              WriteFloat(out, d.m_burstPeriod) && WriteFloat(out, d.m_spinScale) &&
              WriteFloat(out, d.m_windowStart) && WriteFloat(out, d.m_windowLength) &&
              WriteFloat(out, d.m_life) && WriteFloat(out, d.m_lifeSpread) && WriteFloat(out, d.m_speed) &&
              WriteFloat(out, d.m_speedSpread) && WriteFloat(out, d.m_size) &&
              WriteFloat(out, d.m_sizeSpread) && WriteU32(out, static_cast<uint32_t>(d.m_spin)) &&
              WriteFloat(out, d.m_spinSpread) && WriteFloat(out, d.m_angle) &&
              WriteFloat(out, d.m_angleSpread) && WriteU32(out, d.m_shape);
    for (float value : d.m_reservedPairs)
        ok = ok && WriteFloat(out, value);
    ok = ok && WriteFloat(out, d.m_polar) && WriteFloat(out, d.m_polarSpread) &&
         WriteFloat(out, d.m_azimuth) && WriteFloat(out, d.m_azimuthSpread) && WriteVector3(out, d.m_axis) &&
         WriteVector3(out, d.m_gravity) && WriteFloat(out, d.m_coneAngle) && WriteFloat(out, d.m_fadeIn) &&
         WriteFloat(out, d.m_fadeOut) && WriteString(out, d.m_texture) &&
         WriteU32(out, static_cast<uint32_t>(d.m_colorKeys.size()));
    for (const cPsysColorKey& k : d.m_colorKeys)
        ok = ok && WriteFloat(out, k.time) && WriteFloat(out, k.red) && WriteFloat(out, k.green) &&
             WriteFloat(out, k.blue) && WriteFloat(out, k.alpha);
    ok = ok && WriteU32(out, static_cast<uint32_t>(d.m_sequences.size()));
    for (const cPsysSequence& s : d.m_sequences)
        ok = ok && WriteString(out, s.name) && WriteFloat(out, s.length) && WriteBool(out, s.loop);
    return ok;
}
