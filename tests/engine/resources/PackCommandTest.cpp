/*
 * Runs RunPackCommand with made-up argument lists and examines the packs it writes. WriteContent
 * lays out source folders in a temporary current folder, the command packs them into "out", and
 * the tests list that folder, read pack headers or mount a pack to get its bytes back. The command
 * returns false when it has packed and true otherwise. Each test gets its own folder and manager,
 * and the byte swap flag is switched off afterwards.
 */
#include "engine/resources/PackCommand.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "engine/resources/DataResource.h"
#include "engine/resources/PackFormat.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"

#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Returns exactly size bytes. Each line carries the seed and the offset where it starts, as in
// "content a 0", "content a 12", so files with different seeds never hold the same text; the last
// line may be cut short.
std::string SeededText(size_t size, char seed) {
    std::string text;
    while (text.size() < size)
        text += std::string("content ") + seed + " " + std::to_string(text.size()) + "\n";
    text.resize(size);
    return text;
}

class PackCommandTest : public ::testing::Test {
protected:
    // A run with -reorder leaves byte swapping on for the whole process, which would change how
    // later tests write and read numbers.
    void TearDown() override { SetByteSwap(false); }

    // Holds one source for each kind of standard pack, plus level1 and level2, which are packed
    // only through -f. The sizes matter to the multipack test: the data folder holds 400, 400 and
    // 17 bytes.
    void WriteContent() {
        m_folder.WriteFile("data/a.txt", SeededText(400, 'a'));
        m_folder.WriteFile("data/sub/b.txt", SeededText(400, 'b'));
        m_folder.WriteFile("data/c.xml", "<c x=\"1\"><d/></c>");
        m_folder.WriteFile("SaveSlots/slot0.sav", "slot");
        m_folder.WriteFile("localization/t.txt", SeededText(100, 'l'));
        m_folder.WriteFile("localization.de/t.txt", SeededText(100, 'd'));
        m_folder.WriteFile("old_localization.fr.x/t.txt", SeededText(100, 'f'));
        m_folder.WriteFile("dataAudio1/s.ogg", SeededText(300, 's'));
        m_folder.WriteFile("dataWallpapers/w.jpg", SeededText(300, 'w'));
        m_folder.WriteFile("level1/l.txt", "one");
        m_folder.WriteFile("level2/l.txt", "two");
    }

    // The files of a folder, by name.
    std::vector<std::string> Files(const std::string& folder) {
        // Callers compare this with an ordered list, so the order of the listing is part of what
        // they check.
        std::vector<std::string> names;
        cDirectoryListing listing(folder + "/*", false);
        for (const auto& file : listing.GetFiles())
            names.push_back(file.m_fileName);
        return names;
    }

    sPackHeader Header(const std::string& path) {
        auto file = OpenFileForReading(path);
        sPackHeader header;
        std::string error;
        bool badMagic = false;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The pack
        // must exist, since the opened file is dereferenced without a check.
        EXPECT_TRUE(ReadPackHeader(*file, header, error, badMagic)) << path << ": " << error;
        return header;
    }

    // The order of these members matters: m_current is built from m_folder's path, and destruction
    // runs backwards, so the folder outlasts the other two.
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
    cFreshManager m_manager;
};

