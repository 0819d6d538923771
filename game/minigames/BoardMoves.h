#pragma once
// How the mini-games move the pieces of their boards: a piece gliding from
// one pose to another, a piece fading in or out, a piece's bounds in a
// board's space. Where the pointer is in a board's space and a piece set on
// a spot are the play kit's (engine/scene/FormQueries.h, included here).
// Pieces are placed by their local matrices, so a spot is given in the space
// of the piece's parent. No state. Main thread only.

#include "core/Box.h"
#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/scene/FormQueries.h"

class cAnimationTrack;
class cGameObject;

// The track made over anew to glide the object from the pose `from` to
// `to` (local matrices) in `seconds`, started and showing `from` at once.
void StartGlide(cAnimationTrack& track, cGameObject* object, const cMatrix& from, const cMatrix& to,
                float seconds);
// The track made over anew to fade the object in (alpha 0 to 1) or out
// (1 to 0) where it stands now: alpha at its start value until `delay`,
// then in a hundred steps over `seconds`. Started and showing time 0 at once.
void StartFade(cAnimationTrack& track, cGameObject* object, bool in, float delay, float seconds);
// The object's bounds (its local box) in the space of another object, as
// both lie now in the world; empty when the object has no bounds.
cBox BoundsIn(const cGameObject& object, const cGameObject& space);
