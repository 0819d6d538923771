/*
 * Ties the form's modality to its state, so it is modal in exactly the states IsShowing reports.
 */
#include "game/main/PauseForm.h"

void cPauseForm::SelectState(int state) {
    SetModal(state == gfsAppear || state == gfsWorking || state == gfsDisappear);
    cGameForm::SelectState(state);
}

bool cPauseForm::IsShowing() const {
    const int state = GetState();
    return state == gfsAppear || state == gfsWorking || state == gfsDisappear;
}
