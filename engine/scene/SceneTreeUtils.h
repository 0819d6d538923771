#pragma once
// Walks over a scene-object tree that the location records, the delay
// manager, the game main form, the location form and the panels share:
// visibility up a chain of ancestors, switching between an animation and
// its reverse, bounds of a subtree, click enabling of a subtree and finding
// objects by a property. Every function accepts a null object and then does
// nothing (returning null or leaving its output as it was). Main thread
// only, like the object tree.

#include "core/Box.h"

#include <string>
#include <vector>

class cGameObject;

// Writes the object's own visible flag.
void SetVisibleFlag(cGameObject* object, bool visible);

// Sets the object's own visible flag and walks up while the parent's flag
// differs from the wanted one. When showing, each node passed is shown,
// except the last one reached, which is returned: the outermost node below
// the first ancestor that already has the wanted visibility (the object
// itself when its parent has it). Showing an object under hidden ancestors
// thus shows the chain below the outermost hidden one and hands that one
// to the caller, who shows and fades it in.
cGameObject* SetVisibleUpwards(cGameObject* object, bool visible);

// Replaces the animation "from" with "to" on both animators (see
// ObjectAnimation.h). "to" starts at the mirrored point of "from" (1 minus
// the further along of its two progress values), so a reversed animation
// takes over where the forward one was; from the start when "from" is not
// playing. When "to" already plays it is left alone. finishNow puts "to"
// at its end at once in either case.
void SwitchObjectAnimation(cGameObject* object, const std::string& from, const std::string& to,
                           bool finishNow);

// Grows the box by the world bounding boxes of the object's descendants
// that have a visual with a usable box (skipping those marked for
// deletion and their subtrees), bringing stale world matrices up to date
// on the way. The object's own world matrix is taken as current.
void AccumulateBounds(cGameObject* object, cBox& box);

// "click_enable" = "true" or "false" on the object and every descendant.
void SetClickEnableTree(cGameObject* object, bool enabled);

// Appends every descendant (not the object itself) whose property of that
// name equals the value exactly: depth first, a parent before its children,
// children in order.
void GetObjectsByProperty(cGameObject* object, std::vector<cGameObject*>& out, const std::string& name,
                          const std::string& value);
