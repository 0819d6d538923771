/*
 * Runs the credits as a modal form whose states drive the main menu: working hides the menu and
 * pauses the sounds, disappearing undoes both. HandleInput also watches the roll and closes the
 * form when it ends.
 */
#include "game/menus/CreditsForm.h"

#include "engine/app/Input.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundPlayer.h"
#include "game/menus/AboutForm.h"
#include "engine/scene/FormModel.h"
#include "game/logic/FormNavigator.h"

cCreditsForm::cCreditsForm() : cModalForm(kFormName, GetObjectManager()->GetCamera()) {
    LoadFormModel(*this, kModel);
    SetVersionText(*this);
    m_deleteOnClose = true;
}

void cCreditsForm::Show() {
    // Started before the modal show: HandleInput closes a working form whose roll is not playing,
    // so a later start could end the credits at once.
    GetVisualAnimator().Play(kRoll);
    GetKeyframeAnimator().Play(kRoll);
    cModalForm::Show();
}

void cCreditsForm::SelectState(int state) {
    cModalForm::SelectState(state);
    if (state == gfsWorking) {
        cFormNavigator::GetInstance()->SetMainMenuVisible(false);
        GetSoundPlayer()->PauseSounds();
    } else if (state == gfsDisappear) {
        cFormNavigator::GetInstance()->SetMainMenuVisible(true);
        GetSoundPlayer()->ResumeSounds();
    }
}

bool cCreditsForm::IsRollPlaying() {
    // The roll runs in two animators under one name and is over only when both have stopped.
    return GetVisualAnimator().IsPlaying(kRoll) || GetKeyframeAnimator().IsPlaying(kRoll);
}

bool cCreditsForm::HandleInput() {
    // Once the credits go, a click changes nothing: closing again would
    // replay the disappear and show the menu and resume the sounds twice.
    const int state = GetState();
    if (state != gfsAppear && state != gfsWorking)
        return false;
    if (GetInput()->WentDown(kInputCodeMouseLeft))
        Close();
    else if (state == gfsWorking && !IsRollPlaying())
        Close();
    cModalForm::HandleInput();
    return false;
}

cCreditsForm* OpenCreditsForm() {
    auto* form = new cCreditsForm();
    form->Show();
    return form;
}
