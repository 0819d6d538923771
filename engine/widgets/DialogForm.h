#pragma once
// What the engine's three ready-made dialogs (the OK box, the yes/no box and
// the edit box, StandardDialogs.h) share: a modal form built from its own
// compiled model that stays in "working" until it is closed, texts written
// into the "text" attribute of children found by path, the caller's handlers
// kept as the form's own event handlers and invoked with no object, and the
// Enter and Escape keys of the frame.
//
// A dialog answers its buttons and keys only while it is appearing or
// working: once closed it is off the modal stack, and when nothing else is
// modal a disappearing dialog would otherwise take a second Enter or click
// and call its caller's handler twice.
//
// Ownership: the tree owns an attached dialog; the handlers are shared
// handles. Main thread only.

#include "engine/widgets/ModalForm.h"

#include <string>

// The title and text of the small message window the "mb_ok" and "mb_yn"
// models share.
inline constexpr const char* kMessageTitlePath = "window_profile_small/text_title";
inline constexpr const char* kMessageTextPath = "window_profile_small/text_window";

class cDialogForm : public cModalForm {
public:
    // Built detached from the compiled model of that name (when it exists),
    // with "working" looping on all visuals.
    cDialogForm(const std::string& name, const std::string& modelName);

    // A show request is taken in state none, disappear or closed; one that
    // comes while the dialog is appearing or working is dropped.
    bool CanShow() const;
    // Appearing or working: the buttons and keys act.
    bool IsAnswering() const;

protected:
    // Writes "text" of the child at the path below the form; a missing child
    // is skipped.
    void SetChildText(const std::string& path, const std::string& utf8);
    // The handler stored under the event at this moment, invoked with no
    // object; an empty one does nothing. The id is looked up at each call:
    // a cached one would outlive a reset of the string-id registry.
    void InvokeHandler(const char* eventName);
    // Binds a member of the dialog as the "on_click" handler of the child at
    // the path.
    template <class T>
    void BindClick(const std::string& path, bool (T::*method)(cGameObject*)) {
        SetHandlerByPath(path, "on_click", MakeDelegate(static_cast<T*>(this), method));
    }
    // Moves the dialog over its siblings and shows it.
    void Present();

    // The keys of the frame, on the frame they go down: Enter of the main
    // keyboard or the keypad, and Escape.
    static bool EnterWentDown();
    static bool EscapeWentDown();
};

// Characters up to U+0020 removed from both ends.
std::u16string TrimDialogText(const std::u16string& text);
