#include "engine/widgets/GameSlider.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "engine/widgets/WidgetInput.h"
#include "engine/widgets/WidgetSound.h"

#include <algorithm>

namespace {

// An empty box (an object without a model) counts as a point at the origin:
// its corners at the largest float would send the button off to infinity.
cBox BoxOrPoint(const cBox& box) {
    return box.IsEmpty() ? cBox(cVector3(0.0f, 0.0f, 0.0f), cVector3(0.0f, 0.0f, 0.0f)) : box;
}

// The value at fraction f of the way from minimum to maximum, truncated
// towards the minimum; doubles keep f = 1 from landing one below the maximum.
int ValueAtFraction(int minimum, int maximum, double fraction) {
    const double span = static_cast<double>(maximum) - static_cast<double>(minimum);
    return minimum + static_cast<int>(fraction * span);
}

}  // namespace

cGameSlider::cGameSlider(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_picture);
    cPropertyTable& properties = GetProperties();
    properties.BindBool("vertical", &m_vertical);
    properties.BindIntCallbacks<cGameSlider>("min", this, nullptr, &cGameSlider::SetMinimum);
    properties.BindIntCallbacks<cGameSlider>("max", this, nullptr, &cGameSlider::SetMaximum);
    properties.BindIntCallbacks("cur", this, &cGameSlider::GetValue, &cGameSlider::SetValue);
    properties.BindStringCallbacks("release_snd", this, &cGameSlider::GetReleaseSoundName,
                                   &cGameSlider::SetReleaseSound);
}

cGameSlider::~cGameSlider() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cGameSlider::OnLoaded() {
    LoadTextures();
    const cObjectNode& node = GetNode();
    m_button = node.FindChildByProperty("object", "button");
    m_tracker = node.FindChildByProperty("object", "tracker");

    if (m_tracker) {
        m_trackBox = m_tracker->GetTransform().GetLocalBounds();
    } else {
        LOG_INFO("cGameSlider: Tracker object not found, check the model");
        m_trackBox = GetTransform().GetLocalBounds();
    }
    m_trackBox = BoxOrPoint(m_trackBox);
    cBox buttonBox = m_trackBox;
    if (m_button)
        buttonBox = BoxOrPoint(m_button->GetTransform().GetLocalBounds());
    else
        LOG_INFO("cGameSlider: Button object not found, check the model");

    m_start = m_trackBox.m_min + buttonBox.m_max;
    m_range = m_trackBox.m_max - m_trackBox.m_min;
    m_range.x -= (buttonBox.m_max.x - buttonBox.m_min.x) * 0.5f;
    m_range.y -= (buttonBox.m_max.y - buttonBox.m_min.y) * 0.5f;

    // Started and stopped once so that the clip is current everywhere and
    // SetValue can pose it by fraction.
    GetKeyframeAnimator().Play("fill");
    GetKeyframeAnimator().Stop("fill");
    GetVisualAnimator().Play("fill");
    GetVisualAnimator().Stop("fill");

    // A "cur" the model gave arrived before the button was known: show it.
    PlaceAt(GetFraction());
}

float cGameSlider::GetFraction() const {
    // A slider without a range has nowhere to go: it shows its start.
    if (m_maximum == m_minimum)
        return 0.0f;
    const double span = static_cast<double>(m_maximum) - static_cast<double>(m_minimum);
    return static_cast<float>((static_cast<double>(m_value) - static_cast<double>(m_minimum)) / span);
}

void cGameSlider::SetValue(int value) {
    // Clamped from above first, so a minimum written above the maximum (a
    // model that sets "min" before "max") wins until the maximum follows.
    m_value = std::max(m_minimum, std::min(value, m_maximum));
    // Button and "fill" are posed before the handler runs: a handler that
    // writes another value poses them again for that one.
    PlaceAt(GetFraction());
    if (m_inChange)
        return;
    const int onChange = StringId("on_change");
    m_inChange = true;
    FireEventId(onChange);
    m_inChange = false;
}

void cGameSlider::PlaceAt(float fraction) {
    const cVector3 offset =
        m_vertical ? cVector3(0.0f, -m_range.y * fraction, 0.0f) : cVector3(m_range.x * fraction, 0.0f, 0.0f);
    if (m_button) {
        cMatrix step;
        step.SetTranslation(offset - m_offset);
        cObjectTransform& transform = m_button->GetTransform();
        transform.SetLocalMatrix(transform.GetLocalMatrix() * step);
        m_offset = offset;
    }
    GetKeyframeAnimator().SetProgress("fill", fraction);
    GetVisualAnimator().SetProgress("fill", fraction);
}

void cGameSlider::SetMinimum(int minimum) {
    m_minimum = minimum;
    SetValue(m_value);
}

void cGameSlider::SetMaximum(int maximum) {
    m_maximum = maximum;
    SetValue(m_value);
}

void cGameSlider::SetReleaseSound(const std::string& name) {
    m_releaseSoundName = name;
    m_releaseSound.SetByName(name);
}

int cGameSlider::ValueAtPointer() {
    const sRay ray = LocalPickSegment(*this);
    if (m_vertical) {
        // A track with no length leaves the pointer nothing to measure.
        if (!(m_range.y > 0.0f))
            return m_minimum;
        const float dy = std::clamp(ray.origin.y - m_start.y, 0.0f, m_range.y);
        return ValueAtFraction(m_minimum, m_maximum, 1.0 - static_cast<double>(dy) / m_range.y);
    }
    if (!(m_range.x > 0.0f))
        return m_minimum;
    const float dx = std::clamp(ray.origin.x - m_start.x, 0.0f, m_range.x);
    return ValueAtFraction(m_minimum, m_maximum, static_cast<double>(dx) / m_range.x);
}

bool cGameSlider::PressedOnSlider() {
    if (!WidgetInputWentDown(kInputCodeMouseLeft))
        return false;
    if (m_button && PickSegmentHitsBox(*m_button, m_button->GetTransform().GetLocalBounds()))
        return true;
    if (m_tracker)
        return PickSegmentHitsBox(*m_tracker, m_tracker->GetTransform().GetLocalBounds());
    return PickSegmentHitsBox(*this, GetTransform().GetLocalBounds());
}

bool cGameSlider::HandleInput() {
    if (WidgetInputIsDown(kInputCodeMouseLeft) && m_dragging) {
        const int value = ValueAtPointer();
        if (value != m_value)
            SetValue(value);
        return false;
    }
    const bool dragging = PressedOnSlider();
    if (dragging == m_dragging)
        return false;
    m_dragging = dragging;
    if (!dragging)
        PlayWidgetSound(m_releaseSound);
    SetModal(dragging);
    return false;
}
