/*
 * Loads a scene's meshes as separate objects, draws them through an orthographic view, finds the
 * object under a pixel, and saves the drawn picture as a PNG. Open fills the object list, sorted
 * nearest first, and the scene's rectangle. SetView or FitView then sets the view, which Draw and
 * Pick share, so a click is tested against what was drawn. Draw walks the list backwards and Pick
 * forwards, so both depend on the sort order.
 */
#include "tools/scene_viewer/SceneViewer.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "engine/graphics/Graphics.h"
#include "engine/model/SceneData.h"
#include "platform/gpu/GpuDevice.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

// The ortho view's depth range: wide enough for any scene laid out in
// pixels, and the pick ray's segment spans all of it.
constexpr float kViewNear = -10000.0f;
constexpr float kViewFar = 10000.0f;

// The PNG writer may hand over its output in several pieces, so each one is added at the end of
// the vector that context points to.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool cSceneViewer::Open(const std::string& sceneName) {
    Close();
    cGSceneHandle scene;
    scene.SetByName(sceneName);
    const cSceneData* data = scene.GetSceneData();
    if (!data) {
        LOG_ERROR("scene viewer: no scene \"%s\"", sceneName.c_str());
        return false;
    }
    for (const cSceneMesh& mesh : data->GetArrays().meshes) {
        // Each object has its own heap allocation, so the address of its model, given to the pick
        // shape below, stays the same when the list grows or is sorted.
        auto object = std::make_unique<sObject>();
        object->name = mesh.GetName();
        const std::string reference = sceneName + "." + object->name;
        object->model.GetInstance().SetModel(reference, true);
        // A later mesh of the same name hides an earlier one.
        if (object->model.GetInstance().GetMesh() != &mesh)
            continue;
        // A hit shape made for the object is preferred; without one, the drawn geometry itself is
        // what a click is tested against.
        if (data->FindHitShape(object->name))
            object->pick.SetModel(reference);
        else
            object->pick.SetGeometry(&object->model);
        // The middle of the box along z stands for the whole object: a box from -4 to 10 sorts at
        // 3. A smaller value counts as nearer.
        object->depth = (mesh.boxMin.z + mesh.boxMax.z) * 0.5f;
        m_objects.push_back(std::move(object));
    }
    // The scene's rectangle: around every mesh drawn.
    float left = 0, bottom = 0, right = 0, top = 0;
    // The first mesh sets the bounds instead of the zeros, which would otherwise pull the origin
    // into the rectangle. The mesh pointer can't be null, as the loop above kept just objects
    // whose mesh matched. With no objects the rectangle stays empty, and FitView then shows the
    // window unscaled.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const cSceneMesh* mesh = m_objects[i]->model.GetInstance().GetMesh();
        left = i == 0 ? mesh->boxMin.x : std::min(left, mesh->boxMin.x);
        bottom = i == 0 ? mesh->boxMin.y : std::min(bottom, mesh->boxMin.y);
        right = i == 0 ? mesh->boxMax.x : std::max(right, mesh->boxMax.x);
        top = i == 0 ? mesh->boxMax.y : std::max(top, mesh->boxMax.y);
    }
    m_sceneRect = sSceneRect{left, bottom, right - left, top - bottom};
    // Nearest first; objects at one depth keep the file's order.
    std::stable_sort(m_objects.begin(), m_objects.end(),
                     [](const auto& a, const auto& b) { return a->depth < b->depth; });
    LOG_INFO("scene viewer: \"%s\" with %zu objects", sceneName.c_str(), m_objects.size());
    return true;
}

void cSceneViewer::SetView(int width, int height) {
    // An empty scene rectangle makes the fit one to one, matching the view set below: one unit per
    // pixel from the origin.
    m_fit = FitScene(sSceneRect(), width, height);
    m_view.SetOrtho(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), kViewNear, kViewFar);
}

void cSceneViewer::FitView(int windowWidth, int windowHeight) {
    m_fit = FitScene(m_sceneRect, windowWidth, windowHeight);
    const sSceneRect view = m_fit.View();
    m_view.SetOrtho(view.left, view.bottom, view.width, view.height, kViewNear, kViewFar);
}

void cSceneViewer::Draw(const cColor& colour) {
    cGraphics* graphics = GetGraphics();
    m_view.Apply();
    // With the depth test off, what is drawn later covers what came before, so the list is walked
    // from the farthest object to the nearest.
    graphics->SetDepthTest(false);
    graphics->SetWorldMatrix(cMatrix::Identity());
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        (*it)->model.GetInstance().Draw(colour);
}

std::string cSceneViewer::Pick(int x, int y) const {
    // The middle of the pixel.
    const sRay ray = m_view.ScreenToRay(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    // The list is nearest first, so the first hit is the topmost object. An empty name means that
    // nothing was hit.
    for (const auto& object : m_objects) {
        if (object->pick.HitTest(ray))
            return object->name;
    }
    return {};
}

bool SaveBackBufferPng(const std::string& path, int width, int height) {
    cGpuDevice* device = GetGraphics()->GetDevice();
    std::vector<uint8_t> texels;
    // The checks run left to right, so the device is not used when it is null. A 640 by 480
    // picture needs 1228800 bytes, and fewer count as a failure, since the encoder would read past
    // the end.
    if (!device || width <= 0 || height <= 0 ||
        !device->ReadBackBuffer(sGpuRect{0, 0, width, height}, texels) ||
        texels.size() < size_t(width) * size_t(height) * 4) {
        LOG_ERROR("scene viewer: cannot read the picture for %s", path.c_str());
        return false;
    }
    // B, G, R, A from the device; R, G, B, A for the writer, opaque.
    for (size_t i = 0; i < texels.size(); i += 4) {
        std::swap(texels[i], texels[i + 2]);
        texels[i + 3] = 255;
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, texels.data(), width * 4) ||
        png.empty()) {
        LOG_ERROR("scene viewer: cannot encode %s", path.c_str());
        return false;
    }
    // A short write makes the lambda return false, so it succeeds just when the stream took every
    // byte.
    const bool written = WriteFileSafely(path, [&png](cStream& out) {
        return out.Write(png.data(), static_cast<uint32_t>(png.size())) == png.size();
    });
    if (!written)
        LOG_ERROR("scene viewer: cannot write %s", path.c_str());
    return written;
}
