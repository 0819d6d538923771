#include "engine/scene/EmitterObject.h"

cEmitterObject::cEmitterObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_emitter);
    cPropertyTable& properties = GetProperties();
    properties.BindStringCallbacks<cEmitterVisual>("emitter", &m_emitter, nullptr,
                                                   &cEmitterVisual::SetEmitter);
    properties.BindStringCallbacks<cEmitterVisual>("shader", &m_emitter, nullptr, &cEmitterVisual::SetShader);
    // Particles fly where they will: the object has no extent to cull by.
    properties.SetFlag(PF_ALWAYS_COLLECT, true);
}

cEmitterObject::~cEmitterObject() {
    // The visual goes before the base destructor runs: the object must not
    // reach it from there.
    SetVisual(nullptr);
}

void cEmitterObject::OnLoaded() {
    const std::string levels = GetProperties().GetByName("sim_over_parent");
    if (!levels.empty())
        m_emitter.SetSimOverParent(true, ParseIntText(levels));
}
