/*
 * Compiles short XML texts into scene models and checks the resulting arrays, the defaults and the
 * number of warnings. Most tests go through CompileText and then look at nodes by their stored
 * index, so they depend on a parent's children standing side by side after it. One test compares a
 * complete dump, while the others pin down single rules for attributes, colours, matrices, clips
 * and motions. Questionable input still gives a model: the compiler falls back to a value and
 * reports a warning.
 */
#include "engine/scene/SceneCompiler.h"
#include "engine/scene/SceneModel.h"
#include "tests/engine/scene/SceneTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The text holds a repeated matrix, an identity matrix, an empty property value, a mixed-case
// motion and two siblings of one name, so that sharing and fallbacks show in the dump.
const char* const kCompiledMenu =
    "<scene>\n"
    "  <object name=\"panel\" local=\"1 0 0 0 1 0 0 0 1 10 20 0\" color=\"0.5\" sort=\"3\" caption=\"\">\n"
    "    <animation name=\"appear\" speed=\"2\"/>\n"
    "    <add_motion name=\"open\" first=\"0\" last=\"1.5\" length=\"0.75\" loop=\"true\"/>\n"
    "    <button name=\"ok\" model=\"Buttons\" motion=\"Menu.OK\" visible=\"True\" enable=\"0\" "
    "shader_req=\"must_not_be\"/>\n"
    "    <text name=\"ok\" local=\"1 0 0 0 1 0 0 0 1 10 20 0\"/>\n"
    "  </object>\n"
    "  <camera name=\"cam\" local=\"1 0 0 0 1 0 0 0 1 0 0 0\" color=\"1 0.2 0.4 0.6\"/>\n"
    "</scene>\n";

TEST(SceneCompilerTest, CompilesNodesInTheStoredOrder) {
    int warnings = 0;
    auto model = CompileText(kCompiledMenu, "menu", &warnings);
    // Nodes are stored level by level (root, panel, camera, button, text), but strings are
    // gathered depth first, so "button" precedes "camera". Each offset adds the length and a zero:
    // "menu" takes 5 bytes, so "object" starts at 5 and "panel" at 5 + 7 = 12. The empty caption
    // is stored as -1, and the motion is lowered to "menu.ok" while the model keeps its case.
    // Floats appear as bits: 1065353216 is 1.0 and 1056964608 is 0.5.
    const std::string expected =
        "strings [menu]@0 [object]@5 [panel]@12 [3]@18 [sort]@20 [caption]@25 [appear]@33 [open]@40 "
        "[button]@45 "
        "[ok]@52 [Buttons]@55 [menu.ok]@63 [text]@71 [camera]@76 [cam]@83 bytes 87\n"
        "node c1-3 m0-0 p0-0 k0-0 0,1,-1,-1 x0 c0 ?0 11 linked 1\n"
        "node c3-5 m0-1 p0-2 k0-1 2,1,-1,-1 x1 c1 ?0 11 linked 1\n"
        "node c5-5 m1-1 p2-2 k1-1 14,13,-1,-1 x0 c2 ?0 11 linked 1\n"
        "node c5-5 m1-1 p2-2 k1-1 9,8,10,11 x0 c0 ?2 00 linked 1\n"
        "node c5-5 m1-1 p2-2 k1-1 9,12,-1,-1 x1 c0 ?0 11 linked 1\n"
        "matrix 1065353216 0 0 0 0 1065353216 0 0 0 0 1065353216 0 0 0 0 1065353216\n"
        "matrix 1065353216 0 0 0 0 1065353216 0 0 0 0 1065353216 0 1092616192 1101004800 0 1065353216\n"
        "colour 1065353216 1065353216 1065353216 1065353216\n"
        "colour 1065353216 1065353216 1065353216 1056964608\n"
        "colour 1045220557 1053609165 1058642330 1065353216\n"
        "motion 6 1073741824\n"
        "property 4 3\n"
        "property 5 -1\n"
        "clip 7 0 1069547520 1061158912 1 linked 1\n";
    EXPECT_EQ(DumpModel(*model), expected);
    // "True" and the second "ok" are worth telling the author about.
    EXPECT_EQ(warnings, 2);
}

TEST(SceneCompilerTest, AnEmptySourceIsTheRootAlone) {
    auto model = CompileText("<scene/>", "empty");
    ASSERT_EQ(model->nodes.size(), 1u);
    EXPECT_STREQ(model->nodes[0].GetName(), "empty");
    EXPECT_STREQ(model->nodes[0].GetType(), "object");
    // The identity matrix and the white colour are present even here, since the root refers to
    // both by index 0.
    EXPECT_EQ(model->matrices.size(), 1u);
    EXPECT_EQ(model->colours.size(), 1u);
    EXPECT_EQ(model->nodes[0].firstChild, model->nodes[0].endChild);
}

