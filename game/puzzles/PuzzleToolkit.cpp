/*
 * Turns property and state text into values, finds the object a puzzle searches under, and starts
 * or poses animations on its parts. Nothing is kept between calls, so the functions need no set
 * order.
 */
#include "game/puzzles/PuzzleToolkit.h"

#include "core/NumberText.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"

const std::string kAnimOpenName = "anim_open";
const std::string kAnimAjarName = "anim_ajar";
const std::string kSoundOpenName = "sound_open";
const std::string kSoundAjarName = "sound_ajar";
const std::string kChessboardDoneName = "chessboard_done";
// Spells the same text as HcL2PuppetDressing::kDoneVariable; change the two together.
const std::string kPuppetDressingDoneName = "puppet_dressing_done";

// The result is the value itself, not a sign of success: "0" and "abc" both give false.
bool ParseBool(const std::string& text, bool& out) {
    out = text == "1" || text == "true";
    return out;
}

bool ToBool(const std::string& text) {
    bool value = false;
    return ParseBool(text, value);
}

// With "," as delimiter, "a,,b" gives "a" at 0, then the search from 1 skips both commas to 3 and
// the rest, "b", ends the loop.
void SplitString(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(delimiters, end);
    }
}

int StringToInt(const std::string& text) {
    return ReadLeadingInt(text);
}

float ClampEitherOrder(float value, float boundA, float boundB) {
    const float low = boundB < boundA ? boundB : boundA;
    const float high = boundB < boundA ? boundA : boundB;
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

void RaiseLocationEvent(cLocationForm* location, const std::string& name) {
    if (location)
        location->GetLogic().RaiseEvent(name);
}

cGameObject* PuzzleSearchRoot(cGameObject* puzzle, cGameObject* location) {
    if (location)
        return location;
    cGameObject* root = puzzle;
    while (root && root->GetParent())
        root = root->GetParent();
    return root;
}

void PlayPartAnimation(cGameObject* part, const std::string& name) {
    SetAnimation(part, name);
}

// The order matters: PlayPartAnimation starts the clip from its beginning, so the direction and
// the end position must be set after it or they would be lost.
void PlayPartAnimationBackwards(cGameObject* part, const std::string& name) {
    if (!part)
        return;
    PlayPartAnimation(part, name);
    part->GetKeyframeAnimator().SetDirectionOf(name, false);
    part->GetKeyframeAnimator().SetProgress(name, 1.0f);
    part->GetVisualAnimator().SetProgress(name, 1.0f);
}

void PosePartAtEnd(cGameObject* part, const std::string& name) {
    ShowAnimationAt(part, name, 1.0f);
}
