/*
 * Exercises the archiver registry, which packs a stream under a chosen mode, reports the name of
 * the archiver used, and needs that name again to unpack. The "Zlib" form is a four-byte word with
 * the unpacked size followed by a zlib stream, and much of the file checks that the two must
 * agree. Most tests share the process-wide registry, while the one that registers archivers builds
 * its own. Log captures check how failures are reported as well as that they are.
 */
#include "engine/resources/Archiver.h"

#include "core/BinaryEncoding.h"

#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// The stored "Zlib" form of bytes with the size word given.
std::string ZlibForm(const std::string& bytes, uint32_t sizeWord) {
    // compressBound covers the worst case, so compress has room enough; it then sets length to the
    // size really used, and the string is cut to it.
    uLongf length = compressBound(bytes.size());
    std::string out(4 + length, '\0');
    compress(reinterpret_cast<Bytef*>(out.data() + 4), &length, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    out.resize(4 + length);
    // The word is taken from the caller and not from bytes, so a test can store a size that is
    // wrong.
    StoreU32(out, 0, sizeWord);
    return out;
}

TEST(ArchiverTest, TheRegistryListsTheStoredNameThenZlib) {
    std::vector<std::string> names;
    GetArchiverRegistry()->GetNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"", "Zlib"}));
    EXPECT_EQ(GetArchiverRegistry()->GetDefaultName(), "Zlib");
}

TEST(ArchiverTest, DefaultModeRoundTripsThroughZlib) {
    // Default mode keeps the Zlib form even where it is larger than the input, as for the empty
    // string, whose packed form still has a size word.
    for (const std::string& bytes : {std::string(), std::string("x"), Text(5000), Noise(70000, 7)}) {
        cMemoryStream input = StreamOf(bytes), encoded, decoded;
        std::string name;
        EXPECT_TRUE(GetArchiverRegistry()->Compress(input, encoded, PACK_MODE_DEFAULT, name));
        EXPECT_EQ(name, "Zlib");
        EXPECT_EQ(LoadU32(BytesOf(encoded), 0), bytes.size());
        EXPECT_TRUE(GetArchiverRegistry()->Decompress(encoded, decoded, name)) << bytes.size();
        EXPECT_EQ(BytesOf(decoded), bytes);
    }
}

TEST(ArchiverTest, DataZlibCannotFitBehindTheSizeWordIsStored) {
    // Noise goes into stored deflate blocks of at most 64 KiB with 5 bytes
    // of framing each: 16 MiB of it needs more than the 996 bytes of room
    // behind the size word, whichever deflate encoder writes the blocks.
    const std::string bytes = Noise(16u << 20, 3);
    cMemoryStream input = StreamOf(bytes), output;
    cLogCapture log;
    std::string name = "unset";
    // 16 MiB makes 257 stored blocks of at most 65535 bytes, and 257 * 5 = 1285 bytes of framing
    // exceed the 996. Compress still succeeds, because it falls back to storing the data.
    EXPECT_TRUE(GetArchiverRegistry()->Compress(input, output, PACK_MODE_DEFAULT, name));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(log.Contains("zlib compression failed"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing 16 MiB of noise.
    EXPECT_TRUE(BytesOf(output) == bytes);
}

TEST(ArchiverTest, SmallestModeNeverKeepsAResultAsLargeAsTheInput) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* archiver;
    };
    // Noise does not shrink, and an empty input could only grow by the size word and the stream's
    // framing, so both are stored.
    const Case cases[] = {{"noise", Noise(200, 9), ""}, {"text", Text(4000), "Zlib"}, {"empty", "", ""}};
    for (const auto& c : cases) {
        cMemoryStream input = StreamOf(c.bytes), output;
        std::string name;
        GetArchiverRegistry()->Compress(input, output, PACK_MODE_SMALLEST, name);
        EXPECT_EQ(name, c.archiver) << c.name;
        // A packed result has to be strictly smaller; a tie goes to the stored form.
        if (name.empty())
            EXPECT_EQ(BytesOf(output), c.bytes) << c.name;
        else
            EXPECT_LT(output.GetSize(), c.bytes.size()) << c.name;
    }
}

