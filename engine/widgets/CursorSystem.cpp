/*
 * Runs the mouse pointer in one of four ways: a picture given to the window (hardware mode), the
 * system arrow, an object of the "cursors" model in the scene, or a shape painted by Draw. Shapes,
 * hotspots, window pictures and model object names are kept by cursor name, so a cursor is added
 * before its window picture is made. Update first turns a requested name into the applied one,
 * then animates and places the cursor. Changes of mode or visibility go through Show, and the
 * window pointer is set through SetWindowCursor, where a sink can stand in for the real window.
 */
#include "engine/widgets/CursorSystem.h"

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "engine/graphics/EffectPath.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/model/AnimationController.h"
#include "engine/model/MaterialController.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneFormat.h"
#include "engine/resources/Config.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/PropertyTableBindings.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/Visual.h"
#include "platform/gpu/BgraImage.h"
#include "platform/window/PlatformWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// The cursor camera of drawn mode: the screen seen from z = -1000.
constexpr float kCameraNear = 1.0f;
// From z = -1000, near 1 and far 2000 cover z from -999 to 1000, so a cursor drawn at z = -5 lies
// 995 units ahead, inside the range.
constexpr float kCameraFar = 2000.0f;
constexpr float kCameraDistance = -1000.0f;
// Drawn mode's depth in front of that camera.
constexpr float kDrawnZ = -5.0f;
// The operation number of the activation handler.
constexpr int kActivateOperation = 1;

// Built on first use, so a sink can be set before any cursor system exists. An empty sink stands
// for the real window.
cCursorSystem::WindowCursorSink& TheWindowCursorSink() {
    static cCursorSystem::WindowCursorSink sink;
    return sink;
}

// Only None and an accepted picture return early. A null or refused picture falls through to the
// arrow, so the user is not left without a pointer.
void ShowOnWindow(eWindowCursor kind, const sCursorPicture* picture) {
    if (!cWin32Application::IsCreated())
        return;
    cWin32Application* application = GetApplication();
    cPlatformWindow* window = application->GetWindow();
    if (!window)
        return;
    switch (kind) {
    case eWindowCursor::None:
        window->ShowCursor(false);
        return;
    case eWindowCursor::Picture:
        if (picture && window->SetColorCursor(picture->rgba.data(), picture->width, picture->height,
                                              picture->hotX, picture->hotY)) {
            window->ShowCursor(true);
            return;
        }
        // A picture the window refused (logged there): the arrow instead.
        break;
    case eWindowCursor::Default:
        break;
    }
    window->SetSystemCursor(SYSTEM_CURSOR_ARROW);
    window->ShowCursor(true);
}

// A pointer's picture never tiles. Sampled with wrapping, a picture scaled
// onto the screen (full screen on a larger display) takes its opposite edge
// into its last row and column: the arrow's dark left rim showed as a faint
// line at its right edge.
void ClampPictureEdges(cModelInstance* instance) {
    // Callers pass a visual's model instance unchecked, so null is accepted here.
    if (!instance)
        return;
    for (cMaterialController& material : instance->GetMaterials())
        material.ClampUnaddressedStages();
}

// The constructor and the destructor each build their own handler, so both get it from here with
// the same system and operation number.
cAppHandler ActivationHandler(cCursorSystem* system) {
    return cAppHandler(system, kActivateOperation, [system](int active) { system->OnActivate(active != 0); });
}

}  // namespace

