// Texture animations written by the flip-book writer and read back by the
// resource, on a device that records instead of drawing (the buffers keep
// processor copies that can be read back).

#include "engine/image/TextureAnimationResource.h"

#include "core/MemoryStream.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/texanim_writer/FlipBookDescription.h"
#include "tools/texanim_writer/TextureAnimationWriter.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loading fills vertex and index buffers, so even the tests that look only at sequences need the
// device.
class TextureAnimationResourceTest : public cRecordingDeviceTest {};

// A string makes the bytes easy to cut and patch. It is built with an explicit size because the
// data contains zero bytes.
std::string FileBytes(const sTextureAnimationData& data) {
    cMemoryStream stream;
    EXPECT_TRUE(WriteTextureAnimation(data, stream));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// A resource over bytes in memory, as a pack entry gives them, loaded once.
std::unique_ptr<cTextureAnimationResource> LoadBytes(const std::string& bytes) {
    auto stream = std::make_shared<cMemoryStream>();
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    // Writing leaves the position at the end, so without the rewind the load would start where
    // there is nothing left to read.
    stream->Seek(0, eSeekOrigin::Start);
    auto resource = std::make_unique<cTextureAnimationResource>("anim", cResourceSource(stream, ""));
    resource->Load();
    return resource;
}

// Three 10 x 10 frames on two textures and two sequences.
sTextureAnimationData ThreeFrames() {
    // Each quad adds 4 vertices and 6 indices, so the data has 12 and 18 of them. The damage cases
    // rely on these totals. The sequence "still" has only zero durations, for the rescaling case
    // that cannot work by proportion.
    cFlipBookBuilder book;
    const uint32_t a = book.AddTexture("frame_a");
    const uint32_t b = book.AddTexture("frame_b");
    book.AddQuadFrame(a, 0, 0, 10, 10);
    book.AddQuadFrame(b, 0, 0, 10, 10);
    book.AddQuadFrame(a, 0, 0, 10, 10);
    book.AddSequence("walk", false, {{0, 0.5f}, {1, 0.25f}, {2, 0.25f}});
    book.AddSequence("still", true, {{0, 0}, {1, 0}, {2, 0}, {1, 0}});
    return book.GetData();
}

std::vector<float> Durations(const sTextureAnimationSequence& sequence) {
    std::vector<float> out;
    for (const sTextureAnimationEntry& entry : sequence.entries)
        out.push_back(entry.duration);
    return out;
}

std::vector<float> EndTimes(const sTextureAnimationSequence& sequence) {
    std::vector<float> out;
    for (const sTextureAnimationEntry& entry : sequence.entries)
        out.push_back(entry.endTime);
    return out;
}

// All five parts must be empty, so a load that fails half way and leaves, say, its texture names
// behind does not count as empty.
bool IsEmpty(cTextureAnimationResource& resource) {
    return resource.GetFrames().empty() && resource.GetSequences().empty() &&
           resource.GetTextureNames().empty() && resource.GetVertexBuffer().GetCount() == 0 &&
           resource.GetIndexBuffer().GetCount() == 0;
}

TEST_F(TextureAnimationResourceTest, SequencesSumTheirDurationsAndRescaleToANewTotal) {
    auto resource = LoadBytes(FileBytes(ThreeFrames()));
    const sTextureAnimationSequence* walk = resource->FindSequence("walk");
    const sTextureAnimationSequence* still = resource->FindSequence("still");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_FLOAT_EQ(walk->totalDuration, 1.0f);
    // End times are running sums: 0.5, 0.5 + 0.25, then 1. All values here and below are exact in
    // binary, so the vectors can be compared without a tolerance.
    EXPECT_EQ(EndTimes(*walk), (std::vector<float>{0.5f, 0.75f, 1.0f}));
    EXPECT_FALSE(walk->loop);
    EXPECT_TRUE(still->loop);

    struct sCase {
        const char* name;
        float seconds;
        std::vector<float> durations, endTimes;
    };
    // "walk" grows from 1 second to 2, so each duration doubles. "still" has a total of 0, so 2
    // seconds over 4 entries gives 0.5 each.
    const sCase cases[] = {
        {"walk", 2.0f, {1.0f, 0.5f, 0.5f}, {1.0f, 1.5f, 2.0f}},
        // A sequence of zero length has no proportions to keep: the new
        // length is shared evenly.
        {"still", 2.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 1.0f, 1.5f, 2.0f}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        resource->SetSequenceDuration(c.name, c.seconds);
        // The end times have to be rebuilt together with the durations; stale ones would disagree
        // with the new total.
        const sTextureAnimationSequence* sequence = resource->FindSequence(c.name);
        EXPECT_FLOAT_EQ(sequence->totalDuration, c.seconds);
        EXPECT_EQ(Durations(*sequence), c.durations);
        EXPECT_EQ(EndTimes(*sequence), c.endTimes);
    }

    resource->SetSequenceLoop("walk", true);
    // The pointer was taken before the changes and still shows them, so sequences are edited in
    // place.
    EXPECT_TRUE(walk->loop);
    // Unknown names are ignored. The count of 2 afterwards shows that the lookup did not add an
    // entry for them.
    resource->SetSequenceDuration("missing", 5.0f);
    resource->SetSequenceLoop("missing", true);
    EXPECT_EQ(resource->GetSequences().size(), 2u);
    EXPECT_FLOAT_EQ(walk->totalDuration, 2.0f);
}

TEST_F(TextureAnimationResourceTest, DamagedFilesLeaveAnEmptyAnimationAfterOneError) {
    const std::string good = FileBytes(ThreeFrames());
    struct sCase {
        std::string what;
        std::string bytes;
    };
    std::vector<sCase> cases;
    // The change is made before writing, so the file is well formed and only its contents
    // contradict each other. The cases after these patch or cut the finished bytes.
    auto patched = [&](const char* what, auto change) {
        sTextureAnimationData data = ThreeFrames();
        change(data);
        cases.push_back({what, FileBytes(data)});
    };
    // With 12 vertices the valid indices are 0 to 11, so 12 is the first bad one.
    patched("an index naming no vertex", [](sTextureAnimationData& d) { d.indices[4] = 12; });
    // The last frame starts at index 12, and 12 + 7 = 19 is one more than the 18 that exist.
    patched("a frame range past the indices", [](sTextureAnimationData& d) { d.frames[2].indexCount = 7; });
    patched("a frame range wrapping around", [](sTextureAnimationData& d) {
        // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would pass a plain comparison of the sum
        // with 18.
        d.frames[1].firstIndex = 0xFFFFFFFFu;
        d.frames[1].indexCount = 2;
    });
    std::string version = good;
    version[0] = 1;
    cases.push_back({"version 1", version});
    std::string vertexCount = good;
    // Bytes 2 to 5 hold the vertex count, right after the version. A count of 0xFFFFFFFF must be
    // refused against the bytes that are really left.
    std::memset(&vertexCount[2], 0xFF, 4);
    cases.push_back({"a vertex count beyond the file", vertexCount});
    // Every shorter length is tried, from the empty file to one missing only its last byte, so a
    // cut inside any field is covered.
    for (size_t size = 0; size < good.size(); ++size)
        cases.push_back({"cut at " + std::to_string(size), good.substr(0, size)});

    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cLogCapture log;
        auto resource = LoadBytes(c.bytes);
        EXPECT_TRUE(IsEmpty(*resource));
        EXPECT_EQ(log.ErrorCount(), 1);
    }

    // The untouched bytes load without an error, which ties the failures above to the damage.
    cLogCapture log;
    auto resource = LoadBytes(good);
    EXPECT_FALSE(IsEmpty(*resource));
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Unlike a bad index range, a frame that names a missing texture or an entry that names a missing
// frame does not refuse the file. The numbers are kept as stored, so code that uses them must
// check the range or go through GetTextureAnimationFrame and handle null.
TEST_F(TextureAnimationResourceTest, FramesPointingPastTheirTablesAreKeptButHaveNoRecord) {
    sTextureAnimationData data = ThreeFrames();
    data.frames[1].textureIndex = 7;              // only two textures
    data.sequences["walk"].entries[2].frame = 9;  // only three frames
    cLogCapture log;
    auto resource = LoadBytes(FileBytes(data));
    EXPECT_EQ(log.ErrorCount(), 0);
    ASSERT_EQ(resource->GetFrames().size(), 3u);
    EXPECT_EQ(resource->GetFrames()[1].textureIndex, 7u);
    EXPECT_EQ(resource->FindSequence("walk")->entries[2].frame, 9);
    EXPECT_EQ(resource->GetTextureAnimationFrame(9), nullptr);
    // Frame numbers are signed, so the lower bound needs its own check.
    EXPECT_EQ(resource->GetTextureAnimationFrame(-1), nullptr);
    EXPECT_EQ(resource->GetTextureAnimationFrame(2), &resource->GetFrames()[2]);
}

// The tool's path: textures sized from their image files, the description
// read, the file written into a folder that is mounted and the animation
// found by name.
TEST_F(TextureAnimationResourceTest, AFlipBookWrittenFromADescriptionLoadsBackByName) {
    cTempFolder folder;
    // The description gives only positions; the quads take their width and height from these
    // images. The different sizes show which image was measured for a frame.
    folder.WriteFile("art/ball_a.png", MakePng(64, 64, true));
    folder.WriteFile("art/ball_b.png", MakePng(32, 48, true));
    // The first sequence names frame 2 before any frame element appears, so references cannot be
    // checked until the whole description is read. The second frame leaves out y, which then
    // counts as 0.
    const std::string description =
        "<flip_book>"
        "<sequence name=\"once\"><entry frame=\"0\" duration=\"0.5\"/><entry frame=\"2\" "
        "duration=\"0.25\"/></sequence>"
        "<frame texture=\"ball_a\" x=\"-32\" y=\"-32\"/>"
        "<frame texture=\"ball_b\" x=\"4\"/>"
        "<frame texture=\"ball_a\" x=\"-32\" y=\"-32\"/>"
        "<sequence name=\"loop\" loop=\"true\"><entry frame=\"1\" duration=\"0.2\"/></sequence>"
        "</flip_book>";
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(description.data(), description.size(), "flipbook.xml"));
    cFlipBookBuilder book;
    std::string error;
    ASSERT_TRUE(ReadFlipBookDescription(document.GetRoot(), folder / "art", book, error)) << error;
    // The file name without its extension is the name the animation is looked up by below.
    folder.WriteFile("data/demo_flipbook.texanim", FileBytes(book.GetData()));

    // The type must be registered and the folder mounted before the reference is made, since the
    // reference finds the file by name.
    RegisterTextureAnimationType();
    GetResourceManager()->AddFile(folder / "data");
    cResourceRef<cTextureAnimationResource> animation("demo_flipbook");
    ASSERT_TRUE(animation);
    EXPECT_STREQ(animation->GetTypeName(), "texure_animation");

    // "ball_a" is used by two frames but listed once, in order of first use. Frames 0 and 2
    // therefore share texture index 0.
    EXPECT_EQ(animation->GetTextureNames(), (std::vector<std::string>{"ball_a", "ball_b"}));
    struct sFrame {
        uint32_t texture;
        cBox box;
    };
    // Each box runs from the given position to position plus image size: -32 + 64 = 32 for the
    // first, 4 + 32 = 36 and 0 + 48 = 48 for the second. A quad is flat, so z is 0.
    const sFrame expected[] = {
        {0, cBox({-32, -32, 0}, {32, 32, 0})},
        {1, cBox({4, 0, 0}, {36, 48, 0})},
        {0, cBox({-32, -32, 0}, {32, 32, 0})},
    };
    ASSERT_EQ(animation->GetFrames().size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const sTextureAnimationFrame& frame = animation->GetFrames()[i];
        EXPECT_EQ(frame.textureIndex, expected[i].texture);
        EXPECT_EQ(frame.box, expected[i].box);
        // Frames take consecutive runs of 6 indices: 0, 6 and 12.
        EXPECT_EQ(frame.firstIndex, 6 * i);
        EXPECT_EQ(frame.indexCount, 6u);
    }

    // Each frame's triangles cover its box: the quad's corners are the box's.
    cDirectXVertexBuffer& vertices = animation->GetVertexBuffer();
    cDirectXIndexBuffer& indices = animation->GetIndexBuffer();
    ASSERT_EQ(vertices.GetCount(), 12u);
    ASSERT_EQ(indices.GetCount(), 18u);
    auto* v = static_cast<const sTextureAnimationVertex*>(vertices.Lock(0, 0, eBufferLockKind::ReadOnly));
    const uint16_t* index = indices.Lock(0, 0, eBufferLockKind::ReadOnly);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(index, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        const sTextureAnimationFrame& frame = animation->GetFrames()[i];
        cBox covered;
        for (uint32_t k = 0; k < frame.indexCount; ++k) {
            // Indices count from the start of the shared vertex buffer, not from the frame's own
            // first vertex, so nothing is added to them.
            const sTextureAnimationVertex& corner = v[index[frame.firstIndex + k]];
            covered.AddPoint({corner.x, corner.y, corner.z});
        }
        EXPECT_EQ(covered, frame.box) << i;
    }
    // The first quad: lower left shows the image's bottom (v = 1).
    EXPECT_EQ(v[0].y, -32.0f);
    // Positions grow upwards while v grows downwards in the image, so the lowest y has to carry v
    // = 1. Swapped values would show the picture upside down.
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[1].y, 32.0f);
    EXPECT_EQ(v[1].v, 0.0f);
    vertices.Unlock();
    indices.Unlock();

    const sTextureAnimationSequence* once = animation->FindSequence("once");
    const sTextureAnimationSequence* loop = animation->FindSequence("loop");
    ASSERT_NE(once, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(once->loop);
    EXPECT_TRUE(loop->loop);
    ASSERT_EQ(once->entries.size(), 2u);
    EXPECT_EQ(once->entries[1].frame, 2);
    // 0.5 + 0.25: the total comes from the entries, as the description gives none.
    EXPECT_FLOAT_EQ(once->totalDuration, 0.75f);
    EXPECT_EQ(loop->entries[0].frame, 1);

    // The reference is dropped while its folder is still mounted. The folder is unmounted next,
    // before the temporary files go away with the end of the test.
    animation.Reset();
    GetResourceManager()->RemoveFile(folder / "data");
}

