#include "game/logic/ActiveAreaStars.h"

#include "core/Box.h"
#include "core/Log.h"
#include "core/Random.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/ObjectAnimation.h"

#include <algorithm>

namespace {

constexpr const char* kOnDelete = "on_delete";

// A star is drawn a little wider than its area so that it rims it.
constexpr float kStarSpread = 1.1f;
// The pause between two stars: this much, plus up to one second at random.
constexpr float kStarPause = 0.5f;

// A star sits just in front of the middle of its area's picture (or of its
// hit shape, which sets the bounds): a scene's pictures are laid out in the
// location's coordinates, so an object's origin is often a corner of the
// screen, not the thing the player sees.
constexpr float kStarLift = 2.0f;

cVector3 GetStarCentre(cGameObject* area) {
    const cBox& bounds = area->GetTransform().GetLocalBounds();
    if (bounds.IsEmpty())
        return cVector3(0.0f, 0.0f, 0.0f);
    const cVector3 centre = bounds.GetCenter();
    return cVector3(centre.x, centre.y, bounds.m_min.z - kStarLift);
}

// An empty name asks for any animation at all.
bool IsEffectPlaying(const cTimedEffect& effect) {
    if (!effect.m_object)
        return false;
    if (effect.m_animation.empty())
        return IsAnyAnimationPlaying(effect.m_object);
    return effect.m_object->GetKeyframeAnimator().IsPlaying(effect.m_animation) ||
           effect.m_object->GetVisualAnimator().IsPlaying(effect.m_animation);
}

}  // namespace

cActiveAreaStars::cActiveAreaStars() {
    m_starModel.SetByName(kStarModel);
}

cActiveAreaStars::~cActiveAreaStars() {
    // Every object still listed is alive (a dying one leaves the lists), so
    // its handler can be taken back; it must not call a destroyed owner.
    for (const sQueuedStar& queued : m_queue)
        queued.m_star->SetEventHandler(kOnDelete, cDelegateHandle());
    for (cGameObject* star : m_running)
        star->SetEventHandler(kOnDelete, cDelegateHandle());
    for (const cTimedEffect& effect : m_effects)
        if (effect.m_object)
            effect.m_object->SetEventHandler(kOnDelete, cDelegateHandle());
}

void cActiveAreaStars::Hold(cGameObject* object) {
    object->SetEventHandler(kOnDelete, MakeDelegate(this, &cActiveAreaStars::OnObjectDeleted));
}

void cActiveAreaStars::Release(cGameObject* object) {
    if (!object)
        return;
    object->SetEventHandler(kOnDelete, cDelegateHandle());
    object->DeleteLater();
}

bool cActiveAreaStars::OnObjectDeleted(cGameObject* object) {
    std::erase_if(m_queue, [object](const sQueuedStar& queued) { return queued.m_star == object; });
    std::erase(m_running, object);
    std::erase_if(m_effects, [object](const cTimedEffect& effect) { return effect.m_object == object; });
    return true;
}

void cActiveAreaStars::Add(cGameObject* area) {
    if (!area || !m_starModel)
        return;
    for (const sQueuedStar& queued : m_queue)
        if (queued.m_area == area)
            return;
    const cSceneNode* node = m_starModel->GetRootNode();
    cObjectManager* objects = cObjectManager::GetActive();
    if (!node || !objects)
        return;
    cGameObject* star = objects->CreateObjectFromNode(node, area);
    if (!star) {
        LOG_ERROR("active area %s: the star model \"%s\" gives no object", area->GetName().c_str(),
                  kStarModel);
        return;
    }
    cMatrix spread;
    spread.SetScaleTranslation(GetStarCentre(area), cVector3(kStarSpread, kStarSpread, 1.0f));
    star->GetTransform().SetLocalMatrix(spread);

    // Each star waits for the one queued before it to have played.
    const float base = m_queue.empty() ? m_clock : m_queue.front().m_start;
    const float length = std::max(star->GetVisualAnimator().GetLength(kStarAnimation),
                                  star->GetKeyframeAnimator().GetLength(kStarAnimation));
    m_queue.push_front({base + length + kStarPause + RandomUnit(), star, area});
    Hold(star);
}

void cActiveAreaStars::AddTimedEffect(const cTimedEffect& effect) {
    m_effects.push_back(effect);
    if (effect.m_object)
        Hold(effect.m_object);
}

void cActiveAreaStars::Update(float dt) {
    for (size_t i = 0; i < m_effects.size();) {
        cTimedEffect& effect = m_effects[i];
        if (effect.m_delay >= 0.0f) {
            effect.m_delay -= dt;
            if (effect.m_delay < 0.0f)
                SetAnimation(effect.m_object, effect.m_animation);
            ++i;
            continue;
        }
        if (IsEffectPlaying(effect)) {
            ++i;
            continue;
        }
        cGameObject* object = effect.m_object;
        m_effects.erase(m_effects.begin() + static_cast<std::ptrdiff_t>(i));
        Release(object);
    }

    // One star at a time: the oldest, once its time has come.
    if (!m_queue.empty() && m_clock > m_queue.back().m_start) {
        cGameObject* star = m_queue.back().m_star;
        m_queue.pop_back();
        SetAnimation(star, kStarAnimation);
        m_running.push_back(star);
    }

    for (size_t i = 0; i < m_running.size();) {
        cGameObject* star = m_running[i];
        if (IsAnyAnimationPlaying(star)) {
            ++i;
            continue;
        }
        m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(i));
        Release(star);
    }

    m_clock += dt;
}

void cActiveAreaStars::Clear() {
    // A waiting star is already in its area's subtree: left there it would
    // stay for as long as the area, one more with every cleared queue.
    std::deque<sQueuedStar> queue;
    queue.swap(m_queue);
    for (const sQueuedStar& queued : queue)
        Release(queued.m_star);
    std::vector<cGameObject*> running;
    running.swap(m_running);
    for (cGameObject* star : running) {
        StopObjectAnimations(star);
        Release(star);
    }
}

void cActiveAreaStars::Remove(int32_t key) {
    std::vector<cGameObject*> removed;
    std::erase_if(m_effects, [&](const cTimedEffect& effect) {
        if (effect.m_key != key)
            return false;
        removed.push_back(effect.m_object);
        return true;
    });
    for (cGameObject* object : removed)
        Release(object);
}

void cActiveAreaStars::RemoveAll() {
    std::vector<cTimedEffect> effects;
    effects.swap(m_effects);
    for (const cTimedEffect& effect : effects)
        Release(effect.m_object);
}
