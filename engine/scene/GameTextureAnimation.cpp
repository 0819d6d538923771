#include "engine/scene/GameTextureAnimation.h"

#include "core/StringIdRegistry.h"

cGameTextureAnimation::cGameTextureAnimation(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent) {
    SetVisual(&m_animation);
}

cGameTextureAnimation::~cGameTextureAnimation() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

bool cGameTextureAnimation::SetAttribute(int id, const std::string& value) {
    const int kSource = StringId("source");
    if (id == kSource) {
        m_animation.SetModel(value);
        m_animation.UpdateBounds();
        return true;
    }
    return cGameObject::SetAttribute(id, value);
}
