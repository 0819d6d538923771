#include "game/commands/CommandTable.h"

#include "game/commands/CallCmd.h"
#include "game/commands/CompareVariableCmd.h"
#include "game/commands/DelayCmd.h"
#include "game/commands/EventCmd.h"
#include "game/commands/SetVariablesCmd.h"
#include "game/commands/StateCmd.h"
#include "game/commands/SwitchVariableCmd.h"
#include "game/commands/ThreadCmd.h"
#include "game/script/CommandFactory.h"

#include <memory>

namespace {

template <class T>
void RegisterClass(cCommandFactory& factory) {
    factory.Register(T::Keyword(), [] { return std::make_unique<T>(); });
}

}  // namespace

void FillCommandTable(cCommandFactory& factory) {
    RegisterClass<cCompareVariableCmd>(factory);
    RegisterClass<cSetVariablesCmd>(factory);
    RegisterClass<cSwitchVariableCmd>(factory);
    RegisterClass<cDelayCmd>(factory);
    RegisterClass<cEventCmd>(factory);
    RegisterClass<cStateCmd>(factory);
    RegisterClass<cThreadCmd>(factory);
    RegisterClass<cCallCmd>(factory);
}

void InstallCommandTable() {
    cCommandFactory::InstallTable(&FillCommandTable);
}
