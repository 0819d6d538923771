/*
 * Checks the life of a resource from mounting to deletion: the first reference loads it, the last
 * release unloads it, and its source or the manager deletes it. A probe type counts its loads and
 * unloads and notes calls that overlap or come out of turn. Tests either put probes into in-memory
 * sources or write files to a temporary folder and mount that. The later ones follow resources
 * declared in XML lists, counting how often a list is parsed, and packs written from them.
 */
#include "engine/resources/Resource.h"

#include "engine/resources/DataResource.h"
#include "engine/resources/DeclaredList.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceDump.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/XmlResource.h"

#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Counts what the manager asks of it and checks that loads and unloads
// alternate and never overlap.
class cProbeResource : public cRegisteredResource<cProbeResource> {
public:
    using cRegisteredResource::cRegisteredResource;

    // The flag is set even when failLoad makes the result false, because a failed load still
    // counts as a reference and its release calls Unload, which would otherwise record a fault.
    bool Load() override {
        Enter();
        if (loaded.exchange(true))
            ++faults;
        ++loads;
        Leave();
        return !failLoad;
    }
    bool Unload() override {
        Enter();
        if (!loaded.exchange(false))
            ++faults;
        ++unloads;
        Leave();
        return true;
    }
    void LoadFromNode(cXmlNode& node) override {
        loaded = true;
        ++loads;
        fromNode = GetXmlAttribute(&node, "value", "<none>");
    }
    const char* GetTypeName() const override { return "probe"; }
    void GetInfo(sResourceInfo& info) override {
        info.name = GetName();
        info.size = reportedSize;
    }
    ~cProbeResource() override {
        if (deletions)
            ++*deletions;
    }

    std::atomic<bool> loaded{false};
    // Counts the deletion of this probe, when set.
    int* deletions = nullptr;
    uint32_t reportedSize = 0;
    std::atomic<int> loads{0}, unloads{0}, faults{0};
    bool failLoad = false;
    std::string fromNode;

private:
    // The yield widens the window in which an overlapping call would show.
    void Enter() {
        // fetch_add returns the count before the call: 0 for a thread that is alone, 1 or more if
        // another is still between Enter and Leave.
        if (inside.fetch_add(1) != 0)
            ++faults;
        std::this_thread::yield();
    }
    void Leave() { inside.fetch_sub(1); }
    std::atomic<int> inside{0};
};

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetResourceManager()->RegisterType("probe",
                                           [](const std::string& name, const cResourceSource& source) {
                                               return new cProbeResource(name, source);
                                           });
        GetResourceManager()->RegisterExtension("probe", "probe");
    }

    // A probe in an in-memory source of that name.
    cProbeResource* AddProbe(const std::string& source, const std::string& name) {
        cResourceFile* file = GetResourceManager()->GetFile(source);
        if (!file)
            file = GetResourceManager()->NewFile(source);
        auto* probe = new cProbeResource(name, cResourceSource());
        // The source owns the probe from here on, so tests keep a bare pointer that is good until
        // the source is removed or, if the probe is held then, until its last release.
        file->AddResource(probe);
        return probe;
    }

    cFreshManager m_manager;
    // Declared before m_current, whose initializer uses its path.
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

// The number returned is the count after the call, and loading happens just at the steps from 0 to
// 1 and from 1 to 0: two references cost one load, and a new first reference after the unload
// costs a second.
TEST_F(ResourceTest, FirstReferenceLoadsAndLastReleaseUnloads) {
    cProbeResource* probe = AddProbe("memory", "a");
    EXPECT_EQ(probe->AddRef(), 1);
    EXPECT_EQ(probe->AddRef(), 2);
    EXPECT_EQ(probe->loads, 1);
    EXPECT_EQ(probe->Release(), 1);
    EXPECT_EQ(probe->unloads, 0);
    EXPECT_EQ(probe->Release(), 0);
    EXPECT_EQ(probe->unloads, 1);
    // A release with no reference left changes nothing.
    EXPECT_EQ(probe->Release(), 0);
    EXPECT_EQ(probe->unloads, 1);
    EXPECT_EQ(probe->AddRef(), 1);
    EXPECT_EQ(probe->loads, 2);
    probe->Release();
    EXPECT_EQ(probe->faults, 0);
}

