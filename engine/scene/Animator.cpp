/*
 * Plays, stops, seeks and queries named animations over a scene object and its descendants. One
 * animator drives the animated visuals of the objects, the other their keyframe clip players. Both
 * work through a few private templates that run a callable on the owner's own visual or player and
 * then recurse through each child's animator, so almost every public method is one small lambda.
 * Commands and length or time queries also reach hidden children, while the questions about
 * playing and looping skip them. The fraction helpers at the top keep a missing or zero length
 * from causing a division by zero, and the free functions at the end drive both animators
 * together.
 */
#include "engine/scene/Animator.h"

#include "core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/KeyframePlayer.h"
#include "engine/scene/KeyframePlayerFactory.h"

#include <algorithm>
#include <cmath>

namespace {
// The function-local static is built on first use, so a factory can be set during static
// initialisation of another source file. It holds an empty function until one is set, which Bind
// takes as the sign to build the default player.
cKeyframePlayerFactory& PlayerFactory() {
    static cKeyframePlayerFactory factory;
    return factory;
}
}  // namespace

// The result is not clamped: 3 seconds of a 2 second animation give 1.5. A length of zero, below
// zero, NaN or infinity gives 0, the start.
float AnimationFraction(float seconds, float length) {
    // "!(length > 0)" also refuses NaN.
    if (!(length > 0.0f) || !std::isfinite(length))
        return 0.0f;
    return seconds / length;
}

// Differs from AnimationFraction only in its fallback: a clip without a usable length counts as
// finished (1), not as just begun (0).
float ClipFraction(float time, float length) {
    if (!(length > 0.0f) || !std::isfinite(length))
        return 1.0f;
    return time / length;
}

// At t = 1.5 between keys at 1 and 3 the blend is 0.5 / 2 = 0.25. Two keys at the same time, or in
// falling order, give 0, which selects the earlier key instead of dividing by zero. The result is
// not clamped, so t has to lie between the two times for a blend within 0..1.
float KeyframeBlend(float t, float previousTime, float nextTime) {
    float span = nextTime - previousTime;
    if (!(span > 0.0f) || !std::isfinite(span))
        return 0.0f;
    return (t - previousTime) / span;
}

// ---- cVisualAnimator ----

cAnimatedVisual* cVisualAnimator::Visual() const {
    return m_owner->GetAnimatedVisual();
}

// Parent before children, hidden ones included, so that a part keeps in step even while it is not
// shown. An object without a visual is passed over but its children are still visited.
template <class F>
void cVisualAnimator::ForSubtree(F&& f) const {
    if (cAnimatedVisual* visual = Visual())
        f(*visual);
    for (cGameObject* child : m_owner->GetNode().GetChildren())
        child->GetVisualAnimator().ForSubtree(f);
}

// The owner's own visibility is not tested, only that of the children; a hidden child takes its
// whole subtree out of the answer. With stopAtFirst false the walk goes on after a match, so f
// runs on every visual it can reach, and the result is the same as long as f changes nothing.
template <class F>
bool cVisualAnimator::AnyVisible(F&& f, bool stopAtFirst) const {
    bool any = false;
    if (cAnimatedVisual* visual = Visual())
        any = f(*visual);
    if (any && stopAtFirst)
        return true;
    for (cGameObject* child : m_owner->GetNode().GetChildren()) {
        if (!child->IsVisible())
            continue;
        if (child->GetVisualAnimator().AnyVisible(f, stopAtFirst)) {
            any = true;
            if (stopAtFirst)
                return true;
        }
    }
    return any;
}

// Objects without a visual count as 0, so a subtree with nothing to measure answers 0. Hidden
// children count here, unlike in AnyVisible.
template <class F>
float cVisualAnimator::MaxOverSubtree(F&& f) const {
    float result = 0.0f;
    if (cAnimatedVisual* visual = Visual())
        result = f(*visual);
    for (cGameObject* child : m_owner->GetNode().GetChildren())
        result = std::max(result, child->GetVisualAnimator().MaxOverSubtree(f));
    return result;
}

void cVisualAnimator::Play(const std::string& name) {
    ForSubtree([&](cAnimatedVisual& v) { v.Play(name); });
}

void cVisualAnimator::SetLoop(const std::string& name, bool loop) {
    ForSubtree([&](cAnimatedVisual& v) { v.SetLoop(name, loop); });
}

// Infinity is refused along with NaN, and the test comes before the walk, so a bad value leaves
// the whole subtree unchanged.
void cVisualAnimator::SetSpeed(const std::string& name, float speed) {
    // A speed of 0 is allowed (it freezes the animation and makes its length
    // 0, which every division below is guarded against); a speed that is not
    // a number would poison every time derived from it.
    if (!std::isfinite(speed)) {
        LOG_WARNING("%s: animation speed of \"%s\" is not a number; ignored", m_owner->GetName().c_str(),
                    name.c_str());
        return;
    }
    ForSubtree([&](cAnimatedVisual& v) { v.SetSpeed(name, speed); });
}

