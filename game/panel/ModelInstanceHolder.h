#pragma once
// One item picture: a detached geometry object drawing the model instance of
// a model path ("inventory.key"), as the inventory slot, the flight and the
// cursor carry it. Deleting the holder releases the instance. A path that no
// model holds gives a holder without a model, which draws nothing.
//
// Main thread only (it may be built anywhere and drawn on the main thread).

#include "engine/core/MathUtils.h"
#include "engine/core/Matrix.h"
#include "engine/scene/GeometryObject.h"

#include <memory>
#include <string>

class cModelInstanceHolder : public cGeometryObject {
public:
    explicit cModelInstanceHolder(const std::string& modelPath);

    const std::string& GetModelPath() const { return m_modelPath; }
    // The path named a model that exists.
    bool HasModel() const;
    // Centre of the model's bounding box in its own space; zero without one.
    cVector3 GetModelCentre() const;
    // Draws the picture with the given world matrix and colour.
    void DrawWith(const cMatrix& world, const cColor& colour, bool linearFilter);

private:
    std::string m_modelPath;
};

// A new holder of the path, owned by the caller.
std::unique_ptr<cModelInstanceHolder> MakeItemPicture(const std::string& modelPath);