TEST_F(ResourceTest, AFailedLoadIsStillAReferenceAndItsReleaseUnloads) {
    cProbeResource* probe = AddProbe("memory", "a");
    probe->failLoad = true;
    EXPECT_EQ(probe->AddRef(), 1);
    EXPECT_EQ(ReleaseResource(probe), 0);
    EXPECT_EQ(probe->unloads, 1);
}

TEST_F(ResourceTest, FindResourceAddsTheCallersReference) {
    cProbeResource* probe = AddProbe("memory", "a");
    EXPECT_EQ(FindResource<cProbeResource>(""), nullptr);
    EXPECT_EQ(FindResource<cProbeResource>("A"), nullptr);  // names are exact
    EXPECT_EQ(FindResource<cProbeResource>("a"), probe);
    EXPECT_EQ(probe->GetRefCount(), 1);
    probe->Release();
}

TEST_F(ResourceTest, SetByNameOnTheHeldNameKeepsItLoaded) {
    cProbeResource* probe = AddProbe("memory", "a");
    AddProbe("memory", "b");
    cResourceRef<cProbeResource> ref("a");
    ASSERT_EQ(ref.Get(), probe);
    // The count may not touch 0 on the way: dropping the old reference first would take it from 1
    // to 0 and back, with an unload and a second load.
    ref.SetByName("a");
    EXPECT_EQ(probe->GetRefCount(), 1);
    EXPECT_EQ(probe->loads, 1);
    EXPECT_EQ(probe->unloads, 0);
    ref.SetByName("missing");
    EXPECT_FALSE(ref);
    EXPECT_EQ(probe->unloads, 1);
}

TEST_F(ResourceTest, ReleasesAfterTheManagerIsGoneReturnMinusOne) {
    cProbeResource* probe = AddProbe("memory", "a");
    cResourceRef<cProbeResource> ref("a");
    ASSERT_TRUE(ref);
    EXPECT_TRUE(cResourceManager::IsAlive());
    cFreshManager::Destroy();  // deletes the source and the probe with it
    EXPECT_FALSE(cResourceManager::IsAlive());
    // Never touches the deleted resource (the sanitizer run would see it).
    EXPECT_EQ(ReleaseResource(probe), -1);
    EXPECT_EQ(ReleaseResource(nullptr), -1);
    // Reset, and the destructor of ref at the end of the test, come after the deletion, so a
    // reference has to check for the manager before it uses its pointer.
    ref.Reset();
    EXPECT_EQ(cProbeResource::Registry().Find("a"), nullptr);
}

TEST_F(ResourceTest, LaterSourceWinsAName) {
    cLogCapture log;
    cProbeResource* first = AddProbe("one", "x");
    cProbeResource* second = AddProbe("two", "x");
    // The spaces are part of the message: the type name is right-aligned, which is why "data" in a
    // later test has one more in front.
    EXPECT_TRUE(log.Contains("Duplicated:           probe  \"x\""));
    EXPECT_EQ(cProbeResource::Registry().Find("x"), second);
    (void)first;
}

TEST_F(ResourceTest, RemovingASourceLeavesAnotherSourcesEntry) {
    AddProbe("one", "x");
    cProbeResource* second = AddProbe("two", "x");
    // Both probes are called "x" and the registry entry points at the second. Removing "one" may
    // clear the entry just if it still points at its own probe, or the name would be lost while
    // "two" is mounted.
    GetResourceManager()->RemoveFile("one");
    EXPECT_EQ(cProbeResource::Registry().Find("x"), second);
    GetResourceManager()->RemoveFile("two");
    EXPECT_EQ(cProbeResource::Registry().Find("x"), nullptr);
    GetResourceManager()->RemoveFile("unknown");
}

