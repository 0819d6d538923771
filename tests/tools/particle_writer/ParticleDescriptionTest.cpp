// The particle writer's descriptions: the demo's kinds of statement become
// the definitions the readers give back from the written bytes, and bad
// lines are refused naming the line.

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "tools/particle_writer/ParticleDescription.h"

#include <gtest/gtest.h>

#include <span>

namespace {

// The span only borrows the stream's buffer, so the stream has to outlive the reader built on it
// and must not be written to in the meantime.
std::span<const uint8_t> View(cMemoryStream& stream) {
    return {stream.GetData(), stream.GetSize()};
}

TEST(ParticleDescriptionTest, APsysDescriptionRoundTripsThroughTheFile) {
    const char* text =
        "psys  # a comment\n"
        "burst_count 40\nburst_period 0.1\nwindow 0 0.3\nlife 1.4 0.3\nspin 3 0.5\n"
        "gravity 0 -0.18 0\ntexture spark\ncolor_key 0 1 1 0.8 1\ncolor_key 1 0.8 0.1 0 0\n"
        "sequence play 2.5 loop\n";
    // The first word is found even with a comment behind it on the same line.
    ASSERT_EQ(DescriptionKind(text), "psys");
    cParticleSystemDef def;
    std::string error;
    ASSERT_TRUE(ReadPsysDescription(text, def, error)) << error;
    cMemoryStream bytes;
    ASSERT_TRUE(WritePsysData(bytes, def));
    cParticleSystemDef back;
    cBinaryReader in(View(bytes), "written.psys");
    ASSERT_TRUE(ReadPsysData(in, back));
    // Every check is made on the definition read back, so a value lost by the description reader,
    // the writer or the data reader fails here alike.
    EXPECT_EQ(back.m_burstCount, 40u);
    EXPECT_FLOAT_EQ(back.m_windowLength, 0.3f);
    EXPECT_EQ(back.m_spin, 3);
    EXPECT_FLOAT_EQ(back.m_gravity.y, -0.18f);
    ASSERT_EQ(back.m_colorKeys.size(), 2u);
    // A color key gives its time first, so "1 0.8 0.1 0 0" has red 0.8; the first key's red is 1,
    // which tells the two apart.
    EXPECT_FLOAT_EQ(back.m_colorKeys[1].red, 0.8f);
    ASSERT_EQ(back.m_sequences.size(), 1u);
    EXPECT_TRUE(back.m_sequences[0].loop);
}

TEST(ParticleDescriptionTest, AnEmitterDescriptionRoundTripsThroughTheFile) {
    const char* text =
        "emitter\ntexture spark\nanimation working\nloop 1\ngroup\n"
        "modifier group spawn_rate 0 : 0 45  2 45\n"
        "modifier particle velocity 7 : 0 -70 330 0  0 70 330 0\n"
        "modifier particle size 6 alternative : 0 8  1 34\n"
        "modifier particle 7 6 alternative : 0 30  1 6\n";
    cEmitterData data;
    std::string error;
    ASSERT_TRUE(ReadEmitterDescription(text, data, error)) << error;
    cMemoryStream bytes;
    ASSERT_TRUE(WriteEmitterData(bytes, data));
    cBinaryReader in(View(bytes), "written.emitter");
    auto back = ReadEmitterData(in);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->m_groups.size(), 1u);
    const cParticleGroupDef& def = *back->m_groups[0];
    // No statement states a duration; the 2 is the time of the last spawn_rate key, "2 45".
    EXPECT_FLOAT_EQ(def.m_duration, 2.0f);
    // Both lines marked "alternative" land under size, which holds only if the bare number 7 names
    // the same attribute as the word "size".
    EXPECT_EQ(def.m_alternatives[kAttrSize].size(), 2u);
    EXPECT_EQ(def.m_particleModifiers[0]->m_kind, 7);
    EXPECT_EQ(back->m_animationName, "working");
    EXPECT_TRUE(back->m_loop);
}

TEST(ParticleDescriptionTest, BadLinesAreRefusedNamingTheLine) {
    struct sCase {
        const char* text;
        const char* error;
    };
    // Some cases expect the line, others the reason. In the last two, "0 1 0 2 1 3" makes three
    // size keys where kind 7 takes them in pairs, and "0 1 2" is too short for a velocity key of a
    // time and three components.
    const sCase kCases[] = {
        {"psys\nlife 1\n", "line 2"},
        {"psys\nburst_count -3\n", "line 2"},
        {"psys\ncolor_key 1 1 1 1 1\ncolor_key 0 1 1 1 1\n", "line 3"},
        {"psys\nsparkle 1\n", "unknown statement"},
        {"emitter\nmodifier group size 0 : 0 1\n", "before the first"},
        {"emitter\ngroup\nmodifier group size 9 : 0 1\n", "line 3"},
        {"emitter\ngroup\nmodifier group glow 0 : 0 1\n", "line 3"},
        {"emitter\ngroup\nmodifier particle size 7 : 0 1 0 2 1 3\n", "odd count"},
        {"emitter\ngroup\nmodifier particle velocity 0 : 0 1 2\n", "whole keys"},
    };
    for (const sCase& c : kCases) {
        std::string error;
        bool ok = false;
        if (DescriptionKind(c.text) == "psys") {
            cParticleSystemDef def;
            ok = ReadPsysDescription(c.text, def, error);
        } else {
            cEmitterData data;
            ok = ReadEmitterDescription(c.text, data, error);
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    EXPECT_EQ(DescriptionKind("sparks\n"), "");
}

}  // namespace
