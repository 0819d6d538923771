/*
 * Checks the container that WriteChecked puts around a payload and ReadChecked takes off again,
 * and the replacing of files on disk by way of a temporary one. Container and Read do the two
 * halves on strings, so a test can damage the bytes in between. The disk tests pass what they find
 * in the folder through the same Read.
 */
#include "engine/profiles/CheckedFile.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/MemoryStream.h"

#include "tests/support/StreamBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Container(const std::string& payload) {
    cMemoryStream in = StreamOf(payload);
    cMemoryStream out;
    WriteChecked(in, out);
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
}

// What ReadChecked makes of the bytes: the payload, or "<refused>".
std::string Read(const std::string& file) {
    cMemoryStream in = StreamOf(file);
    cMemoryStream out;
    if (!ReadChecked(in, out))
        return "<refused>";
    // The payload must come back rewound, so the caller can read it from its start.
    EXPECT_EQ(out.GetPosition(), 0u);
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
}

TEST(CheckedFileTest, EmptyPayloadIsEightBytesAndReadsBack) {
    const std::string file = Container("");
    // Four bytes of payload size, zero here, then four more that hold 1, low byte first. The
    // length of 8 is given because the text would otherwise end at its first zero byte.
    EXPECT_EQ(file, std::string("\0\0\0\0\1\0\0\0", 8));
    EXPECT_EQ(Read(file), "");
}

TEST(CheckedFileTest, DamagedFilesAreRefused) {
    const std::string payload = "player data \x01\x02\x03";
    const std::string good = Container(payload);
    // If the undamaged file were not readable, the refusals below would prove nothing.
    ASSERT_EQ(Read(good), payload);

    std::vector<std::pair<std::string, std::string>> cases;
    // Sizes 0 to 7 all end inside the eight bytes that stand before the payload.
    for (size_t size = 0; size < 8; ++size)
        cases.emplace_back("file of " + std::to_string(size) + " bytes", good.substr(0, size));
    cases.emplace_back("last byte cut", good.substr(0, good.size() - 1));
    // One bit is changed in the size, in the word after it, in the first byte behind both and in
    // the last byte of the file.
    for (size_t at : {size_t(0), size_t(4), size_t(8), good.size() - 1}) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        cases.emplace_back("byte " + std::to_string(at) + " flipped", flipped);
    }
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(Read(bytes), "<refused>") << what;
}

TEST(CheckedFileTest, ByteSwappedContainerIsNotReadable) {
    SetByteSwap(true);
    const std::string swapped = Container("abc");
    // The switch is global, so it is set back before reading. The size 3 was written high byte
    // first and now reads as 0x03000000, far more than the three bytes present.
    SetByteSwap(false);
    EXPECT_EQ(swapped.substr(0, 4), std::string("\0\0\0\3", 4));
    EXPECT_EQ(Read(swapped), "<refused>");
}

TEST(CheckedFileTest, ReplaceKeepsOneFileAndNoTemporaryFile) {
    cTempFolder folder;
    const std::string path = folder / "1.profile";
    folder.WriteFile(kTempFileName, "stale leftover of an earlier crash");
    // A shorter payload after a longer one shows that nothing of the old contents stays behind.
    for (const std::string payload : {"first", "second, longer than the first", ""}) {
        cMemoryStream stream = StreamOf(payload);
        ASSERT_TRUE(ReplaceFileChecked(path, stream));
        EXPECT_EQ(Read(folder.ReadFile("1.profile")), payload);
        EXPECT_FALSE(PathExists(folder / kTempFileName));
    }
}

TEST(CheckedFileTest, FailedWriteLeavesTheOldFile) {
    cTempFolder folder;
    const std::string path = folder / "profiles.data";
    cMemoryStream old = StreamOf("old");
    ASSERT_TRUE(ReplaceFileChecked(path, old));
    // The callback writes a part and then reports failure: the target must stay as it was, and the
    // temporary file must be removed.
    EXPECT_FALSE(ReplaceFile(path, [](cStream& out) {
        out.Write("partial", 7);
        return false;
    }));
    EXPECT_EQ(Read(folder.ReadFile("profiles.data")), "old");
    EXPECT_FALSE(PathExists(folder / kTempFileName));
}

}  // namespace
