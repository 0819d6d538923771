/*
 * Writes resource sources out as pack files and mounts them again, comparing what comes back with
 * the loose originals, with raw byte positions and with what zlib decodes. The fixture gives a
 * test its own folder, current directory and manager, so a relative name such as "data" serves
 * both as a path and as a source name. Damage tests start from two small known packs, change a few
 * bytes at computed positions and expect a refusal at mount or at load. Later tests cover the
 * shared pack file, the limit on announced sizes and the budget that decodes draw on.
 */
#include "engine/resources/PackFormat.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "engine/resources/DataResource.h"
#include "engine/resources/DecodeBudget.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/XmlResource.h"

#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <thread>

namespace {

// Keeps the byte-swap flag from leaking into other tests.
class cSwapScope {
public:
    // The destructor sets false instead of restoring the earlier value, so scopes of this class
    // can't be nested: the inner one would switch swapping off for the rest of the outer one.
    explicit cSwapScope(bool swap) { SetByteSwap(swap); }
    ~cSwapScope() { SetByteSwap(false); }
};

// Byte positions in a pack with a stored header block (L = 0) of two
// archiver names, one type "data" and the names "first" and "second".
constexpr size_t kBlock = 12;
constexpr size_t kArchiverCount = kBlock;
// The archiver list takes 4 bytes of count, 4 for the length of the empty name and 4 + 4 for
// "Zlib". That makes 16, so the type count sits at byte 28.
constexpr size_t kTypeCount = kBlock + 16;
// One type takes 4 bytes of count, 4 of length and 4 for "data", which puts the name count at byte
// 40 and the length of "first" at 44.
constexpr size_t kNameCount = kTypeCount + 12;

// Two packs of the same two text entries, stored and compressed, to damage.
struct sTwoEntryPacks {
    std::string stored, zipped;
    // Both describe the stored pack. The zipped one has four more bytes of archiver name and
    // another block size, so these positions don't fit it.
    size_t blockSize = 0, table = 0;

    std::string Patched(size_t at, uint32_t value) const {
        std::string bytes = stored;
        StoreU32(bytes, at, value);
        return bytes;
    }
    // An entry is a row of 4-byte fields: 0 offset, 1 size, 2 type index, 3 name index, 4 archiver
    // index. The 4 skips the entry count, so Entry(1, 3) is table + 4 + kPackEntrySize + 12.
    size_t Entry(int index, int field) const { return table + 4 + index * kPackEntrySize + field * 4; }
};

class PackTest : public ::testing::Test {
protected:
    // A folder tree with every kind of content the writer treats apart.
    void WriteContent(const std::string& root) {
        // Six files in total. Tests rely on that number, and on seven once large.txt is added, so
        // a new file here changes their expected counts.
        m_folder.WriteFile(root + "/readme.txt", Text(3000));
        m_folder.WriteFile(root + "/noise.bin", Noise(5000, 1));
        m_folder.WriteFile(root + "/empty.dat", "");
        m_folder.WriteFile(root + "/zeros.raw", std::string(1000, '\0'));
        m_folder.WriteFile(
            root + "/levels/one/Scene.xml",
            "<?xml version=\"1.0\"?>\n<scene b=\"2\" a=\"1\">\n  <obj name=\"x &amp; y\">some text</obj>\n"
            "  <obj/>\n  <deep><deeper k=\"v\" j=\"w\"/></deep>\n</scene>\n");
        m_folder.WriteFile(root + "/levels/two/config.xml", "<config><item id=\"1\" value=\"\"/></config>");
    }

