/*
 * Moves a single focus among the group's direct children and clicks the focused one. HandleInput
 * picks a step from keys or mouse motion, by child order or by position on screen, and both ways
 * end in Focus, which checks the child, switches the animations and fires the event. The focused
 * child is a bare pointer, so code here obtains it through GetFocused, which drops it once it has
 * left the children. m_repeatTimer links HandleInput, which sets it, with Update, which runs it
 * down; m_pushedPending likewise lets Update finish what a press began.
 */
#include "engine/widgets/GameFocusGroup.h"

#include "core/StringIdRegistry.h"
#include "engine/scene/Animator.h"
#include "engine/widgets/WidgetInput.h"
#include "platform/input/KeyCodes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Compile-time constants, because MovedTowards uses them as case labels.
constexpr int kKeyLeft = InputCode(kInputKeyboard, kDikLeft);
constexpr int kKeyRight = InputCode(kInputKeyboard, kDikRight);
constexpr int kKeyUp = InputCode(kInputKeyboard, kDikUp);
constexpr int kKeyDown = InputCode(kInputKeyboard, kDikDown);

// Mouse motion counts as the arrow key's direction (screen y grows down);
// other keys have no direction.
bool MovedTowards(int key, const cVector3& motion) {
    switch (key) {
    case kKeyLeft:
        return motion.x < 0.0f;
    case kKeyRight:
        return motion.x > 0.0f;
    case kKeyUp:
        return motion.y < 0.0f;
    case kKeyDown:
        return motion.y > 0.0f;
    default:
        return false;
    }
}

}  // namespace

cGameFocusGroup::cGameFocusGroup(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent), m_previousKey(kKeyLeft), m_nextKey(kKeyRight), m_pressKey(kInputCodeEnter) {
    cPropertyTable& properties = GetProperties();
    properties.BindStringCallbacks("focus", this, &cGameFocusGroup::GetFocusName,
                                   &cGameFocusGroup::SetFocusName);
    properties.BindBool("loop", &m_loop);
    properties.BindBool("free_control", &m_freeControl);
    properties.BindFloat("max_dist", &m_maxDist);
    // Bound with a setter only: the axis is kept as the pair of step keys, not as a flag that
    // could be read back.
    properties.BindBoolCallbacks<cGameFocusGroup>("vertical", this, nullptr, &cGameFocusGroup::SetVertical);
}

// Also resets the press key to Enter and turns mouse stepping on, so custom keys must be given
// with SetKeys after this, not before.
void cGameFocusGroup::SetVertical(bool vertical) {
    m_mouseStepping = true;
    if (vertical)
        SetKeys(kKeyUp, kKeyDown, kInputCodeEnter);
    else
        SetKeys(kKeyLeft, kKeyRight, kInputCodeEnter);
}

// Keys other than the four arrows step only when pressed, since MovedTowards gives them no mouse
// direction. StepFreely ignores the two step keys but the press key still counts there.
void cGameFocusGroup::SetKeys(int previousKey, int nextKey, int pressKey) {
    m_previousKey = previousKey;
    m_nextKey = nextKey;
    m_pressKey = pressKey;
}

// The name is stored even when no child takes the focus, and Focus never writes it back, so
// GetFocusName returns the name last set, not that of the current focus. An unknown name clears
// the focus.
void cGameFocusGroup::SetFocusName(const std::string& name) {
    m_focusName = name;
    // While the model is being built the child may not exist yet; OnLoaded
    // tries again.
    Focus(GetNode().FindChild(name));
}

bool cGameFocusGroup::IsChild(cGameObject* object) const {
    const std::vector<cGameObject*>& children = GetNode().GetChildren();
    return object && std::find(children.begin(), children.end(), object) != children.end();
}

cGameObject* cGameFocusGroup::GetFocused() {
    // Only compared, never followed, until it is known to be a child still.
    if (m_focused && !IsChild(m_focused)) {
        m_focused = nullptr;
        // The "pushed" still to be ended belonged to the child that left; kept, it would act on
        // the next one focused.
        m_pushedPending = false;
    }
    return m_focused;
}

// IsChild comes before any call on the object, so a pointer that is no longer a child is not
// followed. Only the exact text "true" bars a child.
bool cGameFocusGroup::MayTakeFocus(cGameObject* object) const {
    return object && IsChild(object) && object->GetProperties().GetByName("not_focused") != "true" &&
           object->IsVisible() && object->IsEnabled();
}

