#pragma once
// Small free helpers the game code shares: an animation query over an
// object's subtree, the left button's edges, a random choice in a range and
// rounding. They keep no
// state; the random range draws from the engine's one sequence
// (core/Random.h). Main thread only where an object is involved.

#include "core/Vector.h"

#include <string>

class cGameObject;
struct cMatrix;

// The named animation plays on the object or one of its visible
// descendants, on the keyframe animator or the visual animator. False for a
// null object.
bool IsAnimationPlaying(cGameObject* object, const std::string& name);

// The left mouse button went down in this frame (its press edge), went up,
// or is held now. False before the input exists.
bool LeftButtonWentDown();
bool LeftButtonWentUp();
bool LeftButtonHeld();

// a plus a random offset below b - a when a < b; otherwise a.
unsigned RandomInRange(unsigned a, unsigned b);

// Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
float RoundToNearest(float x);

// This frame's pick ray meets the object's world bounding box (its model's,
// hit shape or not). False for a null object or without an object manager.
bool IsPickOnBounds(cGameObject* object);

// The developer shortcuts are on: developer mode was switched on (by the
// console word, the main menu's "cheats" or a developer's command line).
bool IsDeveloperMode();

// The world point the screen camera (the object manager's camera object)
// shows at a window pixel, on the plane z = 0: where a picture that follows
// the pointer belongs. The window pixel is read through the game's picture
// where the window shows it (beside bars when the picture keeps its shape),
// as the pointer is. False without a camera or graphics.
bool WindowPointToWorld(float x, float y, cVector3& world);
// A window pixel held inside the window's game picture (its bars and the
// space beyond the window left out); unchanged without graphics.
void ClampToGamePicture(float& x, float& y);

// Where the object's picture shows in the world: the middle of its local
// bounds through its world matrix, or its world translation when it has no
// bounds. The demo's pictures are laid out in their location's coordinates,
// so an object's origin is often a corner of the scene, not the picture.
cVector3 GetPictureCentre(cGameObject* object);

// Gives an object queued to be attached under the parent the world matrix it
// is to have there. The object keeps its local matrix when it is attached, so
// a world matrix set while it has no parent would be moved by the parent's
// own placement.
void SetWorldMatrixUnder(cGameObject& object, cGameObject& parent, const cMatrix& world);
