/*
 * Takes scene models through the resource manager: from source files and list files, into packs
 * and back, and through loads that fail. The fixture gives each test a fresh manager and a
 * temporary current folder, so relative names such as "data" stay inside it. A test adds a folder
 * or pack, picks a resource by name, and takes a reference to have its model loaded; the last
 * Release drops the model again. The failure tests call Load directly to see its result.
 */
#include "core/File.h"
#include "core/MemoryStream.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/SceneModelWriter.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/SceneTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const char* const kMenuSource =
    "<?xml version=\"1.0\"?>\n<scene>\n"
    "  <object name=\"panel\" local=\"1 0 0 0 1 0 0 0 1 4 5 6\" color=\"0.5 1 0 0\" sort=\"2\">\n"
    "    <animation name=\"idle\" speed=\"2\"/>\n"
    "    <add_motion name=\"open\" first=\"0\" last=\"1\" length=\"1\" loop=\"true\"/>\n"
    "    <button name=\"ok\" on_click=\"close\" motion=\"Menu.Ok\"/>\n"
    "  </object>\n"
    "</scene>\n";

class SceneResourceTest : public ::testing::Test {
protected:
    // The manager is a single shared instance, so one left by an earlier test is destroyed before
    // the scene type is registered.
    SceneResourceTest() {
        DestroyManager();
        RegisterSceneResourceType();
    }
    // This body runs before the members are destroyed, so the manager is gone while the temporary
    // folder still exists.
    ~SceneResourceTest() override { DestroyManager(); }
    static void DestroyManager() {
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    // Looks in one source only, because the folder and its packs hold resources of the same name.
    // It takes no reference, and returns null for an unknown source, an unknown name or a resource
    // of another type.
    cSceneResource* Resource(const std::string& source, const std::string& name) {
        cResourceFile* file = GetResourceManager()->GetFile(source);
        if (!file)
            return nullptr;
        for (cResource* r : file->GetResources())
            if (r->GetName() == name)
                return dynamic_cast<cSceneResource*>(r);
        return nullptr;
    }

    void SavePack(const std::string& source, const std::string& path, int mode) {
        cFileStream file(path, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
        ASSERT_TRUE(file.IsOpen());
        GetResourceManager()->SaveFile(source, file, mode);
    }

    cTempFolder m_folder;
    // Declared after m_folder because it needs the path; members are destroyed in reverse, so it
    // also ends first.
    cScopedCurrentFolder m_current{m_folder.Path()};
};

TEST_F(SceneResourceTest, APackedModelReadsBackAsTheCompiledSource) {
    m_folder.WriteFile("data/menu.rscene", kMenuSource);
    GetResourceManager()->AddFile("data");
    // Packed before anything loaded it: the writer must compile it first.
    for (int mode : {PACK_MODE_STORE, PACK_MODE_DEFAULT}) {
        const std::string pack = "data" + std::to_string(mode) + ".pack";
        SavePack("data", pack, mode);
        // In the stored mode a copy of the XML would be readable in the pack, so its absence shows
        // that compiled data was written.
        EXPECT_EQ(m_folder.ReadFile(pack).find("<scene"), std::string::npos);
        cLogCapture log;
        GetResourceManager()->AddFile(pack);
        cSceneResource* packed = Resource(pack, "menu");
        ASSERT_NE(packed, nullptr);
        // Adding the pack only lists the resource; the first reference loads the model, and
        // Release below takes it away.
        EXPECT_EQ(packed->GetModel(), nullptr);
        packed->AddRef();
        ASSERT_NE(packed->GetModel(), nullptr);
        // The expected dump is compiled directly from the text, independent of the pack.
        const std::string expected = DumpModel(*CompileText(kMenuSource, "menu"));
        EXPECT_EQ(DumpModel(*packed->GetModel()), expected);
        EXPECT_EQ(log.ErrorCount(), 0);
        packed->Release();
        EXPECT_EQ(packed->GetModel(), nullptr);
    }
    // Names find the model, with a reference for the finder.
    cSceneResource* found = FindResource<cSceneResource>("menu");
    ASSERT_NE(found, nullptr);
    const cSceneNode* ok = found->FindNode("menu/panel/ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->GetMotion(), "menu.ok");
    ASSERT_EQ(ok->GetProperties().size(), 1u);
    EXPECT_STREQ(ok->GetString(ok->GetProperties()[0].name), "on_click");
    EXPECT_EQ(found->FindNode("ok", found->FindNode("menu/panel")), ok);
    // Gives back the reference that FindResource took.
    found->Release();
}

TEST_F(SceneResourceTest, AListFileDeclaresACompiledModel) {
    m_folder.WriteFile("data/dialogs.resource",
                       "<resources><resource name=\"ask\" type=\"scene_resource\">"
                       "<object name=\"yes\" color=\"0.25\"/><object name=\"no\"/></resource></resources>");
    GetResourceManager()->AddFile("data");
    cSceneResource* ask = Resource("data", "ask");
    ASSERT_NE(ask, nullptr);
    ask->AddRef();
    // The resource's name serves as the name of the root, so paths start with "ask".
    ASSERT_NE(ask->FindNode("ask/no"), nullptr);
    EXPECT_EQ(ask->FindNode("ask/yes")->GetColour().a, 0.25f);
    ask->Release();

    SavePack("data", "dialogs.pack", PACK_MODE_STORE);
    GetResourceManager()->AddFile("dialogs.pack");
    cSceneResource* packed = Resource("dialogs.pack", "ask");
    ASSERT_NE(packed, nullptr);
    packed->AddRef();
    ASSERT_NE(packed->FindNode("ask/no"), nullptr);
    packed->Release();
}

TEST_F(SceneResourceTest, AnXmlErrorFailsTheLoadAndLeavesAnEmptyModel) {
    m_folder.WriteFile("data/broken.rscene", "<scene><object name=\"a\"></scene>");
    GetResourceManager()->AddFile("data");
    cSceneResource* broken = Resource("data", "broken");
    ASSERT_NE(broken, nullptr);
    cLogCapture log;
    EXPECT_FALSE(broken->Load());
    EXPECT_EQ(log.ErrorCount(), 1);
    // After a failed load the model is an empty object, not null, so the finders below can answer
    // null instead of failing.
    ASSERT_NE(broken->GetModel(), nullptr);
    EXPECT_TRUE(broken->GetModel()->IsEmpty());
    EXPECT_EQ(broken->GetRootNode(), nullptr);
    EXPECT_EQ(broken->FindNode("broken"), nullptr);
}

TEST_F(SceneResourceTest, ABadBlobIsRefusedWithOneError) {
    std::vector<uint8_t> blob = SceneModelToBytes(*CompileText("<s><object/></s>", "bad"));
    // For this text the strings take 4 + 7 bytes and the two offsets 8, so the nodes start at 19
    // and the byte is 64 + 19 + 8 = 91. The field held 1, so clearing its low byte makes it 0.
    blob[kSceneHeaderSize + blob[16] + 8] = 0;  // the root's first child: itself (node offset < 256)
    auto stream = std::make_shared<cMemoryStream>();
    stream->Write(blob.data(), static_cast<uint32_t>(blob.size()));
    cSceneResource resource("bad", cResourceSource(stream, ""));
    cLogCapture log;
    EXPECT_FALSE(resource.Load());
    EXPECT_EQ(log.ErrorCount(), 1);
    ASSERT_NE(resource.GetModel(), nullptr);
    EXPECT_EQ(resource.GetRootNode(), nullptr);
}

TEST_F(SceneResourceTest, AModelWithoutASourceSurvivesUnload) {
    cSceneResource resource("made", cResourceSource());
    cXmlDocument document;
    const std::string xml = "<s><object name=\"a\"/></s>";
    ASSERT_TRUE(document.LoadFromMemory(xml.data(), xml.size()));
    resource.LoadFromNode(document.GetRoot());
    // Unload reports success but keeps the model, since without a source nothing could load it
    // again.
    EXPECT_TRUE(resource.Unload());
    ASSERT_NE(resource.FindNode("made/a"), nullptr);
    cMemoryStream saved;
    resource.Save(saved);
    EXPECT_EQ(saved.GetSize(), SceneModelToBytes(*resource.GetModel()).size());
}

}  // namespace
