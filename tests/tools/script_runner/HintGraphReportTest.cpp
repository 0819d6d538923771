#include "tools/script_runner/ScriptRunner.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The porch's click opens the shed, a close-up never entered: its self-edge
// is the nearest candidate, so the step is opening it. The yard is named by
// nobody and stays out of the graph.
class HintGraphReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.WriteFile("porch.xml", R"(<script><state name="startup"><state name="main"/></state>
          <state name="main"><click><sublocation result="hatch"><item name="shed"/></sublocation></click></state>
        </script>)");
        m_folder.WriteFile("shed.xml", R"(<script><state name="startup"/></script>)");
        m_folder.WriteFile("yard.xml", R"(<script><state name="startup"/></script>)");
    }
    cTempFolder m_folder;
};

TEST_F(HintGraphReportTest, PrintsTheGraphAndTheStep) {
    sRunnerOptions options;
    options.folder = m_folder.Path();
    options.location = "porch";
    options.frames = 2;
    options.hintsFrom = "porch";
    cScriptRunner runner(options);
    std::string out;
    std::string error;
    ASSERT_TRUE(runner.Run(out, error)) << error;
    const size_t graph = out.find("== hint graph from \"porch\" ==\n");
    ASSERT_NE(graph, std::string::npos) << out;
    const std::string expected =
        "  \"porch\" -> \"shed\" 100 hlOpenSubLocAny object=\"hatch\" item=\"\" target=\"shed\"\n"
        "  \"shed\" -> \"shed\" 10000 hlAction object=\"\" item=\"\" target=\"\"\n"
        "hint step: hlOpenSubLocAny object=\"hatch\" item=\"\" target=\"shed\"\n";
    EXPECT_EQ(out.substr(graph + std::string("== hint graph from \"porch\" ==\n").size()), expected);
}

}  // namespace
