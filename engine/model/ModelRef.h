#pragma once
// The picking shape of a scene object: which shape answers when the
// player's pick ray is tested against the object. One of three, or none:
//  - a hit shape of a gscene file (bound by name, "room.door"), held with a
//    reference on its resource;
//  - the mesh of a model instance the object draws (geometry);
//  - a custom shape supplied by a visual (text, buttons).
// Setting one clears the others. The geometry and the custom shape belong to
// whoever set them and must outlive their use here.
//
// Rays are in the object's local space; their direction is not normalised.
// The bounding-box test reads the ray as the segment from the origin to
// origin + direction, the triangle tests as a ray from the origin.

#include "engine/model/GSceneHandle.h"

#include <string>

class cGSceneResource;
class cModelInstanceHolder;
struct cBox;
struct cSceneHitShape;
struct cSceneMesh;
struct cVector3;
struct sRay;

// A shape that answers picking for a visual.
class cCustomHitShape {
public:
    virtual ~cCustomHitShape() = default;
    virtual cBox GetBoundingBox() = 0;
    virtual bool HitTest(const sRay& ray) = 0;
    // Also gives the hit point.
    virtual bool RayTest(const sRay& ray, cVector3& hitPoint) = 0;
};

class cModelRef {
public:
    cModelRef() = default;
    cModelRef(const cModelRef&) = delete;
    cModelRef& operator=(const cModelRef&) = delete;

    // Binds the hit shape named by text: the gscene resource named before the
    // first ".", the object after it ("dummy" without a dot). Clears the
    // geometry and the custom shape. An empty text unbinds; an unknown
    // resource or object leaves no shape.
    void SetModel(const std::string& text);
    // Replaces the scene resource (an empty name: none). A hit shape of
    // another resource than the new one goes with the old resource.
    void SetScene(const std::string& resourceName);
    // Picks by the mesh of the holder's instance; clears the rest.
    void SetGeometry(cModelInstanceHolder* holder);
    // Picks through the custom shape; clears the rest.
    void SetHitShape(cCustomHitShape* shape);

    // Some shape is set: a hit shape, a custom shape or geometry with a mesh.
    bool HasShape() const;
    // The custom shape's box, else the hit shape's, else the geometry mesh's;
    // the empty box when nothing is set.
    cBox GetBoundingBox() const;
    // False when nothing is set or the segment misses the box; else the
    // shape's own test (outline, triangles or the custom test).
    bool HitTest(const sRay& ray) const;
    // As HitTest, also giving the hit point: the nearest one for triangles
    // (origin + 100000 along the unit direction when none is hit).
    bool RayTest(const sRay& ray, cVector3& hitPoint) const;

    cGSceneResource* GetScene() const { return m_scene.Get(); }
    const cSceneHitShape* GetSceneHitShape() const { return m_hitShape; }
    cModelInstanceHolder* GetGeometry() const { return m_geometry; }
    cCustomHitShape* GetCustomShape() const { return m_custom; }

private:
    const cSceneMesh* GeometryMesh() const;
    // The shape is set and the segment meets its box.
    bool PassesBoxTest(const sRay& ray) const;

    cGSceneHandle m_scene;
    const cSceneHitShape* m_hitShape = nullptr;
    cModelInstanceHolder* m_geometry = nullptr;
    cCustomHitShape* m_custom = nullptr;
};

// low <= value <= high.
bool IsBetween(float value, float low, float high);