TEST_F(PackCommandTest, SwitchesMatchWholeArgumentsOnly) {
    struct Case {
        std::vector<std::string> args;
        bool packs;
    };
    // "x-package", "--pack" and "-packed" contain "-pack" but must not start packing. -multipack
    // needs a positive number, yet a bad one does not cancel a -pack beside it. -no_compress and
    // -reorder alone do nothing, not even set the byte swap.
    const Case cases[] = {
        {{"game"}, false},
        {{"game", "x-package"}, false},
        {{"game", "--pack"}, false},
        {{"game", "-packed"}, false},
        {{"game", "-pack"}, true},
        {{"game", "-multipack", "0"}, false},
        {{"game", "-multipack", "abc"}, false},
        {{"game", "-multipack"}, false},
        {{"game", "-multipack", "0", "-pack"}, true},
        {{"game", "-multipack", "100"}, true},
        {{"game", "-no_compress", "-reorder"}, false},
    };
    m_folder.WriteFile("data/a.txt", "a");
    for (const auto& c : cases) {
        std::string line;
        for (const auto& word : c.args)
            line += word + " ";
        EXPECT_EQ(RunPackCommand(c.args, "out", ""), !c.packs) << line;
        EXPECT_EQ(PathExists("out/data"), c.packs) << line;
        EXPECT_FALSE(IsByteSwap()) << line;
        // Removed after each row, or the next row's PathExists would see the old pack.
        std::filesystem::remove_all(m_folder / "out");
    }
}

TEST_F(PackCommandTest, PackBuildsEveryStandardPack) {
    WriteContent();
    // The -o folder wins over the default passed as the second argument, so "unused" must not
    // appear.
    EXPECT_FALSE(RunPackCommand({"game", "-pack", "-o", "out"}, "unused", ""));
    EXPECT_FALSE(PathExists("unused"));
    // The level folders are absent because they are not standard packs. "old_localization.fr.x"
    // loses what stands before "localization" in its pack name.
    const std::vector<std::string> expected = {"SaveSlots",        "data",         "dataAudio1",
                                               "dataWallpapers",   "localization", "localization.de",
                                               "localization.fr.x"};
    EXPECT_EQ(Files("out"), expected);

    // The pack gives the folder's bytes back.
    GetResourceManager()->AddFile("out/data");
    std::map<std::string, std::string> packed;
    // Resource names drop folder and extension, so data/sub/b.txt is found as "b".
    for (cResource* r : GetResourceManager()->GetFile("out/data")->GetResources())
        packed[r->GetName()] = SourceBytes(*r);
    EXPECT_EQ(packed["a"], m_folder.ReadFile("data/a.txt"));
    EXPECT_EQ(packed["b"], m_folder.ReadFile("data/sub/b.txt"));
    // Looking up a name that was not packed would add an empty entry, but the comparisons above
    // would then fail. The third entry is c.xml.
    EXPECT_EQ(packed.size(), 3u);
    EXPECT_EQ(Header("out/data").archiverName, "Zlib");
    // Sounds and wallpapers are stored whatever the switches say.
    for (const char* stored : {"out/dataAudio1", "out/dataWallpapers"})
        for (const sPackEntry& e : Header(stored).entries)
            EXPECT_EQ(e.archiverIndex, 0u) << stored;
    EXPECT_EQ(Header("out/localization.de").entries.size(), 1u);
}

TEST_F(PackCommandTest, NoCompressStoresEverything) {
    WriteContent();
    EXPECT_FALSE(RunPackCommand({"game", "-no_compress", "-pack", "-o", "out"}, "", ""));
    for (const char* pack : {"out/data", "out/SaveSlots", "out/localization"}) {
        const sPackHeader header = Header(pack);
        EXPECT_EQ(header.archiverName, "") << pack;
        // Without this, an empty pack would pass, as the loop below would have nothing to check.
        ASSERT_FALSE(header.entries.empty()) << pack;
        for (const sPackEntry& e : header.entries)
            EXPECT_EQ(e.archiverIndex, 0u) << pack;
    }
}

TEST_F(PackCommandTest, ReorderWritesBigEndianPacks) {
    WriteContent();
    EXPECT_FALSE(RunPackCommand({"game", "-pack", "-reorder", "-o", "out"}, "", ""));
    EXPECT_TRUE(IsByteSwap());
    // Switched off before the pack is read back, so that the checks see its bytes as written.
    SetByteSwap(false);
    const std::string bytes = m_folder.ReadFile("out/data");
    EXPECT_EQ(bytes.substr(0, 4), "RDFZ");
    // Bytes 4 to 7 must be 00 00 00 04, high byte first, followed by the four letters of the
    // archiver's name.
    EXPECT_EQ(LoadU32BigEndian(bytes, 4), 4u);
    EXPECT_EQ(bytes.substr(8, 4), "Zlib");
}

