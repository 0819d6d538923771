#pragma once
// What the user list form (UserListForm.h) needs of the standard dialogs,
// the texts and the application, kept out of the template so that its
// header stays light: the menus' texts by plain name, the edit dialog's
// typed value and its "cancel" button, the quit question's answer.
//
// Main thread only, like the dialogs.

#include "engine/scene/Delegate.h"

#include <string>

// The text of that plain name ("enter_title", "player"); empty without a
// text manager or such a text.
std::u16string UserListText(const char* id);

// The edit dialog's value: its text without characters up to U+0020 at
// either end, UTF-8; empty without the dialog.
std::string GetNameEntryValue();

// The edit dialog asking for a name ("enter_title", "enter_your_name") with
// that initial text and handlers; no on_edit.
void ShowNameEntry(const std::string& initial, cDelegateHandle onAccept, cDelegateHandle onCancel);
// Enables or disables the "cancel" button of the edit dialog.
void SetNameEntryCancelEnabled(bool enabled);

// The message that the name is already taken ("name_conflict_title",
// "name_conflict_text"); its OK runs onOk.
void ShowNameConflict(cDelegateHandle onOk);

// The question before a name is deleted ("delete_profile_title"; the text
// "delete_profile_text_0", the name in display order, then
// "delete_profile_text_1"); "yes" runs onYes.
void ShowDeleteQuestion(const std::u16string& name, cDelegateHandle onYes);

// The question whether to quit the game ("exit_title", "quit_game"); "yes"
// quits the application, "no" runs onNo.
void AskQuitGame(cDelegateHandle onNo);
