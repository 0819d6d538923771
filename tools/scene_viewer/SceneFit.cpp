/*
 * Computes one scale and offset that put a scene whole and centred on a window; the view rectangle
 * and both point mappings are derived from that same record, so they agree with each other.
 */
#include "tools/scene_viewer/SceneFit.h"

#include <algorithm>
#include <cmath>

sSceneFit FitScene(const sSceneRect& scene, int windowWidth, int windowHeight) {
    sSceneFit fit;
    fit.windowWidth = windowWidth;
    fit.windowHeight = windowHeight;
    const float w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
    // The fit keeps its scale of 1 here, and sides of at least 1 avoid an empty rectangle.
    if (scene.IsEmpty() || windowWidth <= 0 || windowHeight <= 0) {
        fit.scene = sSceneRect{0.0f, 0.0f, std::max(w, 1.0f), std::max(h, 1.0f)};
        return fit;
    }
    fit.scene = scene;
    // The smaller ratio wins: 800 by 600 in a 1000 by 600 window gives min(1.25, 1) = 1, with
    // offsets 100 and 0.
    fit.scale = std::min(w / scene.width, h / scene.height);
    fit.offsetX = std::floor((w - scene.width * fit.scale) * 0.5f);
    fit.offsetY = std::floor((h - scene.height * fit.scale) * 0.5f);
    return fit;
}

sSceneRect sSceneFit::View() const {
    const float w = static_cast<float>(std::max(windowWidth, 1)),
                h = static_cast<float>(std::max(windowHeight, 1));
    sSceneRect view;
    view.width = w / scale;
    view.height = h / scale;
    view.left = scene.left - offsetX / scale;
    // The window's bottom row is picture row (h - offsetY) / scale.
    view.bottom = scene.bottom + scene.height - (h - offsetY) / scale;
    return view;
}

void sSceneFit::WindowToPicture(float x, float y, float& px, float& py) const {
    px = (x - offsetX) / scale;
    py = (y - offsetY) / scale;
}

void sSceneFit::PictureToWindow(float px, float py, float& x, float& y) const {
    x = offsetX + px * scale;
    y = offsetY + py * scale;
}