TEST_F(PackCommandTest, FolderPatternPacksOnlyMatchingFolders) {
    WriteContent();
    // "nothing" matches no folder and "level*" matches two. With a pattern given, the standard
    // packs are not built, and the last argument is put in front of each pack's name.
    EXPECT_FALSE(RunPackCommand({"game", "-f", "nothing", "-pack", "-f", "level*", "-o", "out"}, "", "pre_"));
    EXPECT_EQ(Files("out"), (std::vector<std::string>{"pre_level1", "pre_level2"}));
    GetResourceManager()->AddFile("out/pre_level2");
    ASSERT_EQ(GetResourceManager()->GetFile("out/pre_level2")->GetResources().size(), 1u);
    EXPECT_EQ(SourceBytes(*GetResourceManager()->GetFile("out/pre_level2")->GetResources()[0]), "two");
}

TEST_F(PackCommandTest, MultipackSplitsDataAndRemovesStaleParts) {
    WriteContent();
    // A leftover part with a gap before it: data2 to data6 do not exist, so the clean-up must not
    // stop at the first number it fails to find.
    m_folder.WriteFile("out/data7", "stale");
    EXPECT_FALSE(RunPackCommand({"game", "-multipack", "450", "-o", "out"}, "", ""));
    // Subfolders are scanned first: sub/b.txt (400) alone, then a.txt (400) and c.xml (17).
    EXPECT_TRUE(PathExists("out/data"));
    EXPECT_TRUE(PathExists("out/data1"));
    EXPECT_FALSE(PathExists("out/data2"));
    EXPECT_FALSE(PathExists("out/data7"));
    // The two 400-byte files together would exceed 450, so a new part begins; 400 and 17 make 417
    // and share it.
    EXPECT_EQ(Header("out/data").entries.size(), 1u);
    EXPECT_EQ(Header("out/data1").entries.size(), 2u);

    // Taken out of the manager so that the second run does not start with the folder already
    // mounted. All 817 bytes then fit into one part, and data1 from the first run becomes stale
    // and is removed.
    GetResourceManager()->RemoveFile("data");
    EXPECT_FALSE(RunPackCommand({"game", "-multipack", "100000", "-o", "out"}, "", ""));
    EXPECT_EQ(Header("out/data").entries.size(), 3u);
    EXPECT_FALSE(PathExists("out/data1"));
}

TEST_F(PackCommandTest, LocOutsidePackModeMountsTheArchive) {
    WriteContent();
    cLogCapture log;
    // Without a packing switch the command returns true and only mounts. The invalid code is
    // logged and skipped, and the last -loc, which has no value, does no harm.
    EXPECT_TRUE(RunPackCommand({"game", "-loc", "de", "-loc", "../etc", "-loc"}, "", ""));
    cResourceFile* german = GetResourceManager()->GetFile("localization.de");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->GetResources().size(), 1u);
    EXPECT_EQ(GetResourceManager()->GetFile("localization.../etc"), nullptr);
    EXPECT_TRUE(log.Contains("-loc \"../etc\" ignored"));
}

// Only "data" is written even when its folder is absent; the other standard packs need a source.
// The empty pack still has a header that can be read.
TEST_F(PackCommandTest, AMissingDataFolderGivesAnEmptyPack) {
    EXPECT_FALSE(RunPackCommand({"game", "-pack", "-o", "out"}, "", ""));
    EXPECT_EQ(Files("out"), (std::vector<std::string>{"data"}));
    EXPECT_TRUE(Header("out/data").entries.empty());
}

}  // namespace
