/*
 * Walks object trees through their child lists and parent links, and drives an object's two
 * animators as a pair. The bounds, click and property walks each put a public function, which
 * drops a null object once, in front of a file-local recursion that expects a valid one.
 * SetVisibleUpwards climbs in a loop instead, and SwitchObjectAnimation stays on the one object.
 */
#include "engine/scene/SceneTreeUtils.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectAnimation.h"

#include <algorithm>

namespace {

// Local boxes at least this large (squared diagonal) stand for "no bounds"
// (the empty box spans the whole float range) and are left out.
constexpr float kMaxBoundsDiagonalSq = 1e30f;

void AccumulateChildren(cGameObject* object, bool parentChanged, cBox& box) {
    for (cGameObject* child : object->GetNode().GetChildren()) {
        if (child->IsDeleteLater())
            continue;
        cObjectTransform& transform = child->GetTransform();
        // Each sibling starts from the parent's flag; what the matrix update leaves in this copy
        // goes down to the child's own subtree and to no sibling.
        bool changed = parentChanged;
        transform.UpdateWorldMatrix(changed);
        // Only the box is left out here; the children below are still visited. A size of 3 by 4 by
        // 0 gives 25 and counts, while a box spanning the float range overflows to infinity and
        // fails the test.
        if (child->GetVisual() && transform.GetLocalBounds().GetSize().LengthSq() < kMaxBoundsDiagonalSq) {
            if (transform.AreBoundsDirty())
                transform.UpdateBounds();
            box.AddBox(transform.GetWorldBounds());
        }
        AccumulateChildren(child, changed, box);
    }
}

void SetClickEnableRecursive(cGameObject* object, const char* text) {
    object->GetProperties().SetByName("click_enable", text);
    for (cGameObject* child : object->GetNode().GetChildren())
        SetClickEnableRecursive(child, text);
}

void CollectByProperty(cGameObject* object, std::vector<cGameObject*>& out, const std::string& name,
                       const std::string& value) {
    for (cGameObject* child : object->GetNode().GetChildren()) {
        if (child->GetProperties().GetByName(name) == value)
            out.push_back(child);
        CollectByProperty(child, out, name, value);
    }
}

}  // namespace

void SetVisibleFlag(cGameObject* object, bool visible) {
    if (object)
        object->GetProperties().SetVisible(visible);
}

cGameObject* SetVisibleUpwards(cGameObject* object, bool visible) {
    if (!object)
        return nullptr;
    cGameObject* node = object;
    // Showing D in the chain A, B, C, D with only A visible: D is shown and the walk moves to C, C
    // is shown and it moves to B, then A stops it and B is returned still hidden. When hiding, the
    // climb changes no ancestor.
    for (cGameObject* parent = node->GetParent(); parent && parent->IsVisible() != visible;
         parent = node->GetParent()) {
        if (visible)
            node->GetProperties().SetVisible(true);
        node = parent;
    }
    // Needed when the loop never ran and when hiding, since the loop writes flags only when
    // showing.
    object->GetProperties().SetVisible(visible);
    return node;
}

void SwitchObjectAnimation(cGameObject* object, const std::string& from, const std::string& to,
                           bool finishNow) {
    if (!object)
        return;
    cKeyframeAnimator& keyframes = object->GetKeyframeAnimator();
    cVisualAnimator& visuals = object->GetVisualAnimator();
    float progress = 1.0f;
    if (keyframes.IsPlaying(from) || visuals.IsPlaying(from))
        progress = std::max(keyframes.GetProgress(from), visuals.GetProgress(from));

    if (keyframes.IsPlaying(to) || visuals.IsPlaying(to)) {
        if (finishNow)
            FinishObjectAnimation(object, to);
        return;
    }
    keyframes.Play(to);
    visuals.Play(to);
    if (finishNow) {
        FinishObjectAnimation(object, to);
        return;
    }
    // With "from" at 0.3 on one animator and 0.2 on the other, "to" starts at 0.7 on both, so the
    // two stay in step.
    keyframes.SetProgress(to, 1.0f - progress);
    visuals.SetProgress(to, 1.0f - progress);
}

void AccumulateBounds(cGameObject* object, cBox& box) {
    if (object)
        AccumulateChildren(object, false, box);
}

void SetClickEnableTree(cGameObject* object, bool enabled) {
    if (object)
        SetClickEnableRecursive(object, enabled ? "true" : "false");
}

void GetObjectsByProperty(cGameObject* object, std::vector<cGameObject*>& out, const std::string& name,
                          const std::string& value) {
    if (object)
        CollectByProperty(object, out, name, value);
}
