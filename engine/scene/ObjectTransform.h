#pragma once
// Where an object sits and how it is tinted, relative to its parent and in
// the world. The world values are recomputed lazily, top down, by
// cGameObject::UpdateWorld: writers only raise the change flags.
//
// Colours are (red, green, blue, alpha). The world colour is the
// per-component minimum of the parent's world colour and the local colour,
// so no child is ever brighter or more opaque than its parent in any
// channel, and fading a parent's alpha fades its whole subtree.

#include "core/Box.h"
#include "core/MathUtils.h"
#include "core/Matrix.h"
#include "engine/model/ModelRef.h"

#include <string>

class cObjectTransform {
public:
    cObjectTransform() = default;
    virtual ~cObjectTransform() = default;
    cObjectTransform(const cObjectTransform&) = delete;
    cObjectTransform& operator=(const cObjectTransform&) = delete;

    // Linked by the tree when the object is attached; null when detached.
    void SetParent(cObjectTransform* parent) { m_parent = parent; }
    cObjectTransform* GetParent() const { return m_parent; }

    // Recompute when changed is set or the local value changed; set changed
    // when they did, so that the children recompute in turn.
    void UpdateWorldMatrix(bool& changed);
    void UpdateWorldColour(bool& changed);

    // Places the object in world space directly, keeping that place under
    // the current parent (the local matrix is derived from it).
    void SetWorldMatrix(const cMatrix& world);
    // The inverse world matrix, already reflecting a local matrix written
    // since the last update. A singular world matrix (an object scaled to
    // nothing) has no inverse; the identity stands in for it.
    const cMatrix& GetInverseWorld();

    void SetLocalMatrix(const cMatrix& local) {
        m_local = local;
        m_localMatrixChanged = true;
        m_inverseValid = false;
    }
    const cMatrix& GetLocalMatrix() const { return m_local; }
    const cMatrix& GetWorldMatrix() const { return m_world; }
    void MarkLocalMatrixChanged() {
        m_localMatrixChanged = true;
        m_inverseValid = false;
    }

    void SetColor(float red, float green, float blue, float alpha) {
        SetColor(cColor(red, green, blue, alpha));
    }
    void SetColor(const cColor& colour) {
        m_localColour = colour;
        m_localColourChanged = true;
    }
    const cColor& GetLocalColor() const { return m_localColour; }
    const cColor& GetWorldColor() const { return m_worldColour; }
    void MarkLocalColourChanged() { m_localColourChanged = true; }

    // Bounds: visuals write the local box from their model; collection asks
    // for the world box only when culling needs it.
    void SetLocalBounds(const cBox& bounds) {
        m_localBounds = bounds;
        m_boundsDirty = true;
    }
    const cBox& GetLocalBounds() const { return m_localBounds; }
    void UpdateBounds();
    const cBox& GetWorldBounds() const { return m_worldBounds; }
    bool AreBoundsDirty() const { return m_boundsDirty; }

    // Binds the collision model to a scene file, a dot and an object name
    // ("room.door"). When that gives the model reference a shape, the local
    // bounds become the shape's box; a name that resolves to nothing leaves
    // the bounds as they were.
    void SetCollisionModel(const std::string& name);
    // The name last bound.
    const std::string& GetCollisionModel() const { return m_collisionModelName; }
    // What hit tests use; visuals also set their geometry or custom shape here.
    cModelRef& GetCollisionRef() { return m_collisionModel; }
    const cModelRef& GetCollisionRef() const { return m_collisionModel; }

    // Raised on every recomputation; cleared only by the one reader that
    // merges static geometry.
    bool IsWorldMatrixUpdated() const { return m_worldMatrixUpdated; }
    bool IsWorldColourUpdated() const { return m_worldColourUpdated; }
    void ClearWorldUpdated() {
        m_worldMatrixUpdated = false;
        m_worldColourUpdated = false;
    }
    bool IsLocalColourChanged() const { return m_localColourChanged; }

private:
    cObjectTransform* m_parent = nullptr;
    cModelRef m_collisionModel;
    std::string m_collisionModelName;
    cBox m_localBounds;
    cBox m_worldBounds;
    cMatrix m_local;
    cMatrix m_world;
    cMatrix m_inverseWorld;
    cColor m_localColour{1.0f, 1.0f, 1.0f, 1.0f};
    cColor m_worldColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_inverseValid = false;
    bool m_boundsDirty = true;
    bool m_localMatrixChanged = true;
    bool m_localColourChanged = true;
    bool m_worldColourUpdated = false;
    bool m_worldMatrixUpdated = false;
};