// Turns a texture image into a window pointer picture and finds the pixel that sits on the mouse.
// The result is built aside and moved at the end, so out is untouched on failure.
bool MakeCursorPicture(const sBgraImage& image, const cVector3& boxMin, const cVector3& boxMax,
                       const float hotspot[3], sCursorPicture& out) {
    const float boxWidth = boxMax.x - boxMin.x;
    const float boxHeight = boxMax.y - boxMin.y;
    // Written as !(x > 0) so that a NaN box size is refused too. The size_t cast comes before the
    // multiplication, so the byte count is not worked out in 32 bits on a 64-bit build.
    if (image.IsEmpty() || image.pixels.size() < size_t(image.width) * image.height * 4 ||
        !(boxWidth > 0.0f) || !(boxHeight > 0.0f))
        return false;
    sCursorPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(size_t(image.width) * image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            // Texels are read as blue, green, red, alpha, and red goes into the lowest byte: the
            // bytes 1, 2, 3, 4 become 0x04010203.
            const uint8_t* t = image.Texel(x, y);
            picture.rgba[size_t(y) * image.width + x] =
                uint32_t(t[2]) | uint32_t(t[1]) << 8 | uint32_t(t[0]) << 16 | uint32_t(t[3]) << 24;
        }
    // The mouse sits on the mesh point -hotspot; rows count down from the
    // box's top.
    const float u = (-hotspot[0] - boxMin.x) / boxWidth;
    // For a box from -16 to 16 on both axes and hotspot (10, -12), u is (-10 + 16) / 32 = 0.1875
    // and v is (16 - 12) / 32 = 0.125, which is pixel (6, 4) of a 32 x 32 picture.
    const float v = (boxMax.y + hotspot[1]) / boxHeight;
    const auto toPixel = [](float fraction, int size) {
        const int pixel = static_cast<int>(std::floor(fraction * static_cast<float>(size)));
        // A point on the right or bottom edge gives a fraction of 1 and so a pixel equal to size,
        // one past the last; a point outside the box lands on the nearest edge.
        return std::clamp(pixel, 0, size - 1);
    };
    picture.hotX = toPixel(u, picture.width);
    picture.hotY = toPixel(v, picture.height);
    out = std::move(picture);
    return true;
}

// Takes effect from the next change of pointer; the current one is not sent again.
void cCursorSystem::SetWindowCursorSink(WindowCursorSink sink) {
    TheWindowCursorSink() = std::move(sink);
}

cCursorSystem* GetCursorSystem() {
    return cCursorSystem::Get();
}

cCursorSystem::cCursorSystem() {
    SetUpCamera();
    cConfig* config = GetConfig();
    // Saved keys first: the settings file's value is applied when its key
    // is added, and Bind then hands the stored text to the setter.
    config->AddSavedKey(kHardwareCursorKey);
    config->AddSavedKey(kSystemCursorKey);
    // While the keys are being bound the setters only store their flags, because Show would
    // otherwise act on the window before both modes are known. After m_settingsBound is set, a new
    // text changes the pointer at once.
    config->Bind(
        kHardwareCursorKey, [this] { return FormatFlagText(m_hardware); },
        [this](const std::string& text) {
            if (m_settingsBound)
                SetHardwareCursor(ParseFlagText(text));
            else
                m_hardware = ParseFlagText(text);
        });
    config->Bind(
        kSystemCursorKey, [this] { return FormatFlagText(m_system); },
        [this](const std::string& text) {
            if (m_settingsBound)
                SetSystemCursor(ParseFlagText(text));
            else
                m_system = ParseFlagText(text);
        });
    m_settingsBound = true;
    if (cWin32Application::IsCreated()) {
        GetApplication()->AddListener(ActivationHandler(this));
        m_listening = true;
    }
}

// The listener, the bound settings and the root's "on_delete" handler all capture this, so each is
// withdrawn here. The application and the configuration are checked first, as either may be gone
// by now.
cCursorSystem::~cCursorSystem() {
    if (m_listening && cWin32Application::IsCreated())
        GetApplication()->RemoveListener(ActivationHandler(this));
    if (cConfig::IsCreated()) {
        // The store keeps the modes as texts, so they are saved.
        GetConfig()->Unbind(kHardwareCursorKey);
        GetConfig()->Unbind(kSystemCursorKey);
    }
    // The tree owns the model root; it must not call back into a system
    // that is gone.
    if (m_modelRoot)
        m_modelRoot->SetEventHandler("on_delete", cDelegateHandle());
}

// Puts the origin at the screen's centre with one unit per pixel: 1024 x 768 spans x from -512 to
// 512 and y from -384 to 384. That size is also the fallback when there are no graphics or the
// screen rectangle is empty.
void cCursorSystem::SetUpCamera() {
    float width = 1024.0f, height = 768.0f;
    if (cGraphics::IsCreated()) {
        const sIntRect& screen = GetGraphics()->GetScreenRect();
        if (screen.right > screen.left && screen.bottom > screen.top) {
            width = static_cast<float>(screen.right - screen.left);
            height = static_cast<float>(screen.bottom - screen.top);
        }
    }
    m_camera.SetOrtho(-width / 2.0f, -height / 2.0f, width, height, kCameraNear, kCameraFar);
    cMatrix eye;
    eye.SetTranslation(0.0f, 0.0f, kCameraDistance);
    eye.FaceTowards(cVector3(0.0f, 0.0f, 0.0f));
    m_camera.SetCameraMatrix(eye);
}

