#include "game/panel/InventorySlotStrip.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace {

// A merging slot this close to its target has arrived.
constexpr float kArrivedDistance = 0.00001f;

void StartAnimation(cGameObject* object, const std::string& animation) {
    if (animation.empty())
        return;
    object->GetKeyframeAnimator().Play(animation);
    object->GetVisualAnimator().Play(animation);
}

bool IsAnimationOver(cGameObject* object, const std::string& animation) {
    if (animation.empty())
        return true;
    return !object->GetKeyframeAnimator().IsPlaying(animation) &&
           !object->GetVisualAnimator().IsPlaying(animation);
}

// The keyframe player plays its clips relative to the matrix it was given, so
// a slot that moved takes its new place along into the clips.
void PlaceAt(cGameObject* object, const cMatrix& local) {
    object->GetTransform().SetLocalMatrix(local);
    object->GetKeyframeAnimator().CaptureBase(false);
}

}  // namespace

void cInventorySlotStrip::SetSlots(const std::vector<cGameObject*>& slots) {
    m_pool = slots;
    m_positions.clear();
    m_positions.reserve(slots.size());
    for (cGameObject* slot : slots)
        m_positions.push_back(slot->GetTransform().GetLocalMatrix());
    m_movers.clear();
}

cGameObject* cInventorySlotStrip::AddItem(const std::string& appearAnimation) {
    if (m_pool.empty()) {
        // Every slot is in use: the first one on its way out gives up its
        // exit so the new item need not wait for it.
        auto leaving = std::find_if(m_movers.begin(), m_movers.end(),
                                    [](const sMover& m) { return m.state == msDisappearing; });
        if (leaving != m_movers.end()) {
            if (!leaving->animation.empty()) {
                leaving->object->GetKeyframeAnimator().SetProgress(leaving->animation, 1.0f);
                leaving->object->GetVisualAnimator().SetProgress(leaving->animation, 1.0f);
            }
            leaving->state = msFinished;
            Update(0.0f);
        }
    }
    if (m_pool.empty() || m_positions.empty())
        return nullptr;

    cGameObject* object = m_pool.back();
    m_pool.pop_back();
    int slotIndex = m_movers.empty() ? 0 : m_movers.back().slotIndex + 1;
    // A mover finished in the last pass still counted in that pass's
    // indices; the next Update closes the gap, until then stand at the end.
    slotIndex = std::min(slotIndex, static_cast<int>(m_positions.size()) - 1);

    object->GetProperties().SetVisible(true);
    PlaceAt(object, m_positions[static_cast<size_t>(slotIndex)]);

    sMover mover;
    mover.slotIndex = slotIndex;
    mover.state = msAppearing;
    mover.animation = appearAnimation;
    mover.object = object;
    m_movers.push_back(mover);
    StartAnimation(object, appearAnimation);
    return object;
}

void cInventorySlotStrip::StartDisappear(cGameObject* object, const std::string& animation) {
    auto found =
        std::find_if(m_movers.begin(), m_movers.end(), [&](const sMover& m) { return m.object == object; });
    if (found == m_movers.end())
        return;
    found->state = msDisappearing;
    found->animation = animation;
    StartAnimation(object, animation);
}

void cInventorySlotStrip::Retarget(cGameObject* object, cGameObject* target) {
    m_retargeting = true;
    auto found =
        std::find_if(m_movers.begin(), m_movers.end(), [&](const sMover& m) { return m.object == object; });
    if (found == m_movers.end())
        return;
    found->target = target;
    found->state = target ? msMerging : msReturning;
}

void cInventorySlotStrip::Update(float dt) {
    const float speed = kSlideSpeed * dt;
    const size_t countBefore = m_movers.size();
    // The index counts every mover of the pass, also one that finishes in
    // it, so the ones behind a leaving slot keep their places until the
    // next pass closes the gap.
    int index = 0;
    for (size_t i = 0; i < m_movers.size(); ++i)
        Step(i, index++, speed);
    std::erase_if(m_movers, [](const sMover& m) { return m.done; });

    if (m_movers.size() != countBefore && m_countChangedHandler)
        m_countChangedHandler();

    if (m_retargeting) {
        const bool moving = std::any_of(m_movers.begin(), m_movers.end(), [](const sMover& m) {
            return m.state == msReturning || m.state == msMerging;
        });
        if (!moving) {
            m_retargeting = false;
            if (m_settledHandler)
                m_settledHandler();
        }
    }
}

void cInventorySlotStrip::Step(size_t moverIndex, int index, float speed) {
    sMover& mover = m_movers[moverIndex];
    if (mover.done)
        return;
    mover.slotIndex = index;
    cGameObject* object = mover.object;

    const bool toTarget = (mover.state == msReturning || mover.state == msMerging) && mover.target;
    cVector3 destination;
    if (toTarget)
        destination = mover.target->GetTransform().GetLocalMatrix().GetTranslation();
    else if (static_cast<size_t>(index) < m_positions.size())
        destination = m_positions[static_cast<size_t>(index)].GetTranslation();
    else
        destination = object->GetTransform().GetLocalMatrix().GetTranslation();

    cMatrix local = object->GetTransform().GetLocalMatrix();
    const cVector3 from = local.GetTranslation();
    const float dx = destination.x - from.x;
    const float dy = destination.y - from.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (mover.state == msMerging && dist < kArrivedDistance)
        mover.state = msFinished;
    if (dist > 0.0f) {
        const float step = std::min(speed, dist) / dist;
        local.PutTranslation(cVector3(from.x + dx * step, from.y + dy * step, from.z));
    }
    PlaceAt(object, local);

    switch (mover.state) {
    case msAppearing:
        if (IsAnimationOver(object, mover.animation))
            mover.state = msResting;
        break;
    case msDisappearing:
        if (IsAnimationOver(object, mover.animation)) {
            mover.state = msFinished;
            object->GetProperties().SetVisible(false);
        }
        break;
    case msFinished: {
        mover.done = true;
        object->GetProperties().SetVisible(false);
        // The handler may add movers: the reference above is not used again.
        if (m_slotEmptiedHandler)
            m_slotEmptiedHandler(object);
        ReturnToPool(object);
        break;
    }
    default:
        break;
    }
}

void cInventorySlotStrip::ReturnToPool(cGameObject* object) {
    if (std::find(m_pool.begin(), m_pool.end(), object) == m_pool.end())
        m_pool.push_back(object);
}

void cInventorySlotStrip::Reset() {
    m_retargeting = false;
    for (const sMover& mover : m_movers) {
        mover.object->GetProperties().SetVisible(false);
        ReturnToPool(mover.object);
    }
    m_movers.clear();
}
