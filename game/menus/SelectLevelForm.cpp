/*
 * Asks a yes or no question and writes the answer into the script profile, yes as casual play and
 * no as expert play. The constructor loads the model before it looks up and binds the two buttons.
 * Both click handlers meet in Answer, which stores the choice and closes the window.
 */
#include "game/menus/SelectLevelForm.h"

#include "engine/sound/SoundResource.h"
#include "engine/scene/FormModel.h"
#include "game/logic/CursorRole.h"
#include "game/logic/RoleSlot.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

cSelectLevelForm::cSelectLevelForm(const std::string& name, cGameObject* parent) : cModalForm(name, parent) {
    LoadFormModel(*this, kModel);
    m_yes = GetNode().FindDescendant("yes");
    m_no = GetNode().FindDescendant("no");
    SetHandlerByPath("window_profile_small/yes", "on_click", MakeDelegate(this, &cSelectLevelForm::OnYes));
    SetHandlerByPath("window_profile_small/no", "on_click", MakeDelegate(this, &cSelectLevelForm::OnNo));
    m_openSound.SetByName("window");
    m_closeSound.SetByName("close_window");
}

void cSelectLevelForm::Answer(bool expert) {
    // Clicks count only in the working state, so one made while the window is still appearing
    // changes nothing.
    if (GetState() != gfsWorking)
        return;
    // Without a profile nothing is stored, but the window still closes.
    if (cGameProfile* profile = GetScriptProfile()) {
        profile->m_helpEnabled = true;
        profile->GetVariable("global.show_help") = "true";
        profile->m_expertMode = expert;
    }
    Close();
}

bool cSelectLevelForm::OnYes(cGameObject* /*clicked*/) {
    Answer(false);
    return true;
}

bool cSelectLevelForm::OnNo(cGameObject* /*clicked*/) {
    Answer(true);
    return true;
}

void cSelectLevelForm::Update(float dt) {
    // The cursor is requested again at each Update for as long as the pointer stays over an
    // answer.
    if ((m_yes && m_yes->HitTestModel()) || (m_no && m_no->HitTestModel()))
        GetRole<cCursorRole>().RequestCursor("cursor");
    cModalForm::Update(dt);
}
