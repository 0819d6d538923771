#pragma once
// The engine's mouse pointer. Every cursor shape has a name; game code asks
// for one by name (SetCursor) and the next Update applies it. A shape is
// shown in one of three ways:
//   - model mode: the child of the "cursors" scene model named after the
//     shape, moved with the mouse inside the object tree (below the object
//     manager's camera, drawn last through its draw-order value);
//   - drawn mode: the shape's model instance drawn over the frame with the
//     cursor's own camera (Draw, after the tree);
//   - window modes (settings "hardware_cursor" and "system_cursor"): the
//     window's own pointer, a colour pointer made from the shape's picture
//     in hardware mode, the system arrow in system mode.
// Whatever the mode, a hidden cursor (Show (false)) stays hidden until it is
// shown again: a change of shape never brings it back.
//
// Ownership: the shapes' model instances and pictures belong to the system;
// the model root belongs to the object tree (the system forgets it when the
// tree destroys it). A singleton, created on first use (GetCursorSystem).
//
// Main thread only: update, render and the window's activation.

#include "core/MathUtils.h"
#include "core/Singleton.h"
#include "core/Vector.h"
#include "engine/graphics/ViewTransform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cGameObject;
class cModelInstance;
struct sBgraImage;

// A pointer picture for the window: RGBA texels (R in the lowest byte), rows
// top down, and the pixel that sits on the pointer's position.
struct sCursorPicture {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> rgba;
};

// What the window shows over its client area.
enum class eWindowCursor {
    None,     // nothing: the engine draws the cursor, or it is hidden
    Default,  // the system arrow
    Picture,  // a shape's picture
};

// The window pointer of a shape: the BGRA picture of its texture, spread
// over the mesh's box (x to the right, y up, the picture's top row at the
// box's top). The hot pixel is the mesh point that the hotspot puts under
// the mouse (the point -hotspot), clamped into the picture. False (out
// untouched) for an empty picture or a box without area.
bool MakeCursorPicture(const sBgraImage& image, const cVector3& boxMin, const cVector3& boxMax,
                       const float hotspot[3], sCursorPicture& out);

class cCursorSystem : public cSingleton<cCursorSystem> {
public:
    // A model object name is "cursors.g_" and the child's name: the cursors
    // scene file, a dot, the mesh object.
    static constexpr size_t kModelPrefixLength = 10;
    // Draw-order value of the model root: the cursor comes after the rest.
    static constexpr int kCursorSort = 100000;
    static constexpr const char* kHardwareCursorKey = "hardware_cursor";
    static constexpr const char* kSystemCursorKey = "system_cursor";

    // Where window pointer changes go; tests record them. Empty: the
    // application's window.
    using WindowCursorSink = std::function<void(eWindowCursor kind, const sCursorPicture* picture)>;
    static void SetWindowCursorSink(WindowCursorSink sink);

    // Sets up the camera, binds the two settings (their stored values are
    // carried into the modes without touching the window) and listens to
    // the application's activation.
    cCursorSystem();
    ~cCursorSystem() override;

    // Gives the shape a model instance of the model object (textures loaded,
    // effect "default") and the child name that follows the prefix. A model
    // name shorter than the prefix is refused (logged, false): it names no
    // child of the cursors model.
    bool AddCursor(const std::string& name, const std::string& modelObjectName);
    void SetHotspot(const std::string& name, float x, float y, float z);
    // Makes the window pointer of the shape from its picture, once per name.
    // False (logged) when the name has no shape or its picture cannot be
    // read.
    bool LoadSystemCursor(const std::string& name);
    // Builds the compiled scene model "cursors" under the object manager's
    // camera with each child hidden, whether or not model mode is used.
    void LoadCursorsModel(bool use);
    // The orthographic camera of drawn mode over the graphics screen.
    void SetUpCamera();

    // Asks for a shape; the next Update applies the last request.
    void SetCursor(const std::string& name) { m_requestedName = name; }
    void Show(bool shown);
    void SetHardwareCursor(bool hardware);
    void SetSystemCursor(bool system);

    // Per frame, after the object manager's update: applies the request,
    // advances the shape's animation and places the cursor object.
    void Update(float dt);
    // Drawn mode, after the tree.
    void Draw();
    // The cursor object at the mouse plus the hotspot (model mode).
    void UpdateCursorObject();
    // The window became active or inactive.
    void OnActivate(bool active);

    const std::string& GetCursorName() const { return m_appliedName; }
    bool IsShown() const { return m_shown; }
    bool IsHardwareCursor() const { return m_hardware; }
    bool IsSystemCursor() const { return m_system; }
    cGameObject* GetModelRoot() const { return m_modelRoot; }
    cGameObject* GetCursorObject() const { return m_cursorObject; }
    cModelInstance* GetCurrentShape() const { return m_currentShape; }
    bool HasShape(const std::string& name) const { return m_shapes.count(name) != 0; }
    // How far the pointer's picture reaches below the mouse point, in screen
    // pixels, so that what is shown under the pointer can clear it: the
    // current shape's extent (whichever mode shows it), a typical system
    // arrow in system mode, 0 while hidden or without a shape.
    float GetExtentBelowPoint() const;
    static constexpr float kSystemArrowHeight = 24.0f;
    void SetColor(const cColor& colour) { m_colour = colour; }

private:
    struct sHotspot {
        float v[3] = {0.0f, 0.0f, 0.0f};
    };

    void ApplyRequest();
    void UpdateCursorAnimation(float dt);
    // Shown, and the window does not show the pointer itself.
    bool IsObjectVisible() const { return m_shown && !m_hardware && !m_system; }
    // The window pointer for the applied name in hardware mode.
    void ShowHardwareCursor();
    void SetWindowCursor(eWindowCursor kind, const sCursorPicture* picture = nullptr);
    void ForgetModelRoot();

    std::map<std::string, std::unique_ptr<cModelInstance>> m_shapes;
    std::map<std::string, std::string> m_objectNames;
    std::map<std::string, sHotspot> m_hotspots;
    std::map<std::string, sCursorPicture> m_systemCursors;
    cModelInstance* m_currentShape = nullptr;
    float m_hotspot[3] = {0.0f, 0.0f, 0.0f};
    cViewTransform m_camera;
    std::string m_appliedName;
    std::string m_requestedName;
    bool m_shown = false;
    bool m_hardware = false;
    bool m_system = false;
    bool m_modelMode = false;
    cGameObject* m_modelRoot = nullptr;
    cGameObject* m_cursorObject = nullptr;
    cColor m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_z = -1750.0f;
    // While the constructor binds the settings their values only set the
    // modes; afterwards a write of a setting switches the mode.
    bool m_settingsBound = false;
    bool m_listening = false;
};

cCursorSystem* GetCursorSystem();
