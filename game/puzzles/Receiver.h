#pragma once
// The receiver ("hc_l5_4_receiver"): a radio with two selector knobs, each
// moving a slider along its scale one step a click; at either end of its
// range a dial turns back. With the top dial at 30 and the bottom one at 450
// the location variable "receiver_done" becomes "true". It works only while
// the location variable "receiver_on" is "true".
//
//   dial     selector           slider     start  step  range     wanted
//   top      "selector_top"     "slider_1"   15     5   10..70      30
//   bottom   "selector_bottom"  "slider_2"  400    25   200..500   450
//
// A slider shows its value through "slider_right" (the dial runs up) or
// "slider_left" (it runs down) at the value's fraction of the range; after
// a click the slider's animation runs on to the new value, and clicks wait
// until it has stopped. A receiver missing a selector or a slider is logged
// and never reacts.
//
// Saved text (empty while switched off): "*," when tuned, then each dial's
// value and step, each followed by ",".
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <string>
#include <vector>

class HcL5Receiver : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "hc_l5_4_receiver";
    static constexpr int kDialCount = 2;

    struct Dial {
        cGameObject* selector = nullptr;
        cGameObject* slider = nullptr;
        int value = 0;
        int step = 0;
        int maximum = 0;
        int minimum = 0;
    };

    HcL5Receiver(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void Update(float dt) override;
    void HandleMouse() override;
    bool IsMouseOver() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // The selector of the first dial off its wanted value; null while
    // switched off, tuned or unusable.
    cGameObject* GetHintTarget() override;
    const std::vector<Dial>& GetDials() const { return m_dials; }
    int GetMovingDial() const { return m_movingDial; }
    bool IsDone() const { return m_done; }
    bool IsUsable() const { return m_usable; }
    // Where the dial's slider stands, 0 to 1, under the sign of its step.
    static float GetFraction(const Dial& dial);

private:
    void FindParts(cGameObject* root) override;
    void AnimateDial(const Dial& dial, int oldValue);
    static const char* SliderAnimation(const Dial& dial);

    std::vector<Dial> m_dials;
    int m_movingDial = -1;
    bool m_usable = false;
    bool m_done = false;
    cSoundHandle m_clickSound;
};
