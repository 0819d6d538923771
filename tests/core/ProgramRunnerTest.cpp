#include "core/ProgramRunner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramRunnerTest, ExitCodesComeBackAndMissingProgramsFail) {
    EXPECT_EQ(RunProgram({"true"}), 0);
    EXPECT_EQ(RunProgram({"false"}), 1);
    EXPECT_EQ(RunProgram({"no-such-program-here-at-all"}), -1);
    EXPECT_EQ(RunProgram({}), -1);
    EXPECT_TRUE(IsProgramOnPath("true"));
    EXPECT_FALSE(IsProgramOnPath("no-such-program-here-at-all"));
    EXPECT_FALSE(IsProgramOnPath("/bin/true"));
}

// Words with spaces, quotes and shell signs reach the program as they are:
// no shell splits or expands them.
TEST(ProgramRunnerTest, EachArgumentArrivesWhole) {
    cTempFolder folder;
    const std::string name = folder / "a b; echo 'x' $HOME.txt";
    ASSERT_EQ(RunProgram({"touch", name}), 0);
    EXPECT_EQ(RunProgram({"test", "-f", name}), 0);
    EXPECT_NE(RunProgram({"test", "-f", folder / "a"}), 0);
}

}  // namespace
