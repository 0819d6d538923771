#pragma once
// The scene viewer's view of one gscene resource: every mesh object drawn
// with an orthographic 2-D view of the screen in pixels (x to the right, y
// up from the bottom-left corner, as the scene writer lays quads out), and
// picking by window pixel: the topmost object under the pointer, tested
// through the hit shape of the same name when the scene has one, else
// through the mesh itself. FitView shows the scene's rectangle (around all
// its meshes) whole in a window of any size, letterboxed (SceneFit.h).
//
// Needs the graphics service with a device; main thread only.

#include "core/MathUtils.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/ModelRef.h"
#include "tools/scene_viewer/SceneFit.h"

#include <memory>
#include <string>
#include <vector>

class cSceneViewer {
public:
    // One mesh object of the scene.
    struct sObject {
        std::string name;
        cModelInstanceHolder model;
        cModelRef pick;
        float depth = 0.0f;  // centre of the mesh's box in z; smaller is nearer
    };

    cSceneViewer() = default;
    cSceneViewer(const cSceneViewer&) = delete;
    cSceneViewer& operator=(const cSceneViewer&) = delete;

    // Binds every mesh of the registered gscene resource of that name. False
    // (logged) when there is no such resource or it holds no scene.
    bool Open(const std::string& sceneName);
    void Close() {
        m_objects.clear();
        m_sceneRect = sSceneRect();
    }

    // The view: the screen rectangle of width x height pixels, one scene
    // unit a window pixel from the bottom-left corner.
    void SetView(int width, int height);
    // The view: the scene's rectangle fitted into a window of width x height
    // pixels. Picking by window pixel then goes through the same fit.
    void FitView(int windowWidth, int windowHeight);
    const sSceneFit& GetFit() const { return m_fit; }
    // Draws every object, the farthest first, with the colour, depth test
    // off, and the view applied.
    void Draw(const cColor& colour = cColor(1.0f, 1.0f, 1.0f, 1.0f));
    // The name of the topmost object under the window pixel (x, y) (y down
    // from the top, as the pointer reports it); "" when none is hit.
    std::string Pick(int x, int y) const;

    const std::vector<std::unique_ptr<sObject>>& GetObjects() const { return m_objects; }

private:
    cViewTransform m_view;
    sSceneFit m_fit;
    sSceneRect m_sceneRect;
    // Nearest first.
    std::vector<std::unique_ptr<sObject>> m_objects;
};

// Writes the back buffer (what has been drawn of the frame so far) as a PNG
// file. False (logged) when it cannot be read or written.
bool SaveBackBufferPng(const std::string& path, int width, int height);