TEST(ArchiverTest, StoreModeCopies) {
    cMemoryStream input = StreamOf(Text(300)), output;
    std::string name = "unset";
    GetArchiverRegistry()->Compress(input, output, PACK_MODE_STORE, name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(BytesOf(output), Text(300));
}

TEST(ArchiverTest, ALaterArchiverOfTheSameNameReplacesTheEarlier) {
    // Made beside the process-wide registry, so the packs of other tests
    // keep their archiver table.
    class cFake : public cArchiver {
    public:
        explicit cFake(std::string name) : m_name(std::move(name)) {}
        const std::string& GetName() const override { return m_name; }
        // One byte for whatever input, so two fakes tie in the smallest mode and the registry's
        // order decides.
        bool Compress(cStream&, cMemoryStream& output) override {
            output.SetSize(0);
            output.Write("f", 1);
            return true;
        }
        // The output is the archiver's own name, which shows the test which one ran.
        bool Decompress(cStream&, cMemoryStream& output, std::string*) override {
            output.SetSize(0);
            output.Write(m_name.data(), static_cast<uint32_t>(m_name.size()));
            return true;
        }

    private:
        std::string m_name;
    };
    cArchiverRegistry registry;
    registry.RegisterArchiver(std::make_shared<cFake>("Zlib"));
    registry.RegisterArchiver(std::make_shared<cFake>("Aaa"));
    // The default stays "Zlib" although "Aaa" was registered later and sorts before it.
    EXPECT_EQ(registry.GetDefaultName(), "Zlib");
    std::vector<std::string> names;
    registry.GetNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"", "Aaa", "Zlib"}));
    cMemoryStream input = StreamOf(Text(100)), output;
    std::string name;
    registry.Compress(input, output, PACK_MODE_SMALLEST, name);
    EXPECT_EQ(name, "Aaa");  // first of two equally small results, in name order
    // The input is plain text, not a Zlib form, so success here means the fake ran in place of the
    // built-in archiver.
    EXPECT_TRUE(registry.Decompress(input, output, "Zlib"));
    EXPECT_EQ(BytesOf(output), "Zlib");
}

TEST(ArchiverTest, EmptyZlibInputFailsSilently) {
    cMemoryStream empty, output;
    cLogCapture log;
    EXPECT_FALSE(GetArchiverRegistry()->Decompress(empty, output, "Zlib"));
    // For an empty input the return value is the only sign of failure.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ArchiverTest, UnknownArchiverIsReported) {
    cMemoryStream input = StreamOf("abc"), output;
    cLogCapture log;
    EXPECT_FALSE(GetArchiverRegistry()->Decompress(input, output, "Lzma"));
    EXPECT_FALSE(GetArchiverRegistry()->DecompressFrom(input, output, "Lzma"));
    EXPECT_TRUE(log.Contains("archiver method not found Lzma"));
    EXPECT_EQ(output.GetSize(), 0u);
}

TEST(ArchiverTest, DamagedZlibDataIsRefusedWithOneError) {
    const std::string text = Text(20000);
    std::string truncated = ZlibForm(text, 20000);
    // The size word survives the cut, but the stream ends before its checksum.
    truncated.resize(truncated.size() / 2);
    std::string flipped = ZlibForm(text, 20000);
    // The changed bytes lie in the middle of the packed data, behind the size word, so the
    // declared size is still right and the damage has to be found in the stream.
    flipped[flipped.size() / 2] ^= 0x55;
    flipped[flipped.size() / 2 + 1] ^= 0x55;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The text has 20000 bytes, and a size off by one either way is refused. Deflate expands at
    // most about 1032 to 1, so the dozen or so bytes of packed "abc" can not yield the declared 1
    // MiB.
    const Case cases[] = {
        {"decodes to fewer bytes than stored", ZlibForm(text, 20001)},
        {"decodes to more bytes than stored", ZlibForm(text, 19999)},
        {"size word of 4 GB", ZlibForm(text, 0xFFFFFFFFu)},
        {"size word beyond the deflate ratio", ZlibForm("abc", 1u << 20)},
        {"truncated stream", truncated},
        {"damaged stream", flipped},
        {"no room for the size word", "ab"},
        {"size word only", ZlibForm("", 0).substr(0, 4)},
    };
    for (const auto& c : cases) {
        cMemoryStream input = StreamOf(c.bytes), output;
        // Earlier content shows that a failure empties the output instead of leaving it as it was.
        output.Write("old", 3);
        cLogCapture log;
        EXPECT_FALSE(GetArchiverRegistry()->DecompressFrom(input, output, "Zlib")) << c.name;
        EXPECT_EQ(output.GetSize(), 0u) << c.name;
        // The capture is made anew for each case, so the count is that of one call.
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
        EXPECT_TRUE(log.Contains("zlib uncompression failed")) << c.name;
    }
}

TEST(ArchiverTest, AnErrorOutParameterTakesTheMessageInsteadOfTheLog) {
    // The stream holds three bytes and the word says four, which is enough to be refused.
    cMemoryStream input = StreamOf(ZlibForm("abc", 4)), output;
    cLogCapture log;
    std::string error;
    EXPECT_FALSE(GetArchiverRegistry()->DecompressFrom(input, output, "Zlib", &error));
    EXPECT_NE(error.find("zlib uncompression failed"), std::string::npos);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ArchiverTest, TheSizeWordIsBigEndianUnderTheSwapFlag) {
    cMemoryStream input = StreamOf(Text(258)), output;
    std::string name;
    SetByteSwap(true);
    GetArchiverRegistry()->Compress(input, output, PACK_MODE_DEFAULT, name);
    // The flag is shared by the whole process and has to be put back, or later tests would write
    // swapped words.
    SetByteSwap(false);
    // 258 is 0x00000102, whose bytes read differently in the two orders: stored little-endian it
    // would come back as 0x02010000.
    EXPECT_EQ(LoadU32BigEndian(BytesOf(output), 0), 258u);
}

}  // namespace
