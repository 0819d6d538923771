// The "gscene" resource type: scene data while loaded, none after a refused
// file, the by-name registry, and packs that keep the file or its converted
// form.

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/MemoryStream.h"
#include "engine/model/GSceneResource.h"
#include "engine/model/SceneConvert.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/model/GSceneTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Copies by range, so zero bytes inside the binary data are kept and the comparisons and searches
// below cover the whole content.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Each test writes scene files into its own temporary folder, adds that folder to the resource
// manager, and then looks resources up by name or saves them into a pack.
class GSceneResourceTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        // A manager left by an earlier test would still hold that test's files, and a second
        // "room" would then count as a duplicate. It is removed before the base SetUp runs.
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
        cRecordingDeviceTest::SetUp();
        RegisterGSceneResourceType();
    }
    void TearDown() override {
        // The byte swap setting is global. A failed ASSERT returns from a test at once, possibly
        // between switching it on and off, so it is reset here for the next test.
        SetByteSwap(false);
        cRecordingDeviceTest::TearDown();
    }

    // The stream is closed when this returns, so the pack can be read back right after. A failed
    // ASSERT leaves only this helper, not the calling test.
    void SavePack(const std::string& source, const std::string& path, int mode) {
        cFileStream file(path, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
        ASSERT_TRUE(file.IsOpen());
        GetResourceManager()->SaveFile(source, file, mode);
    }

    // Must stay ahead of m_current, which is initialised from its path. Destruction runs in
    // reverse, so m_current goes before the folder does.
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
    const std::vector<uint8_t> m_room = BuildScene(kRoomScene);
};

TEST_F(GSceneResourceTest, ALoadedResourceHoldsItsSceneData) {
    m_folder.WriteFile("data/scenes/room.gscene", AsText(m_room));
    GetResourceManager()->AddFile("data");
    cLogCapture log;
    cGSceneResource* room = FindGSceneResource("room");
    ASSERT_NE(room, nullptr);
    EXPECT_STREQ(room->GetTypeName(), "gscene");
    ASSERT_NE(room->GetSceneData(), nullptr);
    EXPECT_NE(room->GetSceneData()->FindMesh("door"), nullptr);
    EXPECT_EQ(log.ErrorCount(), 0);
    room->Release();
    // The resource object stays readable after the release because the manager still holds it;
    // only its scene data is gone.
    EXPECT_EQ(room->GetSceneData(), nullptr);
    EXPECT_EQ(FindGSceneResource("hall"), nullptr);
    EXPECT_EQ(FindGSceneResource(""), nullptr);
}

TEST_F(GSceneResourceTest, ARefusedFileLeavesTheResourceWithoutSceneData) {
    // Half of a valid scene: the start of the file is genuine, and the data ends too early.
    m_folder.WriteFile("data/broken.gscene", AsText(m_room).substr(0, m_room.size() / 2));
    GetResourceManager()->AddFile("data");
    cLogCapture log;
    cGSceneResource* broken = FindGSceneResource("broken");
    // The name is still registered, so the lookup succeeds. Callers have to check GetSceneData()
    // as well as the resource pointer.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetSceneData(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("gscene \"broken\""));
    broken->Release();
}

TEST_F(GSceneResourceTest, ASecondResourceOfANameIsReportedAndWins) {
    m_folder.WriteFile("one/room.gscene", AsText(m_room));
    m_folder.WriteFile("two/room.gscene", AsText(BuildScene("texture t 1 1\nquad other texture=t at=0,0,0")));
    GetResourceManager()->AddFile("one");
    // Capturing starts between the two folders, so the message must come from adding the second
    // one.
    cLogCapture log;
    GetResourceManager()->AddFile("two");
    EXPECT_TRUE(log.Contains("Duplicated:          gscene  \"room\""));
    cGSceneResource* room = FindGSceneResource("room");
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->GetSceneData(), nullptr);
    // The mesh "other" exists only in the second folder's scene, which proves whose data was
    // loaded.
    EXPECT_NE(room->GetSceneData()->FindMesh("other"), nullptr);
    room->Release();
}

TEST_F(GSceneResourceTest, PacksKeepTheFileOrItsConvertedForm) {
    m_folder.WriteFile("data/room.gscene", AsText(m_room));
    GetResourceManager()->AddFile("data");
    cMemoryStream input, converted;
    input.Write(m_room.data(), static_cast<uint32_t>(m_room.size()));
    // Writing left the position at the end, so without this the conversion would find nothing to
    // read.
    input.Seek(0, eSeekOrigin::Start);
    SetByteSwap(true);
    ASSERT_TRUE(ConvertSceneFile(input, converted));
    SetByteSwap(false);
    const std::string swapped(reinterpret_cast<const char*>(converted.GetData()), converted.GetSize());
    // If both forms were equal, the searches below could not tell which one a pack contains.
    ASSERT_NE(swapped, AsText(m_room));

    // Stored entries keep their bytes, so the file shows in the pack whole.
    SavePack("data", "plain.pack", PACK_MODE_STORE);
    const std::string plain = m_folder.ReadFile("plain.pack");
    EXPECT_NE(plain.find(AsText(m_room)), std::string::npos);
    EXPECT_EQ(plain.find(swapped), std::string::npos);

    // The setting at the time of saving decides the form: off keeps the file as it is, on stores
    // the converted bytes.
    SetByteSwap(true);
    SavePack("data", "swapped.pack", PACK_MODE_STORE);
    SetByteSwap(false);
    const std::string reordered = m_folder.ReadFile("swapped.pack");
    EXPECT_NE(reordered.find(swapped), std::string::npos);
    EXPECT_EQ(reordered.find(AsText(m_room)), std::string::npos);
}

TEST_F(GSceneResourceTest, ADamagedFileIsLoggedAndLeftOutOfASwappedPack) {
    const std::string broken = AsText(m_room).substr(0, m_room.size() / 2);
    m_folder.WriteFile("data/broken.gscene", broken);
    GetResourceManager()->AddFile("data");
    cLogCapture log;
    SetByteSwap(true);
    SavePack("data", "swapped.pack", PACK_MODE_STORE);
    SetByteSwap(false);
    EXPECT_TRUE(log.Contains("gscene \"broken\""));
    // Entries are stored uncompressed, so the damaged bytes would be found here if they had been
    // packed as they are.
    EXPECT_EQ(m_folder.ReadFile("swapped.pack").find(broken), std::string::npos);
}

}  // namespace
