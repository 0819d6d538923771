/*
 * Resolves the indexes held in nodes and clips through their owning model. Without a model, or
 * with an index or range outside its arrays, the getters fall back to an empty string, the
 * identity, white or an empty span. Otherwise the result points into the model, so it is good only
 * while the model lives and its arrays stay unchanged.
 */
#include "engine/scene/SceneNode.h"

#include "engine/scene/SceneModel.h"

namespace {

// White by the member defaults; a static object because GetColour returns a reference that must
// outlive the call.
const sSceneColour kWhite;

// The range [first, end) of an array, empty when it does not lie inside it
// (only a node without its model, or one edited by hand, can be outside).
template <class T>
std::span<const T> Range(const std::vector<T>& array, uint32_t first, uint32_t end) {
    // Refusing first > end keeps end - first from wrapping; 2..5 gives records 2, 3 and 4.
    if (first > end || end > array.size())
        return {};
    return std::span<const T>(array.data() + first, end - first);
}

}  // namespace

const char* cSceneClip::GetName() const {
    return model ? model->GetString(name) : "";
}

const char* cSceneNode::GetString(int32_t index) const {
    return model ? model->GetString(index) : "";
}
const char* cSceneNode::GetName() const {
    return GetString(name);
}
const char* cSceneNode::GetType() const {
    return GetString(type);
}
const char* cSceneNode::GetModelName() const {
    return GetString(modelName);
}
const char* cSceneNode::GetMotion() const {
    return GetString(motion);
}

const cMatrix& cSceneNode::GetMatrix() const {
    if (!model || matrix >= model->matrices.size())
        return cMatrix::Identity();
    return model->matrices[matrix];
}

const sSceneColour& cSceneNode::GetColour() const {
    if (!model || colour >= model->colours.size())
        return kWhite;
    return model->colours[colour];
}

std::span<const cSceneNode> cSceneNode::GetChildren() const {
    return model ? Range(model->nodes, firstChild, endChild) : std::span<const cSceneNode>();
}

std::span<const cSceneMotion> cSceneNode::GetMotions() const {
    return model ? Range(model->motions, firstMotion, endMotion) : std::span<const cSceneMotion>();
}

std::span<const cSceneProperty> cSceneNode::GetProperties() const {
    return model ? Range(model->properties, firstProperty, endProperty) : std::span<const cSceneProperty>();
}

std::span<const cSceneClip> cSceneNode::GetClips() const {
    return model ? Range(model->clips, firstClip, endClip) : std::span<const cSceneClip>();
}