TEST_F(ResourceTest, AHeldResourceOutlivesTheRemovalOfItsSource) {
    int heldDeleted = 0, idleDeleted = 0;
    cProbeResource* held = AddProbe("one", "held");
    cProbeResource* idle = AddProbe("one", "idle");
    held->deletions = &heldDeleted;
    idle->deletions = &idleDeleted;
    // Two references, so the first release can show that a removed resource isn't deleted before
    // its last holder is done.
    ASSERT_EQ(held->AddRef(), 1);
    ASSERT_EQ(held->AddRef(), 2);

    GetResourceManager()->RemoveFile("one");
    EXPECT_EQ(idleDeleted, 1) << "an unheld resource goes with its source";
    EXPECT_EQ(GetResourceManager()->GetFile("one"), nullptr);
    // Gone from its registry, but still whole and loaded for its holder.
    EXPECT_EQ(cProbeResource::Registry().Find("held"), nullptr);
    EXPECT_EQ(heldDeleted, 0);
    EXPECT_TRUE(held->loaded);
    EXPECT_EQ(held->GetName(), "held");
    EXPECT_EQ(GetResourceManager()->GetOrphanCount(), 1u);

    EXPECT_EQ(held->Release(), 1);
    EXPECT_EQ(heldDeleted, 0);
    EXPECT_EQ(held->unloads, 0);
    // The last release unloads it, then deletes it.
    EXPECT_EQ(held->Release(), 0);
    EXPECT_EQ(heldDeleted, 1);
    EXPECT_EQ(GetResourceManager()->GetOrphanCount(), 0u);
}

TEST_F(ResourceTest, ResourcesStillHeldWhenTheManagerGoesAreDeletedWithIt) {
    int deleted = 0;
    cProbeResource* held = AddProbe("one", "held");
    held->deletions = &deleted;
    held->AddRef();
    // The removed probe now belongs to no source, and its reference is never released, so the
    // manager is the last one able to delete it.
    GetResourceManager()->RemoveFile("one");
    ASSERT_EQ(deleted, 0);
    cFreshManager::Destroy();
    EXPECT_EQ(deleted, 1);
}

// Three probes are held: 1500000 + 3000000 + 1500000 gives 6.00, printed before and after the
// list, while the unheld 9000000 is left out. A million is 10^6, so 3000000 prints as 3.00.
// "small" is added before "equal" but expected after it, so equal sizes come in name order.
TEST_F(ResourceTest, TheDumpListsHeldResourcesLargestFirstInMillionsOfBytes) {
    struct Case {
        const char* name;
        uint32_t size;
        bool held;
    };
    const Case kCases[] = {
        {"small", 1500000, true},
        {"big", 3000000, true},
        {"unheld", 9000000, false},
        {"equal", 1500000, true},
    };
    for (const Case& c : kCases) {
        cProbeResource* probe = AddProbe("memory", c.name);
        probe->reportedSize = c.size;
        if (c.held)
            probe->AddRef();
    }
    cLogCapture log;
    LogResourceDump("probe", cProbeResource::Registry());
    const std::vector<std::string> expected = {
        "beginning dumping resource list",
        "resource type: probe",
        "total size: 6.00",
        "name: big",
        "size: 3.00",
        "name: equal",
        "size: 1.50",
        "name: small",
        "size: 1.50",
        "total size: 6.00",
    };
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& line = lines[i];
        // Compares the ends, as a logged line may start with more than the message. The size test
        // comes first because the unsigned subtraction would wrap for a shorter line.
        EXPECT_TRUE(line.size() >= expected[i].size() &&
                    line.compare(line.size() - expected[i].size(), std::string::npos, expected[i]) == 0)
            << line << " should end with " << expected[i];
    }
}

