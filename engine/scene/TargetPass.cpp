#include "engine/scene/TargetPass.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ViewTransform.h"

#include <vector>

namespace {

struct sTargetPassRequest {
    cTargetPass* pass = nullptr;
    cViewTransform* camera = nullptr;
};

// Passes of nested lists are appended behind those of the list that is
// running them, and taken off again when they have run.
std::vector<sTargetPassRequest>& Requests() {
    static std::vector<sTargetPassRequest> requests;
    return requests;
}

}  // namespace

void RequestTargetPass(cTargetPass* pass, cViewTransform* camera) {
    Requests().push_back({pass, camera});
}

size_t TargetPassMark() {
    return Requests().size();
}

void RunTargetPasses(size_t mark) {
    std::vector<sTargetPassRequest>& requests = Requests();
    if (mark >= requests.size())
        return;
    cGraphics* graphics = GetGraphics();
    cViewTransform* const view = graphics->GetCurrentViewTransform();
    const cMatrix viewMatrix = graphics->GetViewMatrix();
    const cMatrix projection = graphics->GetProjectionMatrix();
    const cMatrix world = graphics->GetWorldMatrix();
    const sGpuViewport viewport = graphics->GetCurrentViewport();
    const bool scissor = graphics->GetScissorTest();
    const size_t end = requests.size();
    bool changed = false;
    // By index: a pass's own list appends to the vector while it runs.
    for (size_t i = mark; i < end; ++i) {
        const sTargetPassRequest request = requests[i];
        changed = request.pass->RenderTargetPass(request.camera) || changed;
    }
    requests.resize(mark);
    if (!changed)
        return;
    if (view) {
        view->Apply();
    } else {
        graphics->SetCurrentViewTransform(nullptr);
        graphics->SetViewMatrix(viewMatrix);
        graphics->SetProjectionMatrix(projection);
    }
    graphics->SetWorldMatrix(world);
    graphics->SetViewport(viewport);
    graphics->SetScissorTest(scissor);
}

void ClearTargetPasses() {
    Requests().clear();
}
