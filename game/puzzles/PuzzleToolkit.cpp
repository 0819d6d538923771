#include "game/puzzles/PuzzleToolkit.h"

#include "core/NumberText.h"
#include "core/Ray.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"

const std::string kAnimOpenName = "anim_open";
const std::string kAnimAjarName = "anim_ajar";
const std::string kSoundOpenName = "sound_open";
const std::string kSoundAjarName = "sound_ajar";
const std::string kChessboardDoneName = "chessboard_done";
const std::string kPuppetDressingDoneName = "puppet_dressing_done";

bool ParseBool(const std::string& text, bool& out) {
    out = text == "1" || text == "true";
    return out;
}

bool ToBool(const std::string& text) {
    bool value = false;
    return ParseBool(text, value);
}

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

bool IsMouseOverBounds(cGameObject* object) {
    if (!object)
        return false;
    float ray[6];
    object->GetLocalPickRay(ray);
    const sRay pick(cVector3(ray[0], ray[1], ray[2]), cVector3(ray[3], ray[4], ray[5]));
    return object->GetTransform().GetLocalBounds().Intersects(pick);
}

bool IsAnyAnimationPlaying(cGameObject* object) {
    if (!object)
        return false;
    return object->GetKeyframeAnimator().IsAnyPlaying() || object->GetVisualAnimator().IsAnyPlaying();
}

bool ReturnFalse() {
    return false;
}

bool LeftButtonWentDown() {
    return cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseLeft);
}

bool LeftButtonWentUp() {
    return cInput::IsCreated() && cInput::Instance()->WentUp(kInputCodeMouseLeft);
}

bool LeftButtonHeld() {
    return cInput::IsCreated() && cInput::Instance()->IsDown(kInputCodeMouseLeft);
}

cGameObject* PuzzleSearchRoot(cGameObject* puzzle, cGameObject* location) {
    if (location)
        return location;
    cGameObject* root = puzzle;
    while (root && root->GetParent())
        root = root->GetParent();
    return root;
}

void PlayAnimationOn(cGameObject* object, const std::string& name) {
    SetAnimation(object, name);
}

void ShowAnimationEnd(cGameObject* object, const std::string& name) {
    ShowAnimationAt(object, name, 1.0f);
}
