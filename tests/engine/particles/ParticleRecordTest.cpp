// The modifier record and the emitter file: sizes and layouts, the refusals
// of bad input, and the older key bodies.

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "engine/particles/EmitterData.h"
#include "engine/particles/EmitterSystem.h"
#include "engine/particles/ParticleModifier.h"
#include "engine/particles/ParticleRecord.h"
#include "tests/engine/particles/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// EXPECT and not ASSERT, since gtest's fatal assertions return without a value and do not compile
// in a function that returns one.
std::vector<uint8_t> RecordBytes(const cParticleModifier& m) {
    cMemoryStream out;
    EXPECT_TRUE(WriteModifierRecord(out, m));
    return StreamBytes(out);
}

// Copied bytewise because offsets such as 13 are not aligned for a float. The caller must make
// sure that offset + 4 lies within the bytes; nothing is checked here.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A small but complete effect: every value type, a flagged alternative.
std::vector<uint8_t> SampleEmitterFile() {
    cEmitterData data;
    data.m_groups.push_back(MakeGroupDef(
        List(MakeModifier(0, kAttrSpawnRate, {0, 20, 2, 20})),
        List(MakeModifier(6, kAttrColor, {0, 1, 1, 0, 0, 1, 0, 0, 0, 1}),
             MakeModifier(6, kAttrSize, {0, 4}, true), MakeModifier(6, kAttrVelocity, {0, 0, 1, 0}))));
    data.m_textureName = "spark";
    data.m_animationName = "sparks";
    data.m_loop = true;
    cMemoryStream out;
    EXPECT_TRUE(WriteEmitterData(out, data));
    return StreamBytes(out);
}

TEST(ParticleRecordTest, ColourChannelsAreClampedAndNotANumberPacksAsZero) {
    // Colour keys come from files: out-of-range and NaN channels must pack
    // to a byte, never convert a NaN to an integer.
    const float nan = std::nanf("");
    // The packed order is alpha, red, green, blue from the high byte down. Green 0.5 * 255 = 127.5
    // is cut to 127 = 0x7F, not rounded up to 0x80.
    EXPECT_EQ(PackParticleColor(cColor(1.0f, 0.5f, 0.0f, 1.0f)), 0xFFFF7F00u);
    // Red 2 clamps to 0xFF and green -1 to 0, and the NaN in blue and alpha gives 0. C++ leaves
    // the conversion of a NaN to an integer undefined, so a clamp by comparisons that lets a NaN
    // through would not be enough.
    EXPECT_EQ(PackParticleColor(cColor(2.0f, -1.0f, nan, nan)), 0x00FF0000u);
}

// A record is 13 bytes, which are attribute 4, kind 4, flag 1 and key count 4, plus its keys. A
// size key is time and value, so three take 3 * 8 = 24 and the record 37. A velocity key has four
// floats: 13 + 2 * 16 = 45. A colour key has five: 13 + 2 * 20 = 53. Without keys the 13 remain.
TEST(ParticleRecordTest, RecordSizesFollowTheValueType) {
    struct sCase {
        int attribute;
        std::vector<float> keys;
        size_t size;
    };
    const sCase kCases[] = {
        {kAttrSize, {0, 1, 1, 2, 2, 3}, 37},
        {kAttrVelocity, {0, 1, 2, 3, 1, 4, 5, 6}, 45},
        {kAttrColor, {0, 1, 1, 1, 1, 1, 0, 0, 0, 0}, 53},
        {kAttrSize, {}, 13},
    };
    for (const sCase& c : kCases)
        EXPECT_EQ(RecordBytes(*MakeModifier(0, c.attribute, c.keys)).size(), c.size) << c.attribute;
}

TEST(ParticleRecordTest, ColourKeysAreStoredTimeFirstAndAlphaBeforeRed) {
    auto m = MakeModifier(0, kAttrColor, {0.5f, 0.25f, 1.0f, 0.0f, 0.0f});
    const auto bytes = RecordBytes(*m);
    const float expected[] = {0.5f, 0.25f, 1.0f, 0.0f, 0.0f};
    // The keys begin right after the 13 bytes of header, so value i is at 13 + 4 * i.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(FloatAt(bytes, 13 + 4 * i), expected[i]) << i;
    // And it reads back the same: a flag byte of 2 is an alternative too.
    auto copy = bytes;
    // Byte 8 is the flag, after attribute (0 to 3) and kind (4 to 7). MakeModifier wrote it as 0,
    // so the alternative seen below comes from the 2.
    copy[8] = 2;
    cBinaryReader in(copy, "record");
    auto back = ReadModifierRecord(in);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_isAlternative);
    EXPECT_EQ(RecordBytes(*back).size(), bytes.size());
}