bool cCursorSystem::AddCursor(const std::string& name, const std::string& modelObjectName) {
    // The child's name follows the prefix; a shorter name has no child part
    // at all, and cutting it would read past its end.
    if (modelObjectName.size() < kModelPrefixLength) {
        LOG_ERROR("Cursor \"%s\": model name \"%s\" is shorter than \"cursors.g_\"", name.c_str(),
                  modelObjectName.c_str());
        return false;
    }
    auto instance = std::make_unique<cModelInstance>();
    instance->SetModel(modelObjectName, true);
    ClampPictureEdges(instance.get());
    cShaderResource* effect = FindResource<cShaderResource>("default");
    instance->SetEffect(effect);
    if (effect)
        ReleaseResource(effect);
    // A shape replaced while current must not leave a dangling pointer.
    auto found = m_shapes.find(name);
    if (found != m_shapes.end() && found->second.get() == m_currentShape)
        m_currentShape = instance.get();
    // The assignment destroys a replaced shape, so m_currentShape has to be moved to the new one
    // before this line.
    m_shapes[name] = std::move(instance);
    // "cursors.g_arrow" leaves "arrow", the name ApplyRequest looks for under the model root. A
    // bare prefix leaves an empty name, for which no object is shown.
    m_objectNames[name] = modelObjectName.substr(kModelPrefixLength);
    return true;
}

// Set this before LoadSystemCursor, which fixes the hotspot as a pixel of the window picture, and
// before the cursor is applied, when ApplyRequest copies it into m_hotspot.
void cCursorSystem::SetHotspot(const std::string& name, float x, float y, float z) {
    sHotspot& hotspot = m_hotspots[name];
    hotspot.v[0] = x;
    hotspot.v[1] = y;
    hotspot.v[2] = z;
}

// Makes the window picture from the first texture of the shape's first material, with the mesh box
// giving the scale for the hotspot. The result is kept by name, so a later call for the same name
// returns at once.
bool cCursorSystem::LoadSystemCursor(const std::string& name) {
    if (m_systemCursors.count(name))
        return true;
    auto shape = m_shapes.find(name);
    if (shape == m_shapes.end()) {
        LOG_WARNING("Cursor \"%s\": no shape to make a window pointer from", name.c_str());
        return false;
    }
    const cModelInstance& instance = *shape->second;
    const cSceneMesh* mesh = instance.GetMesh();
    cDirectXTexture* texture =
        instance.GetMaterials().empty() ? nullptr : instance.GetMaterials().front().GetLayerTexture(0);
    sBgraImage image;
    const sHotspot none;
    auto hotspot = m_hotspots.find(name);
    sCursorPicture picture;
    // The order matters: the mesh and the texture are checked before they are used, and the image
    // is filled by ReadBack before it is converted.
    if (!mesh || !texture || !texture->ReadBack(image) ||
        !MakeCursorPicture(image, mesh->boxMin, mesh->boxMax,
                           hotspot != m_hotspots.end() ? hotspot->second.v : none.v, picture)) {
        LOG_WARNING("Cursor \"%s\": its picture can not be read; the window shows the arrow for it",
                    name.c_str());
        return false;
    }
    m_systemCursors[name] = std::move(picture);
    return true;
}

// Hangs a copy of the model under the scene camera with its children hidden; ApplyRequest later
// shows the one that belongs to the cursor. The mode is stored first, so in model mode a missing
// model shows nothing, since Draw stays out of that mode.
void cCursorSystem::LoadCursorsModel(bool use) {
    m_modelMode = use;
    cSceneResource* model = FindResource<cSceneResource>("cursors");
    if (!model) {
        LOG_WARNING("No \"cursors\" model: the model-mode cursor shows nothing");
        return;
    }
    cObjectManager* objects = GetObjectManager();
    if (const cSceneNode* root = model->GetRootNode()) {
        ForgetModelRoot();
        m_modelRoot = objects->CreateObjectFromNode(root, objects->GetCamera());
        if (m_modelRoot) {
            for (cGameObject* child : m_modelRoot->GetNode().GetChildren()) {
                child->GetProperties().SetVisible(false);
                if (cVisual* visual = child->GetVisual())
                    ClampPictureEdges(visual->GetModelInstance());
            }
            // The tree may destroy the root (a screen clearing the camera);
            // the system then has no model root.
            m_modelRoot->SetEventHandler("on_delete", MakeDelegate([this](cGameObject*) {
                                             m_modelRoot = nullptr;
                                             // The cursor object was found under the root, so it
                                             // must be forgotten together with it.
                                             m_cursorObject = nullptr;
                                             return false;
                                         }));
        }
    }
    ReleaseResource(model);
}

