/*
 * Wraps the standard dialogs for the user list: each function looks up its texts by id, passes the
 * caller's handlers on and returns without an answer. The answer arrives through a handler, and a
 * typed name is then fetched with GetNameEntryValue.
 */
#include "engine/menus/UserListDialogs.h"

#include "engine/app/Win32Application.h"
#include "engine/resources/TextManager.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/widgets/StandardDialogs.h"

namespace {

bool QuitApplication(cGameObject*) {
    if (cWin32Application* application = GetApplication())
        application->Quit();
    return true;
}

}  // namespace

// Without a text manager the result is empty, so a dialog would open with blank texts.
std::u16string UserListText(const char* id) {
    TextManager* texts = GetTextManager();
    return texts ? texts->GetText(id) : std::u16string();
}

std::string GetNameEntryValue() {
    std::string value;
    if (cEditBoxDialog* dialog = cStandardDialogs::GetEditBox())
        dialog->GetValue(value);
    return value;
}

void ShowNameEntry(const std::string& initial, cDelegateHandle onAccept, cDelegateHandle onCancel) {
    ShowEditDialog(UserListText("enter_title"), UserListText("enter_your_name"), initial, std::move(onAccept),
                   std::move(onCancel), cDelegateHandle());
}

// Does nothing while there is no edit box or it has no "cancel" object.
void SetNameEntryCancelEnabled(bool enabled) {
    if (cEditBoxDialog* dialog = cStandardDialogs::GetEditBox())
        if (cGameObject* cancel = dialog->GetNode().FindDescendant("cancel"))
            cancel->GetProperties().SetEnabled(enabled);
}

void ShowNameConflict(cDelegateHandle onOk) {
    ShowOkDialogWithHandler(UserListText("name_conflict_title"), UserListText("name_conflict_text"),
                            std::move(onOk));
}

void ShowDeleteQuestion(const std::u16string& name, cDelegateHandle onYes) {
    // The name stands between two texts: "Delete ", "Anna" and "?" would give "Delete Anna?". Only
    // the name is reordered.
    const std::u16string text = UserListText("delete_profile_text_0") + ReorderRightToLeft(name) +
                                UserListText("delete_profile_text_1");
    ShowYesNoDialog(UserListText("delete_profile_title"), text, std::move(onYes), cDelegateHandle());
}

// Only "no" reaches the caller; "yes" quits the application directly.
void AskQuitGame(cDelegateHandle onNo) {
    ShowYesNoDialog(UserListText("exit_title"), UserListText("quit_game"), MakeDelegate(&QuitApplication),
                    std::move(onNo));
}