    // Writes a mounted source as a pack file.
    void SavePack(const std::string& source, const std::string& path, int mode) {
        cFileStream file(path, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
        ASSERT_TRUE(file.IsOpen());
        GetResourceManager()->SaveFile(source, file, mode);
    }

    // Parses the header straight from disk without mounting the file, so tables and entry offsets
    // can be checked apart from the manager. The path must name an existing file.
    sPackHeader Header(const std::string& path) {
        auto file = OpenFileForReading(path);
        sPackHeader header;
        std::string error;
        bool badMagic = false;
        EXPECT_TRUE(ReadPackHeader(*file, header, error, badMagic)) << error;
        return header;
    }

    // An unmounted source and a mounted one without resources both give an empty list, so a test
    // for a refused pack has to check the log as well.
    std::vector<std::string> Names(const std::string& source) {
        std::vector<std::string> names;
        if (cResourceFile* file = GetResourceManager()->GetFile(source))
            for (cResource* r : file->GetResources())
                names.push_back(r->GetName());
        return names;
    }

    // Writes "stored.pack" and "zipped.pack" from the mounted folder "two".
    sTwoEntryPacks MakeTwoEntryPacks() {
        m_folder.WriteFile("two/first.bin", Text(2000));
        m_folder.WriteFile("two/second.bin", Text(3000));
        GetResourceManager()->AddFile("two");
        SavePack("two", "stored.pack", PACK_MODE_STORE);
        SavePack("two", "zipped.pack", PACK_MODE_DEFAULT);
        sTwoEntryPacks packs;
        packs.stored = m_folder.ReadFile("stored.pack");
        packs.zipped = m_folder.ReadFile("zipped.pack");
        packs.blockSize = LoadU32(packs.stored, 8);
        packs.table = 12 + packs.blockSize;
        // Guards the fixed positions: if the layout before the names changed, this would read
        // something other than 2, and the damage cases would no longer hit the words they name.
        EXPECT_EQ(LoadU32(packs.stored, kNameCount), 2u);
        return packs;
    }

    // Members are built in this order and destroyed in reverse: the folder has to exist before it
    // can become the current one, and the manager goes before either of them.
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
    cFreshManager m_manager;
};

// The loose folder and its pack are mounted side by side and compared by index, which also proves
// that the pack keeps the order of its source.
TEST_F(PackTest, APackReadsBackAsTheFolderItWasWrittenFrom) {
    WriteContent("data");
    GetResourceManager()->AddFile("data");
    for (int mode : {PACK_MODE_DEFAULT, PACK_MODE_STORE}) {
        const std::string pack = "data" + std::to_string(mode) + ".pack";
        SavePack("data", pack, mode);
        cLogCapture log;
        GetResourceManager()->AddFile(pack);
        EXPECT_EQ(log.ErrorCount(), 0);

        const auto& loose = GetResourceManager()->GetFile("data")->GetResources();
        const auto& packed = GetResourceManager()->GetFile(pack)->GetResources();
        ASSERT_EQ(loose.size(), 6u);
        ASSERT_EQ(packed.size(), loose.size());
        for (size_t i = 0; i < loose.size(); ++i) {
            SCOPED_TRACE(loose[i]->GetName() + " mode " + std::to_string(mode));
            EXPECT_EQ(packed[i]->GetName(), loose[i]->GetName());
            ASSERT_STREQ(packed[i]->GetTypeName(), loose[i]->GetTypeName());
            loose[i]->AddRef();
            packed[i]->AddRef();
            if (auto* xml = dynamic_cast<cXmlResource*>(loose[i])) {
                EXPECT_EQ(DumpTree(static_cast<cXmlResource*>(packed[i])->GetRoot()),
                          DumpTree(xml->GetRoot()));
                EXPECT_NE(xml->GetRoot().GetFirstChild(), nullptr);
                // The pack holds the parsed tree, never the text.
                EXPECT_EQ(SourceBytes(*packed[i]).find("<?xml"), std::string::npos);
            } else {
                auto* data = dynamic_cast<cDataResource*>(loose[i]);
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(BytesOf(static_cast<cDataResource*>(packed[i])->GetData()),
                          BytesOf(data->GetData()));
                // The loose side is checked against the file on disk too, since both sides could
                // otherwise be wrong in the same way. The extension is rebuilt by hand because
                // resource names drop it.
                EXPECT_EQ(BytesOf(data->GetData()),
                          m_folder.ReadFile("data/" + data->GetName() +
                                            (data->GetName() == "readme"  ? ".txt"
                                             : data->GetName() == "noise" ? ".bin"
                                             : data->GetName() == "empty" ? ".dat"
                                                                          : ".raw")));
            }
            loose[i]->Release();
            packed[i]->Release();
        }

        const sPackHeader header = Header(pack);
        EXPECT_EQ(header.archiverName, mode == PACK_MODE_STORE ? "" : "Zlib");
        EXPECT_EQ(header.tables.archivers, (std::vector<std::string>{"", "Zlib"}));
        EXPECT_EQ(header.tables.types, (std::vector<std::string>{"xml", "data"}));
        for (const sPackEntry& e : header.entries)
            EXPECT_EQ(e.archiverIndex, mode == PACK_MODE_STORE ? 0u : 1u);
        GetResourceManager()->RemoveFile(pack);
    }
}

// A pack without entries is still a complete file: both archivers are listed, the other tables are
// empty, and the data would start exactly where the file ends.
TEST_F(PackTest, AnEmptySourceWritesAValidPackOfNoEntries) {
    GetResourceManager()->NewFile("nothing");
    SavePack("nothing", "nothing.pack", PACK_MODE_DEFAULT);
    const sPackHeader header = Header("nothing.pack");
    EXPECT_EQ(header.tables.archivers, (std::vector<std::string>{"", "Zlib"}));
    EXPECT_TRUE(header.tables.types.empty());
    EXPECT_TRUE(header.tables.names.empty());
    EXPECT_TRUE(header.entries.empty());
    EXPECT_EQ(header.dataStart, m_folder.ReadFile("nothing.pack").size());
    cLogCapture log;
    GetResourceManager()->AddFile("nothing.pack");
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(Names("nothing.pack").empty());
}

TEST_F(PackTest, ReorderKeepsTheMagicAndWritesCountsBigEndian) {
    WriteContent("data");
    GetResourceManager()->AddFile("data");
    {
        // The scope ends before the pack is mounted, so the refusal below comes from the swapped
        // file and not from a flag still set while reading.
        cSwapScope swap(true);
        SavePack("data", "swapped.pack", PACK_MODE_STORE);
    }
    const std::string bytes = m_folder.ReadFile("swapped.pack");
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 4), "RDFZ");
    EXPECT_EQ(LoadU32BigEndian(bytes, 4), 0u);  // stored header: no name
    const uint32_t blockSize = LoadU32BigEndian(bytes, 8);
    EXPECT_EQ(LoadU32BigEndian(bytes, 12), 2u);              // archiver names
    EXPECT_EQ(LoadU32BigEndian(bytes, 12 + blockSize), 6u);  // entries
    // The reader never swaps: such a pack is for the other byte order.
    cLogCapture log;
    GetResourceManager()->AddFile("swapped.pack");
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(Names("swapped.pack").empty());
}