void cCursorSystem::ForgetModelRoot() {
    if (!m_modelRoot)
        return;
    // The handler goes before the deferred deletion; otherwise the old root could fire it after a
    // new root has been stored, and clear the new pointers.
    m_modelRoot->SetEventHandler("on_delete", cDelegateHandle());
    m_modelRoot->DeleteLater();
    m_modelRoot = nullptr;
    m_cursorObject = nullptr;
}

// Also serves as the refresh after a change of mode, when the setters pass the current flag again.
// Hardware mode wins over the system arrow. In the two remaining modes the window pointer is
// hidden even when shown is true, because the game displays its own cursor.
void cCursorSystem::Show(bool shown) {
    m_shown = shown;
    if (m_cursorObject)
        m_cursorObject->GetProperties().SetVisible(IsObjectVisible());
    if (m_hardware)
        ShowHardwareCursor();
    else if (!m_system)
        SetWindowCursor(eWindowCursor::None);
    else
        SetWindowCursor(shown ? eWindowCursor::Default : eWindowCursor::None);
}

// Goes by the applied name, not the requested one. A cursor without a window picture gets the
// arrow.
void cCursorSystem::ShowHardwareCursor() {
    auto picture = m_systemCursors.find(m_appliedName);
    if (!m_shown)
        SetWindowCursor(eWindowCursor::None);
    else if (picture != m_systemCursors.end())
        SetWindowCursor(eWindowCursor::Picture, &picture->second);
    else
        SetWindowCursor(eWindowCursor::Default);
}

void cCursorSystem::SetHardwareCursor(bool hardware) {
    if (hardware == m_hardware)
        return;
    m_hardware = hardware;
    // A request made for the other mode is dropped.
    m_requestedName = m_appliedName;
    Show(m_shown);
}

// Runs Show even when the flag is unchanged, so a repeated call sends the pointer to the window
// again. In hardware mode the flag is stored but the picture stays.
void cCursorSystem::SetSystemCursor(bool system) {
    m_system = system;
    Show(m_shown);
}

void cCursorSystem::OnActivate(bool active) {
    // In these modes the window pointer follows Show alone and does not depend on activation.
    if (m_hardware || m_system)
        return;
    // Outside the game the user sees the ordinary pointer.
    SetWindowCursor(active ? eWindowCursor::None : eWindowCursor::Default);
}

// The picture is null for every kind but Picture, where it points to the entry in m_systemCursors;
// a sink that needs it after the call must copy it.
void cCursorSystem::SetWindowCursor(eWindowCursor kind, const sCursorPicture* picture) {
    if (TheWindowCursorSink())
        TheWindowCursorSink()(kind, picture);
    else
        ShowOnWindow(kind, picture);
}

void cCursorSystem::ApplyRequest() {
    if (m_requestedName == m_appliedName)
        return;
    // Marked as applied before the lookups, so a name without a shape is tried once and the
    // previous shape stays current.
    m_appliedName = m_requestedName;
    // A hidden pointer stays hidden: the change only picks the picture.
    if (m_hardware)
        ShowHardwareCursor();
    // Hardware mode goes on from here too, so the current shape is already right when the mode is
    // switched off, and GetExtentBelowPoint can measure it.
    auto shape = m_shapes.find(m_appliedName);
    if (shape == m_shapes.end())
        return;
    m_currentShape = shape->second.get();
    auto hotspot = m_hotspots.find(m_appliedName);
    if (hotspot != m_hotspots.end())
        std::copy(hotspot->second.v, hotspot->second.v + 3, m_hotspot);
    if (!m_modelMode || !m_modelRoot)
        return;
    if (m_cursorObject)
        m_cursorObject->GetProperties().SetVisible(false);
    const std::string& objectName = m_objectNames[m_appliedName];
    m_cursorObject = objectName.empty() ? nullptr : m_modelRoot->GetNode().FindChild(objectName);
    if (m_cursorObject) {
        m_cursorObject->GetProperties().SetVisible(IsObjectVisible());
        m_cursorObject->GetKeyframeAnimator().Play("cursor_animation");
        m_cursorObject->GetVisualAnimator().Play("cursor_animation");
        UpdateCursorObject();
    }
    m_modelRoot->Update(0.0f);
}

