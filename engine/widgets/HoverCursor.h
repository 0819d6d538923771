#pragma once
// The cursor shape the object under the mouse asks for. Scene models name it
// in an object's "cursor" attribute (a button's "finger", a takeable thing's
// "hand"); the game requests that shape for the frame, or its default when
// no such object is under the mouse.
//
// Main thread; reads the tree after the frame's update, when the world
// matrices are the frame's. The caller writes the pick ray of the camera
// whose subtree is searched first: during the input walk every camera
// writes its own, so afterwards the ray may belong to any of them.

#include <string>

class cGameObject;

// The "cursor" attribute of the nearest object under the mouse that has one
// (nearest: the smallest world z; on a tie, the later in the walk, which is
// drawn on top). Only the visible subtree of root is searched, without the
// subtrees of other cameras (the ray does not hold there); objects whose
// world alpha is at most 0.0001 are passed over, and the mouse must be over
// the object or one of its visible children (IsMouseOverObject). What the
// input walk does not reach offers no cursor, as a click there does
// nothing: a disabled subtree, and while a modal form is up (the object
// manager's modal top) everything outside that form's subtree. Empty when
// none.
std::string FindHoverCursor(cGameObject* root);
