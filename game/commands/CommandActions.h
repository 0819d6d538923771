#pragma once
// The start and update functions of the actions of "command", by theme; the
// action table (CommandActionTable.h) pairs them with their names. Each
// reads its arguments from the command (a1 is GetArgument(0)) and keeps
// what lasts between passes in the command's action state. Main thread only.

#include "game/script/Command.h"

#include <string>

class cCommandCmd;
class cLocationForm;
struct sCommandActionState;

// The help question's name among the forms.
inline constexpr const char* kAskNeedHelpForm = "difficultyMenu";

// The game screen: the panel, the diary, the main menu, the end of the game, the forms,
// the tutorial hints and the help question (CommandScreenActions.cpp).
bool StartShowPanel(cCommandCmd& command, cLocationForm* location);
bool StartHidePanel(cCommandCmd& command, cLocationForm* location);
bool StartFinishGame(cCommandCmd& command, cLocationForm* location);
bool StartBackMainMenu(cCommandCmd& command, cLocationForm* location);
// Opens the diary on its journal, where the script has just added a page.
bool StartOpenDiary(cCommandCmd& command, cLocationForm* location);
eCommandCode UpdateBackMainMenu(cCommandCmd& command);
eCommandCode UpdateRunForm(cCommandCmd& command);
eCommandCode UpdateStopForm(cCommandCmd& command);
eCommandCode UpdateHelp(cCommandCmd& command);
eCommandCode UpdateAskNeedHelp(cCommandCmd& command);

// Movies, comics and the text card (CommandMovieActions.cpp).
bool StartFakeWindow(cCommandCmd& command, cLocationForm* location);
eCommandCode UpdateFakeWindow(cCommandCmd& command);
// Takes the text card down, if one is up.
void ForgetFakeWindow(sCommandActionState& state);
bool StartMovie(cCommandCmd& command, cLocationForm* location);
eCommandCode UpdateMovie(cCommandCmd& command);
bool StartModelMovie(cCommandCmd& command, cLocationForm* location);
eCommandCode UpdateModelMovie(cCommandCmd& command);
bool StartComic(cCommandCmd& command, cLocationForm* location);
eCommandCode UpdateComic(cCommandCmd& command);

// The cursor, the inventory and the selection (CommandInventoryActions.cpp).
bool StartAddToCursor(cCommandCmd& command, cLocationForm* location);
bool StartRemoveCursor(cCommandCmd& command, cLocationForm* location);
bool StartEnableMouse(cCommandCmd& command, cLocationForm* location);
bool StartClearInventoryCursor(cCommandCmd& command, cLocationForm* location);
bool StartCombine(cCommandCmd& command, cLocationForm* location);
eCommandCode UpdateSelect(cCommandCmd& command);
eCommandCode UpdateDontDrop(cCommandCmd& command);
eCommandCode UpdateTake(cCommandCmd& command);
eCommandCode UpdateMouseCheck(cCommandCmd& command);
// The selected item's name, from the script host or the inventory.
std::string GetSelectedItemName(const cCommand& command);
// What "mouse_check" answers: "true" when the selected item is a1.
std::string CheckSelectedItem(const cCommandCmd& command);

// Events, variables, object properties and the script's threads
// (CommandScriptActions.cpp).
bool StartEvent(cCommandCmd& command, cLocationForm* location);
bool StartFlyStart(cCommandCmd& command, cLocationForm* location);
bool StartExitToRoot(cCommandCmd& command, cLocationForm* location);
eCommandCode UpdateOutput(cCommandCmd& command);
eCommandCode UpdateInc(cCommandCmd& command);
eCommandCode UpdateDec(cCommandCmd& command);
eCommandCode UpdateSetVar(cCommandCmd& command);
eCommandCode UpdateSetEvent(cCommandCmd& command);
eCommandCode UpdateCall(cCommandCmd& command);
eCommandCode UpdateAbort(cCommandCmd& command);

// The pointer: presses and hovering (CommandPointerActions.cpp).
eCommandCode UpdateClick(cCommandCmd& command);
eCommandCode UpdateMouseOver(cCommandCmd& command);
eCommandCode UpdateMouseLeave(cCommandCmd& command);
