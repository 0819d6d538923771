/*
 * Runs a list of fades, at most one per object, and a map of timers, both counted down by Update.
 * Fade adds an entry or turns the running one round, and Advance converts its time left into
 * alpha. An entry that reaches zero leaves the list, gets its end state from Finish and is logged
 * by Record. FinishAll does the same for the whole list at once, while Complete skips the logging.
 */
#include "game/logic/DelayManager.h"

#include "core/Log.h"
#include "core/MathUtils.h"
#include "engine/scene/GameObject.h"
#include "game/logic/LocationForm.h"
#include "game/state/LocationRecord.h"
#include "engine/scene/SceneTreeUtils.h"

#include <algorithm>
#include <utility>

namespace {

// The colour is overwritten with white, so a tint the object had does not survive a fade.
void SetAlpha(cGameObject* object, float alpha) {
    object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
    object->UpdateWorld(false, true);
}

// What is left of a fade, 0 to 1. A fade of no length has nothing left.
float RemainingShare(float remaining, float duration) {
    // Written as a negated test so that a NaN duration also counts as no length.
    if (!(duration > 0.0f))
        return 0.0f;
    return std::clamp(remaining / duration, 0.0f, 1.0f);
}

}  // namespace

cDelayManager::cDelayManager(cLocationForm* location) : m_location(location) {}

cDelayManager::~cDelayManager() = default;

void cDelayManager::Fade(cGameObject* object, bool show, bool onlyRedirect, float duration) {
    if (!object) {
        LOG_ERROR("Delay manager: fade of a missing object refused");
        return;
    }
    if (duration < 0.0f)
        duration = kDefaultDuration;

    auto running = std::find_if(m_fades.begin(), m_fades.end(),
                                [object](const sFade& fade) { return fade.object == object; });
    if (running != m_fades.end()) {
        if (running->show == show)
            return;
        // Reversing keeps the alpha where it is: the share still to go of
        // the old fade becomes the share already done of the new one.
        const float share = RemainingShare(running->remaining, running->duration);
        // Example: a 2 s fade-in with 0.5 s left has share 0.25 and alpha 0.75. Reversed over 1 s
        // it gets 0.75 s remaining, and the fade-out starts at the same alpha 0.75.
        running->show = show;
        running->remaining = duration * (1.0f - share);
        running->duration = duration;
        running->redirected = true;
        // Applies the alpha without passing time. The result is ignored: a fade that is already
        // over stays listed until the next Update ends it.
        Advance(*running, 0.0f);
        return;
    }
    if (onlyRedirect)
        return;

    sFade fade;
    fade.object = object;
    // The outermost hidden ancestor is the node that must appear, so it is
    // the one faded; the chain below it is shown at once.
    fade.driven = SetVisibleUpwards(object, true);
    fade.driven->GetProperties().SetVisible(true);
    fade.show = show;
    fade.remaining = duration;
    fade.duration = duration;
    SetAlpha(fade.driven, show ? 0.0f : 1.0f);
    m_fades.push_back(fade);
}

bool cDelayManager::Advance(sFade& fade, float dt) {
    fade.remaining -= dt;
    const float share = RemainingShare(fade.remaining, fade.duration);
    SetAlpha(fade.driven, fade.show ? 1.0f - share : share);
    // The exact comparison is sound because the clamp yields exactly 0 once the time is used up.
    return share == 0.0f;
}

void cDelayManager::Finish(sFade& fade) {
    fade.driven->GetProperties().SetVisible(fade.show);
    SetAlpha(fade.driven, fade.show ? 1.0f : 0.0f);
}

void cDelayManager::Record(const sFade& fade) {
    if (!m_location)
        return;
    LocationFormProfile* record = m_location->GetRecord();
    if (!record)
        return;
    std::string path;
    if (!m_location->GetPath(fade.object, path)) {
        // Logged under no path, the commands apply to nothing on replay.
        LOG_INFO("Delay manager: faded object '%s' is not in location '%s'", fade.object->GetName().c_str(),
                 m_location->GetName().c_str());
        path.clear();
    }
    record->AddBoolCommand(eRecordCode::Visible, path, fade.show);
    record->AddFloatCommand(eRecordCode::Alpha, path, fade.show ? 1.0f : 0.0f);
}

void cDelayManager::Update(float dt) {
    for (size_t i = 0; i < m_fades.size();) {
        if (!Advance(m_fades[i], dt)) {
            ++i;
            continue;
        }
        // The entry is copied and erased before its end state is applied, as the reference into
        // the vector dies with the erase. The index stays, since the next fade slides into this
        // place.
        sFade fade = m_fades[i];
        m_fades.erase(m_fades.begin() + static_cast<std::ptrdiff_t>(i));
        Finish(fade);
        Record(fade);
    }
    for (auto timer = m_timers.begin(); timer != m_timers.end();) {
        timer->second -= dt;
        // A timer standing at exactly 0 lives on until a later update takes it below.
        if (timer->second < 0.0f)
            timer = m_timers.erase(timer);
        else
            ++timer;
    }
}

void cDelayManager::FinishAll() {
    // The list is emptied first, so the loop walks a local copy that nothing called from it can
    // change.
    std::vector<sFade> fades = std::move(m_fades);
    m_fades.clear();
    for (sFade& fade : fades) {
        Finish(fade);
        Record(fade);
    }
}

void cDelayManager::Complete(cGameObject* object) {
    for (size_t i = 0; i < m_fades.size();) {
        if (m_fades[i].object != object) {
            ++i;
            continue;
        }
        sFade fade = m_fades[i];
        m_fades.erase(m_fades.begin() + static_cast<std::ptrdiff_t>(i));
        Finish(fade);
    }
}

bool cDelayManager::IsFadingOut(cGameObject* object) const {
    return std::any_of(m_fades.begin(), m_fades.end(),
                       [object](const sFade& fade) { return fade.object == object && !fade.show; });
}

bool cDelayManager::IsFading(cGameObject* object) const {
    return std::any_of(m_fades.begin(), m_fades.end(),
                       [object](const sFade& fade) { return fade.object == object; });
}

int cDelayManager::AddTimer(float seconds) {
    // Ids only count up, so a finished timer's id is not handed to a later one.
    const int id = m_nextTimerId++;
    m_timers[id] = seconds;
    return id;
}

bool cDelayManager::IsTimerDone(int id) const {
    return m_timers.find(id) == m_timers.end();
}
