/*
 * Connects a scene object to its effect visual: property writes reach the visual through
 * callbacks, and drawing asks it whether the effect is playing. The simulation space is the
 * exception, read from the property table in OnLoaded. Registration adds the object and resource
 * types and fixes the shutdown order.
 */
#include "engine/particles/MagicEmitter.h"

#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/PropertyTableBindings.h"
#include "engine/particles/MagicLock.h"
#include "engine/scene/ObjectManager.h"

cMagicEmitter::cMagicEmitter(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_visual);
    cPropertyTable& properties = GetProperties();
    // Its particles fly where the effect sends them: the object has no
    // extent of its own for culling to judge.
    properties.SetFlag(PF_ALWAYS_COLLECT, true);
    properties.BindStringCallbacks<cMagicEmitter>("emitter", this, &cMagicEmitter::GetNothing,
                                                  &cMagicEmitter::SetEmitter);
    properties.BindStringCallbacks<cMagicEmitter>("shader", this, &cMagicEmitter::GetNothing,
                                                  &cMagicEmitter::SetShader);
    properties.BindFloatCallbacks<cMagicEmitterVisual>("delay", &m_visual, &cMagicEmitterVisual::GetDelay,
                                                       &cMagicEmitterVisual::SetDelay);
    properties.BindBoolCallbacks<cMagicEmitterVisual>("random", &m_visual, &cMagicEmitterVisual::GetRandom,
                                                      &cMagicEmitterVisual::SetRandom);
}

cMagicEmitter::~cMagicEmitter() {
    // Members are destroyed before the base class, so the visual is detached while it still
    // exists; otherwise the base destructor would run with a pointer to a dead member.
    SetVisual(nullptr);
}

void cMagicEmitter::OnLoaded() {
    const std::string levels = GetProperties().GetByName("sim_over_parent");
    if (!levels.empty())
        m_visual.SetSimOverParent(true, ParseIntText(levels));
}

void cMagicEmitter::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    CollectSelfAndChildren(list, camera, m_visual.IsPlaying());
}

void RegisterMagicEmitterType() {
    GetObjectManager()->GetRegistry().AddObjectType<cMagicEmitter>("magic_emitter");
    RegisterMagicEmitterResourceType();
    // Destroying an emitter takes cMagicLock, so the lock has to outlive the object manager.
    SingletoneBase::MoveBefore(cMagicLock::Get(), GetObjectManager());
}