void cVisualAnimator::StopAll() {
    ForSubtree([](cAnimatedVisual& v) { v.Stop(); });
}

// The name check leaves alone the parts that are currently on another animation; StopAll has no
// such check.
void cVisualAnimator::Stop(const std::string& name) {
    ForSubtree([&](cAnimatedVisual& v) {
        if (v.IsCurrent(name))
            v.Stop();
    });
}

void cVisualAnimator::Resume(const std::string& name) {
    ForSubtree([&](cAnimatedVisual& v) {
        if (v.IsCurrent(name))
            v.Resume();
    });
}

void cVisualAnimator::SetProgressAll(float fraction) {
    ForSubtree([&](cAnimatedVisual& v) { v.SetProgress(fraction); });
}

void cVisualAnimator::SetProgress(const std::string& name, float fraction) {
    ForSubtree([&](cAnimatedVisual& v) {
        if (v.IsCurrent(name))
            v.SetProgress(fraction);
    });
}

void cVisualAnimator::SetDirection(bool forward) {
    ForSubtree([&](cAnimatedVisual& v) { v.SetDirection(forward); });
}

void cVisualAnimator::SetDirectionOf(const std::string& name, bool forward) {
    ForSubtree([&](cAnimatedVisual& v) {
        if (v.IsCurrent(name))
            v.SetDirection(forward);
    });
}

// The seconds are measured against the longest visual on which the name is current, and all
// matching visuals then get the same fraction. With lengths 2 and 4, a time of 1 second becomes 1
// / 4 = 0.25 for both, so parts of unequal length stay aligned by fraction, not by seconds.
void cVisualAnimator::SetTime(const std::string& name, float seconds) {
    float length = GetLength(name);
    // Current nowhere, frozen at speed 0 or of no length: no fraction exists.
    if (!(length > 0.0f))
        return;
    SetProgress(name, AnimationFraction(seconds, length));
}

bool cVisualAnimator::IsPlaying(const std::string& name) const {
    return AnyVisible([&](cAnimatedVisual& v) { return v.IsPlayingNamed(name); }, true);
}

bool cVisualAnimator::IsAnyPlaying() const {
    return AnyVisible([](cAnimatedVisual& v) { return v.IsPlaying(); }, true);
}

// Playing and looped must hold for the same visual; one that plays unlooped beside another that is
// looped but stopped does not count.
bool cVisualAnimator::IsLoopedPlaying(const std::string& name) const {
    return AnyVisible([&](cAnimatedVisual& v) { return v.IsPlayingNamed(name) && v.IsLooped(); }, false);
}

// Visuals that are not playing count as 0, so the answer is 0 once everything has stopped.
float cVisualAnimator::GetMaxLength() const {
    return MaxOverSubtree([](cAnimatedVisual& v) { return v.IsPlaying() ? v.GetLength() : 0.0f; });
}

float cVisualAnimator::GetLength(const std::string& name) const {
    return MaxOverSubtree([&](cAnimatedVisual& v) { return v.IsCurrent(name) ? v.GetLength() : 0.0f; });
}

float cVisualAnimator::GetMaxTime() const {
    return MaxOverSubtree([](cAnimatedVisual& v) { return v.IsPlaying() ? v.GetTime() : 0.0f; });
}

float cVisualAnimator::GetTime(const std::string& name) const {
    return MaxOverSubtree(
        [&](cAnimatedVisual& v) { return v.GetCurrentName() == name ? v.GetTime() : 0.0f; });
}

// The longest time and the longest length are found separately and may come from different
// visuals: 1 of 2 seconds beside 0.5 of 4 seconds gives 1 / 4 = 0.25.
float cVisualAnimator::GetProgress(const std::string& name) const {
    return AnimationFraction(GetTime(name), GetLength(name));
}

std::string cVisualAnimator::GetCurrentName() const {
    cAnimatedVisual* visual = Visual();
    return visual ? visual->GetCurrentName() : std::string();
}

bool cVisualAnimator::IsPlayingSelf(const std::string& name) const {
    cAnimatedVisual* visual = Visual();
    return visual && visual->IsPlayingNamed(name);
}

// Passes the seconds on directly, with no conversion to a fraction, because only the owner's
// visual is involved.
void cVisualAnimator::SetTimeSelf(const std::string& name, float seconds) {
    cAnimatedVisual* visual = Visual();
    if (visual && visual->IsCurrent(name))
        visual->SetTime(seconds);
}

