// Textures decoded ahead on the decode pool against the same files decoded
// by their loads: the same texels, the same log lines, and nothing decoded
// ahead for textures already held.

#include "engine/image/TextureResource.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/GpuDevice.h"
#include "engine/resources/ResourceManager.h"
#include "tests/support/LogCapture.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include "tests/engine/image/MountedTextureTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a load gave: the texture's texels (none for an empty texture) and
// the lines logged without the logging thread's number (a worker may log
// them), in order of text (workers log in any order).
struct sLoaded {
    bool held = false;
    sBgraImage texels;
    std::vector<std::string> lines;
};

class TextureDecodeAheadTest : public cMountedTextureTest {
protected:
    // Loads the name (one reference, dropped again, which unloads it).
    static sLoaded LoadAndRelease(const std::string& name, cLogCapture& log) {
        sLoaded loaded;
        cTextureResource* resource = FindResource<cTextureResource>(name);
        if (!resource)
            return loaded;
        EXPECT_FALSE(resource->HasDecodeAhead());  // the load took it
        if (cDirectXTexture* texture = resource->GetTexture(); texture && !texture->IsEmpty()) {
            loaded.held = true;
            EXPECT_TRUE(texture->ReadBack(loaded.texels));
        }
        resource->Release();
        for (std::string line : log.Lines()) {
            // " > <thread> > text": the text alone.
            const size_t after = line.find(" > ", 3);
            loaded.lines.push_back(after == std::string::npos ? line : line.substr(after + 3));
        }
        std::sort(loaded.lines.begin(), loaded.lines.end());
        return loaded;
    }
};

TEST_F(TextureDecodeAheadTest, DecodedAheadLoadsAsTheSerialLoad) {
    const std::string png = MakePng(37, 21, true);
    const std::string jpeg = MakeJpeg(40, 24, 3);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"picture.png", png},
        {"opaque.png", MakePng(64, 48, false)},
        {"photo.jpg", jpeg},
        {"bitmap.bmp", MakeBmp(9, 5)},
        {"cut_data.png", png.substr(0, png.size() - 20)},
        {"cut_header.jpg", jpeg.substr(0, 10)},
        {"not.jpg", std::string(64, 'x')},
        {"noise.png", std::string(48, '\x07')},
        {"empty.png", std::string()},
    };
    std::vector<std::string> names;
    for (const auto& [file, bytes] : files) {
        m_folder.WriteFile(file, bytes);
        names.push_back(file.substr(0, file.rfind('.')));
    }
    GetResourceManager()->AddFile(m_folder.Path());

    std::vector<sLoaded> serial;
    for (const std::string& name : names) {
        cLogCapture log;
        serial.push_back(LoadAndRelease(name, log));
    }
    for (const std::string& name : names) {
        cLogCapture log;  // a decode ahead logs when its worker decodes
        const std::string one[] = {name};
        DecodeTexturesAhead(one);
        auto* resource = static_cast<cTextureResource*>(cTextureResource::Registry().Find(name));
        ASSERT_NE(resource, nullptr);
        EXPECT_TRUE(resource->HasDecodeAhead()) << name;
        const sLoaded ahead = LoadAndRelease(name, log);
        const sLoaded& expected = serial[&name - names.data()];
        SCOPED_TRACE(name);
        EXPECT_EQ(ahead.held, expected.held);
        EXPECT_EQ(ahead.texels.width, expected.texels.width);
        EXPECT_EQ(ahead.texels.height, expected.texels.height);
        EXPECT_TRUE(ahead.texels.pixels == expected.texels.pixels);
        EXPECT_EQ(ahead.lines, expected.lines);
    }
    // Each good file gave a texture, each damaged one an error.
    for (size_t i = 0; i < serial.size(); ++i)
        EXPECT_EQ(serial[i].held, i < 4) << names[i];
}