// Reading a description creates no buffers, so no device is needed. Each case must fail with a
// message that names its own fault, since a refusal for another reason would hide a missing check.
TEST(FlipBookDescriptionTest, RefusesWhatCannotBeWritten) {
    cTempFolder folder;
    folder.WriteFile("a.png", MakePng(8, 8, true));
    // The second text is a part of the expected message. In the fourth case there is one frame, so
    // only number 0 is valid and the message gives the limit as "frame below 1". "1,5" checks that
    // a number with trailing characters is refused, not read as 1.
    const struct {
        const char* xml;
        const char* fault;
    } cases[] = {
        {"<flip_book><frame/></flip_book>", "texture"},
        {"<flip_book><frame texture=\"missing\"/></flip_book>", "missing.png"},
        {"<flip_book><frame texture=\"a\" x=\"1,5\"/></flip_book>", "bad x"},
        {"<flip_book><frame texture=\"a\"/><sequence name=\"s\"><entry frame=\"1\" "
         "duration=\"1\"/></sequence></flip_book>",
         "frame below 1"},
        {"<flip_book><frame texture=\"a\"/><sequence name=\"s\"><entry frame=\"0\" "
         "duration=\"-1\"/></sequence></flip_book>",
         "duration"},
        {"<flip_book><sequence><entry frame=\"0\" duration=\"1\"/></sequence></flip_book>", "without a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        cXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(c.xml, std::strlen(c.xml), "flipbook.xml"));
        // A new builder for each case matters: frames left from an earlier one could make frame
        // number 1 valid.
        cFlipBookBuilder book;
        std::string error;
        EXPECT_FALSE(ReadFlipBookDescription(document.GetRoot(), folder.Path(), book, error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

}  // namespace
