#include "game/logic/SimpleForm.h"

#include "game/logic/GameScreenLinks.h"
#include "game/logic/RoleSlot.h"

namespace {

// The form that ends a hidden-object scene.
constexpr const char* kIspyCompleteName = "ispy_complete";

}  // namespace

cSimpleForm::cSimpleForm(const std::string& name, cGameObject* parent) : cGameForm(name, parent) {}

void cSimpleForm::OnLoaded() {
    cGameForm::OnLoaded();
    m_closeButton = GetNode().FindByPath("form/close");
    // Chained: a button type's own click handling (its sound) still runs.
    if (m_closeButton)
        m_closeButton->ChainEventHandler("on_click", MakeDelegate(this, &cSimpleForm::CloseIfOpen));
}

void cSimpleForm::Show() {
    cGameForm::Show();
    // A form the player can close holds the input until it goes; one
    // without a button leaves the scene under it playable.
    SetModal(m_closeButton != nullptr);
}

void cSimpleForm::SelectState(int state) {
    cGameForm::SelectState(state);
    if (state == gfsNone || state == gfsDisappear || state == gfsClosed)
        SetModal(false);
}

void cSimpleForm::Update(float dt) {
    if (GetName() == kIspyCompleteName)
        GetRole<cGamePanelLink>().ShowPanel(true);
    cGameForm::Update(dt);
}

bool cSimpleForm::CloseIfOpen(cGameObject*) {
    const int state = GetState();
    if (state == gfsAppear || state == gfsWorking)
        Close();
    return true;
}
