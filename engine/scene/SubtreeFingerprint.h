#pragma once
// What a subtree draws, summed up so that a layer holding a picture of it
// can tell when the picture went stale: the objects drawn (which, where, in
// what colour, with what model and text, seen through which view) and
// whether any of them moves by itself (an animation playing, a picture still
// loading). Two equal
// fingerprints without movement mean the subtree draws the same picture
// again, as far as the tree can tell; a moving subtree is drawn every frame.
//
// Main thread only, like the tree.

#include <cstdint>

class cGameObject;
class cViewTransform;

struct sSubtreeFingerprint {
    uint64_t hash = 0;
    bool moving = false;
};

// The fingerprint of the root's visible descendants (not the root itself,
// whose own colour and visual show the picture) seen through the camera.
sSubtreeFingerprint FingerprintSubtree(cGameObject& root, const cViewTransform* camera);
