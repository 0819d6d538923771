#include "engine/profiles/ProfileIndex.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/SaveRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProfileIndexTest, FileNamesLeadBackToTheirNames) {
    const std::u16string kNames[] = {
        u"A",
        u"\u00E9",                    // é: -61-87
        u"Zo\u00EB d'Arc",            // Latin-1 among ASCII, a blank and a quote
        u"\u0416\u0435\u043D\u044F",  // Cyrillic
        u"\u6771\u4EAC",              // three-byte sequences
        u"x\U0001F600y",              // a surrogate pair: four bytes
        u"dee~",                      // 100, 101, 126: three-digit bytes in a row
    };
    for (const std::u16string& name : kNames) {
        std::string stem = ProfileFileName(name);
        stem.resize(stem.size() - std::string(".profile").size());
        std::u16string back;
        EXPECT_TRUE(ProfileNameFromFileStem(stem, back)) << stem;
        EXPECT_EQ(back, name) << stem;
    }
}

TEST(ProfileIndexTest, FileNamesNoTypedNameGivesAreLeftAlone) {
    const char* const kStems[] = {
        "",             // nothing
        "6",            // a control character
        "010",          // a leading zero is never written
        "-61",          // a lead byte without its continuation
        "-87",          // a continuation without its lead
        "-1",           // a byte UTF-8 never holds
        "65a",          // not digits
        "65-",          // a sign without digits
        "-64-128",      // a byte that only starts overlong forms
        "-32-128-128",  // an overlong three-byte form
        "-19-96-128",   // a surrogate code point
        "128",          // beyond a signed byte
    };
    for (const char* stem : kStems) {
        std::u16string name = u"stale";
        EXPECT_FALSE(ProfileNameFromFileStem(stem, name)) << stem;
        EXPECT_TRUE(name.empty()) << stem;
    }
    // Digits that would read as a name, but too many for a file we write:
    // that name's file is a shortened one.
    std::string longest;
    while (longest.size() + 2 + 8 <= kMaxPlayerFileName)
        longest += "65";  // "A"
    std::u16string name;
    EXPECT_TRUE(ProfileNameFromFileStem(longest, name));
    EXPECT_EQ(ProfileFileName(name), longest + ".profile");
    EXPECT_FALSE(ProfileNameFromFileStem(longest + "65", name));
}

TEST(ProfileIndexTest, NameCaseFoldsLatinLettersToo) {
    struct Case {
        std::u16string name, folded;
    };
    const Case kCases[] = {
        {u"BoB", u"bob"},
        {u"\u00C9MILE", u"\u00E9mile"},                  // É
        {u"\u00D7\u00F7", u"\u00D7\u00F7"},              // the signs × and ÷ stay
        {u"\u0141UKASZ", u"\u0142ukasz"},                // Ł
        {u"\u0139\u0178\u0130", u"\u013A\u00FFi"},       // Ĺ, Ÿ, İ
        {u"\u0131", u"\u0131"},                          // dotless ı is already small
        {u"\u03A3\u0416\u0401", u"\u03C3\u0436\u0451"},  // Σ, Ж, Ё
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FoldNameCase(c.name), c.folded);
}

// The current layout with a common record of one number.
std::vector<uint8_t> SampleIndex() {
    cMemoryStream out;
    sProfileIndex index;
    index.format = 106;
    index.indexVersion = 29;
    index.gameDataVersion = 1;
    index.names = {u"Ann", u"Bob"};
    index.current = u"Bob";
    EXPECT_TRUE(WriteProfileIndex(out, index, [](cStream& stream) { return WriteU32(stream, 7); }));
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

eIndexRead ReadSample(const std::vector<uint8_t>& bytes, sProfileIndex& index) {
    cMemoryStream in;
    in.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.Seek(0, eSeekOrigin::Start);
    uint32_t common = 0;
    return ReadProfileIndex(
        in, true, 29, true, [&common](cStream& stream, bool) { return ReadU32(stream, common); }, index);
}

TEST(ProfileIndexTest, EveryCutIndexIsRefusedWithoutNames) {
    const std::vector<uint8_t> bytes = SampleIndex();
    sProfileIndex index;
    ASSERT_EQ(ReadSample(bytes, index), eIndexRead::Read);
    EXPECT_EQ(index.names, (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(index.current, u"Bob");
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(ReadSample(cut, index), eIndexRead::Read) << size;
        EXPECT_TRUE(index.names.empty()) << size;
    }
}

TEST(ProfileIndexTest, CountsBeyondTheBytesLeftAreDamage) {
    std::vector<uint8_t> bytes = SampleIndex();
    // The name count follows magic, format, versions, flag and the record.
    const size_t countAt = 4 + 4 + 4 + 4 + 1 + 4;
    ASSERT_EQ(bytes[countAt], 2);
    bytes[countAt + 3] = 0x40;  // a billion names in a few bytes
    sProfileIndex index;
    EXPECT_EQ(ReadSample(bytes, index), eIndexRead::Damaged);
}

TEST(ProfileIndexTest, HeaderGatesNameWhatIsWrong) {
    struct Case {
        size_t offset;
        uint8_t value;
        eIndexRead expected;
    };
    const Case kCases[] = {
        {0, 'X', eIndexRead::NoMagic},
        {4, 99, eIndexRead::OldFormat},
        {8, 28, eIndexRead::OtherVersion},
        {4, 107, eIndexRead::Read},  // a newer format still reads
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = SampleIndex();
        bytes[c.offset] = c.value;
        sProfileIndex index;
        EXPECT_EQ(ReadSample(bytes, index), c.expected) << c.offset << " " << int(c.value);
    }
}

}  // namespace
