/*
 * Finds parts of an object tree by name and relates objects to the pointer. The numbered searches
 * build one exact name per number and look it up below the root until a lookup fails, while the
 * prefix searches compare names child by child. The pointer helpers work in an object's local
 * space, so setting an object at the pointer goes through its parent's space. The lists returned
 * hold plain pointers and own nothing.
 */
#include "engine/scene/FormQueries.h"

#include "core/Ray.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

std::string NumberedPartName(const std::string& pattern, int number) {
    const size_t run = pattern.find('#');
    if (run == std::string::npos)
        return pattern + std::to_string(number);
    // A run that ends the pattern makes the search return npos; the cap turns that into the
    // pattern's length, which keeps the width right.
    const size_t end = std::min(pattern.find_first_not_of('#', run), pattern.size());
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (digits.size() < end - run)
        digits.insert(0, end - run - digits.size(), '0');
    // The sign goes on after the zeros and is not counted in the width: "a##" with -5 gives
    // "a-05".
    if (number < 0)
        digits.insert(0, 1, '-');
    return pattern.substr(0, run) + digits + pattern.substr(end);
}

std::vector<std::vector<cGameObject*>> FindNumberedParts(cGameObject* root,
                                                         const std::vector<std::string>& patterns, int first,
                                                         size_t most) {
    std::vector<std::vector<cGameObject*>> sets;
    if (!root || patterns.empty())
        return sets;
    // Stops at INT_MAX rather than overflowing on an endless numbering.
    for (int number = first; number >= first && sets.size() < most; ++number) {
        std::vector<cGameObject*> set;
        for (const std::string& pattern : patterns) {
            cGameObject* part = root->GetNode().FindDescendant(NumberedPartName(pattern, number));
            // An incomplete set is dropped whole, so each returned set is as long as the patterns:
            // with a1, b1 and a2 but no b2, only {a1, b1} comes back.
            if (!part)
                return sets;
            set.push_back(part);
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

std::vector<cGameObject*> FindNumberedRun(cGameObject* root, const std::string& pattern, int first,
                                          size_t most) {
    std::vector<cGameObject*> run;
    for (const std::vector<cGameObject*>& set : FindNumberedParts(root, {pattern}, first, most))
        run.push_back(set.front());
    return run;
}

void CollectDescendantsStartingWith(cGameObject* root, const std::string& prefix,
                                    std::vector<cGameObject*>& out) {
    if (!root)
        return;
    for (cGameObject* child : root->GetNode().GetChildren()) {
        if (child->GetName().starts_with(prefix))
            out.push_back(child);
        // A child that matched is searched below as well, and out is appended to, never cleared.
        CollectDescendantsStartingWith(child, prefix, out);
    }
}

std::vector<cGameObject*> ChildrenStartingWith(cGameObject* root, const std::string& prefix) {
    std::vector<cGameObject*> found;
    if (!root)
        return found;
    for (cGameObject* child : root->GetNode().GetChildren())
        if (child->GetName().starts_with(prefix))
            found.push_back(child);
    return found;
}

bool IsPointerOverBounds(cGameObject* object) {
    if (!object)
        return false;
    float ray[6];
    object->GetLocalPickRay(ray);
    const sRay pick(cVector3(ray[0], ray[1], ray[2]), cVector3(ray[3], ray[4], ray[5]));
    return object->GetTransform().GetLocalBounds().Intersects(pick);
}

bool IsAnyAnimationPlaying(cGameObject* object) {
    return object &&
           (object->GetKeyframeAnimator().IsAnyPlaying() || object->GetVisualAnimator().IsAnyPlaying());
}

cVector3 PointerIn(cGameObject& space) {
    float ray[6];
    space.GetLocalPickRay(ray);
    return {ray[0], ray[1], ray[2]};
}

cVector3 LocalPosition(const cGameObject& object) {
    return object.GetTransform().GetLocalMatrix().GetTranslation();
}

void MoveLocalTo(cGameObject& object, const cVector3& at) {
    cObjectTransform& transform = object.GetTransform();
    cMatrix local = transform.GetLocalMatrix();
    local.PutTranslation(at);
    transform.SetLocalMatrix(local);
}

void MoveToPointer(cGameObject& object) {
    cGameObject* parent = object.GetParent();
    if (!parent)
        return;
    // A local matrix is relative to the parent, so the pointer is taken there: pointer (40, 25,
    // -10) and an object at depth 3 give (40, 25, 3).
    const cVector3 pointer = PointerIn(*parent);
    MoveLocalTo(object, cVector3(pointer.x, pointer.y, LocalPosition(object).z));
}
