#include "game/puzzles/ClickPuzzle.h"

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/HintRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>
#include <cstdint>

bool IsClickPressed() {
    return LeftButtonWentDown();
}

bool IsPartHit(cGameObject* part) {
    return part && part->HitTestOwnModel();
}

void PlayPartAnimation(cGameObject* part, const std::string& name) {
    PlayAnimationOn(part, name);
}

void PlayPartAnimationBackwards(cGameObject* part, const std::string& name) {
    if (!part)
        return;
    PlayPartAnimation(part, name);
    part->GetKeyframeAnimator().SetDirectionOf(name, false);
    part->GetKeyframeAnimator().SetProgress(name, 1.0f);
    part->GetVisualAnimator().SetProgress(name, 1.0f);
}

void PosePartAtEnd(cGameObject* part, const std::string& name) {
    ShowAnimationEnd(part, name);
}

void PlayPuzzleSound(const cSoundHandle& sound) {
    if (sound)
        GetSoundPlayer()->PlaySound(sound, false, 0.0f, 1.0f);
}

bool ShowHintOnPart(cGameObject* part) {
    return part && GetRole<cHintRole>().ShowHintOn(smSpot, GetPictureCentre(part), std::string());
}

void RaiseLocationEvent(cLocationForm* location, const std::string& name) {
    if (location)
        location->GetLogic().RaiseEvent(name);
}

bool cClickPuzzle::ShowHint() {
    return ShowHintOnPart(GetHintTarget());
}

void cClickPuzzle::OnEnter() {
    if (!m_partsFound) {
        FindParts(PartsRoot(this, m_location));
        m_partsFound = true;
    }
    RestoreStateVariable();
}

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
    return !m_switchVariable || GetLocationVariable(m_switchVariable) == m_switchValue;
}

void CollectDescendantsStartingWith(cGameObject* root, const std::string& prefix,
                                    std::vector<cGameObject*>& out) {
    if (!root)
        return;
    for (cGameObject* child : root->GetNode().GetChildren()) {
        if (child->GetName().starts_with(prefix))
            out.push_back(child);
        CollectDescendantsStartingWith(child, prefix, out);
    }
}

std::vector<std::vector<cGameObject*>> FindNumberedParts(cGameObject* root,
                                                         const std::vector<std::string>& prefixes) {
    if (!root || prefixes.empty())
        return {};
    // Each prefix's run of numbers; the sets are as many as the shortest run.
    std::vector<std::vector<cGameObject*>> runs(prefixes.size());
    size_t count = SIZE_MAX;
    for (size_t i = 0; i < prefixes.size(); ++i) {
        root->GetNode().CollectNumberedDescendants(runs[i], prefixes[i], 1);
        count = std::min(count, runs[i].size());
    }
    std::vector<std::vector<cGameObject*>> sets(count);
    for (size_t n = 0; n < count; ++n) {
        for (const std::vector<cGameObject*>& run : runs)
            sets[n].push_back(run[n]);
    }
    return sets;
}

cGameObject* PartsRoot(cGameObject* puzzle, cLocationForm* location) {
    return PuzzleSearchRoot(puzzle, location);
}
