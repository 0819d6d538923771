#pragma once
// The plain pop-up form that scripts open by name over a location: a form
// built from the scene model of that name with, optionally, a close button
// at "form/close". With a close button the form is modal while it is shown,
// so the location under it takes no input; without one it never is (the
// scripts close it themselves). Forms with more behaviour derive from it.
//
// Ownership: the tree owns the form like any object (the forms manager
// makes it a child of the current location). Main thread only.

#include "engine/widgets/GameForm.h"

#include <string>

class cSimpleForm : public cGameForm {
public:
    cSimpleForm(const std::string& name, cGameObject* parent);

    // Finds the close button and binds its click to CloseIfOpen.
    void OnLoaded() override;
    // The base Show, then modal exactly when there is a close button.
    void Show() override;
    // The base SelectState; none, disappear and closed leave the modal stack.
    void SelectState(int state) override;
    // A form named "ispy_complete" (the end of a hidden-object scene) keeps
    // the game panel raised every frame, where the items it hands over fly;
    // then the base Update.
    void Update(float dt) override;

    // Closes the form when it is appearing or working; true (handled).
    bool CloseIfOpen(cGameObject* sender);
    // Null when the model has no "form/close".
    cGameObject* GetCloseButton() const { return m_closeButton; }

protected:
    cGameObject* m_closeButton = nullptr;
};