TEST(SceneCompilerTest, ColoursAreSharedOnlyWhenTheirValuesAreEqual) {
    // 0.5 and 0.501 are both 127 at eight bits; 2 and 0 spill into the
    // neighbouring channel of a shifted, unmasked key.
    auto model = CompileText(
        "<s><object color=\"0.5 1 1 1\"/><object color=\"0.501 1 1 1\"/><object color=\"0.5\"/>"
        "<object color=\"1 2 0 1\"/><object color=\"1 1 1.5 1\"/></s>");
    const auto& n = model->nodes;
    ASSERT_EQ(n.size(), 6u);
    // A lone "0.5" sets alpha and leaves the rest at 1, which equals "0.5 1 1 1" exactly.
    EXPECT_EQ(n[1].colour, n[3].colour);
    EXPECT_NE(n[1].colour, n[2].colour);
    EXPECT_NE(n[4].colour, n[5].colour);
    // The root's white plus four distinct values; the third object adds none.
    EXPECT_EQ(model->colours.size(), 5u);
    EXPECT_EQ(n[1].GetColour().a, 0.5f);
    EXPECT_EQ(n[1].GetColour().r, 1.0f);
}

TEST(SceneCompilerTest, AttributeReadings) {
    struct Case {
        const char* attributes;
        int condition;
        bool visible, enable;
        int warnings;
    };
    // Only "true" and "1" switch a flag on. Another value switches it off, and warns unless it is
    // a plain negative such as "false". The compare is exact, so "Must_Be" falls back to
    // SCENE_ALWAYS. A slash in a name draws a warning because paths are split at slashes.
    const Case kCases[] = {
        {"", SCENE_ALWAYS, true, true, 0},
        {"shader_req=\"must_be\"", SCENE_MUST_BE, true, true, 0},
        {"shader_req=\"Must_Be\"", SCENE_ALWAYS, true, true, 1},
        {"visible=\"true\" enable=\"1\"", SCENE_ALWAYS, true, true, 0},
        {"visible=\"false\" enable=\"yes\"", SCENE_ALWAYS, false, false, 1},
        {"visible=\"\"", SCENE_ALWAYS, false, true, 1},
        {"name=\"a/b\"", SCENE_ALWAYS, true, true, 1},
    };
    for (const Case& c : kCases) {
        int warnings = 0;
        auto model = CompileText(std::string("<s><object ") + c.attributes + "/></s>", "m", &warnings);
        ASSERT_EQ(model->nodes.size(), 2u) << c.attributes;
        EXPECT_EQ(int(model->nodes[1].condition), c.condition) << c.attributes;
        EXPECT_EQ(model->nodes[1].visible, c.visible) << c.attributes;
        EXPECT_EQ(model->nodes[1].enable, c.enable) << c.attributes;
        EXPECT_EQ(warnings, c.warnings) << c.attributes;
    }
}

TEST(SceneCompilerTest, AShortLocalFillsWithZeroAndSaysWhere) {
    cLogCapture log;
    auto model = CompileText("<s><object name=\"panel\"><button local=\"2 0 0 0 2\"/></object></s>", "menu");
    // The five numbers fill the first row and two places of the second, so m(2, 2) gets zero
    // rather than the identity's one. The corner m(3, 3) is not part of the attribute and stays 1.
    const cMatrix& m = model->nodes[2].GetMatrix();
    EXPECT_EQ(m(0, 0), 2.0f);
    EXPECT_EQ(m(1, 1), 2.0f);
    EXPECT_EQ(m(2, 2), 0.0f);
    EXPECT_EQ(m(3, 3), 1.0f);
    EXPECT_EQ(m(1, 3), 0.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    EXPECT_NE(line.find("menu.rscene"), std::string::npos) << line;
    // A node without a name is given in the message by its type and a number.
    EXPECT_NE(line.find("menu/panel/button#1"), std::string::npos) << line;
    EXPECT_NE(line.find("attribute \"local\""), std::string::npos) << line;
}

TEST(SceneCompilerTest, ClipAndMotionDefaults) {
    int warnings = 0;
    auto model = CompileText(
        "<s><object><animation/><animation speed=\"fast\"/><add_motion/><add_motion "
        "lenght=\"2\"/></object></s>",
        "m", &warnings);
    ASSERT_EQ(model->motions.size(), 2u);
    // A missing speed means 1, but one that cannot be read becomes 0 and warns; a missing name is
    // -1 and draws no warning.
    EXPECT_EQ(model->motions[0].speed, 1.0f);
    EXPECT_EQ(model->motions[0].name, -1);
    EXPECT_EQ(model->motions[1].speed, 0.0f);
    ASSERT_EQ(model->clips.size(), 2u);
    EXPECT_EQ(model->clips[1].length, 0.0f);
    EXPECT_FALSE(model->clips[1].loop);
    EXPECT_EQ(warnings, 2);  // "fast" and the misspelt "lenght"
}

TEST(SceneCompilerTest, ParseColour4ReadsAlphaFirst) {
    sSceneColour colour;
    // The result is the count of numbers read, and channels without a number become 1.
    EXPECT_EQ(ParseColour4("0.25 0.5", colour), 2);
    EXPECT_EQ(colour.a, 0.25f);
    EXPECT_EQ(colour.r, 0.5f);
    EXPECT_EQ(colour.g, 1.0f);
    EXPECT_EQ(colour.b, 1.0f);
}

}  // namespace
