#pragma once
// The engine's three ready-made modal dialogs, offered to the whole game:
// the OK box ("mb_ok"), the yes/no box ("mb_yn") and the edit box that asks
// for a name ("edit_box"). The start-up creates them once, after the object
// manager exists (Create may be asked again; it makes only what is
// missing); callers show them with a title, a text and their handlers,
// which are invoked with no object. A request while that dialog is
// appearing or working is dropped (false), and its earlier handlers stay.
//
// Ownership: the three forms belong to the object tree (queued for
// attachment under the manager's "camera" object); the service only points
// at them and forgets each one as it is destroyed, so the accessors answer
// null before Create and after the tree is gone.
//
// Main thread only; the attachment goes through the object manager's queue
// under its lock.

#include "engine/scene/Delegate.h"

#include <string>

class cEditBoxDialog;
class cMessageBoxOk;
class cMessageBoxYesNo;

class cStandardDialogs {
public:
    // Creates each dialog that does not exist yet and queues it for
    // attachment under the camera.
    static void Create();

    // Null until created.
    static cMessageBoxOk* GetOkBox();
    static cMessageBoxYesNo* GetYesNoBox();
    static cEditBoxDialog* GetEditBox();

    // The localised texts of the two ids, then ShowOkDialog(WithHandler) or
    // ShowYesNoDialog.
    static bool OkById(const std::string& titleId, const std::string& textId);
    static bool OkByIdWithHandler(const std::string& titleId, const std::string& textId,
                                  cDelegateHandle onOk);
    static bool YesNoById(const std::string& titleId, const std::string& textId, cDelegateHandle onYes,
                          cDelegateHandle onNo);

    // The show operations as members, for chained calls.
    cStandardDialogs& Ok(const std::u16string& title, const std::u16string& text);
    cStandardDialogs& Edit(const std::u16string& title, const std::u16string& text, const std::string& value,
                           cDelegateHandle onAccept, cDelegateHandle onCancel, cDelegateHandle onEdit);

    // The sound resource of that name becomes the open (close) sound of all
    // three dialogs, also of those created later; an empty or unknown name
    // clears it.
    static void SetOpenSound(const std::string& soundName);
    static void SetCloseSound(const std::string& soundName);

    // Closes each dialog that is visible; no handler runs.
    static void CloseAll();
};

// Title and text are wide; the edit box's initial value is UTF-8. False
// when the dialog does not exist or is appearing or working.
bool ShowOkDialog(const std::u16string& title, const std::u16string& text);
bool ShowOkDialogWithHandler(const std::u16string& title, const std::u16string& text, cDelegateHandle onOk);
bool ShowYesNoDialog(const std::u16string& title, const std::u16string& text, cDelegateHandle onYes,
                     cDelegateHandle onNo);
bool ShowEditDialog(const std::u16string& title, const std::u16string& text, const std::string& value,
                    cDelegateHandle onAccept, cDelegateHandle onCancel, cDelegateHandle onEdit);