TEST_F(ResourceTest, ConcurrentFirstLoadsAndLastReleasesNeverOverlap) {
    cProbeResource* probe = AddProbe("memory", "a");
    constexpr int kThreads = 8;
    constexpr int kRounds = 4000;
    std::atomic<int> unloadedWhileHeld{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                probe->AddRef();
                // Eight threads make 4000 rounds each on one probe, so the count can keep crossing
                // between 0 and 1. AddRef has to return after the load is complete even if another
                // thread runs it; a caller that finds the probe not loaded is counted here.
                if (!probe->loaded)
                    ++unloadedWhileHeld;
                if (i % 3 == 0)
                    std::this_thread::yield();
                probe->Release();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(probe->faults, 0);
    EXPECT_EQ(unloadedWhileHeld, 0);
    EXPECT_EQ(probe->GetRefCount(), 0);
    EXPECT_FALSE(probe->loaded);
    // How often the count reaches 0 depends on scheduling, so the test asks for equal numbers and
    // at least one load, not for a fixed figure.
    EXPECT_EQ(probe->loads, probe->unloads);
    EXPECT_GE(probe->loads, 1);
}

TEST_F(ResourceTest, MountingTheSamePathTwiceKeepsOneSource) {
    m_folder.WriteFile("data/a.probe", "x");
    cLogCapture log;
    GetResourceManager()->AddFile("data");
    cResourceFile* file = GetResourceManager()->GetFile("data");
    GetResourceManager()->AddFile("data");
    EXPECT_EQ(GetResourceManager()->GetFile("data"), file);
    EXPECT_EQ(file->GetResources().size(), 1u);
    EXPECT_TRUE(log.Contains("cResourceManager m_files.size() = 1, data"));
    EXPECT_FALSE(log.Contains("Duplicated"));
}

TEST_F(ResourceTest, AMissingPathMountsAnEmptySourceSilently) {
    cLogCapture log;
    GetResourceManager()->AddFile("nothing_here");
    ASSERT_NE(GetResourceManager()->GetFile("nothing_here"), nullptr);
    EXPECT_TRUE(GetResourceManager()->GetFile("nothing_here")->GetResources().empty());
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Names lose their folder, extension and upper case, so files in different folders can collide:
// one/Pic.DAT and two/pic.dat both become "pic", and the second wins. Unknown or missing
// extensions give "data", and .svn folders are skipped at the top and further down.
TEST_F(ResourceTest, TheFolderScanNamesFilesByLowerCaseNameAndTypesThemByExtension) {
    m_folder.WriteFile("data/Config.XML", "<root a=\"1\"/>");
    m_folder.WriteFile("data/sub/Thing.Probe", "p");
    m_folder.WriteFile("data/sub/deeper/blob.bin", "b");
    m_folder.WriteFile("data/noextension", "n");
    m_folder.WriteFile("data/.svn/hidden.probe", "h");
    m_folder.WriteFile("data/sub/.svn/entries", "h");
    m_folder.WriteFile("data/one/Pic.DAT", "first");
    m_folder.WriteFile("data/two/pic.dat", "second");
    cLogCapture log;
    const std::string before = GetCurrentFolder();
    GetResourceManager()->AddFile("data");
    EXPECT_EQ(GetCurrentFolder(), before);

    std::map<std::string, std::string> types;
    for (cResource* r : GetResourceManager()->GetFile("data")->GetResources())
        types[r->GetName()] = r->GetTypeName();
    const std::map<std::string, std::string> expected = {
        {"config", "xml"}, {"thing", "probe"}, {"blob", "data"}, {"noextension", "data"}, {"pic", "data"}};
    EXPECT_EQ(types, expected);
    EXPECT_TRUE(log.Contains("Duplicated:            data  \"pic\""));
    cResourceRef<cDataResource> pic("pic");
    ASSERT_TRUE(pic);
    EXPECT_EQ(BytesOf(pic->GetData()), "second");
    // Loose files keep absolute paths: a later change of folder does not matter.
    cScopedCurrentFolder elsewhere("/");
    // The config is first loaded here, from another current folder, so a relative path kept by the
    // scan would now miss the file.
    cResourceRef<cXmlResource> config("config");
    ASSERT_TRUE(config);
    EXPECT_EQ(GetXmlAttribute(&config->GetRoot(), "a", ""), "1");
}

// Four elements hold two usable declarations: the one without a name is logged, and "other" isn't
// a resource element. "B" shows that beta was loaded from its own element and not from the first
// in the list.
TEST_F(ResourceTest, AResourceListDeclaresResourcesLoadedFromTheirElement) {
    m_folder.WriteFile("data/list.resource",
                       "<resources><resource name=\"alpha\" type=\"probe\" value=\"A\"/>"
                       "<resource name=\"beta\" type=\"probe\" value=\"B\"/><resource type=\"probe\"/>"
                       "<other name=\"gamma\" type=\"probe\"/></resources>");
    m_folder.WriteFile("data/empty.resource", "<resources/>");
    cLogCapture log;
    GetResourceManager()->AddFile("data");
    cResourceRef<cProbeResource> beta("beta");
    ASSERT_TRUE(beta);
    EXPECT_TRUE(beta->GetSource().IsDeclared());
    EXPECT_EQ(beta->fromNode, "B");
    EXPECT_EQ(beta->loads, 1);
    EXPECT_EQ(cProbeResource::Registry().Find("gamma"), nullptr);
    EXPECT_TRUE(log.Contains("without \"name\""));
    // A list that declares nothing is kept as plain data under its own name.
    cResourceRef<cDataResource> empty("empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(BytesOf(empty->GetData()), "<resources/>");
}

// Writing a pack loads every declared resource: a list of n declarations
// once took n parses of the whole list, minutes for a few thousand.
TEST_F(ResourceTest, WritingAPackParsesEachResourceListOnce) {
    constexpr int kDeclared = 300;
    for (const char* list : {"first", "second"}) {
        std::string xml = "<resources>";
        for (int i = 0; i < kDeclared; ++i)
            xml += "<resource name=\"" + std::string(list) + std::to_string(i) +
                   "\" type=\"probe\" value=\"" + std::to_string(i) + "\"/>";
        // A second element of a name: the first one declares it.
        xml += "<resource name=\"" + std::string(list) + "0\" type=\"probe\" value=\"late\"/></resources>";
        m_folder.WriteFile(std::string("data/") + list + ".resource", xml);
    }
    GetResourceManager()->AddFile("data");
    cResourceFile* file = GetResourceManager()->GetFile("data");
    ASSERT_NE(file, nullptr);

    auto* last = static_cast<cProbeResource*>(
        cProbeResource::Registry().Find("second" + std::to_string(kDeclared - 1)));
    ASSERT_NE(last, nullptr);
    cMemoryStream pack;
    // Taken after mounting, so parses done by the folder scan aren't counted: writing alone should
    // cost 2, one for a list, not 600 for the declarations.
    const uint64_t parsedBefore = GetDeclaredListParseCount();
    ASSERT_TRUE(file->WritePack(pack, PACK_MODE_STORE));
    EXPECT_EQ(GetDeclaredListParseCount() - parsedBefore, 2u);
    EXPECT_EQ(last->fromNode, std::to_string(kDeclared - 1));
    EXPECT_EQ(static_cast<cProbeResource*>(cProbeResource::Registry().Find("first0"))->fromNode, "0");
    // Nothing was referenced before the write, so a count of one means that packing loaded the
    // resource once and didn't load it again for a later step.
    for (cResource* resource : file->GetResources())
        EXPECT_EQ(static_cast<cProbeResource*>(resource)->loads, 1) << resource->GetName();
}

// Outside a pack write a first reference reads the list as it is then.
TEST_F(ResourceTest, AFirstReferenceReadsTheListAsItIsThen) {
    m_folder.WriteFile("data/list.resource",
                       "<resources><resource name=\"alpha\" type=\"probe\" value=\"A\"/></resources>");
    GetResourceManager()->AddFile("data");
    const uint64_t parsedBefore = GetDeclaredListParseCount();
    {
        // Goes at the end of this scope, which unloads the probe before the list changes; a probe
        // still held would keep its old value, and the second lookup wouldn't load.
        cResourceRef<cProbeResource> alpha("alpha");
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->fromNode, "A");
    }
    EXPECT_EQ(GetDeclaredListParseCount() - parsedBefore, 1u);
    // The new text is as long as the old one and is written moments later, so the file size can't
    // reveal the change.
    m_folder.WriteFile("data/list.resource",
                       "<resources><resource name=\"alpha\" type=\"probe\" value=\"B\"/></resources>");
    cResourceRef<cProbeResource> again("alpha");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fromNode, "B");
}

// While its folder is mounted a list is parsed once for all its
// declarations: each first reference once parsed it again, so a list of n
// declarations took n parses of n elements.
TEST_F(ResourceTest, AMountedListIsParsedOnceForAllItsDeclarations) {
    constexpr int kDeclared = 1000;
    std::string xml = "<resources>";
    for (int i = 0; i < kDeclared; ++i)
        xml += "<resource name=\"r" + std::to_string(i) + "\" type=\"probe\" value=\"" + std::to_string(i) +
               "\"/>";
    m_folder.WriteFile("data/many.resource", xml + "</resources>");
    // Written well before it is read, as content is.
    std::filesystem::last_write_time(m_folder / "data/many.resource",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    GetResourceManager()->AddFile("data");
    const uint64_t parsedBefore = GetDeclaredListParseCount();
    for (int i = 0; i < kDeclared; ++i) {
        // Released at the end of its round, so no two probes are held at once: the single parse
        // has to come from something kept between loads, not from a held resource.
        cResourceRef<cProbeResource> probe("r" + std::to_string(i));
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->fromNode, std::to_string(i));
    }
    EXPECT_EQ(GetDeclaredListParseCount() - parsedBefore, 1u);
}

// A declared resource of a type with nothing of its own to store (here
// "data") is packed as its element, not as the whole list it came from.
TEST_F(ResourceTest, ADeclaredDataResourcePacksItsOwnElement) {
    // "unknown_kind" isn't a registered type, so both declarations become plain data resources.
    // The ampersand has to come out escaped again for the packed element to be valid XML.
    m_folder.WriteFile("data/notes.resource",
                       "<resources><resource name=\"memo\" type=\"unknown_kind\" text=\"a &amp; b\"/>"
                       "<resource name=\"other\" type=\"unknown_kind\"/></resources>");
    GetResourceManager()->AddFile("data");
    cResourceFile* file = GetResourceManager()->GetFile("data");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetResources().size(), 2u);
    cMemoryStream pack;
    ASSERT_TRUE(file->WritePack(pack, PACK_MODE_STORE));
    m_folder.WriteFile("notes.pack", BytesOf(pack));
    // Unmounted so that the lookups by name below can be answered by the pack alone.
    GetResourceManager()->RemoveFile("data");

    GetResourceManager()->AddFile("notes.pack");
    cResourceFile* packed = GetResourceManager()->GetFile("notes.pack");
    ASSERT_NE(packed, nullptr);
    ASSERT_TRUE(packed->IsPack());
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case kCases[] = {{"memo", "<resource name=\"memo\" type=\"unknown_kind\" text=\"a &amp; b\"/>"},
                           {"other", "<resource name=\"other\" type=\"unknown_kind\"/>"}};
    for (const Case& c : kCases) {
        cResourceRef<cDataResource> data(c.name);
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(BytesOf(data->GetData()), c.bytes);
    }
}

