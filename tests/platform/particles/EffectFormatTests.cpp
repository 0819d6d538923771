/*
 * Writes an effect of two emitters to bytes and reads it back, then damages those bytes in several
 * ways and expects each result to be refused. Both tests start from the same emitters, and the
 * damage is placed by fixed byte offsets. A refusal has to show twice, as an empty result and as a
 * log message with the file's name.
 */
#include "platform/particles/EffectFormat.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The offsets in the damage test depend on the first name: its 6 letters fill bytes 16 to 21 and
// put the duration at 22. A name of another length would move it.
sEffectFile TwoEmitters() {
    sEffectFile file;
    sEffectEmitter a;
    a.name = "sparks";
    a.loop = true;
    a.rate = 120.0f;
    a.colorStart = 0xFF102030u;
    a.intense = true;
    a.textureIndex = 1;
    a.textures = {"spark.png", "glow.png"};
    a.seed = 77;
    sEffectEmitter b;
    b.name = "smoke";
    file.emitters = {a, b};
    return file;
}

TEST(EffectFormat, WrittenFileReadsBackUnchanged) {
    std::vector<uint8_t> bytes = WriteEffectFile(TwoEmitters());
    std::optional<sEffectFile> read = ReadEffectFile(bytes, "two.ptc");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->emitters.size(), 2u);
    const sEffectEmitter& a = read->emitters[0];
    EXPECT_EQ(a.name, "sparks");
    EXPECT_TRUE(a.loop);
    EXPECT_FLOAT_EQ(a.rate, 120.0f);
    EXPECT_EQ(a.colorStart, 0xFF102030u);
    EXPECT_TRUE(a.intense);
    EXPECT_EQ(a.textureIndex, 1u);
    EXPECT_EQ(a.textures, (std::vector<std::string>{"spark.png", "glow.png"}));
    EXPECT_EQ(a.seed, 77u);
    EXPECT_EQ(read->emitters[1].name, "smoke");
    // Covers the fields not compared above: a stored value that changed in reading would give
    // different bytes.
    EXPECT_EQ(WriteEffectFile(*read), bytes);
}

TEST(EffectFormat, DamagedFilesAreRefusedWithAMessage) {
    const std::vector<uint8_t> good = WriteEffectFile(TwoEmitters());
    // Takes the bytes by value, so good stays whole for the next case. The four bytes from at on
    // must lie inside the vector.
    auto setU32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto setFloat = [](std::vector<uint8_t> b, size_t at, float v) {
        // Offset 22 is not a multiple of 4, so the float is copied bytewise and not written
        // through a pointer.
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // Offsets: tag 0, version 4, count 8, first name length 12, name 16..21,
    // duration 22.
    struct sCase {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "bad file tag"},
        {"tag", setU32(good, 0, 0x12345678u), "bad file tag"},
        {"newer version", setU32(good, 4, 2), "bad version"},
        {"no emitters", setU32(good, 8, 0), "bad emitter count"},
        {"huge count", setU32(good, 8, 0xFFFFFFFFu), "bad emitter count"},
        {"name past end", setU32(good, 12, 0x7FFFFFFFu), "bad emitter name"},
        {"zero duration", setFloat(good, 22, 0.0f), "bad emitter timing"},
        {"nan duration", setFloat(good, 22, NAN), "bad emitter values"},
        {"cut short", {good.begin(), good.end() - 3}, "bad texture count"},
    };
    for (const sCase& c : cases) {
        // A new capture for each case, because neighbouring cases expect the same message and an
        // earlier one could otherwise pass for this one's.
        cLogCapture log;
        EXPECT_FALSE(ReadEffectFile(c.bytes, "bad.ptc")) << c.what;
        EXPECT_TRUE(log.Contains(std::string("bad.ptc: ") + c.message)) << c.what;
    }
}

}  // namespace
