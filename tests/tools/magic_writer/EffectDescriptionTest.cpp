/*
 * Feeds small text descriptions to ReadEffectDescription and checks what comes back. One test
 * reads a good description with a comment line and two emitters and compares the fields of the
 * first. The other runs a table of bad descriptions and looks for the expected message in the
 * error text.
 */
#include "tools/magic_writer/EffectDescription.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectDescription, EveryStatementReachesTheFile) {
    const std::string text =
        "# comment\n"
        "emitter sparkle\n"
        "duration 800\nloop 1\nrate 120\nlife 1500\nspeed 60\nspread 90\ngravity 20\n"
        "size 24 6\ncolor FFFFE080 00FF6000\nintense 1\ntexture_index 1\nseed 9\n"
        "texture spark.png\ntexture glow.png\n"
        "emitter second\n";
    sEffectFile effect;
    std::string error;
    ASSERT_TRUE(ReadEffectDescription(text, effect, error)) << error;
    // This stops the test on a wrong count, because emitters[0] and emitters[1] are indexed below.
    ASSERT_EQ(effect.emitters.size(), 2u);
    const sEffectEmitter& e = effect.emitters[0];
    EXPECT_EQ(e.name, "sparkle");
    EXPECT_FLOAT_EQ(e.durationMs, 800.0f);
    EXPECT_TRUE(e.loop);
    EXPECT_FLOAT_EQ(e.rate, 120.0f);
    EXPECT_FLOAT_EQ(e.lifeMs, 1500.0f);
    EXPECT_FLOAT_EQ(e.speed, 60.0f);
    EXPECT_FLOAT_EQ(e.spread, 90.0f);
    EXPECT_FLOAT_EQ(e.gravity, 20.0f);
    EXPECT_FLOAT_EQ(e.sizeStart, 24.0f);
    EXPECT_FLOAT_EQ(e.sizeEnd, 6.0f);
    // The eight hex digits are read as one 32-bit number, so the first pair ends up in the top
    // byte.
    EXPECT_EQ(e.colorStart, 0xFFFFE080u);
    EXPECT_EQ(e.colorEnd, 0x00FF6000u);
    EXPECT_TRUE(e.intense);
    EXPECT_EQ(e.textureIndex, 1u);
    EXPECT_EQ(e.seed, 9u);
    // A repeated "texture" adds to the list in the order written.
    EXPECT_EQ(e.textures, (std::vector<std::string>{"spark.png", "glow.png"}));
    EXPECT_EQ(effect.emitters[1].name, "second");
}

TEST(EffectDescription, BadDescriptionsNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "no emitter"},
        {"rate 5\n", "line 1: the first statement must be \"emitter NAME\""},
        {"emitter a b\n", "line 1: \"emitter\" takes one name"},
        {"emitter a\nrate fast\n", "line 2: bad statement \"rate fast\""},
        {"emitter a\nloop 2\n", "line 2: bad statement"},
        {"emitter a\nsize 3\n", "line 2: bad statement"},
        {"emitter a\nsparkle 1\n", "line 2: bad statement"},
        {"emitter a\nduration 0\n", "the values break the file's limits"},
        {"emitter a\nrate 20000\n", "the values break the file's limits"},
    };
    // Each case starts with a fresh effect and error, so nothing left by one can make the next
    // pass.
    for (const auto& c : cases) {
        sEffectFile effect;
        std::string error;
        EXPECT_FALSE(ReadEffectDescription(c.text, effect, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    }
}

}  // namespace
