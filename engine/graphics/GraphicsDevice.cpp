// The graphics service's device: creation on the window's GL context (or a
// test backend), the "video.*" settings it owns, the desktop it places the
// window on, and the reset protocol with the device listeners.
//
// Lock order: the device-listener lock is the only lock here; a listener may
// add or remove listeners while it is told (the lock is recursive).

#include "engine/graphics/Graphics.h"

#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "core/WorkerPool.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/TextureDefaults.h"
#include "engine/graphics/VideoSize.h"
#include "engine/resources/Config.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/TextureFormats.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

// ---- device listeners ---------------------------------------------------------
namespace {

// Loader threads make and destroy dynamic buffers and render targets while
// the main thread may reset: membership changes and the walk of a reset
// share this lock. Recursive, because a listener may make or destroy other
// listeners from inside OnLost / OnReset.
std::recursive_mutex& ListenerLock() {
    // A function-local static is built on first use, so a listener that registers from another
    // global's constructor already finds a working lock.
    static std::recursive_mutex lock;
    return lock;
}

// Holds plain pointers and owns none of them. Touch the list only with ListenerLock held.
std::vector<cDeviceListener*>& Listeners() {
    static std::vector<cDeviceListener*> listeners;
    return listeners;
}

// Calls fn for every listener listed when the walk starts and still listed
// when its turn comes.
template <class Fn>
void ForEachListener(Fn fn) {
    // The lock stays held while fn runs, so another thread that adds or removes a listener waits
    // until the whole walk is over.
    std::lock_guard<std::recursive_mutex> lock(ListenerLock());
    // The walk goes over a copy because fn may change the real list, which would invalidate its
    // iterators. A listener added during the walk is not told in this round.
    std::vector<cDeviceListener*> snapshot = Listeners();
    for (cDeviceListener* l : snapshot) {
        auto& now = Listeners();
        // The copy may name a listener that an earlier callback destroyed. If A's OnLost deletes
        // C, C is still in the snapshot but no longer in the list, so its dangling pointer is
        // skipped.
        if (std::find(now.begin(), now.end(), l) != now.end())
            fn(l);
    }
}
}  // namespace

// Every listener leaves the list at the latest here, so no derived class has to do it. A second
// removal finds nothing to erase and is harmless.
cDeviceListener::~cDeviceListener() {
    RemoveDeviceListener(this);
}

