#pragma once
// One item picture: a detached geometry object drawing the model instance of
// a model path ("inventory.key"), as the inventory slot, the flight and the
// cursor carry it. Deleting the picture releases the instance. A path that no
// model holds gives a picture without a model, which draws nothing.
//
// (The engine's cModelInstanceHolder is the bare owner of an instance that a
// visual keeps; this one is a scene object, so the cursor can carry it like
// any other object.)
//
// Main thread only (it may be built anywhere and drawn on the main thread).

#include "core/MathUtils.h"
#include "core/Matrix.h"
#include "engine/scene/GeometryObject.h"

#include <memory>
#include <string>

struct cSceneMesh;

class cItemPicture : public cGeometryObject {
public:
    explicit cItemPicture(const std::string& modelPath);

    const std::string& GetModelPath() const { return m_modelPath; }
    // The path named a model that exists.
    bool HasModel() const;
    // Centre of the model's bounding box in its own space; zero without one.
    cVector3 GetModelCentre() const;
    // Draws the picture with the given world matrix and colour; with
    // linearFilter its textures are sampled linearly from then on.
    void DrawWith(const cMatrix& world, const cColor& colour, bool linearFilter);

private:
    const cSceneMesh* GetMesh() const;

    std::string m_modelPath;
};

// A new picture of the path, owned by the caller.
std::unique_ptr<cItemPicture> MakeItemPicture(const std::string& modelPath);
