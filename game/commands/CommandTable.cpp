/*
 * Binds command classes to their keywords, so that a script's element name can be turned into a
 * command object. InstallCommandTable hands the factory a function rather than a finished table,
 * and that function, FillCommandTable, makes one RegisterClass call per class. A new command needs
 * its header included above and its own line in FillCommandTable. The table itself is kept by the
 * factory; nothing is stored here.
 */
#include "game/commands/CommandTable.h"

#include "game/commands/AddInventoryCmd.h"
#include "game/commands/AnimationCmd.h"
#include "game/commands/AnimationRndCmd.h"
#include "game/commands/AskCmd.h"
#include "game/commands/CallCmd.h"
#include "game/commands/ChangeDialogCmd.h"
#include "game/commands/ClickCmd.h"
#include "game/commands/CommandCmd.h"
#include "game/commands/CompareVariableCmd.h"
#include "game/commands/DelayCmd.h"
#include "game/commands/DialogCmd.h"
#include "game/commands/DisableCmd.h"
#include "game/commands/DropInventoryCmd.h"
#include "game/commands/EnableCmd.h"
#include "game/commands/EventCmd.h"
#include "game/commands/HintCmd.h"
#include "game/commands/HideCmd.h"
#include "game/commands/IsEnabledCmd.h"
#include "game/commands/IsInInventoryCmd.h"
#include "game/commands/IsVisibleCmd.h"
#include "game/commands/IspyCmd.h"
#include "game/commands/JourneyCmd.h"
#include "game/commands/LocationCmd.h"
#include "game/commands/MinigameCmd.h"
#include "game/commands/MusicCmd.h"
#include "game/commands/SetVariablesCmd.h"
#include "game/commands/ShowCmd.h"
#include "game/commands/SoundCmd.h"
#include "game/commands/SoundEffectsCmd.h"
#include "game/commands/StateCmd.h"
#include "game/commands/SublocationCmd.h"
#include "game/commands/SwitchVariableCmd.h"
#include "game/commands/ThreadCmd.h"
#include "game/script/CommandFactory.h"

#include <memory>

namespace {

// T needs a static Keyword() and a constructor without arguments; a class lacking either fails to
// compile here.
template <class T>
void RegisterClass(cCommandFactory& factory) {
    // Keyword() runs now, while the lambda runs once for each command the factory creates and
    // gives the caller sole ownership of the new object. Classes that use FactoryKeyword read the
    // factory's keyword list during this call, so that list must be available before the table is
    // filled.
    factory.Register(T::Keyword(), [] { return std::make_unique<T>(); });
}

}  // namespace

void FillCommandTable(cCommandFactory& factory) {
    RegisterClass<cClick>(factory);
    RegisterClass<cDisableCmd>(factory);
    RegisterClass<cEnableCmd>(factory);
    RegisterClass<cHideCmd>(factory);
    RegisterClass<cIsEnabledCmd>(factory);
    RegisterClass<cIsVisibleCmd>(factory);
    RegisterClass<cShowCmd>(factory);
    RegisterClass<cCompareVariableCmd>(factory);
    RegisterClass<cSetVariablesCmd>(factory);
    RegisterClass<cSwitchVariableCmd>(factory);
    RegisterClass<cDelayCmd>(factory);
    RegisterClass<cAnimationCmd>(factory);
    RegisterClass<cAnimationRndCmd>(factory);
    RegisterClass<cEventCmd>(factory);
    RegisterClass<cLocationCmd>(factory);
    RegisterClass<cMinigameCmd>(factory);
    RegisterClass<cSublocationCmd>(factory);
    RegisterClass<cStateCmd>(factory);
    RegisterClass<cThreadCmd>(factory);
    RegisterClass<cCallCmd>(factory);
    RegisterClass<cSoundCmd>(factory);
    RegisterClass<cSoundEffectsCmd>(factory);
    RegisterClass<cMusicCmd>(factory);
    RegisterClass<cAddInventory>(factory);
    RegisterClass<cDropInventoryCmd>(factory);
    RegisterClass<cIsInInventoryCmd>(factory);
    RegisterClass<cCommandCmd>(factory);
    // No header above is named after this class; its declaration arrives through one of the other
    // includes, so removing an include that seems unneeded can break this line.
    RegisterClass<cSpecialCmd>(factory);
    RegisterClass<cIspyCmd>(factory);
    RegisterClass<cJourneyCmd>(factory);
    RegisterClass<cHintCmd>(factory);
    RegisterClass<cDialogCmd>(factory);
    RegisterClass<cAskCmd>(factory);
    RegisterClass<cChangeDialogCmd>(factory);
}

void InstallCommandTable() {
    // Only the function's address is passed, which is why the signature of FillCommandTable must
    // stay as the factory expects it.
    cCommandFactory::InstallTable(&FillCommandTable);
}
