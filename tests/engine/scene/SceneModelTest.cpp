#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/scene/SceneModel.h"
#include "engine/scene/SceneModelReader.h"
#include "engine/scene/SceneModelWriter.h"
#include "tests/engine/scene/SceneTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

const char* const kTree =
    "<scene>"
    "<object name=\"panel\"><button name=\"ok\"/><text name=\"ok\"><object name=\"label\"/></text></object>"
    "<object name=\"g\"/><object name=\"g\"><object name=\"x\"/></object>"
    "<object/>"
    "</scene>";

TEST(SceneModelTest, FindNodeFollowsTheFirstNameMatch) {
    auto model = CompileText(kTree, "menu");
    const cSceneNode* root = model->GetRootNode();
    ASSERT_NE(root, nullptr);
    const cSceneNode* panel = model->FindNode("menu/panel");
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* path;
        const cSceneNode* start;
        const char* type;  // null: not found
        const char* name;
    };
    const Case kCases[] = {
        {"menu/panel", nullptr, "object", "panel"},
        {"menu/panel/ok", nullptr, "button", "ok"},  // the first "ok", not the text
        {"panel/ok", root, "button", "ok"},
        {"ok", panel, "button", "ok"},
        {"ok/label", panel, nullptr, nullptr},    // the first "ok" has no "label"
        {"menu/g/x", nullptr, nullptr, nullptr},  // nor has the first "g" an "x"
        {"menu", nullptr, "object", ""},          // the root's own name: its unnamed child
        {"menu/", nullptr, "object", ""},
        {"panel", nullptr, nullptr, nullptr},  // without a start the root's name comes first
        {"", nullptr, nullptr, nullptr},
        {"menu/panel/ok/", nullptr, "button", "ok"},
        {"Menu/panel", nullptr, nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        const cSceneNode* found = model->FindNode(c.path, c.start);
        if (!c.type) {
            EXPECT_EQ(found, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.path;
        EXPECT_STREQ(found->GetType(), c.type) << c.path;
        EXPECT_STREQ(found->GetName(), c.name) << c.path;
    }
    // A start node of another model finds nothing here.
    auto other = CompileText(kTree, "menu");
    EXPECT_EQ(model->FindNode("panel", other->GetRootNode()), nullptr);
    EXPECT_EQ(cSceneModel().FindNode("menu"), nullptr);
}

TEST(SceneModelTest, StringLookupTakesOnlyValidIndexesAndTerminatedStrings) {
    cSceneModel model;
    model.stringBytes = std::string("ab\0cd\0ef", 8);  // the last string has no zero
    model.stringOffsets = {0, 3, 6, 40};
    struct Case {
        int32_t index;
        const char* expected;
    };
    const Case kCases[] = {
        {0, "ab"}, {1, "cd"}, {2, ""},  // runs off the end
        {3, ""},                        // offset outside the bytes
        {4, ""},   {7, ""},             // below the byte size, beyond the count
        {-1, ""},  {-5, ""},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(model.GetString(c.index), c.expected) << c.index;
}

// The compiled "<scene/>" named "e": header, "e" "object", offsets, the
// root, identity, white. Laid out sixteen bytes a row, as a hex dump reads.
// clang-format off
const uint8_t kEmptyModelBlob[] = {
    // header: strings 0/9, offsets 9/2, nodes 17/1, matrices 89/1, colours 153/1, the rest 169/0
    0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
    0x11, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x59, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x99, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xa9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xa9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // strings "e", "object"; offsets 0, 2
    0x65, 0x00, 0x6f, 0x62, 0x6a, 0x65, 0x63, 0x74, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
    // node: link slot, reserved, children 1..1, motions, properties, clips 0..0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    //   name 0, type 1, model -1, motion -1, matrix 0, colour 0, condition 0, visible, enable, padding
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
    // identity matrix
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f,
    // white
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f,
};
// clang-format on

TEST(SceneModelTest, AnEmptyModelCompilesToTheGoldenBlob) {
    auto model = CompileText("<scene/>", "e");
    const std::vector<uint8_t> bytes = SceneModelToBytes(*model);
    EXPECT_EQ(bytes, std::vector<uint8_t>(std::begin(kEmptyModelBlob), std::end(kEmptyModelBlob)));

    cLogCapture log;
    auto read = MapSceneModel(kEmptyModelBlob, "e");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DumpModel(*read), DumpModel(*model));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(SceneModelTest, AModelWithoutNodesReadsBack) {
    cSceneModel empty;
    const std::vector<uint8_t> bytes = SceneModelToBytes(empty);
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0));
    auto read = MapSceneModel(bytes, "nothing");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRootNode(), nullptr);
}

const char* const kFull =
    "<scene>"
    "<object name=\"panel\" local=\"0 1 0 -1 0 0 0 0 1 5 6 7\" color=\"0.5 0.25 0.75 1\" sort=\"2\" "
    "note=\"\">"
    "<animation name=\"idle\" speed=\"0.5\"/><add_motion name=\"in\" first=\"2\" last=\"1\" length=\"3\" "
    "loop=\"1\"/>"
    "<button name=\"ok\" model=\"Btn\" motion=\"Scene.Ok\" shader_req=\"must_be\" enable=\"false\" "
    "on_click=\"go\">"
    "<add_motion name=\"press\" first=\"0.5\"/></button>"
    "</object><camera name=\"cam\" visible=\"0\"/>"
    "</scene>";

TEST(SceneModelTest, ABlobReadsBackAsTheModelItWasWrittenFrom) {
    auto model = CompileText(kFull, "full");
    cMemoryStream stream;
    stream.Write("xyz", 3);  // a blob starts wherever the stream is
    ASSERT_TRUE(WriteSceneModel(stream, *model, "full"));
    const std::vector<uint8_t> bytes(stream.GetData() + 3, stream.GetData() + stream.GetSize());
    auto read = MapSceneModel(bytes, "full");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DumpModel(*read), DumpModel(*model));
    EXPECT_EQ(SceneModelToBytes(*read), bytes);
    EXPECT_STREQ(read->FindNode("full/panel/ok")->GetClips()[0].GetName(), "press");
}

TEST(SceneModelTest, TheByteSwapSwitchLeavesCompiledModelsAlone) {
    const std::vector<uint8_t> plain = SceneModelToBytes(*CompileText(kFull, "full"));
    SetByteSwap(true);
    const std::vector<uint8_t> swapped = SceneModelToBytes(*CompileText(kFull, "full"));
    SetByteSwap(false);
    EXPECT_EQ(swapped, plain);
}

}  // namespace
