#include "engine/scene/GamePsystem.h"

#include "core/StringIdRegistry.h"

cGamePsystem::cGamePsystem(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_visual);
    SetSort(kDefaultSort);
    // Particles fly where they will: the object has no extent to cull by.
    GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
}

cGamePsystem::~cGamePsystem() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

bool cGamePsystem::SetAttribute(int id, const std::string& value) {
    if (id == StringId("particles")) {
        m_visual.SetModel(value);
        return true;
    }
    if (id == StringId("mode")) {
        m_parentSpace = value == "parent";
        m_visual.SetParentModel(m_parentSpace);
        return true;
    }
    return cGameObject::SetAttribute(id, value);
}