float cVisualAnimator::GetTimeSelf(const std::string& name) const {
    cAnimatedVisual* visual = Visual();
    return visual && visual->GetCurrentName() == name ? visual->GetTime() : 0.0f;
}

// ---- cKeyframeAnimator ----

cKeyframeAnimator::~cKeyframeAnimator() = default;

// Takes effect at the next Bind; players that already exist are kept. Setting an empty factory
// brings back the default player.
void SetKeyframePlayerFactory(cKeyframePlayerFactory factory) {
    PlayerFactory() = std::move(factory);
}

// The new player is complete before the old one is replaced, so an exception while building it
// leaves the old one in place. A factory may return null: the object then has no player, and the
// other methods pass over it.
void cKeyframeAnimator::Bind(const std::string& binding) {
    std::unique_ptr<cKeyframeClipPlayer> player;
    if (PlayerFactory())
        player = PlayerFactory()(m_owner->GetTransform(), binding);
    else
        player = std::make_unique<cKeyframePlayer>(m_owner->GetTransform(), binding);
    m_player = std::move(player);
}

void cKeyframeAnimator::Release() {
    m_player.reset();
}

// The same walk as for the visuals: an object without a player is skipped, its children are not.
template <class F>
void cKeyframeAnimator::ForSubtree(F&& f) const {
    if (m_player)
        f(*m_player);
    for (cGameObject* child : m_owner->GetNode().GetChildren())
        child->GetKeyframeAnimator().ForSubtree(f);
}

template <class F>
bool cKeyframeAnimator::AnyVisible(F&& f, bool stopAtFirst) const {
    bool any = m_player && f(*m_player);
    if (any && stopAtFirst)
        return true;
    for (cGameObject* child : m_owner->GetNode().GetChildren()) {
        if (!child->IsVisible())
            continue;
        if (child->GetKeyframeAnimator().AnyVisible(f, stopAtFirst)) {
            any = true;
            if (stopAtFirst)
                return true;
        }
    }
    return any;
}

// Unlike AnyVisible this enters hidden children too, and it always ends at the first match.
template <class F>
bool cKeyframeAnimator::AnyInSubtree(F&& f) const {
    if (m_player && f(*m_player))
        return true;
    for (cGameObject* child : m_owner->GetNode().GetChildren())
        if (child->GetKeyframeAnimator().AnyInSubtree(f))
            return true;
    return false;
}

template <class F>
float cKeyframeAnimator::MaxOverSubtree(F&& f) const {
    float result = m_player ? f(*m_player) : 0.0f;
    for (cGameObject* child : m_owner->GetNode().GetChildren())
        result = std::max(result, child->GetKeyframeAnimator().MaxOverSubtree(f));
    return result;
}

void cKeyframeAnimator::Play(const std::string& name) {
    ForSubtree([&](cKeyframeClipPlayer& p) { p.Play(name); });
}

void cKeyframeAnimator::StopAll() {
    ForSubtree([](cKeyframeClipPlayer& p) { p.Stop(); });
}

void cKeyframeAnimator::Stop(const std::string& name) {
    ForSubtree([&](cKeyframeClipPlayer& p) {
        if (p.GetCurrentName() == name)
            p.Stop();
    });
}

void cKeyframeAnimator::Resume(const std::string& name) {
    ForSubtree([&](cKeyframeClipPlayer& p) {
        if (p.GetCurrentName() == name)
            p.Resume();
    });
}

// Not limited to the current clip: the name goes to every player, so looping can be set before the
// clip is played.
void cKeyframeAnimator::SetLoop(const std::string& name, bool loop) {
    ForSubtree([&](cKeyframeClipPlayer& p) { p.SetLoopOf(name, loop); });
}

// Written as a negated test so that NaN fails it too. The check precedes the walk, so no player is
// changed when the value is refused.
void cKeyframeAnimator::SetDuration(const std::string& name, float seconds) {
    // A clip of length 0 is legal (it shows its end pose and stops), but a
    // negative or non-numeric one has no meaning.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        LOG_WARNING("%s: clip \"%s\" cannot last %f seconds; ignored", m_owner->GetName().c_str(),
                    name.c_str(), static_cast<double>(seconds));
        return;
    }
    ForSubtree([&](cKeyframeClipPlayer& p) { p.SetLengthOf(name, seconds); });
}

void cKeyframeAnimator::SetDirection(bool forward) {
    ForSubtree([&](cKeyframeClipPlayer& p) { p.SetForward(forward); });
}

void cKeyframeAnimator::SetDirectionOf(const std::string& name, bool forward) {
    ForSubtree([&](cKeyframeClipPlayer& p) {
        if (p.GetCurrentName() == name)
            p.SetForward(forward);
    });
}