void AddDeviceListener(cDeviceListener* listener) {
    if (!listener)
        return;
    std::lock_guard<std::recursive_mutex> lock(ListenerLock());
    auto& list = Listeners();
    // A listener added twice is kept once, so one walk tells it once. New ones go to the end,
    // which makes the order of joining the order of telling.
    if (std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

void RemoveDeviceListener(cDeviceListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(ListenerLock());
    auto& list = Listeners();
    if (list.empty())
        return;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

size_t GetDeviceListenerCount() {
    std::lock_guard<std::recursive_mutex> lock(ListenerLock());
    return Listeners().size();
}

// Null covers two cases: no graphics service yet, or a service that holds no device.
cGpuDevice* GetCurrentDevice() {
    return cGraphics::IsCreated() ? GetGraphics()->GetDevice() : nullptr;
}

// ---- the service's device ------------------------------------------------------
cGraphics::cGraphics() {
    BindSettings();
    if (cWin32Application::IsCreated()) {
        cWin32Application* app = GetApplication();
        // The handlers capture nothing and look the service up again when they run, so an event
        // that arrives while no service exists does nothing.
        app->AddListener(cAppHandler(this, 0, [](int active) {
            if (cGraphics::IsCreated())
                GetGraphics()->OnActivate(active != 0);
        }));
        app->SetOrientationListener(cAppHandler(this, 1, [](int orientation) {
            if (cGraphics::IsCreated())
                GetGraphics()->OnOrientationChanged(orientation);
        }));
    }
    ReadDesktopAndAspect();
    m_formats[PIXEL_FORMAT_DXT5] = true;
    m_formats[PIXEL_FORMAT_DXT3] = true;
    m_formats[PIXEL_FORMAT_DXT1] = true;
}

cGraphics::~cGraphics() {
    if (cWin32Application::IsCreated()) {
        cWin32Application* app = GetApplication();
        // Built from the same object and number 0 as the handler added in the constructor; the
        // empty function only fills the parameter.
        app->RemoveListener(cAppHandler(this, 0, [](int) {}));
        app->SetOrientationListener(cAppHandler());
    }
    DestroyDevice();
    // The bound functions capture this object, so they must leave the configuration before it
    // goes. The configuration may already be gone at shutdown, hence the check.
    if (m_boundSettings && cConfig::IsCreated()) {
        for (const char* key : {"video.x", "video.y", "video.width", "video.height", "video.bpp",
                                "video.window", "video.widescreen", "video.syncinterval"})
            GetConfig()->Unbind(key);
    }
}

// Ties each key to one field of m_requested through a member pointer. Setting a key changes only
// the request: the device keeps its mode until ResetDevice is called with new settings. The
// lambdas outlive this call, so they capture the field and key by value; the keys are string
// literals, so the captured pointers stay valid.
void cGraphics::BindSettings() {
    cConfig* config = GetConfig();
    auto bindInt = [&](const char* key, int cVideoSettings::*field) {
        config->AddSavedKey(key);
        config->Bind(
            key, [this, field] { return std::to_string(m_requested.*field); },
            [this, field, key](const std::string& text) {
                // Parsed into a local first, so text that is not a number leaves the earlier value
                // in place.
                int v = 0;
                if (ParseWholeNumber(text, v))
                    m_requested.*field = v;
                else
                    LOG_WARNING("Setting %s: \"%s\" is not a number", key, text.c_str());
            });
    };
    // The picture size goes through the one reader the start-up also sizes
    // the first window with, so the two never disagree.
    auto bindSide = [&](const char* key, int cVideoSettings::*field) {
        config->AddSavedKey(key);
        config->Bind(
            key, [this, field] { return std::to_string(m_requested.*field); },
            [this, field, key](const std::string& text) {
                if (!ParseVideoSide(text, m_requested.*field))
                    LOG_WARNING("Setting %s: \"%s\" is not a picture size", key, text.c_str());
            });
    };
    auto bindBool = [&](const char* key, bool cVideoSettings::*field) {
        config->AddSavedKey(key);
        config->Bind(
            key, [this, field] { return std::string(m_requested.*field ? "true" : "false"); },
            [this, field](const std::string& text) {
                int v = 0;
                // Takes "true" or any nonzero whole number, so "1" gives true while "0" and "yes"
                // give false. Unlike the number keys, unknown text is not logged.
                m_requested.*field = text == "true" || (ParseWholeNumber(text, v) && v != 0);
            });
    };
    bindInt("video.x", &cVideoSettings::x);
    bindInt("video.y", &cVideoSettings::y);
    bindSide("video.width", &cVideoSettings::width);
    bindSide("video.height", &cVideoSettings::height);
    bindInt("video.bpp", &cVideoSettings::bpp);
    bindBool("video.window", &cVideoSettings::window);
    bindBool("video.widescreen", &cVideoSettings::widescreen);
    bindInt("video.syncinterval", &cVideoSettings::syncinterval);
    m_boundSettings = true;
}

// Tries the sources in order: the test override, the window's own answer, the application's screen
// size, then the last known size. The width, height and work area are updated together.
void cGraphics::ReadDesktop() {
    if (m_overrideWidth > 0) {
        m_desktopWidth = m_overrideWidth;
        m_desktopHeight = m_overrideHeight;
        m_workArea = m_overrideWorkArea;
        return;
    }
    int w = 0, h = 0;
    if (cWin32Application::IsCreated()) {
        cWin32Application* app = GetApplication();
        if (app->GetWindow() && app->GetWindow()->GetDesktopSize(w, h)) {
            // read now
        } else {
            w = app->GetScreenWidth();
            h = app->GetScreenHeight();
        }
    }
    if (w <= 0 || h <= 0) {
        // With no usable answer the last known size stays, and 1024 x 768 is used when there has
        // never been one. Both sides therefore stay positive for the placement.
        w = m_desktopWidth > 0 ? m_desktopWidth : 1024;
        h = m_desktopHeight > 0 ? m_desktopHeight : 768;
    }
    m_desktopWidth = w;
    m_desktopHeight = h;
    // The desktop offers no separate work area here: all of it is usable.
    m_workArea = sIntRect{0, 0, w, h};
}

// The aspect is classified here, from the constructor and OverrideDesktop. ResetDevice calls plain
// ReadDesktop, which renews the size and leaves the aspect record alone.
void cGraphics::ReadDesktopAndAspect() {
    ReadDesktop();
    if (m_desktopHeight > 0)
        ClassifyAspect(static_cast<float>(m_desktopWidth) / static_cast<float>(m_desktopHeight),
                       m_desktopAspect);
}

void cGraphics::OverrideDesktop(int width, int height, const sIntRect& workArea) {
    m_overrideWidth = width;
    m_overrideHeight = height;
    m_overrideWorkArea = workArea;
    ReadDesktopAndAspect();
}

int cGraphics::ApplicationOrientation() const {
    return cWin32Application::IsCreated() ? GetApplication()->GetOrientation() : 0;
}

// The object alone is not enough: StartDevice assigns m_device before the device behind it has
// been created.
bool cGraphics::HasDevice() const {
    return m_device && m_device->IsCreated();
}

// ---- creation ---------------------------------------------------------------------------
bool cGraphics::CreateDevice(const cVideoSettings& settings) {
    return StartDevice(settings, nullptr);
}

bool cGraphics::CreateDeviceWithBackend(const cVideoSettings& settings,
                                        std::unique_ptr<IGpuBackend> backend) {
    return StartDevice(settings, std::move(backend));
}

bool cGraphics::StartDevice(const cVideoSettings& settings, std::unique_ptr<IGpuBackend> backend) {
    // A second creation is refused before anything is changed; call DestroyDevice first.
    if (HasDevice()) {
        LOG_ERROR("The graphics device exists already");
        return false;
    }
    // This replaces the values bound to the "video.*" keys, so the configuration reads back these
    // settings from now on.
    m_requested = settings;
    // Placement divides by the screen rectangle: fill it before anything places.
    if (m_screenRect.left == 0 && m_screenRect.top == 0 && m_screenRect.right == 0 &&
        m_screenRect.bottom == 0) {
        m_screenRect.right = settings.width;
        m_screenRect.bottom = settings.height;
    }

    void* window = nullptr;
    // A null backend means the real one, which needs a window to draw on. A backend passed in
    // works without any window.
    if (!backend) {
        if (cWin32Application::IsCreated() && GetApplication()->GetWindow())
            window = GetApplication()->GetWindow()->GetNativeHandle();
        if (!window) {
            LOG_ERROR("Unable create 3d device. Error: there is no application window");
            return false;
        }
    }

    // Created windowed: the mode of the settings comes with the reset below.
    cVideoSettings windowed = settings;
    windowed.window = true;
    cVideoSettings placed;
    // Placing also stores the game viewport and letterbox offset in this object. They belong to
    // the windowed mode only until the reset at the end places again.
    const sGpuPresentSettings present = PlacePresentation(windowed, placed);
    MoveWindowToPlacement(placed, false);

    m_device = std::make_unique<cGpuDevice>();
    bool created = backend ? m_device->CreateWithBackend(std::move(backend), nullptr, present)
                           : m_device->Create(window, present);
    if (!created) {
        LOG_ERROR("Unable create 3d device. Error: no OpenGL 3.3 core context on the window");
        // Dropping the failed object makes HasDevice false again, so creation can be tried once
        // more.
        m_device.reset();
        return false;
    }

    // Must be read before SetHighQualityTextures below, which picks the default format by
    // comparing against this figure.
    m_textureMemory = m_device->GetAvailableTextureMemory();
    LOG_INFO("texture memory available: %llu", static_cast<unsigned long long>(m_textureMemory));
    // The device converts YUY2 texels on upload, so the format is always offered.
    m_formats[PIXEL_FORMAT_YUY2] = true;
    LOG_INFO("ycbcr_422: %d", 1);
    SetHighQualityTextures(true);

    FillQuadIndices();

    const sGpuCaps& caps = m_device->GetCaps();
    m_bestMin = caps.anisotropic ? GPU_FILTER_ANISOTROPIC : GPU_FILTER_LINEAR;
    m_bestMag = caps.anisotropic ? GPU_FILTER_ANISOTROPIC : GPU_FILTER_LINEAR;

    return ResetDevice(settings);
}

void cGraphics::FillQuadIndices() {
    if (m_quadIndices)
        return;
    // 180000 indices at six per quad cover 30000 quads, more than 16 bits can address. Quad 1 uses
    // 4, 5, 6, 6, 7, 4, and quad 16384 would start at vertex 65536, which wraps to 0. The leading
    // :: on the fill call reaches the free function that this method's name hides.
    std::vector<uint16_t> indices(kQuadIndexCount);
    ::FillQuadIndices(indices);
    m_quadIndices = std::make_unique<cDirectXIndexBuffer>();
    m_quadIndices->SetCount(kQuadIndexCount);
    m_quadIndices->Assign(indices.data(), kQuadIndexCount);
}

// The index buffer goes first, while the device still exists. The texture, target and buffer
// pointers are only borrowed, so they are cleared and not deleted. Calling this with no device is
// harmless.
void cGraphics::DestroyDevice() {
    m_quadIndices.reset();
    m_renderTarget = nullptr;
    for (auto& t : m_textures)
        t = nullptr;
    m_currentVertices = nullptr;
    m_currentIndices = nullptr;
    m_frameBegun = false;
    if (m_device) {
        // A dropped decode ahead may still hold a texture of this device on
        // a worker.
        WaitForDecodeJobs();
        m_device->Destroy();
    }
    m_device.reset();
}

// The back buffer takes the placed size, not the requested one, and is at least 1 x 1. Besides
// filling its results, the call updates the stored viewport and offsets through ChooseWindowRect.
sGpuPresentSettings cGraphics::PlacePresentation(const cVideoSettings& settings, cVideoSettings& placed) {
    ChooseWindowRect(placed, settings);
    sGpuPresentSettings present;
    present.width = std::max(1, placed.width);
    present.height = std::max(1, placed.height);
    present.windowed = settings.window;
    // Any nonzero interval becomes 1, so a setting of 2 still waits for one retrace.
    present.swapInterval = settings.syncinterval ? 1 : 0;
    return present;
}

void cGraphics::MoveWindowToPlacement(const cVideoSettings& placed, bool fullScreen) {
    if (cWin32Application::IsCreated() && GetApplication()->GetWindow())
        GetApplication()->SetWindowMode(placed.x, placed.y, placed.width, placed.height, fullScreen);
}

// Feeds the members to ComputePlacement and keeps its viewport and offsets for later viewport
// calls. An empty logical rectangle is replaced for good, not just for this call. The input is
// copied before out is written, so both arguments may be the same object.
void cGraphics::ChooseWindowRect(cVideoSettings& out, const cVideoSettings& in) {
    if (m_screenRect.right - m_screenRect.left <= 0 || m_screenRect.bottom - m_screenRect.top <= 0)
        m_screenRect = sIntRect{0, 0, in.width, in.height};
    sPlacementInput input;
    input.settings = in;
    input.desktopWidth = m_desktopWidth;
    input.desktopHeight = m_desktopHeight;
    input.workArea = m_workArea;
    input.screenRect = m_screenRect;
    input.orientation = ApplicationOrientation();
    input.stretch = m_stretch;
    sPlacement placement = ComputePlacement(input);
    out = placement.placed;
    m_gameViewport = placement.viewport;
    m_offsetX = placement.offsetX;
    m_offsetY = placement.offsetY;
}

// ---- reset ---------------------------------------------------------------------------------
bool cGraphics::ResetDevice(const cVideoSettings& settings) {
    // RestoreDevice passes m_applied itself, so the argument may alias this member. Use m_applied
    // from here on, since the next steps may change it. It is recorded even when there is no
    // device yet.
    m_applied = settings;
    ReadDesktop();
    // One small side is enough to force full screen: a 1024 x 600 desktop never gets a window.
    if (m_desktopWidth <= 800 || m_desktopHeight <= 600)
        m_applied.window = false;
    // Stretching is the opposite of widescreen, so a reset overrides any earlier
    // SetFullscreenStretch. The viewport this sends is still that of the old placement, which is
    // why the call is repeated after the reset.
    SetFullscreenStretch(!m_applied.widescreen);
    if (!HasDevice())
        return false;

    m_frameBegun = false;
    if (m_targetOwner)
        m_targetOwner->ReleaseTemporaryTargets();
    // Stages let go of their textures before the listeners are told, since a listener may free its
    // texture in OnLost.
    for (int i = 0; i < kStageCount; ++i)
        SetTexture(i, nullptr);

    ForEachListener([](cDeviceListener* l) { l->OnLost(); });

    cVideoSettings placed;
    const sGpuPresentSettings present = PlacePresentation(m_applied, placed);
    MoveWindowToPlacement(placed, !m_applied.window);
    const bool hasWindow = cWin32Application::IsCreated() && GetApplication()->GetWindow();

    // On failure the listeners have had OnLost but no OnReset, and stay that way until a later
    // reset works. That reset tells them OnLost again, so OnLost must cope with being called twice
    // in a row.
    if (!m_device->Reset(present)) {
        LOG_ERROR("Reset error: the device refused %d x %d (%s)", present.width, present.height,
                  present.windowed ? "windowed" : "full screen");
        return false;
    }
    // Full screen sets the window mode a second time, now with the game picture's offset and size
    // inside the back buffer instead of the whole placement.
    if (!m_applied.window && hasWindow)
        GetApplication()->SetWindowMode(m_offsetX, m_offsetY, m_gameViewport.width, m_gameViewport.height,
                                        true);
    // A window resized away from the back buffer shows it letterboxed; the
    // pointer is then read in back-buffer pixels, as the game expects.
    if (hasWindow) {
        GetApplication()->GetWindow()->SetPictureSize(GetBackBufferWidth(), GetBackBufferHeight());
        GetApplication()->ResyncPointer();
    }

    // The device starts again from its default state: every cache follows it.
    m_renderTarget = nullptr;
    for (auto& t : m_textures)
        t = nullptr;
    ClearBufferCaches();
    m_blend = nullptr;
    m_scissor = false;
    // Depth write is read back from the device, while the depth test is forced to what
    // SetDepthAllowed permits. Both members then match the device again.
    m_depthWrite = m_device->GetRenderState(GPU_RS_DEPTH_WRITE) != 0;
    m_depthTest = m_depthAllowed;
    m_device->SetRenderState(GPU_RS_DEPTH_ENABLE, m_depthTest ? 1 : 0);
    SetFullscreenStretch(m_stretch);

    // Listeners come after the caches are cleared, so what they bind is not compared with state
    // from before the reset. The states sent further down overwrite any that they set.
    ForEachListener([](cDeviceListener* l) { l->OnReset(); });
    if (m_targetOwner)
        m_targetOwner->RecreatePool();

    InvalidateStageCache();
    // Lighting and ambient colour outlive a reset: the members keep the values and send them
    // again. Vertex blending, further down, is switched off instead.
    m_device->SetRenderState(GPU_RS_LIGHTING, m_lighting ? 1 : 0);
    m_device->SetRenderState(GPU_RS_AMBIENT, m_ambient);
    SetRenderTarget(nullptr);
    for (int i = 0; i < kStageCount; ++i) {
        // The direct filter writes below match no shared descriptor, so the remembered one is
        // forgotten along with them.
        m_samplers[i] = nullptr;
        m_device->SetSamplerState(i, GPU_SAMP_MIN_FILTER, GPU_FILTER_POINT);
        m_device->SetSamplerState(i, GPU_SAMP_MAG_FILTER, GPU_FILTER_POINT);
        m_device->SetSamplerState(i, GPU_SAMP_MAX_ANISOTROPY, 4);
    }
    m_vertexBlend = false;
    m_device->SetRenderState(GPU_RS_INDEXED_VERTEX_BLEND, 0);
    m_device->SetRenderState(GPU_RS_VERTEX_BLEND, GPU_VBLEND_DISABLE);
    // Less-or-equal lets a second pass over the same geometry draw, since its depths are equal to
    // those already stored.
    m_device->SetRenderState(GPU_RS_DEPTH_FUNC, GPU_CMP_LESS_EQUAL);
    // The device comes back with the alpha test off, but the game asked for
    // it only once, at start: without this, cut-out art drawn without
    // blending would show its transparent texels after a video option change.
    SendAlphaTest();
    if (hasWindow)
        GetApplication()->GetWindow()->Raise();
    return true;
}

bool cGraphics::RestoreDevice() {
    if (!HasDevice())
        return false;
    if (m_device->TestReadiness() == GPU_NEEDS_RESET || m_resetPending) {
        LOG_INFO("Resetting DirectX device now...");
        // Uses the applied mode, not the requested one, so an edited "video.*" value does not slip
        // in through a device loss.
        bool ok = ResetDevice(m_applied);
        m_resetPending = false;
        return ok;
    }
    return true;
}

bool cGraphics::IsDeviceReady() const {
    return HasDevice() && m_device->TestReadiness() == GPU_READY;
}

void cGraphics::OnActivate(bool active) {
    // Coming to the front restores only a device that is not ready. A scheduled reset on a ready
    // device waits for the next RestoreDevice call.
    if (active && HasDevice() && !IsDeviceReady())
        RestoreDevice();
}

void cGraphics::OnOrientationChanged(int orientation) {
    m_resetPending = true;
    if (m_applied.window || !cWin32Application::IsCreated())
        return;
    // Only a change between portrait and landscape matters, measured against the orientation at
    // start. Started at 4, a turn to 8 carries on in full screen, while a turn to any value other
    // than 4 or 8 quits.
    auto portrait = [](int o) { return o == 4 || o == 8; };
    if (portrait(orientation) != portrait(GetApplication()->GetInitialOrientation())) {
        LOG_ERROR("Screen orientation changed in fullscreen mode. Quiting.");
        GetApplication()->QuitWithReason(kQuitReasonOrientation);
    }
}

// Records the flag and sends the stored game viewport again, replacing whatever viewport was
// current. The picture is not placed anew: the flag takes part in placement at the next reset.
void cGraphics::SetFullscreenStretch(bool stretch) {
    m_stretch = stretch;
    if (!HasDevice())
        return;
    m_viewport = m_gameViewport;
    ApplyViewport(m_viewport);
}

void cGraphics::SetHighQualityTextures(bool enabled) {
    int format = PIXEL_FORMAT_DXT3;
    // The threshold starts at 0, so any reported texture memory selects the uncompressed format
    // and a report of 0 selects DXT3.
    if (enabled && m_fullColourThreshold < m_textureMemory)
        format = PIXEL_FORMAT_A8R8G8B8;
    // Leaving early matters because the hook reloads every loaded texture.
    if (format == m_defaultTextureFormat)
        return;
    m_defaultTextureFormat = format;
    if (m_reloadTextures)
        m_reloadTextures();
}

bool cGraphics::IsFormatSupported(int format) const {
    // The range is tested before the array is read, so any number may be asked about, negative
    // ones included.
    return format >= 0 && format < kFormatCount && m_formats[format];
}

// Packs the format table into one word, bit n for format n: the 19 formats use bits 0 to 18.
sTextureDefaults cGraphics::GetTextureDefaults() const {
    static_assert(kFormatCount <= 32, "one bit per format");
    sTextureDefaults defaults;
    defaults.decodedFormat = m_defaultTextureFormat;
    defaults.supportedFormats = 0;
    for (int format = 0; format < kFormatCount; ++format)
        if (m_formats[format])
            defaults.supportedFormats |= 1u << format;
    defaults.hasDevice = HasDevice();
    return defaults;
}

sTextureDefaults GetServiceTextureDefaults() {
    return cGraphics::IsCreated() ? GetGraphics()->GetTextureDefaults() : sTextureDefaults();
}

int cGraphics::GetBackBufferWidth() const {
    return HasDevice() ? m_device->GetPresentSettings().width : 0;
}

int cGraphics::GetBackBufferHeight() const {
    return HasDevice() ? m_device->GetPresentSettings().height : 0;
}

bool cGraphics::IsDesktopLargerThan800x600() const {
    // Both sides must be larger, so exactly 800 x 600 gives false. This is the same limit below
    // which ResetDevice refuses a window.
    return m_desktopWidth > 800 && m_desktopHeight > 600;
}

bool cGraphics::IsAspectEqual() const {
    // The applied height is 0 until the first reset, and the answer is then false rather than a
    // division by zero.
    if (m_applied.height == 0)
        return false;
    float q = static_cast<float>(m_applied.width) / static_cast<float>(m_applied.height);
    // Compares with the desktop's true ratio, not the nominal one. On a 1366 x 768 desktop
    // (1.7786) a 1920 x 1080 mode (1.7778) differs by about 0.0009 and does not count as equal.
    return std::fabs(q - m_desktopAspect.aspect) < 0.0001f;
}