TEST(ParticleRecordTest, UnknownPairsAndLyingBodiesAreRefusedWithOneError) {
    struct sCase {
        int32_t attribute, kind;
        uint32_t count;
        const char* what;
    };
    // The first three fail on the pair itself, with no keys. The fourth promises more keys than
    // follow. The fifth has all its 3 keys and is refused just because kind 1 needs an even count.
    const sCase kCases[] = {
        {21, 0, 0, "unknown kind and attribute"},
        {-1, 0, 0, "unknown kind and attribute"},
        {3, 9, 0, "unknown kind and attribute"},
        {3, 0, 1000, "key count"},
        {3, 1, 3, "odd key count"},
    };
    // The fields are written one by one, as a modifier made by the factory could not hold such
    // values.
    for (const sCase& c : kCases) {
        cMemoryStream out;
        WriteU32(out, static_cast<uint32_t>(c.attribute));
        WriteU32(out, static_cast<uint32_t>(c.kind));
        const uint8_t flag = 0;
        out.Write(&flag, 1);
        WriteU32(out, c.count);
        // Two floats a key, stopping at 64 floats. Three keys get their 6 floats in full, while
        // the count of 1000 is followed by 256 bytes where even two floats a key would need 8000.
        for (uint32_t i = 0; i < 2 * c.count && i < 64; ++i)
            WriteFloat(out, 0.0f);
        const auto bytes = StreamBytes(out);
        // Made after the writing, so that the one error counted is from the read.
        cLogCapture log;
        cBinaryReader in(bytes, "record");
        EXPECT_FALSE(ReadModifierRecord(in)) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
        EXPECT_TRUE(log.Contains(c.what)) << c.what;
    }
}

TEST(ParticleRecordTest, EmitterFileRoundTripsAndEveryTruncationIsRefused) {
    const auto bytes = SampleEmitterFile();
    cBinaryReader in(bytes, "sample.emitter");
    auto data = ReadEmitterData(in);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->m_groups.size(), 1u);
    const cParticleGroupDef& def = *data->m_groups[0];
    // The duration is not set by the sample: it follows from the spawn rate's last key, at time 2.
    EXPECT_FLOAT_EQ(def.m_duration, 2.0f);
    EXPECT_TRUE(def.m_mask.test(kAttrSpawnRate) && def.m_mask.test(kAttrColor) &&
                def.m_mask.test(kAttrVelocity));
    // The velocity and colour modifiers of the same list are not flagged, so the size entry is the
    // one alternative.
    EXPECT_EQ(def.m_alternatives[kAttrSize].size(), 1u);
    EXPECT_EQ(data->m_textureName, "spark");
    EXPECT_EQ(data->m_animationName, "sparks");
    EXPECT_TRUE(data->m_loop);
    cMemoryStream again;
    ASSERT_TRUE(WriteEmitterData(again, *data));
    // Comparing whole files also covers the fields that are not checked one by one above.
    EXPECT_EQ(StreamBytes(again), bytes);

    // Tries each shorter length from 0 up, so the data ends once inside each field. A reader that
    // went on after a failed read would log more than one error or return half an effect.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        cLogCapture log;
        cBinaryReader shortIn(std::span<const uint8_t>(bytes.data(), cut), "short.emitter");
        EXPECT_FALSE(ReadEmitterData(shortIn)) << cut;
        EXPECT_EQ(log.ErrorCount(), 1) << cut;
    }
}

