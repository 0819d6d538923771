#pragma once
// What every kind of form (puzzles, mini-games, screens) asks of the objects
// its model built: its numbered parts ("button"1, "button"2, ... with one or
// several names per number), the parts whose names begin alike, whether the
// pointer lies over an object's bounds, where the pointer is in an object's
// space, whether anything animates on it, and setting a part on a spot.
// Building the model itself is FormModel.h; showing a part that may be
// missing is SetVisibleFlag (SceneTreeUtils.h). Every function that takes an
// object by pointer takes null and then finds nothing. No state; main thread
// only, like the tree.

#include "core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class cGameObject;

// A numbered part's name: the pattern with its run of "#" replaced by the
// number, written at least as many digits wide as the run is long (zero
// first: "crossroad##" gives "crossroad01", ... "crossroad10"); a pattern
// without "#" gets the number appended ("button" gives "button1").
std::string NumberedPartName(const std::string& pattern, int number);

// The numbered sets of parts below the root: set k holds, in the patterns'
// order, the descendant (depth first, the first of its name) each pattern
// names for the number first + k. The sets end before the first number for
// which one of them is missing, or after `most` sets.
std::vector<std::vector<cGameObject*>> FindNumberedParts(cGameObject* root,
                                                         const std::vector<std::string>& patterns,
                                                         int first = 1, size_t most = SIZE_MAX);
// One pattern's run, as FindNumberedParts with that one pattern.
std::vector<cGameObject*> FindNumberedRun(cGameObject* root, const std::string& pattern, int first = 1,
                                          size_t most = SIZE_MAX);

// Depth first, pre-order: every descendant of the root whose name begins
// with the prefix.
void CollectDescendantsStartingWith(cGameObject* root, const std::string& prefix,
                                    std::vector<cGameObject*>& out);
// The root's direct children whose names begin with the prefix, in order.
std::vector<cGameObject*> ChildrenStartingWith(cGameObject* root, const std::string& prefix);

// The object's local pick ray meets its local bounding box (not its model's
// shape: a picture's whole rectangle counts).
bool IsPointerOverBounds(cGameObject* object);
// Any animation plays on the object's keyframe or visual animator.
bool IsAnyAnimationPlaying(cGameObject* object);

// The pointer (the pick ray's origin) in the object's own space, the space
// its children are placed in.
cVector3 PointerIn(cGameObject& space);
// The object's place in its parent's space.
cVector3 LocalPosition(const cGameObject& object);
// The object set on the spot of its parent's space; its turn and scale stay.
void MoveLocalTo(cGameObject& object, const cVector3& at);
// The object set at the pointer in its parent's plane, keeping its depth,
// turn and scale; left where it is without a parent.
void MoveToPointer(cGameObject& object);
