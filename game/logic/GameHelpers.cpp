#include "game/logic/GameHelpers.h"

#include "engine/core/Random.h"
#include "engine/resources/Config.h"
#include "engine/scene/GameObject.h"

#include <cmath>

bool IsAnimationPlaying(cGameObject* object, const std::string& name) {
    if (!object)
        return false;
    return object->GetKeyframeAnimator().IsPlaying(name) || object->GetVisualAnimator().IsPlaying(name);
}

unsigned RandomInRange(unsigned a, unsigned b) {
    if (a >= b)
        return a;
    return a + static_cast<unsigned>(Random()) % (b - a);
}

float RoundToNearest(float x) {
    return std::trunc(x < 0.0f ? x - 0.5f : x + 0.5f);
}

bool IsDeveloperMode() {
    if (!cConfig::IsCreated())
        return false;
    std::string value;
    return GetConfig()->GetByName("developer_mode", value) && value == "true";
}