TEST(ParticleRecordTest, GroupCountsBeyondTheBytesAreRefused) {
    cMemoryStream out;
    // Over a thousand million groups claimed by a file of 8 bytes: the count has to be held
    // against a bound before it is used for anything.
    WriteU32(out, 0x40000000u);
    WriteU32(out, 0);
    const auto bytes = StreamBytes(out);
    cLogCapture log;
    cBinaryReader in(bytes, "huge.emitter");
    EXPECT_FALSE(ReadEmitterData(in));
    EXPECT_TRUE(log.Contains("group count"));
}

// Every group runs each frame and a particle's choice of alternative is one
// byte: files beyond either bound are refused whole, with one error.
TEST(ParticleRecordTest, TooManyGroupsOrAlternativesAreRefused) {
    struct sCase {
        uint32_t groups;
        size_t alternatives;  // size alternatives in the first group
        const char* refusal;  // null: read
    };
    // Each limit is tried at its exact value, which must be read, and one above it, which must be
    // refused.
    const sCase kCases[] = {
        {kMaxEmitterGroups, 0, nullptr},
        {kMaxEmitterGroups + 1, 0, "group count"},
        {50000, 0, "group count"},
        {1, kMaxParticleAlternatives, nullptr},
        {1, kMaxParticleAlternatives + 1, "alternative count"},
    };
    for (const sCase& c : kCases) {
        cEmitterData data;
        cModifierList alternatives;
        for (size_t i = 0; i < c.alternatives; ++i)
            alternatives.push_back(MakeModifier(6, kAttrSize, {0, 4}, true));
        data.m_groups.push_back(MakeGroupDef({}, std::move(alternatives)));
        // Starts at 1 because the group with the alternatives is already in the list, which brings
        // the total to c.groups.
        for (uint32_t i = 1; i < c.groups; ++i)
            data.m_groups.push_back(std::make_unique<cParticleGroupDef>());
        cMemoryStream out;
        // The writer takes counts beyond the limits without complaint; the bounds are kept by the
        // reader.
        ASSERT_TRUE(WriteEmitterData(out, data));
        const auto bytes = StreamBytes(out);
        cLogCapture log;
        cBinaryReader in(bytes, "many.emitter");
        auto read = ReadEmitterData(in);
        // Both sides are true for a refusal: no data returned, and a message expected.
        EXPECT_EQ(read == nullptr, c.refusal != nullptr) << c.groups << " " << c.alternatives;
        EXPECT_EQ(log.ErrorCount(), c.refusal ? 1 : 0) << c.groups << " " << c.alternatives;
        if (c.refusal) {
            EXPECT_TRUE(log.Contains(c.refusal)) << c.groups << " " << c.alternatives;
            // A refused file gave a null pointer, so the instance below must not be made from it.
            continue;
        }
        // Groups take particle storage when they first spawn, not when the
        // effect is made.
        cEmitterInstance instance(read.get());
        for (const auto& group : instance.GetGroups())
            EXPECT_EQ(group->m_particles.capacity(), 0u);
    }
}

// Kinds 1, 4 and 7 take the next random index of their list, whatever their attribute: size gets 0
// and angle 1 in the group list. The constants of kind 0 and 6 in between use none up. The
// particle list starts again at 0.
TEST(ParticleRecordTest, IndexesCountSeparatelyPerList) {
    auto def =
        MakeGroupDef(List(MakeModifier(1, kAttrSize, {0, 1, 0, 2}), MakeModifier(0, kAttrSize, {0, 1}),
                          MakeModifier(4, kAttrAngle, {0, 1, 0, 2})),
                     List(MakeModifier(7, kAttrSize, {0, 1, 0, 2}, true), MakeModifier(6, kAttrSize, {0, 1}),
                          MakeModifier(7, kAttrSize, {0, 1, 0, 2}, true)));
    EXPECT_EQ(def->m_groupModifiers[0]->m_randomIndex, 0);
    EXPECT_EQ(def->m_groupModifiers[2]->m_randomIndex, 1);
    EXPECT_EQ(def->m_particleModifiers[0]->m_randomIndex, 0);
    EXPECT_EQ(def->m_particleModifiers[2]->m_randomIndex, 1);
    EXPECT_EQ(def->m_particleModifiers[0]->m_alternativeIndex, 0);
    // 255 marks a modifier that is no alternative. It does not move the count on either, so the
    // flagged one after it gets 1.
    EXPECT_EQ(def->m_particleModifiers[1]->m_alternativeIndex, 255);
    EXPECT_EQ(def->m_particleModifiers[2]->m_alternativeIndex, 1);
}

