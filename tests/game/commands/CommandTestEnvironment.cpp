// The command table goes into the factory before any test parses a script.

#include "game/commands/CommandTable.h"
#include "game/script/CommandFactory.h"

#include <gtest/gtest.h>

namespace {

class CommandTableEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        InstallCommandTable();
        // A factory made before the installation has only the stand-ins.
        if (cCommandFactory::IsCreated())
            FillCommandTable(*cCommandFactory::Get());
    }
};

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CommandTableEnvironment);

}  // namespace
