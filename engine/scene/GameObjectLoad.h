#pragma once
// Building an object and its subtree from a node of a compiled scene model.

#include <cstdint>

class cGameObject;
struct cSceneNode;

// Whether a child node of that condition is built while the effect path is
// on or off: "must_be" only when on, "must_not_be" only when off.
bool SceneConditionAllows(uint32_t condition, bool effectPathOn);

// Loads the node into the object, in this order: its model, the speeds of
// its visual's motions, its local matrix and colour (world values follow at
// once), its keyframe binding and its player's clips, its properties in file
// order, then its children depth first (each created through the object
// manager's type registry, given its enable and visible flags, then loaded),
// and last OnLoaded. A child whose condition excludes it under the current effect
// path is skipped; a child of an unknown type is logged and skipped.
// The node must belong to a complete model (SceneModel.h).
void LoadObjectFromNode(cGameObject& object, const cSceneNode& node);
