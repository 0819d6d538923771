#include "engine/scene/RenderList.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace {

// The comparison both entry points share.
inline bool Before(const sRenderEntry& a, const sRenderEntry& b) {
    const int sortA = a.object->GetSort();
    const int sortB = b.object->GetSort();
    if (sortA != sortB)
        return sortA < sortB;
    if (a.key != b.key)
        return a.key > b.key;
    // The translation z of the world matrix: depth grows away from the
    // viewer, so the larger value is the farther object.
    return a.object->GetTransform().GetWorldMatrix().m[14] > b.object->GetTransform().GetWorldMatrix().m[14];
}

}  // namespace

bool DrawsBefore(const sRenderEntry& a, const sRenderEntry& b) {
    return Before(a, b);
}

void SortRenderList(RenderList& list) {
    // A lambda, not the function's address, so the comparison is inlined.
    // Stable: entries that compare equal (labels laid over each other) keep
    // the walk's order, so it does not change with the rest of the frame.
    std::stable_sort(list.begin(), list.end(),
                     [](const sRenderEntry& a, const sRenderEntry& b) { return Before(a, b); });
}
