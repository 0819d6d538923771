#pragma once
// The times of running animations, taken from a scene subtree into a
// cAnimationStateNode tree and put back onto a freshly built one, and the
// stepping of a subtree's animations by a time difference (the replay of a
// location record uses it instead of simulating frames).
//
// Both animators of every object are visited: the keyframe player's current
// clip and the visual's current animation. Trees deeper than
// kMaxAnimationStateDepth are cut there, so that what is saved always reads
// back. Threads: main thread only.

#include <string>

class cGameObject;
struct cAnimationStateNode;

constexpr int kMaxAnimationStateDepth = 64;

// Stores in node (and its children, created as needed) the elapsed time of
// the animation called name wherever it is current and playing on an
// object of the subtree.
void RecordAnimationState(cGameObject* object, cAnimationStateNode& node, const std::string& name);
// Puts the stored times back where the same animation is current; children
// are matched by name (the first direct child of that name).
void RestoreAnimationStates(cGameObject* object, const cAnimationStateNode& node);
// Advances the playing keyframe clip and the visual of every object of the
// subtree by seconds (negative steps are passed on as they are).
void AdvanceAnimations(cGameObject* object, float seconds);
// The current keyframe clip of the object; empty without a keyframe player.
std::string GetCurrentAnimationName(cGameObject* object);
