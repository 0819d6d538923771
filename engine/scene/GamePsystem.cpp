#include "engine/scene/GamePsystem.h"

#include "engine/core/StringIdRegistry.h"

cGamePsystem::cGamePsystem(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_emitter);
    SetSort(kDefaultSort);
}

cGamePsystem::~cGamePsystem() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

bool cGamePsystem::SetAttribute(int id, const std::string& value) {
    if (id == StringId("particles")) {
        m_emitter.SetEmitter(value);
        return true;
    }
    if (id == StringId("mode")) {
        // One level up: the parent is the space the particles move with.
        m_parentSpace = value == "parent";
        m_emitter.SetSimOverParent(m_parentSpace, 1);
        return true;
    }
    return cGameObject::SetAttribute(id, value);
}
