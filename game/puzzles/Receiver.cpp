/*
 * Runs two dials from a table of start values, steps, ranges and wanted values. FindParts copies
 * the table into m_dials, HandleMouse changes a dial's value at once and starts its slider, and
 * Update waits for that slider to arrive before it compares both dials with the wanted values.
 * m_movingDial links the two: it holds the index of the dial under way, or -1 when clicks are
 * accepted.
 */
#include "game/puzzles/Receiver.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectAnimation.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/PuzzleNames.h"

namespace {

struct sDialTable {
    const char* selector;
    const char* slider;
    int start;
    int step;
    int maximum;
    int minimum;
    int wanted;
};

// Each wanted value must lie a whole number of steps from the start. Top: 15, 20, 25, 30, three
// clicks; bottom: 400, 425, 450, two clicks.
constexpr sDialTable kDialTable[HcL5Receiver::kDialCount] = {
    {"selector_top", "slider_1", 15, 5, 70, 10, 30},
    {"selector_bottom", "slider_2", 400, 25, 500, 200, 450},
};

}  // namespace

HcL5Receiver::HcL5Receiver(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_clickSound("take_cloth2") {
    SetSwitch(kReceiverOnName, "true");
}

// A downward step mirrors the scale, so progress grows in both directions and Update can use one
// comparison. For the top dial at 15, (15 - 10) / 60 is about 0.08 with step 5 and about 0.92 with
// step -5.
float HcL5Receiver::GetFraction(const Dial& dial) {
    if (dial.maximum == dial.minimum)
        return 0.0f;
    const float x =
        static_cast<float>(dial.value - dial.minimum) / static_cast<float>(dial.maximum - dial.minimum);
    return dial.step < 0 ? 1.0f - x : x;
}

const char* HcL5Receiver::SliderAnimation(const Dial& dial) {
    return dial.step < 0 ? "slider_left" : "slider_right";
}

void HcL5Receiver::FindParts(cGameObject* root) {
    m_usable = true;
    for (const sDialTable& row : kDialTable) {
        Dial dial;
        dial.selector = root->GetNode().FindDescendant(row.selector);
        dial.slider = root->GetNode().FindDescendant(row.slider);
        dial.value = row.start;
        dial.step = row.step;
        dial.maximum = row.maximum;
        dial.minimum = row.minimum;
        if (!dial.selector || !dial.slider) {
            LOG_ERROR("receiver %s: no %s or %s; it does not react", GetName().c_str(), row.selector,
                      row.slider);
            m_usable = false;
        }
        ShowAnimationAt(dial.slider, "slider_right", GetFraction(dial));
        // Added even when a part is missing, so that m_dials[i] keeps matching kDialTable[i];
        // m_usable is what stops the dial from being used.
        m_dials.push_back(dial);
    }
}

bool HcL5Receiver::IsMouseOver() {
    if (!m_usable || m_done || !IsSwitchedOn())
        return false;
    return IsAnyPartHit(m_dials, &Dial::selector);
}

// Expects the dial to hold its new value and step already. The old value is measured with the new
// step, which puts it on the scale of the animation about to play: after turning back at 70, the
// slide starts at 0 on "slider_left" and heads for about 0.08, the place of 65.
void HcL5Receiver::AnimateDial(const Dial& dial, int oldValue) {
    Dial old = dial;
    old.value = oldValue;
    const float from = GetFraction(old);
    const char* turn = dial.step <= 0 ? "turn_right" : "turn_left";
    const char* slide = dial.step <= 0 ? "slider_left" : "slider_right";
    PlayPartAnimation(dial.selector, turn);
    PlayPartAnimation(dial.slider, slide);
    // Must follow PlayPartAnimation, which would put the slider back to the start of its clip.
    SetObjectAnimationProgress(dial.slider, slide, from);
}

void HcL5Receiver::HandleMouse() {
    if (!m_usable || m_done || !IsSwitchedOn() || m_movingDial >= 0 || !LeftButtonWentDown())
        return;
    for (int i = 0; i < static_cast<int>(m_dials.size()); ++i) {
        Dial& dial = m_dials[i];
        if (!IsPartHit(dial.selector))
            continue;
        int next = dial.value + dial.step;
        // At an end the step changes sign and is applied in the same click, so no click is wasted:
        // 70 + 5 is over 70, so the top dial goes to 65.
        if (next > dial.maximum || next < dial.minimum) {
            dial.step = -dial.step;
            next = dial.value + dial.step;
        }
        const int old = dial.value;
        dial.value = next;
        AnimateDial(dial, old);
        PlayPuzzleSound(m_clickSound);
        m_movingDial = i;
        SaveStateVariable();
        return;
    }
}

void HcL5Receiver::Update(float dt) {
    // Unusable until the dials are found.
    if (m_usable) {
        if (m_movingDial >= 0) {
            const Dial& dial = m_dials[m_movingDial];
            const char* slide = SliderAnimation(dial);
            const float target = GetFraction(dial);
            // A slider whose animation has ended (or never ran) stops too:
            // the clicks must not wait for it for ever.
            if (GetObjectAnimationProgress(dial.slider, slide) >= target ||
                !IsAnimationPlaying(dial.slider, slide)) {
                // Progress may have run past the target between two updates, so the slider is put
                // exactly on the value before both animators stop.
                SetObjectAnimationProgress(dial.slider, slide, target);
                dial.slider->GetKeyframeAnimator().Stop(slide);
                dial.slider->GetVisualAnimator().Stop(slide);
                m_movingDial = -1;
            }
        } else if (!m_done && m_dials[0].value == kDialTable[0].wanted &&
                   m_dials[1].value == kDialTable[1].wanted) {
            // Reached only while no slider is moving, so the earliest moment is the update after
            // the last one stopped. Passing through a wanted value is not enough; both dials must
            // rest there together.
            m_done = true;
            GetLocationVariable(kReceiverDoneName) = "true";
            SaveStateVariable();
        }
    }
    cClickPuzzle::Update(dt);
}

cGameObject* HcL5Receiver::GetHintTarget() {
    if (!m_usable || m_done || !IsSwitchedOn())
        return nullptr;
    for (int i = 0; i < kDialCount; ++i) {
        if (m_dials[i].value != kDialTable[i].wanted)
            return m_dials[i].selector;
    }
    return nullptr;
}

void HcL5Receiver::SaveState(std::string& out) {
    out.clear();
    if (!IsSwitchedOn())
        return;
    std::vector<int> values;
    for (const Dial& dial : m_dials) {
        // The step is saved with the value because its sign tells which way the next click goes.
        // Untouched dials give 15, 5, 400, 25.
        values.push_back(dial.value);
        values.push_back(dial.step);
    }
    out = WriteSavedFields(m_done, values);
}

void HcL5Receiver::LoadState(const std::string& text) {
    if (text.empty())
        return;
    const sSavedFields saved = ReadSavedFields(GetName(), text, 2 * m_dials.size());
    m_done = saved.solved;
    // Drops any slide under way, since its target belonged to the values being replaced.
    m_movingDial = -1;
    for (size_t i = 0; i + 1 < saved.fields.size(); i += 2) {
        Dial& dial = m_dials[i / 2];
        int value = 0;
        int step = 0;
        const int stride = kDialTable[i / 2].step;
        // The range check alone would let a step of 3 through for the top dial, so the size is
        // compared as well. Value and step are taken over together or not at all.
        if (!ReadSavedNumber(GetName(), saved.fields[i], dial.minimum, dial.maximum, value) ||
            !ReadSavedNumber(GetName(), saved.fields[i + 1], -stride, stride, step) ||
            (step != stride && step != -stride)) {
            LOG_WARNING("receiver %s: saved dial %zu is damaged; it keeps its place", GetName().c_str(),
                        i / 2);
            continue;
        }
        dial.value = value;
        dial.step = step;
        // Comes after both assignments because GetFraction reads the new value and the sign of the
        // new step.
        ShowAnimationAt(dial.slider, step < 1 ? "slider_left" : "slider_right", GetFraction(dial));
    }
}
