/*
 * Shows the form modally first, then raises the flag IsPlaying reports.
 */
#include "game/movies/CutSceneForm.h"

void cCutSceneForm::Show() {
    cModalForm::Show();
    m_isPlaying = true;
}
