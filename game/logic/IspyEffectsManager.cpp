/*
 * Turns the mouse position into at most one hovered effect and plays the animations that go with a
 * change. Collect fills the list, HandleInput walks it in order to choose the hovered effect, and
 * Enter and Leave act on that choice. The pointers are borrowed, so the list has to be reset and
 * collected anew once the scene's objects change.
 */
#include "game/logic/IspyEffectsManager.h"

#include "engine/scene/Animator.h"

#include <algorithm>

namespace {

constexpr const char* kEffectName = "ispyeffect";
constexpr const char* kHoverChild = "hog_effect";
constexpr const char* kEmitterChild = "emitter";
constexpr const char* kAppear = "hog_eye_appear";
constexpr const char* kDisappear = "hog_eye_disappear";
constexpr const char* kMainAnimation = "main";

}  // namespace

cIspyEffectsManager::cIspyEffectsManager(cGameObject* form) : cGameObject(kObjectName, form) {
    Collect(form);
}

void cIspyEffectsManager::Collect(cGameObject* root) {
    if (!root)
        return;
    for (int number = 0;; ++number) {
        cGameObject* effect =
            root->GetNode().FindDescendant(std::string(kEffectName) + "_" + std::to_string(number));
        if (!effect)
            break;
        m_effects.push_back(effect);
    }
    cGameObject* plain = root->GetNode().FindDescendant(kEffectName);
    if (plain && std::find(m_effects.begin(), m_effects.end(), plain) == m_effects.end())
        m_effects.push_back(plain);
    for (cGameObject*& effect : m_effects) {
        if (cGameObject* hover = effect->GetNode().FindChild(kHoverChild))
            effect = hover;
    }
}

void cIspyEffectsManager::Reset() {
    // Leaving comes first: it still needs m_hovered, and clears it so that it does not outlive the
    // list.
    Leave();
    m_effects.clear();
}

void cIspyEffectsManager::StartEmitters() {
    for (cGameObject* effect : m_effects) {
        // The entry may be the hover child by now; the emitter is then looked for below that
        // child.
        if (!effect->GetNode().FindChild(kEmitterChild))
            continue;
        effect->GetKeyframeAnimator().SetLoop(kMainAnimation, true);
        effect->GetVisualAnimator().SetLoop(kMainAnimation, true);
    }
}

void cIspyEffectsManager::Enter() {
    if (m_hovered)
        SetAnimation(m_hovered, kAppear);
}

void cIspyEffectsManager::Leave() {
    if (!m_hovered)
        return;
    SetAnimation(m_hovered, kDisappear);
    m_hovered = nullptr;
}

bool cIspyEffectsManager::HandleInput() {
    bool hitThisPass = false;
    for (cGameObject* effect : m_effects) {
        if (!hitThisPass && effect->GetProperties().IsVisibleInTree() && effect->HitTestModel()) {
            hitThisPass = true;
            // With effect 2 hovered and the mouse over 1 and 2, effect 1 is hit first: 2 is left
            // here, and when the walk reaches 2 it is no longer the hovered one, so it is not left
            // twice.
            if (effect != m_hovered) {
                Leave();
                m_hovered = effect;
                Enter();
            }
        } else if (effect == m_hovered) {
            Leave();
        }
    }
    return cGameObject::HandleInput();
}
