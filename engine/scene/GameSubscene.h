#pragma once
// The "subscene" object: a geometry object that builds, under itself, the
// children of a node of another compiled scene model. "scene" names the
// model (its root node) or "model/node path" (the node at that whole path,
// root name first). Children excluded by their condition under the current
// effect path are skipped, as in any model load.
//
// A model that reaches itself through subscenes, or models nested too deep,
// are refused by the model load with a log line (LoadObjectFromNode). Main
// thread or a loader thread building a detached subtree, like every object.

#include "engine/scene/GeometryObject.h"

class cGameSubscene : public cGeometryObject {
public:
    cGameSubscene(const std::string& name, cGameObject* parent);

    // "scene": builds the children; the rest as geometry.
    bool SetAttribute(int id, const std::string& value) override;
    const char* GetTypeName() const override { return "subscene"; }

private:
    void Build(const std::string& value);
};
