#pragma once
// How the scene viewer puts a scene on its window: the scene's rectangle
// scaled by one factor so that it fits the window whole, and centred, with
// empty bars on the two sides where the aspects differ (letterboxed). The
// same record maps a window pixel to the scene and back, so that a click is
// picked through the transform the picture was drawn with.
//
// Three kinds of coordinates:
// - scene: the scene's own units, x to the right and y up (as the scene
//   writer lays quads out);
// - picture: scene units from the top-left corner of the scene's
//   rectangle, y down, as in a picture of the scene at its own size
//   (what "--click" takes and a click reports);
// - window: window pixels, y down from the top, as the pointer reports them.
//
// A plain value: no service, no device.

struct sSceneRect {
    float left = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool IsEmpty() const { return !(width > 0.0f) || !(height > 0.0f); }
};

struct sSceneFit {
    sSceneRect scene;
    float scale = 1.0f;    // window pixels per scene unit
    float offsetX = 0.0f;  // window pixel of the scene rectangle's top-left corner
    float offsetY = 0.0f;
    int windowWidth = 0;
    int windowHeight = 0;

    // The rectangle of scene units the whole window shows, bars included:
    // what the orthographic view spans.
    sSceneRect View() const;

    void WindowToPicture(float x, float y, float& px, float& py) const;
    void PictureToWindow(float px, float py, float& x, float& y) const;
};

// The fit of the scene rectangle into a window of the given size. The bars
// are whole pixels (the offsets are rounded down). An empty scene rectangle
// or window shows the window's own pixels unscaled.
sSceneFit FitScene(const sSceneRect& scene, int windowWidth, int windowHeight);
