/*
 * Boils the visible part of a subtree down to one hash and one moving flag. FingerprintSubtree
 * hashes the camera first, then AddChildren goes depth first through the visible children and
 * hands the visuals it finds to AddVisual, all feeding the same hasher. The flag is kept out of
 * the hash, so a caller has to look at both.
 */
#include "engine/scene/SubtreeFingerprint.h"

#include "engine/graphics/ViewTransform.h"
#include "engine/scene/AnimatedTextVisual.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Visual.h"

#include <cstddef>
#include <cstring>

namespace {

// FNV-1a over the bytes given.
class cHasher {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 1099511628211ull;
        }
    }
    template <typename T>
    void AddValue(const T& value) {
        // Hashes the raw bytes of the value: a pointer counts by its address, not by what it
        // points to, and a type with padding or heap storage could give different hashes for equal
        // values.
        Add(&value, sizeof(value));
    }
    uint64_t Get() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

void AddVisual(cVisual& visual, cHasher& hasher, sSubtreeFingerprint& out) {
    if (visual.IsPlaying() || visual.IsLoadPending())
        out.moving = true;
    // The model drawn: a model swapped for another changes the picture.
    hasher.AddValue(visual.GetModelInstance());
    if (const auto* text = dynamic_cast<const cAnimatedTextVisual*>(&visual)) {
        const std::u16string& shown = text->GetText();
        // The length goes in first so that the end of one text cannot be confused with the data
        // hashed after it.
        hasher.AddValue(shown.size());
        hasher.Add(shown.data(), shown.size() * sizeof(char16_t));
    }
}

void AddChildren(cGameObject& object, cHasher& hasher, sSubtreeFingerprint& out) {
    const size_t count = object.GetNode().GetChildCount();
    hasher.AddValue(count);
    for (size_t i = 0; i < count; ++i) {
        cGameObject* child = object.GetNode().GetChild(i);
        hasher.AddValue(child);
        const bool visible = child->IsVisible();
        hasher.AddValue(visible);
        // A hidden child adds only its address and flag; changes or animations below it neither
        // alter the hash nor set moving.
        if (!visible)
            continue;
        const cObjectTransform& transform = child->GetTransform();
        hasher.AddValue(transform.GetWorldMatrix().m);
        const cColor& colour = transform.GetWorldColor();
        // Copied out so that exactly the four channels are hashed, however cColor is laid out.
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
        hasher.AddValue(rgba);
        hasher.AddValue(child->GetSort());
        if (cVisual* visual = child->GetVisual())
            AddVisual(*visual, hasher, out);
        AddChildren(*child, hasher, out);
    }
}

}  // namespace

sSubtreeFingerprint FingerprintSubtree(cGameObject& root, const cViewTransform* camera) {
    sSubtreeFingerprint out;
    cHasher hasher;
    // Where the camera looks: a view that moves moves the picture.
    hasher.AddValue(camera);
    if (camera) {
        hasher.AddValue(camera->GetView().m);
        hasher.AddValue(camera->GetProjection().m);
    }
    AddChildren(root, hasher, out);
    out.hash = hasher.Get();
    return out;
}
