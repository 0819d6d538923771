/*
 * Marks the form as playing after its modal base is shown.
 */
#include "game/gui/CutSceneForm.h"

void cCutSceneForm::Show() {
    cModalForm::Show();
    m_isPlaying = true;
}