// ---- older key bodies ----

TEST(ParticleRecordTest, LegacyAnglesAreDegreesAndColoursArePacked) {
    auto angle = cParticleModifierFactory::Get().Create(0, kAttrAngle, false);
    cMemoryStream out;
    // One old scalar key: count, time, value in degrees.
    WriteU32(out, 1);
    WriteFloat(out, 0.0f);
    WriteFloat(out, 180.0f);
    auto bytes = StreamBytes(out);
    cBinaryReader in(bytes, "legacy");
    ASSERT_TRUE(angle->LoadLegacyKeys(in));
    cMemoryStream saved;
    angle->SaveKeys(saved);
    // SaveKeys writes no record header, so the count is at 0, the first time at 4 and its value at
    // 8. The 180 degrees come back as pi radians.
    EXPECT_NEAR(FloatAt(StreamBytes(saved), 8), std::numbers::pi_v<float>, 1e-6);

    auto colour = cParticleModifierFactory::Get().Create(0, kAttrColor, false);
    cMemoryStream packed;
    WriteU32(packed, 1);
    WriteFloat(packed, 0.25f);
    // Alpha 0x80 = 128, red 255, green and blue 0. Unpacked, they are stored as the floats
    // 128/255, 1, 0 and 0 after the time, alpha first.
    WriteU32(packed, 0x80FF0000u);
    bytes = StreamBytes(packed);
    cBinaryReader colourIn(bytes, "legacy");
    ASSERT_TRUE(colour->LoadLegacyKeys(colourIn));
    cMemoryStream colourSaved;
    colour->SaveKeys(colourSaved);
    const auto c = StreamBytes(colourSaved);
    EXPECT_FLOAT_EQ(FloatAt(c, 4), 0.25f);
    EXPECT_FLOAT_EQ(FloatAt(c, 8), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(FloatAt(c, 12), 1.0f);
    EXPECT_FLOAT_EQ(FloatAt(c, 16), 0.0f);
}

// The old layout holds three separate lists, each a count and then pairs of time and value; the
// new keys hold x, y and z at one time. Missing values are filled in from the neighbouring keys:
// at 0.5, x is halfway from 0 to 10, so 5. Outside a list's own times its nearest key holds: y is
// 2 at time 0, and z is 7 throughout.
TEST(ParticleRecordTest, LegacyVectorListsMergeOnTheirTimes) {
    // x keys at 0 and 1, y keys at 0.5 and 1.000005, one z key at 0.
    cMemoryStream out;
    WriteU32(out, 2);
    for (float f : {0.0f, 0.0f, 1.0f, 10.0f})
        WriteFloat(out, f);
    WriteU32(out, 2);
    for (float f : {0.5f, 2.0f, 1.000005f, 4.0f})
        WriteFloat(out, f);
    WriteU32(out, 1);
    for (float f : {0.0f, 7.0f})
        WriteFloat(out, f);
    const auto bytes = StreamBytes(out);
    auto vector = cParticleModifierFactory::Get().Create(0, kAttrVelocity, false);
    cBinaryReader in(bytes, "legacy");
    ASSERT_TRUE(vector->LoadLegacyKeys(in));
    // The lists name the times 0, 0.5, 1 and 1.000005. The last two are close enough to become one
    // key, so three remain. Stops the test on failure, as the offsets below count on three keys.
    ASSERT_EQ(vector->GetKeyCount(), 3u);
    cMemoryStream saved;
    vector->SaveKeys(saved);
    const auto keys = StreamBytes(saved);
    // At time 1, y has not quite reached its key at 1.000005: it is 4 less 2 * 0.000005 /
    // 0.500005, about 3.99998.
    const float expected[3][4] = {{0, 0, 2, 7}, {0.5f, 5, 2, 7}, {1, 10, 4 - 2 * 0.000005f / 0.500005f, 7}};
    // Keys follow the 4-byte count at 16 bytes each: time, x, y, z.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(FloatAt(keys, 4 + 16 * k + 4 * i), expected[k][i], 1e-4) << k << " " << i;
}

}  // namespace