// Parts are filled in source order: a resource joins the current part while the sum stays at or
// below 500 and otherwise opens the next one. In the second case 300 + 200 makes 500, so "b" still
// fits, and 1 + 499 fills the second part. With 300, 300, 900, 100 nothing can be joined: 600,
// 1200 and 1000 are over, and so is 900 itself, which gets its own part and a logged message.
TEST_F(PackTest, MultipackPartsHoldAtMostTheLimit) {
    struct Case {
        const char* name;
        std::vector<size_t> sizes;
        std::vector<std::vector<std::string>> parts;
        bool oversized;
    };
    const Case cases[] = {
        {"sums to exactly the limit", {100, 150, 250}, {{"a", "b", "c"}}, false},
        {"spills over", {300, 200, 1, 499}, {{"a", "b"}, {"c", "d"}}, false},
        {"oversized resource goes alone", {300, 300, 900, 100}, {{"a"}, {"b"}, {"c"}, {"d"}}, true},
        {"oversized first", {501, 10}, {{"a"}, {"b"}}, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "multi" + std::to_string(run++);
        for (size_t i = 0; i < c.sizes.size(); ++i)
            m_folder.WriteFile(folder + "/src/" + std::string(1, char('a' + i)) + ".bin", Text(c.sizes[i]));
        GetResourceManager()->AddFile(folder + "/src");
        cLogCapture log;
        GetResourceManager()->PackFile(folder + "/src", folder + "/data", 500, PACK_MODE_DEFAULT);
        EXPECT_EQ(log.Contains("Resource file size exceeds pack size limit"), c.oversized);
        for (size_t part = 0; part < c.parts.size(); ++part) {
            const std::string path = folder + "/data" + (part ? std::to_string(part) : "");
            GetResourceManager()->AddFile(path);
            EXPECT_EQ(Names(path), c.parts[part]) << path;
        }
        EXPECT_FALSE(PathExists(folder + "/data" + std::to_string(c.parts.size())));
        EXPECT_FALSE(PathExists(folder + "/data.tmp"));
    }
}

TEST_F(PackTest, AnEmptySourceWritesNoMultipackPart) {
    GetResourceManager()->NewFile("nothing");
    GetResourceManager()->PackFile("nothing", "data", 100, PACK_MODE_DEFAULT);
    EXPECT_FALSE(PathExists("data"));
}

// Header damage is found when the pack is mounted, and one bad word refuses the whole pack: no
// entry is listed, even if the other one is intact, and one error quotes the file name.
TEST_F(PackTest, DamagedPacksAreRefusedWholeWithOneErrorNamingTheFile) {
    const sTwoEntryPacks p = MakeTwoEntryPacks();
    std::string zipFlipped = p.zipped;
    // In the zipped pack the block starts at byte 16 with its decoded size, so bytes 18 and 19 are
    // the upper half of that size and 20 to 25 the first bytes of the zlib stream.
    for (size_t i = 18; i < 26; ++i)
        zipFlipped[i] ^= 0x5A;
    std::string zipHuge = p.zipped;
    StoreU32(zipHuge, 12 + 4, 0xFFFFFFFFu);  // decoded size of the header block
    std::string zipLarge = p.zipped;
    StoreU32(zipLarge, 12 + 4, 100u << 20);
    std::string zipUnknown = p.zipped;
    zipUnknown.replace(8, 4, "Lzma");
    std::string unknownInTable = p.stored;
    // 12 bytes into the block lie past the archiver count and two string lengths, at the letters
    // of "Zlib". The length stays 4, so the table still parses and just the name is unknown.
    unknownInTable.replace(kBlock + 12, 4, "Lzma");

    struct Case {
        const char* name;
        std::string bytes;
    };
    // A count of 2^31 times an even entry size wraps to 0 in 32 bits. A size of 0xFFFFFFF0 added
    // to an offset of 100 likewise wraps to 84, so a 32-bit check of the end would pass. The index
    // cases use the first value out of range: 1 with one type, 2 with two names or two archivers.
    const Case cases[] = {
        {"bad magic", "RDFX" + p.stored.substr(4)},
        {"two bytes", p.stored.substr(0, 2)},
        {"truncated in the name length", p.stored.substr(0, 6)},
        {"truncated in the block size", p.stored.substr(0, 10)},
        {"truncated in the header block", p.stored.substr(0, kBlock + 10)},
        {"truncated before the entry count", p.stored.substr(0, p.table)},
        {"truncated in the entry table", p.stored.substr(0, p.table + 4 + 30)},
        {"truncated in the entry data", p.stored.substr(0, p.stored.size() - 1)},
        {"name length of 4 GB", p.Patched(4, 0xFFFFFFFFu)},
        {"block size past the end", p.Patched(8, 0x7FFFFFFFu)},
        {"archiver count of 2^31", p.Patched(kArchiverCount, 0x80000000u)},
        {"type count of 2^31", p.Patched(kTypeCount, 0x80000000u)},
        {"name count of 2^31", p.Patched(kNameCount, 0x80000000u)},
        {"string length past the block", p.Patched(kNameCount + 4, 0x10000u)},
        {"entry count of 2^31", p.Patched(p.table, 0x80000000u)},
        {"entry count one too many", p.Patched(p.table, 3)},
        {"offset past the end", p.Patched(p.Entry(1, 0), 0x7FFFFFF0u)},
        {"offset and size past 4 GB", p.Patched(p.Entry(1, 1), 0xFFFFFFF0u)},
        {"offset inside the header", p.Patched(p.Entry(0, 0), 0)},
        {"type index out of range", p.Patched(p.Entry(0, 2), 1)},
        {"name index out of range", p.Patched(p.Entry(1, 3), 2)},
        {"archiver index out of range", p.Patched(p.Entry(1, 4), 2)},
        {"archiver name in the table unknown", unknownInTable},
        {"header archiver unknown", zipUnknown},
        {"header block undecodable", zipFlipped},
        {"header block decoded size of 4 GB", zipHuge},
        {"header block decoded size of 100 MiB", zipLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.WriteFile("hostile.pack", c.bytes);
        cLogCapture log;
        GetResourceManager()->AddFile("hostile.pack");
        EXPECT_TRUE(Names("hostile.pack").empty());
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(log.Contains("\"hostile.pack\""));
        // Mounting a path that is already mounted keeps the old source, so without this the next
        // case would not be read.
        GetResourceManager()->RemoveFile("hostile.pack");
    }
}

TEST_F(PackTest, TheUndamagedPacksMount) {
    MakeTwoEntryPacks();
    for (const char* pack : {"stored.pack", "zipped.pack"}) {
        cLogCapture log;
        GetResourceManager()->AddFile(pack);
        EXPECT_EQ(Names(pack), (std::vector<std::string>{"first", "second"})) << pack;
        EXPECT_EQ(log.ErrorCount(), 0) << pack;
    }
}

// The header and its tables are intact here, so the pack mounts and the damage shows once an entry
// is loaded. A failed load still yields a resource and a reference, just with no data.
TEST_F(PackTest, DamagedEntryDataFailsAtLoadWithAnErrorNamingTheResource) {
    const sTwoEntryPacks p = MakeTwoEntryPacks();
    const sPackHeader header = Header("zipped.pack");
    ASSERT_EQ(header.entries.size(), 2u);
    std::string bytes = p.zipped;
    StoreU32(bytes, header.entries[0].offset, 0xFFFFFFFFu);  // decoded size of 4 GB
    // An entry starts with its 4-byte decoded size, so offset + 9 is the sixth byte of the zlib
    // stream, past the two header bytes and inside the compressed data.
    bytes[header.entries[1].offset + 9] ^= 0x33;
    bytes[header.entries[1].offset + 10] ^= 0x33;
    m_folder.WriteFile("bad_entries.pack", bytes);
    GetResourceManager()->RemoveFile("two");
    GetResourceManager()->AddFile("bad_entries.pack");
    for (const char* name : {"first", "second"}) {
        cLogCapture log;
        cDataResource* data = FindResource<cDataResource>(name);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetData().GetSize(), 0u) << name;
        EXPECT_EQ(log.ErrorCount(), 1) << name;
        EXPECT_TRUE(log.Contains(std::string("resource \"") + name + "\"")) << name;
        EXPECT_EQ(data->Release(), 0);
    }
}

TEST_F(PackTest, AHeldPackEntryStillReadsItsDataAfterThePackIsRemoved) {
    MakeTwoEntryPacks();
    GetResourceManager()->RemoveFile("two");
    for (const char* pack : {"stored.pack", "zipped.pack"}) {
        GetResourceManager()->AddFile(pack);
        cDataResource* first = FindResource<cDataResource>("first");
        ASSERT_NE(first, nullptr) << pack;
        GetResourceManager()->RemoveFile(pack);
        EXPECT_EQ(FindResource<cDataResource>("first"), nullptr) << pack;
        // The entry reads through the pack's file, which must still be open.
        EXPECT_EQ(BytesOf(first->GetData()), Text(2000)) << pack;
        // GetData may return bytes loaded before the removal; reading the source once more needs
        // the file itself.
        EXPECT_EQ(SourceBytes(*first), Text(2000)) << pack;
        EXPECT_EQ(first->Release(), 0) << pack;
    }
}

TEST_F(PackTest, EntriesReadConcurrentlyThroughTheSharedPackFile) {
    MakeTwoEntryPacks();
    GetResourceManager()->RemoveFile("two");
    GetResourceManager()->AddFile("zipped.pack");
    const std::string expected[] = {Text(2000), Text(3000)};
    const auto& resources = GetResourceManager()->GetFile("zipped.pack")->GetResources();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // Six threads read 300 times each. At the same i, threads with even and odd t ask for
        // different entries, so a file position shared without protection would mix their bytes.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                cMemoryStream bytes;
                const int which = (t + i) % 2;
                if (!resources[which]->GetSource().Read(bytes) || BytesOf(bytes) != expected[which])
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

// A data resource whose type takes at most 64 KiB.
class cSmallResource : public cDataResource {
public:
    using cDataResource::cDataResource;
    const char* GetTypeName() const override { return "small"; }
    uint32_t GetMaxDataSize() const override { return 64u << 10; }
};

// A "Zlib" entry announces its decoded size. Within the deflate ratio an
// entry of 1 MiB could announce 1 GiB, which was allocated (and kept by a
// data resource) before the stream proved shorter. Each entry may announce
// only what a resource of its type takes.
TEST_F(PackTest, AnEntryMayAnnounceOnlyWhatItsTypeTakes) {
    GetResourceManager()->RegisterType("small", [](const std::string& name, const cResourceSource& source) {
        return new cSmallResource(name, source);
    });
    GetResourceManager()->RegisterExtension("small", "small");
    // Noise hardly shrinks, so the entry stays at about 1.1 MB: 1073741824 / 1100000 is about 976,
    // below the roughly 1032 to 1 that deflate can reach. A check of the ratio alone would let the
    // changed size pass.
    m_folder.WriteFile("capped/huge.bin", Noise(1100000, 7));
    m_folder.WriteFile("capped/fits.small", Text(60000));
    m_folder.WriteFile("capped/over.small", Text(70000));
    GetResourceManager()->AddFile("capped");
    SavePack("capped", "capped.pack", PACK_MODE_DEFAULT);
    GetResourceManager()->RemoveFile("capped");

    std::string bytes = m_folder.ReadFile("capped.pack");
    const sPackHeader header = Header("capped.pack");
    for (const sPackEntry& entry : header.entries) {
        ASSERT_EQ(header.tables.archivers[entry.archiverIndex], "Zlib");
        // 1 GiB from 1.1 MB is within deflate's ratio.
        if (header.tables.names[entry.nameIndex] == "huge")
            StoreU32(bytes, entry.offset, 1u << 30);
    }
    m_folder.WriteFile("hostile.pack", bytes);
    GetResourceManager()->AddFile("hostile.pack");

    struct Case {
        const char* name;
        bool read;
        const char* error;
    };
    const Case kCases[] = {
        {"huge", false,
         "announces 1073741824 decoded bytes, more than a resource of its type takes (268435456)"},
        {"over", false, "announces 70000 decoded bytes, more than a resource of its type takes (65536)"},
        {"fits", true, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cLogCapture log;
        auto* data = static_cast<cDataResource*>(cDataResource::Registry().Find(c.name));
        ASSERT_NE(data, nullptr);
        data->AddRef();
        EXPECT_EQ(data->GetData().GetSize(), c.read ? 60000u : 0u);
        if (!c.read) {
            // Zero capacity, not just zero size, shows that no buffer was kept for the announced
            // bytes.
            EXPECT_EQ(data->GetData().GetCapacity(), 0u);
            EXPECT_TRUE(log.Contains(c.error));
            EXPECT_EQ(log.ErrorCount(), 1);
        }
        data->Release();
    }
    EXPECT_EQ(GetPackDecodeBudget().GetInFlight(), 0u);
}

// Acquire(101) has to return false at once, since a request larger than the whole budget of 100
// could wait forever. With 60 leased, 40 are left: 41 is turned down and 40 fits exactly.
// TryAcquire leaves no lease object, so its amount is given back by hand.
TEST(DecodeBudgetTest, LeasesCountWhileHeldAndNeverBeyondTheBudget) {
    cDecodeBudget budget(100);
    EXPECT_FALSE(budget.Acquire(101));
    {
        cDecodeLease first(budget, 60);
        EXPECT_TRUE(first.IsHeld());
        EXPECT_EQ(budget.GetInFlight(), 60u);
        EXPECT_FALSE(budget.TryAcquire(41));
        EXPECT_TRUE(budget.TryAcquire(40));
        budget.Release(40);
    }
    EXPECT_EQ(budget.GetInFlight(), 0u);
    EXPECT_TRUE(budget.TryAcquire(100));
    budget.Release(100);
    // A decode that waits goes on once another one has finished.
    ASSERT_TRUE(budget.TryAcquire(80));
    std::atomic<bool> acquired{false};
    // 80 of 100 are taken, so 50 has to wait for the release. If the thread starts late it finds
    // the budget free and doesn't wait; the result is the same either way.
    std::thread waiter([&] {
        cDecodeLease lease(budget, 50);
        acquired = lease.IsHeld();
    });
    budget.Release(80);
    waiter.join();
    EXPECT_TRUE(acquired);
    EXPECT_EQ(budget.GetInFlight(), 0u);
}

// Our streams are written by another deflate encoder than zlib, yet they must
// stay zlib streams that zlib itself reads: every compressed entry and the
// header block, decoded by zlib, give what the stored pack holds as it is.
TEST_F(PackTest, ZlibItselfDecodesEveryCompressedEntryOfAWrittenPack) {
    WriteContent("data");
    m_folder.WriteFile("data/large.txt", Text(300000));
    GetResourceManager()->AddFile("data");
    SavePack("data", "stored.pack", PACK_MODE_STORE);
    SavePack("data", "zipped.pack", PACK_MODE_DEFAULT);
    const std::string stored = m_folder.ReadFile("stored.pack");
    const std::string zipped = m_folder.ReadFile("zipped.pack");
    const sPackHeader plain = Header("stored.pack");
    const sPackHeader packed = Header("zipped.pack");
    ASSERT_EQ(packed.entries.size(), 7u);
    ASSERT_EQ(plain.entries.size(), packed.entries.size());

    // What zlib's own uncompress makes of a "Zlib" stretch: size word, stream.
    auto zlibDecode = [](const std::string& bytes, size_t at, size_t size) {
        const uint32_t decoded = LoadU32(bytes, at);
        std::string out(decoded, '\0');
        uLongf length = decoded;
        Bytef spare = 0;
        // The size passed in counts the leading 4-byte size word, hence + 4 and - 4. Z_OK means
        // the stream ended properly and its checksum matched; the length check also refuses a
        // stream shorter than announced.
        const int result = ::uncompress(decoded ? reinterpret_cast<Bytef*>(out.data()) : &spare, &length,
                                        reinterpret_cast<const Bytef*>(bytes.data() + at + 4), size - 4);
        return result == Z_OK && length == decoded ? out : "<zlib refused>";
    };
    const size_t blockSize = LoadU32(zipped, 12);
    EXPECT_EQ(zlibDecode(zipped, 16, blockSize), stored.substr(12, LoadU32(stored, 8)));
    for (size_t i = 0; i < packed.entries.size(); ++i) {
        const sPackEntry& z = packed.entries[i];
        const sPackEntry& s = plain.entries[i];
        SCOPED_TRACE(packed.tables.names[z.nameIndex]);
        ASSERT_EQ(packed.tables.archivers[z.archiverIndex], "Zlib");
        EXPECT_EQ(zlibDecode(zipped, z.offset, z.size), stored.substr(s.offset, s.size));
    }
}

}  // namespace
