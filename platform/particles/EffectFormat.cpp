/*
 * Turns the bytes of an effect file into an sEffectFile and back. Reading goes through one
 * cBinaryReader in file order: tag, version, emitter count, then the emitters, with counts and
 * lengths checked before memory is reserved for them. The first bad value ends the read, and no
 * partial effect comes out. Writing puts down the same fields in the same order, so a change on
 * one side needs the same change on the other.
 */
#include "platform/particles/EffectFormat.h"

#include "core/BinaryReader.h"

#include <cmath>
#include <cstring>

namespace {

// A name is its length as four bytes, then that many characters with no end mark. The length is
// held against the limit and the bytes left before resize, so a damaged one reserves nothing.
bool ReadName(cBinaryReader& in, std::string& text) {
    uint32_t length = 0;
    if (!in.ReadU32(length) || length > kEffectMaxNameLength || length > in.Remaining())
        return false;
    text.resize(length);
    return in.ReadBytes(text.data(), length);
}

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool ReadEmitter(cBinaryReader& in, sEffectEmitter& e) {
    if (!ReadName(in, e.name))
        return in.Fail("emitter name");
    bool ok = in.ReadFloat(e.durationMs) && in.ReadBool(e.loop) && in.ReadFloat(e.rate) &&
              in.ReadFloat(e.lifeMs) && in.ReadFloat(e.speed) && in.ReadFloat(e.spread) &&
              in.ReadFloat(e.gravity) && in.ReadFloat(e.sizeStart) && in.ReadFloat(e.sizeEnd) &&
              in.ReadU32(e.colorStart) && in.ReadU32(e.colorEnd) && in.ReadBool(e.intense) &&
              in.ReadU32(e.textureIndex) && in.ReadU32(e.seed);
    // Finiteness comes before the ranges below, because a NaN makes each of those comparisons
    // false and would pass them.
    if (!ok ||
        !Finite({e.durationMs, e.rate, e.lifeMs, e.speed, e.spread, e.gravity, e.sizeStart, e.sizeEnd}))
        return in.Fail("emitter values");
    // cEmitterSim divides by lifeMs and wraps its clock by durationMs, so neither may be 0. A rate
    // of 0 is allowed and emits nothing.
    if (e.durationMs <= 0.0f || e.lifeMs <= 0.0f || e.rate < 0.0f || e.rate > kEffectMaxRate)
        return in.Fail("emitter timing");
    uint32_t count = 0;
    if (!in.ReadU32(count) || count > kEffectMaxTextures)
        return in.Fail("texture count");
    e.textures.resize(count);
    for (std::string& texture : e.textures)
        if (!ReadName(in, texture))
            return in.Fail("texture name");
    return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first, whatever the machine's own order: 0x4354504D goes out as 4D 50 54 43, the
    // letters MPTC.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}
void PutString(std::vector<uint8_t>& out, const std::string& s) {
    PutU32(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

std::optional<sEffectFile> ReadEffectFile(std::span<const uint8_t> bytes, const std::string& name) {
    cBinaryReader in(bytes, name);
    uint32_t magic = 0, version = 0, count = 0;
    if (!in.ReadU32(magic) || magic != kEffectFileMagic) {
        in.Fail("file tag");
        return std::nullopt;
    }
    if (!in.ReadU32(version) || version != kEffectFileVersion) {
        in.Fail("version");
        return std::nullopt;
    }
    if (!in.ReadU32(count) || count == 0 || count > kEffectMaxEmitters) {
        in.Fail("emitter count");
        return std::nullopt;
    }
    sEffectFile file;
    file.emitters.resize(count);
    for (sEffectEmitter& e : file.emitters)
        if (!ReadEmitter(in, e))
            return std::nullopt;
    return file;
}

std::vector<uint8_t> WriteEffectFile(const sEffectFile& effect) {
    std::vector<uint8_t> out;
    PutU32(out, kEffectFileMagic);
    PutU32(out, kEffectFileVersion);
    PutU32(out, uint32_t(effect.emitters.size()));
    for (const sEffectEmitter& e : effect.emitters) {
        PutString(out, e.name);
        PutFloat(out, e.durationMs);
        // Flags take one byte. An emitter with an empty name and no textures comes to 58 bytes.
        out.push_back(e.loop ? 1 : 0);
        PutFloat(out, e.rate);
        PutFloat(out, e.lifeMs);
        PutFloat(out, e.speed);
        PutFloat(out, e.spread);
        PutFloat(out, e.gravity);
        PutFloat(out, e.sizeStart);
        PutFloat(out, e.sizeEnd);
        PutU32(out, e.colorStart);
        PutU32(out, e.colorEnd);
        out.push_back(e.intense ? 1 : 0);
        PutU32(out, e.textureIndex);
        PutU32(out, e.seed);
        PutU32(out, uint32_t(e.textures.size()));
        for (const std::string& t : e.textures)
            PutString(out, t);
    }
    return out;
}
