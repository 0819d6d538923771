#pragma once
// Building an object and its subtree from a node of a compiled scene model.

#include <cstdint>
#include <memory>

class cGameObject;
class cModelTexturesAhead;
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
//
// A model reached again while it is being built on this thread (an object
// of model A that builds model B by name, whose object builds A again), or
// models nested deeper than kMaxModelNesting, would build without end: such
// a load is refused with a log line naming the chain of models, leaves the
// object as it was and returns false. Loader threads keep their own chains.
bool LoadObjectFromNode(cGameObject& object, const cSceneNode& node);

// Builds only the node's children under the object, as LoadObjectFromNode
// does (the object's own fields, attributes and OnLoaded are left alone);
// refused in the same cases.
bool LoadChildrenFromNode(cGameObject& object, const cSceneNode& node);

// Starts decoding, on the decode pool, the pictures of every model the node's
// subtree takes (as the two loads above do while they build): a screen that
// knows a few frames ahead what it will build calls it then and keeps the
// result until the build, so the build finds the pictures decoded. Null when
// the manager binds pictures at their first draw.
std::unique_ptr<cModelTexturesAhead> DecodePicturesAhead(const cSceneNode& node);

// Models built inside the building of other models, one inside the next:
// authored screens nest three or four (a location, its subscenes, a list
// entry's model).
inline constexpr int kMaxModelNesting = 16;