// Tells how far the pointer reaches below the mouse point. A mesh bottom at y = -20 with hotspot y
// 4 gives 16; a shape wholly above the point gives 0, as do a hidden pointer and a missing mesh.
float cCursorSystem::GetExtentBelowPoint() const {
    if (!m_shown)
        return 0.0f;
    if (m_system)
        return kSystemArrowHeight;
    const cSceneMesh* mesh = m_currentShape ? m_currentShape->GetMesh() : nullptr;
    if (!mesh)
        return 0.0f;
    // The shape hangs at the point moved by the hotspot, y up.
    return std::max(0.0f, -(mesh->boxMin.y + m_hotspot[1]));
}

// Needs a current shape, which Update checks. A shape with no controller, or a stopped one, stays
// as it is.
void cCursorSystem::UpdateCursorAnimation(float dt) {
    cAnimationController* animation = m_currentShape->GetAnimationController();
    if (animation && animation->m_playing)
        animation->Update(dt);
}

void cCursorSystem::Update(float dt) {
    // Applied first, so that the rest of this step animates and places the new cursor. In hardware
    // mode nothing more is needed, as the window moves its own pointer.
    ApplyRequest();
    if (m_hardware)
        return;
    if (m_currentShape)
        UpdateCursorAnimation(dt);
    UpdateCursorObject();
}

void cCursorSystem::UpdateCursorObject() {
    if (!m_modelMode || !m_modelRoot || !m_cursorObject)
        return;
    // Stays zero without a camera object, which puts the cursor at its hotspot offset from the
    // origin.
    float ray[6] = {};
    if (cCameraObject* camera = GetObjectManager()->GetCameraObject()) {
        // Every camera of the tree writes the manager's pick ray as the
        // input walk passes it, so after the walk it may be that of a
        // perspective subtree; the cursor follows the mouse on the screen.
        if (cInput::IsCreated()) {
            const cVector3& mouse = cInput::Instance()->GetMousePosition();
            camera->WritePickRay(mouse.x, mouse.y);
        }
        camera->GetLocalPickRay(ray);
    }
    cMatrix place;
    // Adding the hotspot brings mesh point -hotspot under the mouse: with the mouse at (100, 50)
    // and hotspot (10, -12) the object stands at (110, 38), and its point (-10, 12) falls on (100,
    // 50).
    place.SetTranslation(ray[0] + m_hotspot[0], ray[1] + m_hotspot[1], m_hotspot[2] + m_z);
    m_cursorObject->GetTransform().SetWorldMatrix(place);
    m_cursorObject->GetTransform().SetColor(m_colour.r, m_colour.g, m_colour.b, m_colour.a);
    m_modelRoot->SetSortRecursive(kCursorSort);
    UpdateWorldAll(m_modelRoot);
}

// Paints the shape only when no other mode is on. Depth test and lighting are put back afterwards,
// but the camera and the world matrix are not, so later drawing must set its own.
void cCursorSystem::Draw() {
    if (m_hardware || m_modelMode || m_system || !m_shown || !m_currentShape || !cGraphics::IsCreated())
        return;
    const cVector3& mouse = GetInput()->GetMousePosition();
    const sRay ray = m_camera.ScreenToRay(mouse.x, mouse.y);
    m_camera.Apply();
    cGraphics* graphics = GetGraphics();
    cMatrix world;
    world.SetTranslation(ray.origin.x + m_hotspot[0], ray.origin.y + m_hotspot[1], kDrawnZ);
    graphics->SetWorldMatrix(world);
    const bool depthTest = graphics->GetDepthTest();
    const bool lighting = graphics->GetLighting();
    // Without the depth test the cursor covers whatever is already drawn, so it belongs after the
    // rest of the frame.
    graphics->SetDepthTest(false);
    graphics->SetLighting(false);
    m_currentShape->Draw(cColor(1.0f, 1.0f, 1.0f, 1.0f));
    graphics->SetDepthTest(depthTest);
    graphics->SetLighting(lighting);
}
