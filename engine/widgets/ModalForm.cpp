/*
 * Ties the base form's Show and Close to gaining and losing modality.
 */
#include "engine/widgets/ModalForm.h"

void cModalForm::Show() {
    cGameForm::Show();
    SetModal(true);
}

void cModalForm::Close() {
    cGameForm::Close();
    SetModal(false);
}
