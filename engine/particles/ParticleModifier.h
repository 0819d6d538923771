#pragma once
// Particle modifiers: everything a group of an emitter effect does over its
// cycle, and its particles over their lives, comes from modifiers. Each
// drives one attribute (0..20, ParticleRecord.h) along a key curve in one of
// nine kinds; kind = 3 x timing + blend:
//
//   timing 0 continuous  the group state, read at the group time every frame
//   timing 1 at keys     the group state, once for the earliest key crossed
//   timing 2 over life   every particle, read at its age / life
//   blend 0 one curve; 1 two curves mixed by the record's fixed random
//   weight; 2 two curves mixed by a fresh random number per evaluation.
//
// The modifier record (inside an emitter file's modifier list, little-endian,
// unaligned):
//
//   i32 attribute  i32 kind  u8 flag (non-zero: an alternative)  u32 key count N
//   N keys: scalar  (attributes 3-7, 9-19)  f32 time, f32 value          8 bytes
//           vector  (attributes 0-2, 20)    f32 time, f32 x, y, z       16 bytes
//           colour  (attribute 8)           f32 time, f32 a, r, g, b    20 bytes
//
// Two-curve kinds (1, 2, 4, 5, 7, 8) hold an even number of keys in pairs.
// ReadModifierRecord and WriteModifierRecord are the one reader and writer
// of that layout, shared by the emitter loader and the writer tool.
//
// Modifiers are immutable once their list is loaded and indexed; Apply keeps
// no state of its own. Main thread only.

#include "core/BinaryReader.h"
#include "core/Stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class cParticleGroup;

constexpr int kParticleKindCount = 9;

enum class eParticleValueType { Scalar, Vector, Color };

eParticleValueType GetAttributeValueType(int attribute);
// Bytes of one stored key of the attribute's value type.
size_t GetKeySize(int attribute);
// Kinds 1, 2, 4, 5, 7, 8 mix two curves.
inline bool IsTwoCurveKind(int kind) {
    return kind % 3 != 0;
}

class cParticleModifier {
public:
    cParticleModifier(int attribute, int kind, bool alternative)
        : m_attribute(attribute), m_kind(kind), m_isAlternative(alternative) {}
    virtual ~cParticleModifier() = default;

    // This frame's effect on the group or its particles.
    virtual void Apply(cParticleGroup& group) const = 0;
    // The key body: u32 count and the keys. False (the reader failed and
    // logged) on a short body, a count larger than the bytes left, or an odd
    // count for a two-curve kind.
    virtual bool LoadKeys(cBinaryReader& in) = 0;
    // The same body; 4-byte values byte-reversed while the byte-swap flag is
    // set.
    virtual bool SaveKeys(cStream& out) const = 0;
    // The older key body: angles in degrees, colours packed, vectors as three
    // scalar lists (merged on their key times).
    virtual bool LoadLegacyKeys(cBinaryReader& in) = 0;
    // The latest key time; 0 without keys.
    virtual float GetDuration() const = 0;
    virtual size_t GetKeyCount() const = 0;

    // Replaces the keys with values given in stored order (time first, then
    // the components as the record holds them). False when the values are
    // not whole keys or a two-curve kind gets an odd count.
    bool SetStoredKeys(const std::vector<float>& values);

    // Offset into the random table for blend-1 weights, assigned by the group
    // definition.
    int m_randomIndex = 0;
    // Among the flagged modifiers of its attribute in the particle list;
    // 255 when not an alternative.
    int m_alternativeIndex = 255;
    const int m_attribute;
    const int m_kind;
    const bool m_isAlternative;
};

// Makes modifiers by (kind, attribute) over the full 21 x 9 grid. Its first
// use fills the particle random table.
class cParticleModifierFactory {
public:
    static cParticleModifierFactory& Get();
    // Null for a kind outside 0..8 or an attribute outside 0..20.
    std::unique_ptr<cParticleModifier> Create(int kind, int attribute, bool alternative) const;

private:
    cParticleModifierFactory();
};

// One record: header and keys. Null after one logged error (through the
// reader) for an unknown (kind, attribute) pair or a truncated or lying body.
std::unique_ptr<cParticleModifier> ReadModifierRecord(cBinaryReader& in);
bool WriteModifierRecord(cStream& out, const cParticleModifier& modifier);
