#pragma once
// The hint of the puzzles whose parts the player carries or drags: the spot
// on the part to take, then the pointer moving on to where it goes. Main
// thread only.

class cGameObject;

// The hint button's spot on `from`, and after `delay` seconds its pointer on
// `to` (none when null). False without `from` or without a hint button
// installed (game/logic/HintRole.h).
bool ShowMoveHint(cGameObject* from, cGameObject* to, float delay);
