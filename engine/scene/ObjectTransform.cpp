/*
 * Derives an object's world matrix, world colour and world box from its local values and its
 * parent's stored world values. Because the updates read the parent's results as they stand, a
 * parent has to be updated before its children, with the changed flag handed down from one to the
 * next.
 */
#include "engine/scene/ObjectTransform.h"

#include <algorithm>

void cObjectTransform::UpdateWorldMatrix(bool& changed) {
    if (!changed && !m_localMatrixChanged)
        return;
    m_localMatrixChanged = false;
    // Row vectors: the local transform applies first, then the parent's.
    if (m_parent)
        cMatrix::Multiply(m_world, m_local, m_parent->m_world);
    else
        m_world = m_local;
    changed = true;
    m_inverseValid = false;
    m_boundsDirty = true;
    m_worldMatrixUpdated = true;
}

void cObjectTransform::UpdateWorldColour(bool& changed) {
    if (!changed && !m_localColourChanged)
        return;
    // With a parent alpha of 0.5, a local alpha of 0.8 gives 0.5, while a local 0.3 stays 0.3.
    if (m_parent) {
        const cColor& p = m_parent->m_worldColour;
        m_worldColour = cColor(std::min(p.r, m_localColour.r), std::min(p.g, m_localColour.g),
                               std::min(p.b, m_localColour.b), std::min(p.a, m_localColour.a));
    } else {
        m_worldColour = m_localColour;
    }
    m_localColourChanged = false;
    m_worldColourUpdated = true;
    changed = true;
}

void cObjectTransform::SetWorldMatrix(const cMatrix& world) {
    m_world = world;
    if (m_parent)
        cMatrix::Multiply(m_local, world, m_parent->GetInverseWorld());
    else
        m_local = world;
    m_inverseValid = false;
    m_boundsDirty = true;
    // The flag goes up although m_world is already set: it makes the next UpdateWorldMatrix report
    // a change, without which the children would keep their old places.
    m_localMatrixChanged = true;
}

const cMatrix& cObjectTransform::GetInverseWorld() {
    if (m_inverseValid)
        return m_inverseWorld;
    // While a local change is waiting, m_world is out of date, so the product is built in a
    // temporary and m_world is left for UpdateWorldMatrix to write.
    cMatrix world = m_world;
    if (m_localMatrixChanged) {
        if (m_parent)
            cMatrix::Multiply(world, m_local, m_parent->m_world);
        else
            world = m_local;
    }
    if (!world.Inverse(m_inverseWorld))
        m_inverseWorld.SetIdentity();
    m_inverseValid = true;
    return m_inverseWorld;
}

void cObjectTransform::SetCollisionModel(const std::string& name) {
    m_collisionModelName = name;
    m_collisionModel.SetModel(name);
    if (m_collisionModel.HasShape())
        SetLocalBounds(m_collisionModel.GetBoundingBox());
}

void cObjectTransform::UpdateBounds() {
    m_localBounds.Transform(m_worldBounds, m_world);
    m_boundsDirty = false;
}