bool cGameFocusGroup::Focus(cGameObject* object) {
    cGameObject* focused = GetFocused();
    if (!MayTakeFocus(object)) {
        // The focused child cannot keep a focus it could not take now.
        if (focused && (object == focused || !object)) {
            SetAnimationVisualFirst(focused, "normal");
            m_focused = nullptr;
            m_pushedPending = false;
        }
        // Refusing some other child leaves the present focus untouched.
        return false;
    }
    // Focusing the child that already has the focus is not a shortcut: it plays "normal" and
    // "focused" again and fires "on_set_focus" again.
    SetAnimationVisualFirst(focused, "normal");
    m_focused = object;
    m_pushedPending = false;
    // A disabled group still moves its focus, but the child shows it only when OnEnabledChanged
    // plays "focused" on enabling.
    if (IsEnabled())
        SetAnimationVisualFirst(object, "focused");
    // Runs last, when m_focused already holds the new child, so a handler may ask for the focus or
    // move it.
    const int onSetFocus = StringId("on_set_focus");
    if (cDelegateHandle handler = GetEventHandler(onSetFocus); !handler.IsEmpty())
        handler->Invoke(object);
    return true;
}

bool cGameFocusGroup::TryFocusForward(size_t first, size_t end) {
    // A copy: "on_set_focus" may change the children.
    const std::vector<cGameObject*> children = GetNode().GetChildren();
    // Focus itself refuses what may not take the focus (and so lets go of
    // a focused child that may no longer keep it).
    for (size_t i = first; i < std::min(end, children.size()); ++i)
        if (Focus(children[i]))
            return true;
    return false;
}

// Starts one above the index and decrements in the test, so the unsigned counter stops after 0:
// first = 2 tries 2, 1, 0. With no children the clamp gives 0 and nothing is tried.
bool cGameFocusGroup::TryFocusBackward(size_t first) {
    const std::vector<cGameObject*> children = GetNode().GetChildren();
    for (size_t i = std::min(first + 1, children.size()); i-- > 0;)
        if (Focus(children[i]))
            return true;
    return false;
}

// With A, B, C, C focused and "loop" set, the first search is empty and the second starts at A.
// That second search covers the focused child too, so a lone focusable child is focused anew and
// the result is true.
bool cGameFocusGroup::FocusNext() {
    cGameObject* focused = GetFocused();
    const std::vector<cGameObject*>& children = GetNode().GetChildren();
    if (focused) {
        const size_t at =
            static_cast<size_t>(std::find(children.begin(), children.end(), focused) - children.begin());
        if (TryFocusForward(at + 1, children.size()))
            return true;
        if (!m_loop)
            return false;
    }
    return TryFocusForward(0, GetNode().GetChildCount());
}

bool cGameFocusGroup::FocusPrevious() {
    cGameObject* focused = GetFocused();
    const std::vector<cGameObject*>& children = GetNode().GetChildren();
    if (focused) {
        const size_t at =
            static_cast<size_t>(std::find(children.begin(), children.end(), focused) - children.begin());
        // Index 0 has nothing before it, and at - 1 would wrap round to a huge unsigned value; the
        // count test below guards the same way.
        if (at > 0 && TryFocusBackward(at - 1))
            return true;
        if (!m_loop)
            return false;
    }
    const size_t count = GetNode().GetChildCount();
    return count > 0 && TryFocusBackward(count - 1);
}

bool cGameFocusGroup::FocusNearest(eFocusDirection direction) {
    cGameObject* focused = GetFocused();
    if (!focused) {
        FocusNext();
        // True even if no child took the focus, so that StepFreely does not try a second direction
        // on top of this first focus.
        return true;
    }
    focused->GetTransform().UpdateBounds();
    const cVector3 from = focused->GetTransform().GetWorldBounds().GetCenter();
    cGameObject* nearest = nullptr;
    // Starting at the limit makes "max_dist" exclusive: with 60, a child at exactly 60 is not
    // found. Among equals the earlier child wins.
    float nearestDistance = m_maxDist;
    for (cGameObject* candidate : GetNode().GetChildren()) {
        if (candidate == focused || !MayTakeFocus(candidate))
            continue;
        candidate->GetTransform().UpdateBounds();
        // Points from the candidate back to the focused child, so the signs are reversed: a
        // candidate 30 to the right and 10 up gives (-30, -10) and lies Right. Equal parts count
        // as vertical.
        const cVector3 d = from - candidate->GetTransform().GetWorldBounds().GetCenter();
        eFocusDirection lies;
        if (std::fabs(d.x) > std::fabs(d.y))
            lies = d.x <= 0.0f ? eFocusDirection::Right : eFocusDirection::Left;
        else
            lies = d.y > 0.0f ? eFocusDirection::Down : eFocusDirection::Up;
        if (lies != direction)
            continue;
        // Straying across the direction counts double, so the child straight
        // ahead wins over a nearer one off to the side.
        const bool vertical = direction == eFocusDirection::Up || direction == eFocusDirection::Down;
        const float across = vertical ? 2.0f * d.x : 2.0f * d.y;
        const float along = vertical ? d.y : d.x;
        // For Right, a child 40 along and 25 across measures sqrt(50 * 50 + 40 * 40), about 64,
        // and is out of the default 60, while one straight ahead at 55 is in.
        const float distance = std::sqrt(across * across + along * along);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = candidate;
        }
    }
    return nearest && Focus(nearest);
}

