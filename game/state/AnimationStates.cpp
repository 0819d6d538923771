/*
 * Records and restores how far animations have played across an object tree, and moves them
 * forward by a given time. Recording follows the live objects and stores the times of one named
 * animation; restoring follows the saved nodes. Restoring starts nothing: a time is applied only
 * where the same animation is already playing, so the caller must start the animations first.
 */
#include "game/state/AnimationStates.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Visual.h"
#include "game/state/LocationRecord.h"

namespace {

// Adds to the node without clearing it, so calls for several names can gather their times in one
// record.
void RecordAt(cGameObject* object, cAnimationStateNode& node, const std::string& name, int depth) {
    if (const cKeyframeClipPlayer* player = object->GetKeyframeAnimator().GetPlayer())
        if (player->IsPlaying() && player->GetCurrentName() == name)
            node.m_keyframeTimes[name] = object->GetKeyframeAnimator().GetCurrentTimeSelf();
    const cVisualAnimator& visuals = object->GetVisualAnimator();
    if (visuals.GetCurrentName() == name && visuals.IsPlayingSelf(name))
        node.m_visualTimes[name] = visuals.GetTimeSelf(name);
    // A scene deeper than the reader accepts would make the save unreadable.
    if (depth + 1 >= kMaxAnimationStateDepth)
        return;
    // The starting object has depth 0, so the deepest level recorded is kMaxAnimationStateDepth -
    // 1. Indexing m_children creates a node for each child visited, even if it plays nothing by
    // this name.
    for (cGameObject* child : object->GetNode().GetChildren())
        RecordAt(child, node.m_children[child->GetName()], name, depth + 1);
}

}  // namespace

void RecordAnimationState(cGameObject* object, cAnimationStateNode& node, const std::string& name) {
    if (object)
        RecordAt(object, node, name, 0);
}

void RestoreAnimationStates(cGameObject* object, const cAnimationStateNode& node) {
    if (!object)
        return;
    cKeyframeAnimator& keyframes = object->GetKeyframeAnimator();
    for (const auto& [name, seconds] : node.m_keyframeTimes) {
        // The player has one current name, so times saved under other names are passed over.
        const cKeyframeClipPlayer* player = keyframes.GetPlayer();
        if (player && player->IsPlaying() && player->GetCurrentName() == name)
            keyframes.SetTimeSelf(name, seconds);
    }
    cVisualAnimator& visuals = object->GetVisualAnimator();
    for (const auto& [name, seconds] : node.m_visualTimes)
        if (visuals.GetCurrentName() == name && visuals.IsPlayingSelf(name))
            visuals.SetTimeSelf(name, seconds);
    // Going by the saved children means an object that no longer exists is skipped with its
    // subtree, and one without a saved node keeps its own times.
    for (const auto& [childName, childNode] : node.m_children)
        if (cGameObject* child = object->GetNode().FindChild(childName))
            RestoreAnimationStates(child, childNode);
}

void AdvanceAnimations(cGameObject* object, float seconds) {
    if (!object)
        return;
    if (cKeyframeClipPlayer* player = object->GetKeyframeAnimator().GetPlayer())
        if (player->IsPlaying() && !player->GetCurrentName().empty())
            player->Update(seconds);
    // The visual is updated whether or not a keyframe clip is playing.
    if (cVisual* visual = object->GetVisual())
        visual->Update(seconds);
    for (cGameObject* child : object->GetNode().GetChildren())
        AdvanceAnimations(child, seconds);
}

std::string GetCurrentAnimationName(cGameObject* object) {
    if (!object)
        return {};
    const cKeyframeClipPlayer* player = object->GetKeyframeAnimator().GetPlayer();
    // The name is returned even when the player has stopped, as IsPlaying is not asked.
    return player ? player->GetCurrentName() : std::string();
}