// All at once, then loaded in the order asked: each load waits for its own
// image (or decodes it when no worker has begun) and the textures are made
// on the loading thread in that order, whatever order the workers finish.
TEST_F(TextureDecodeAheadTest, ManyDecodedAheadLoadInTheOrderAsked) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 24; ++i) {
        names.push_back("tile" + std::to_string(i));
        m_folder.WriteFile(names.back() + (i % 3 == 0 ? ".jpg" : ".png"),
                           i % 3 == 0 ? MakeJpeg(16 + i, 8 + i, 3) : MakePng(8 + i, 16 + i, i % 2 == 0));
    }
    GetResourceManager()->AddFile(m_folder.Path());
    EXPECT_EQ(DecodeTexturesAhead(names), names.size());
    // Asked again: nothing new is handed out.
    EXPECT_EQ(DecodeTexturesAhead(names), 0u);
    std::vector<cTextureResource*> held;
    for (uint32_t i = 0; i < names.size(); ++i) {
        cTextureResource* resource = FindResource<cTextureResource>(names[i]);
        ASSERT_NE(resource, nullptr);
        held.push_back(resource);
        cDirectXTexture* texture = resource->GetTexture();
        ASSERT_NE(texture, nullptr);
        sBgraImage image;
        ASSERT_TRUE(texture->ReadBack(image));
        const uint32_t width = i % 3 == 0 ? 16 + i : 8 + i;
        EXPECT_EQ(image.width, width) << names[i];
    }
    // Held textures are never decoded ahead again.
    EXPECT_EQ(DecodeTexturesAhead(names), 0u);
    for (cTextureResource* resource : held)
        resource->Release();
}

TEST_F(TextureDecodeAheadTest, UnknownNamesAreSkippedAndADroppedDecodeIsNotUsed) {
    m_folder.WriteFile("shell.png", MakePng(12, 10, true));
    GetResourceManager()->AddFile(m_folder.Path());
    const std::string names[] = {"no_such_texture", "shell"};
    EXPECT_EQ(DecodeTexturesAhead(names), 1u);
    cTextureResource* shell = static_cast<cTextureResource*>(cTextureResource::Registry().Find("shell"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->HasDecodeAhead());
    DropTexturesAhead(names);
    EXPECT_FALSE(shell->HasDecodeAhead());
    // The load decodes for itself.
    cLogCapture log;
    const sLoaded loaded = LoadAndRelease("shell", log);
    EXPECT_TRUE(loaded.held);
    EXPECT_EQ(loaded.texels.width, 12u);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// A screen about to be built sends its finished pictures to the device a
// budget at a time, a picture larger than what is left of the budget in
// parts, and none twice; the loads then take the textures that went up.
TEST_F(TextureDecodeAheadTest, FinishedDecodesUploadWithinTheBudgetOnceEach) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 4; ++i) {
        names.push_back("wall" + std::to_string(i));
        m_folder.WriteFile(names.back() + ".png", MakePng(32, 32, true));
    }
    GetResourceManager()->AddFile(m_folder.Path());
    ASSERT_EQ(DecodeTexturesAhead(names), names.size());
    for (const std::string& name : names) {
        auto* resource = static_cast<cTextureResource*>(cTextureResource::Registry().Find(name));
        ASSERT_NE(resource, nullptr);
        while (resource->GetUploadableAheadSize() == 0)
            std::this_thread::yield();  // the worker is still decoding
    }
    auto* backend = static_cast<cRecordingBackend*>(GetGraphics()->GetDevice()->GetBackend());
    backend->ClearCalls();
    const uint64_t picture = 32 * 32 * 4;
    const uint64_t row = 32 * 4;
    EXPECT_EQ(UploadTexturesAhead(names, 2 * picture), 2 * picture);
    EXPECT_EQ(backend->Count(GPU_CALL_UPLOAD), 2u);
    // Half of the third picture, then a single row: every call makes
    // progress, however small its budget.
    EXPECT_EQ(UploadTexturesAhead(names, picture / 2), picture / 2);
    EXPECT_EQ(backend->Last(GPU_CALL_UPLOAD)->value, 16u);
    EXPECT_EQ(UploadTexturesAhead(names, 1), row);
    EXPECT_EQ(backend->Last(GPU_CALL_UPLOAD)->value, 1u);
    // The rest of the third and the whole fourth, then nothing is left.
    EXPECT_EQ(UploadTexturesAhead(names, 10 * picture), picture / 2 - row + picture);
    EXPECT_EQ(UploadTexturesAhead(names, 10 * picture), 0u);
    EXPECT_EQ(backend->Count(GPU_CALL_UPLOAD), names.size() + 2);
    std::vector<const void*> sent;
    for (const sGpuCall& call : backend->GetCalls())
        if (call.kind == GPU_CALL_UPLOAD)
            sent.push_back(call.object);
    for (const std::string& name : names) {
        cTextureResource* resource = FindResource<cTextureResource>(name);
        ASSERT_NE(resource, nullptr);
        EXPECT_NE(std::find(sent.begin(), sent.end(), resource->GetStageTexture()), sent.end()) << name;
        resource->Release();
    }
}

}  // namespace