// Every matching player gets the same seconds, where the visual animator's SetTime hands out a
// common fraction.
void cKeyframeAnimator::SetTime(const std::string& name, float seconds) {
    ForSubtree([&](cKeyframeClipPlayer& p) {
        if (p.GetCurrentName() == name)
            p.SetTime(seconds);
    });
}

void cKeyframeAnimator::SetTimeSelf(const std::string& name, float seconds) {
    if (m_player && m_player->GetCurrentName() == name)
        m_player->SetTime(seconds);
}

// The fraction is turned into seconds of the longest clip of that name in the subtree. With
// lengths 2 and 4, a fraction of 0.5 sends 2 seconds to both players, which is already the end of
// the shorter one.
void cKeyframeAnimator::SetProgress(const std::string& name, float fraction) {
    SetTime(name, GetLength(name) * fraction);
}

// Each player is given its own object's present local matrix, so call this when the objects stand
// in the pose meant as the base.
void cKeyframeAnimator::CaptureBase(bool recursive) {
    if (m_player)
        m_player->CaptureBase(m_owner->GetTransform().GetLocalMatrix());
    if (!recursive)
        return;
    for (cGameObject* child : m_owner->GetNode().GetChildren())
        child->GetKeyframeAnimator().CaptureBase(true);
}

bool cKeyframeAnimator::IsPlaying(const std::string& name) const {
    return AnyVisible([&](cKeyframeClipPlayer& p) { return p.IsPlaying() && p.GetCurrentName() == name; },
                      true);
}

bool cKeyframeAnimator::IsAnyPlaying() const {
    return AnyVisible([](cKeyframeClipPlayer& p) { return p.IsPlaying(); }, true);
}

// Asks only for the current clip and its loop flag, not whether it is playing, so a stopped looped
// clip can still count.
bool cKeyframeAnimator::IsLoopedClip(const std::string& name) const {
    return AnyVisible(
        [&](cKeyframeClipPlayer& p) { return p.GetCurrentName() == name && p.IsCurrentLooped(); }, false);
}

bool cKeyframeAnimator::IsCurrent(const std::string& name) const {
    return AnyInSubtree([&](cKeyframeClipPlayer& p) { return p.GetCurrentName() == name; });
}

// No playing test here, unlike the visual animator's GetMaxLength; each player decides what it
// reports when stopped.
float cKeyframeAnimator::GetCurrentLength() const {
    return MaxOverSubtree([](cKeyframeClipPlayer& p) { return p.GetCurrentLength(); });
}

float cKeyframeAnimator::GetLength(const std::string& name) const {
    return MaxOverSubtree([&](cKeyframeClipPlayer& p) { return p.GetLengthOf(name); });
}

float cKeyframeAnimator::GetCurrentTime() const {
    return MaxOverSubtree([](cKeyframeClipPlayer& p) { return p.GetCurrentElapsed(); });
}

float cKeyframeAnimator::GetTime(const std::string& name) const {
    return MaxOverSubtree([&](cKeyframeClipPlayer& p) { return p.GetTimeOf(name); });
}

float cKeyframeAnimator::GetCurrentTimeSelf() const {
    return m_player ? m_player->GetCurrentElapsed() : 0.0f;
}

float cKeyframeAnimator::GetProgress(const std::string& name) const {
    return AnimationFraction(GetTime(name), GetLength(name));
}

// ---- shortcuts ----

void SetAnimation(cGameObject* object, const std::string& name) {
    if (!object)
        return;
    object->GetKeyframeAnimator().Play(name);
    object->GetVisualAnimator().Play(name);
}

// The same two calls as SetAnimation in the opposite order, for callers to whom it matters which
// side starts first.
void SetAnimationVisualFirst(cGameObject* object, const std::string& name) {
    if (!object)
        return;
    object->GetVisualAnimator().Play(name);
    object->GetKeyframeAnimator().Play(name);
}

void SetAnimationLoop(cGameObject* object, const std::string& name, bool loop) {
    if (!object)
        return;
    object->GetKeyframeAnimator().SetLoop(name, loop);
    object->GetVisualAnimator().SetLoop(name, loop);
}

// Play has to come first, because SetProgress and Stop reach only the parts on which the name is
// current. Stop comes last, so that the parts are placed at the fraction before they are halted.
void ShowAnimationAt(cGameObject* object, const std::string& name, float fraction) {
    if (!object)
        return;
    cKeyframeAnimator& keyframes = object->GetKeyframeAnimator();
    cVisualAnimator& visuals = object->GetVisualAnimator();
    keyframes.Play(name);
    visuals.Play(name);
    keyframes.SetProgress(name, fraction);
    visuals.SetProgress(name, fraction);
    keyframes.Stop(name);
    visuals.Stop(name);
}
