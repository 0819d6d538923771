#pragma once
// Who makes the players of the keyframe animators (Animator.h). Without a
// factory every binding gets a cKeyframePlayer (KeyframePlayer.h); tests
// install one to watch what the animator asks of its players. Apart from
// Animator.h so that every scene object's header does without <functional>.
// Main thread only, like the animators.

#include <functional>
#include <memory>
#include <string>

class cKeyframeClipPlayer;
class cObjectTransform;

// Makes the player for a binding ("scene.object") in place of a
// cKeyframePlayer.
using cKeyframePlayerFactory =
    std::function<std::unique_ptr<cKeyframeClipPlayer>(cObjectTransform& owner, const std::string& binding)>;

// An empty factory (the default) makes cKeyframePlayer. Animators bound
// earlier keep the players they have.
void SetKeyframePlayerFactory(cKeyframePlayerFactory factory);
