/*
 * Builds an animation name from the button's look and variant and starts it on the visual and the
 * keyframe animator, each checked on its own.
 */
#include "engine/widgets/AnimButton.h"

cAnimButton::cAnimButton(const std::string& name, cGameObject* parent) : cPictureButton(name, parent) {}

std::string cAnimButton::GetLookName() const {
    // Indexed by the look's number, so the order must match the look enum.
    static const char* const kNames[] = {"normal", "mouse_over", "pushed", "disabled"};
    std::string name = kNames[static_cast<int>(GetLook())];
    if (GetVariantCount() != 1)
        name += "_" + std::to_string(GetCurrentVariant() + 1);
    return name;
}

void cAnimButton::UpdateStateVisual() {
    const std::string name = GetLookName();
    if (GetVisualAnimator().GetCurrentName() != name)
        GetVisualAnimator().Play(name);
    const cKeyframeClipPlayer* player = GetKeyframeAnimator().GetPlayer();
    if (!player || player->GetCurrentName() != name)
        GetKeyframeAnimator().Play(name);
}
