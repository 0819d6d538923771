// Feeds arbitrary bytes to the compiled scene model reader. A blob it
// accepts must be safe to walk from the root by every accessor, and must
// write back and read again to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/SceneModel.h"
#include "engine/scene/SceneModelReader.h"
#include "engine/scene/SceneModelWriter.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Walks without recursion; the reader promises each node is reached once.
size_t Walk(const cSceneModel& model) {
    size_t visited = 0, touched = 0;
    std::vector<const cSceneNode*> pending{model.GetRootNode()};
    while (!pending.empty()) {
        const cSceneNode* node = pending.back();
        pending.pop_back();
        Check(++visited <= model.nodes.size());
        touched += std::string(node->GetName()).size() + std::string(node->GetType()).size() +
                   std::string(node->GetModelName()).size() + std::string(node->GetMotion()).size();
        touched += static_cast<size_t>(node->GetMatrix().m[0] != 0.0f) +
                   static_cast<size_t>(node->GetColour().a != 0.0f);
        for (const cSceneProperty& p : node->GetProperties())
            touched +=
                std::string(node->GetString(p.name)).size() + std::string(node->GetString(p.value)).size();
        for (const cSceneMotion& m : node->GetMotions())
            touched += std::string(node->GetString(m.name)).size();
        for (const cSceneClip& c : node->GetClips())
            touched += std::string(c.GetName()).size();
        for (const cSceneNode& child : node->GetChildren()) {
            // A name holding "/" is a path of several names, not this one.
            if (std::string(child.GetName()).find('/') == std::string::npos)
                Check(model.FindNode(child.GetName(), node) != nullptr);
            pending.push_back(&child);
        }
    }
    return touched;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto model = MapSceneModel(std::span<const uint8_t>(data, size), "fuzz");
    if (!model)
        return 0;
    if (!model->IsEmpty())
        Walk(*model);
    const std::vector<uint8_t> written = SceneModelToBytes(*model);
    auto again = MapSceneModel(written, "written");
    Check(again != nullptr);
    Check(SceneModelToBytes(*again) == written);
    return 0;
}