// The first match of up, down, left, right wins, so a frame makes one step at most. Key presses
// ignore the repeat delay but restart it. Mouse motion needs one clearly larger axis; an exact
// diagonal does nothing. Its y is negative upwards, unlike the positions FocusNearest compares.
void cGameFocusGroup::StepFreely() {
    const cVector3 motion = WidgetMouseMotion();
    const bool mayRepeat = m_repeatTimer < 0.0f;
    const bool mostlyVertical = std::fabs(motion.y) > std::fabs(motion.x);
    const bool mostlyHorizontal = std::fabs(motion.x) > std::fabs(motion.y);
    if (WidgetInputWentDown(kKeyUp) || (mayRepeat && mostlyVertical && motion.y < 0.0f)) {
        m_repeatTimer = kRepeatDelay;
        if (!FocusNearest(eFocusDirection::Up))
            FocusNearest(eFocusDirection::Left);
    } else if (WidgetInputWentDown(kKeyDown) || (mayRepeat && mostlyVertical && motion.y > 0.0f)) {
        m_repeatTimer = kRepeatDelay;
        if (!FocusNearest(eFocusDirection::Down))
            FocusNearest(eFocusDirection::Left);
    } else if (WidgetInputWentDown(kKeyLeft) || (mayRepeat && mostlyHorizontal && motion.x < 0.0f)) {
        m_repeatTimer = kRepeatDelay;
        FocusNearest(eFocusDirection::Left);
    } else if (WidgetInputWentDown(kKeyRight) || (mayRepeat && mostlyHorizontal && motion.x > 0.0f)) {
        m_repeatTimer = kRepeatDelay;
        FocusNearest(eFocusDirection::Right);
    }
}

// Going back wins when both directions are asked for in one frame. The delay restarts even if no
// child takes the focus.
void cGameFocusGroup::StepByKeys() {
    const cVector3 motion = WidgetMouseMotion();
    const bool mouseMay = m_mouseStepping && m_repeatTimer < 0.0f;
    const bool back = WidgetInputWentDown(m_previousKey) || (mouseMay && MovedTowards(m_previousKey, motion));
    const bool forward = WidgetInputWentDown(m_nextKey) || (mouseMay && MovedTowards(m_nextKey, motion));
    if (back) {
        m_repeatTimer = kRepeatDelay;
        FocusPrevious();
    } else if (forward) {
        m_repeatTimer = kRepeatDelay;
        FocusNext();
    }
}

bool cGameFocusGroup::HandleInput() {
    if (m_freeControl)
        StepFreely();
    else
        StepByKeys();

    // Fetched after the step, so a press in the same frame goes to the child just reached.
    cGameObject* focused = GetFocused();
    if (focused && m_clickAllowed && focused->IsEnabled() && WidgetInputWentDown(m_pressKey)) {
        // Set before the event: a handler that moves the focus clears it through Focus, and Update
        // then does not play "focused" for a press that is over.
        m_pushedPending = true;
        SetAnimationVisualFirst(focused, "pushed");
        const int onClick = StringId("on_click");
        focused->FireEventId(onClick);
        // The click may have disabled (or removed) the child: it cannot stay
        // focused then.
        cGameObject* still = GetFocused();
        if (still && !still->IsEnabled()) {
            m_focused = nullptr;
            m_pushedPending = false;
        }
    }
    return false;
}

void cGameFocusGroup::Update(float dt) {
    cGameObject::Update(dt);
    // Mouse motion may step once this is below zero, not at zero: from 0.5 with frames of 0.2 it
    // reads 0.3, 0.1, -0.1, so the third update frees it. Being 0 at the start, it needs one
    // update first.
    m_repeatTimer -= dt;
    cGameObject* focused = GetFocused();
    // Waits for both animators to be idle, whatever they play, so an animation started by the
    // click handler also runs out before "focused" returns.
    if (m_pushedPending && focused && !focused->GetKeyframeAnimator().IsAnyPlaying() &&
        !focused->GetVisualAnimator().IsAnyPlaying()) {
        SetAnimationVisualFirst(focused, "focused");
        m_pushedPending = false;
    }
}

// The children exist now, so a name that SetFocusName could not find can be resolved. If it was
// found then, this focuses the child again and "on_set_focus" fires a second time.
void cGameFocusGroup::OnLoaded() {
    SetAnimationVisualFirst(this, "normal");
    Focus(GetNode().FindChild(m_focusName));
}

void cGameFocusGroup::OnEnabledChanged() {
    const bool enabled = IsEnabled();
    // Calls that bring no change are dropped, so the focused child's animation does not restart.
    // m_focused is kept while disabled, and the same child lights up again on enabling.
    if (enabled == m_lastEnabled)
        return;
    m_lastEnabled = enabled;
    if (cGameObject* focused = GetFocused())
        SetAnimationVisualFirst(focused, enabled ? "focused" : "normal");
}
