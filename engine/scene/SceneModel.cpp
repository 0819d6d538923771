#include "engine/scene/SceneModel.h"

#include <cstring>

const char* cSceneModel::GetString(int32_t index) const {
    // A string must start inside the bytes and end before their end; the
    // reader checks every stored index and offset, and this check keeps a
    // model built by hand just as safe.
    if (index < 0 || static_cast<size_t>(index) >= stringOffsets.size())
        return "";
    const uint32_t offset = stringOffsets[index];
    if (offset >= stringBytes.size())
        return "";
    const char* start = stringBytes.data() + offset;
    if (!std::memchr(start, '\0', stringBytes.size() - offset))
        return "";
    return start;
}

namespace {

// Splits at the first "/": head before it, tail after it (empty without one).
void SplitPath(std::string_view path, std::string_view& head, std::string_view& tail) {
    const size_t slash = path.find('/');
    head = path.substr(0, slash);
    tail = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
}

}  // namespace

const cSceneNode* cSceneModel::FindNode(std::string_view path, const cSceneNode* start) const {
    if (nodes.empty())
        return nullptr;
    std::string_view head, tail;
    SplitPath(path, head, tail);
    if (!start) {
        if (head != GetString(nodes[0].name))
            return nullptr;
        // The rest is a path of its own below the root: an empty rest looks
        // for a child without a name.
        start = &nodes[0];
        SplitPath(tail, head, tail);
    } else if (start < nodes.data() || start >= nodes.data() + nodes.size()) {
        return nullptr;
    }
    for (;;) {
        const cSceneNode* match = nullptr;
        for (uint32_t i = start->firstChild; i < start->endChild && i < nodes.size(); ++i)
            if (head == GetString(nodes[i].name)) {
                match = &nodes[i];
                break;
            }
        if (!match || tail.empty())
            return match;
        start = match;
        SplitPath(tail, head, tail);
    }
}

void cSceneModel::LinkRecords() {
    for (cSceneNode& node : nodes)
        node.model = this;
    for (cSceneClip& clip : clips)
        clip.model = this;
}