TEST_F(ResourceTest, AddFromDiskKeepsOnlyTheFilteredDeclaration) {
    m_folder.WriteFile("list.resource",
                       "<resources><resource name=\"alpha\" type=\"probe\"/><resource name=\"beta\" "
                       "type=\"probe\"/></resources>");
    cResourceFile* file = GetResourceManager()->NewFile("more");
    // The filter is compared with the declared names, so alpha is left out although it comes from
    // the same file.
    file->AddFromDisk(cDirectoryEntry("list.resource"), "beta");
    ASSERT_EQ(file->GetResources().size(), 1u);
    EXPECT_EQ(file->GetResources()[0]->GetName(), "beta");
}

TEST_F(ResourceTest, AnEmptyLooseFileLoadsAsZeroBytesAgainAndAgain) {
    m_folder.WriteFile("data/empty.bin", "");
    GetResourceManager()->AddFile("data");
    cDataResource* data = FindResource<cDataResource>("empty");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetData().GetSize(), 0u);
    data->Release();
    // The release above was the last, so this is again a first reference and loads the empty file
    // a second time; the 1 confirms that the count had gone back to 0.
    EXPECT_EQ(data->AddRef(), 1);
    EXPECT_EQ(data->GetData().GetSize(), 0u);
    data->Release();
}

}  // namespace
