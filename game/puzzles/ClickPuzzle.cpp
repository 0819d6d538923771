/*
 * Gives click puzzles their shared hit test, press sound and hint, and a base class whose entry
 * finds the parts before it restores the saved fields, so that SyncState works on parts already
 * looked up.
 */
#include "game/puzzles/ClickPuzzle.h"

#include "engine/scene/GameObject.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/HintRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"

bool IsPartHit(cGameObject* part) {
    return part && part->HitTestOwnModel();
}

void PlayPuzzleSound(const cSoundHandle& sound) {
    if (sound)
        GetSoundPlayer()->PlaySound(sound, false, 0.0f, 1.0f);
}

bool ShowHintOnPart(cGameObject* part) {
    return part && GetRole<cHintRole>().ShowHintOn(smSpot, GetPictureCentre(part), std::string());
}

bool cClickPuzzle::ShowHint() {
    return ShowHintOnPart(GetHintTarget());
}

void cClickPuzzle::OnEnter() {
    if (!m_partsFound) {
        FindParts(PuzzleSearchRoot(this, m_location));
        m_partsFound = true;
    }
    RestoreStateVariable();
}

// A puzzle that is switched off gives an empty text, which LoadState ignores, leaving the parts as
// they are.
void cClickPuzzle::SaveState(std::string& out) {
    out.clear();
    if (!IsSwitchedOn())
        return;
    cSavedFieldsSync state;
    SyncState(state);
    out = state.Text();
}

void cClickPuzzle::LoadState(const std::string& text) {
    if (text.empty())
        return;
    cSavedFieldsSync state(GetName(), text, SavedFieldCount());
    SyncState(state);
}

bool cClickPuzzle::IsSwitchedOn() {
    // The null test comes first, so a puzzle without a switch asks for no location variable.
    return !m_switchVariable || GetLocationVariable(m_switchVariable) == m_switchValue;
}
