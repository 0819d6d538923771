// The scripts' test commands are registered with the command factory in use:
// a test that destroys the singletons (as the device tests do in their tear
// down) takes the factory with it, and the tests after it must find their
// commands in the factory made again.

#include "core/Singleton.h"
#include "game/script/CommandFactory.h"
#include "tests/game/script/ScriptRunCommands.h"

#include <gtest/gtest.h>

namespace {

TEST(TestCommandRegistrationTest, AFactoryMadeAgainAfterTheSingletonsWentKnowsTheTestCommands) {
    RegisterTestCommands();
    ASSERT_NE(cCommandFactory::Get()->Create(cTestMarkCmd::kKeyword), nullptr);
    SingletoneBase::DestroyAll();
    RegisterTestCommands();
    for (const char* keyword : {cTestMarkCmd::kKeyword, cTestWaitCmd::kKeyword, cTestStopCmd::kKeyword,
                                cTestStateCmd::kKeyword, cTestCallCmd::kKeyword, cTestThreadCmd::kKeyword})
        EXPECT_NE(cCommandFactory::Get()->Create(keyword), nullptr) << keyword;
}

}  // namespace
