// Blobs come from packs: every way a blob can lie is refused whole, with one
// logged error.

#include "engine/scene/SceneModel.h"
#include "engine/scene/SceneModelReader.h"
#include "engine/scene/SceneModelWriter.h"
#include "tests/engine/scene/SceneTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using cBlob = std::vector<uint8_t>;

// The word is copied with memcpy because it may lie at an odd address: the node array starts
// wherever the string bytes and offsets before it end.
uint32_t Get(const cBlob& blob, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, blob.data() + at, 4);
    return value;
}

void Put(cBlob& blob, size_t at, uint32_t value) {
    std::memcpy(blob.data() + at, &value, 4);
}

// Byte positions inside a blob laid out by the writer.
size_t Array(const cBlob& blob, int word) {
    // Even header words hold an array's offset, counted from the end of the header, and the odd
    // word after each holds its count. Word 4, at byte 16, is the node offset and byte 20 the node
    // count.
    return kSceneHeaderSize + Get(blob, 4 * word);
}
size_t Node(const cBlob& blob, int index, int field) {
    return Array(blob, 4) + kSceneNodeSize * index + field;
}

// Node record fields.
enum {
    // Only the fields the cases damage are named; a neighbour is reached by adding 4, so
    // FIRST_PROPERTY + 4 is the end of the property range.
    FIRST_CHILD = 8,
    END_CHILD = 12,
    END_MOTION = 20,
    FIRST_PROPERTY = 24,
    NAME = 40,
    MATRIX = 56,
    COLOUR = 60,
    CONDITION = 64,
    VISIBLE = 68
};

const char* const kSource =
    "<scene><object name=\"a\" sort=\"1\"><animation name=\"m\"/><add_motion name=\"c\"/>"
    "<object name=\"b\"/><object name=\"c\"/></object><object name=\"d\"/></scene>";

TEST(SceneBlobTest, MalformedBlobsAreRefusedWithOneError) {
    auto model = CompileText(kSource, "bad");
    const cBlob good = SceneModelToBytes(*model);
    // Nodes: 0 root (children 1, 2), 1 "a" (children 3, 4), 2 "d", 3 "b", 4 "c".
    ASSERT_EQ(model->nodes.size(), 5u);
    // The cases below name nodes by number, so a change in the stored order has to stop the test
    // here.
    ASSERT_EQ(model->nodes[1].firstChild, 3u);
    const uint32_t strings = model->GetStringCount();

    struct Case {
        const char* what;
        std::function<void(cBlob&)> damage;
    };
    // Each case breaks one rule of an otherwise valid blob. With a 64-byte header, an offset of
    // 0xFFFFFFF0 would wrap in 32 bits to 48 and seem to fit. A name of Get(b, 4) - 1 is below the
    // byte size but beyond the string count, so it catches a check against the wrong limit. Only
    // -1 stands for an absent string, hence the -2 case.
    const Case kCases[] = {
        {"shorter than a header", [](cBlob& b) { b.resize(63); }},
        {"last array cut short", [](cBlob& b) { b.pop_back(); }},
        {"string bytes past the end", [](cBlob& b) { Put(b, 4, 0xFFFFFFFF); }},
        {"node count past the end", [](cBlob& b) { Put(b, 20, Get(b, 20) + 1000); }},
        {"huge node count", [](cBlob& b) { Put(b, 20, 0x7FFFFFFF); }},
        {"node offset wraps", [](cBlob& b) { Put(b, 16, 0xFFFFFFF0); }},
        {"string offset outside the bytes", [](cBlob& b) { Put(b, Array(b, 2) + 4, Get(b, 4)); }},
        {"unterminated last string", [](cBlob& b) { b[Array(b, 0) + Get(b, 4) - 1] = 'x'; }},
        {"root is its own child", [](cBlob& b) { Put(b, Node(b, 0, FIRST_CHILD), 0); }},
        {"child before its parent", [](cBlob& b) { Put(b, Node(b, 1, FIRST_CHILD), 1); }},
        {"child of two parents", [](cBlob& b) { Put(b, Node(b, 1, FIRST_CHILD), 2); }},
        {"children past the nodes", [](cBlob& b) { Put(b, Node(b, 1, END_CHILD), 6); }},
        {"children reversed",
         [](cBlob& b) {
             // Node 2 has no children; both numbers are within the five nodes, so only their order
             // is wrong.
             Put(b, Node(b, 2, FIRST_CHILD), 5);
             Put(b, Node(b, 2, END_CHILD), 4);
         }},
        {"motions past the array", [](cBlob& b) { Put(b, Node(b, 1, END_MOTION), 2); }},
        {"properties reversed",
         [](cBlob& b) {
             Put(b, Node(b, 1, FIRST_PROPERTY), 1);
             Put(b, Node(b, 1, FIRST_PROPERTY + 4), 0);
         }},
        {"name index at the string count", [strings](cBlob& b) { Put(b, Node(b, 3, NAME), strings); }},
        {"name index below the byte size", [](cBlob& b) { Put(b, Node(b, 3, NAME), Get(b, 4) - 1); }},
        {"name index -2", [](cBlob& b) { Put(b, Node(b, 3, NAME), 0xFFFFFFFE); }},
        {"matrix index", [](cBlob& b) { Put(b, Node(b, 2, MATRIX), 1); }},
        {"colour index", [](cBlob& b) { Put(b, Node(b, 2, COLOUR), 7); }},
        {"condition 3", [](cBlob& b) { Put(b, Node(b, 2, CONDITION), 3); }},
        {"visible 2", [](cBlob& b) { b[Node(b, 2, VISIBLE)] = 2; }},
        {"motion name", [strings](cBlob& b) { Put(b, Array(b, 10), strings); }},
        {"property value", [strings](cBlob& b) { Put(b, Array(b, 12) + 4, strings + 3); }},
        {"clip name", [strings](cBlob& b) { Put(b, Array(b, 14) + 8, strings); }},
        {"clip loop 2", [](cBlob& b) { b[Array(b, 14) + 24] = 2; }},
    };
    for (const Case& c : kCases) {
        cBlob blob = good;
        c.damage(blob);
        // The capture begins after the damage, so the single line it must hold comes from the
        // mapping alone.
        cLogCapture log;
        EXPECT_EQ(MapSceneModel(blob, "bad"), nullptr) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_NE(log.Lines()[0].find("scene model \"bad\""), std::string::npos) << log.Lines()[0];
    }

    // The undamaged blob must load silently, or the refusals above would prove nothing about the
    // damage.
    cLogCapture log;
    EXPECT_NE(MapSceneModel(good, "good"), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(SceneBlobTest, EmptyArraysMayPointAnywhere) {
    cBlob blob = SceneModelToBytes(*CompileText("<scene/>", "e"));
    // Byte 40 is header word 10, the motion offset; its count at byte 44 stays zero, so the offset
    // is never followed.
    Put(blob, 40, 0xFFFFFF00);  // motions: none, far away
    EXPECT_NE(MapSceneModel(blob, "e"), nullptr);
}

}  // namespace
