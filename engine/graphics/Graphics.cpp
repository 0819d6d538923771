#include "engine/graphics/Graphics.h"

#include "engine/graphics/GraphicsResourceTypes.h"

#include "engine/app/Win32Application.h"
#include "engine/core/Log.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/resources/Config.h"
#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/TextureFormats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

// ---- device listeners ---------------------------------------------------------
namespace {

// Loader threads make and destroy dynamic buffers and render targets while
// the main thread may reset: membership changes and the walk of a reset
// share this lock. Recursive, because a listener may make or destroy other
// listeners from inside OnLost / OnReset.
std::recursive_mutex& ListenerLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::vector<cDeviceListener*>& Listeners() {
    static std::vector<cDeviceListener*> listeners;
    return listeners;
}

// Calls fn for every listener listed when the walk starts and still listed
// when its turn comes.
template <class Fn>
void ForEachListener(Fn fn) {
    std::lock_guard<std::recursive_mutex> lock(ListenerLock());
    std::vector<cDeviceListener*> snapshot = Listeners();
    for (cDeviceListener* l : snapshot) {
        auto& now = Listeners();
        if (std::find(now.begin(), now.end(), l) != now.end())
            fn(l);
    }
}

uint32_t PackColor(float r, float g, float b, float a) {
    auto byte = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<uint32_t>(v * 255.0f);
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

constexpr int kBlendUnset = 0x0FFFFFFF;

// No real factor has this value: a state of it differs from every real one.
void SetBlendUnset(cBlendState& state) {
    state.operation = state.source = state.destination = kBlendUnset;
    state.alphaOperation = state.alphaSource = state.alphaDestination = kBlendUnset;
}
constexpr int kStageUnset = 0x00FFFFFF;

bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

cDeviceListener::~cDeviceListener() {
    RemoveDeviceListener(this);
}

void AddDeviceListener(cDeviceListener* listener) {
    if (!listener)
        return;
    std::lock_guard<std::recursive_mutex> lock(ListenerLock());
    auto& list = Listeners();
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

// ---- desktop aspect ---------------------------------------------------------------
void ClassifyAspect(float x, cAspectRecord& record) {
    struct Candidate { int numerator, denominator; float aspect; };
    static const Candidate kCandidates[] = {
        {5, 4, 1.25f}, {4, 3, 1.3333334f}, {16, 10, 1.6f}, {5, 3, 1.6666666f}, {16, 9, 1.7777778f}};
    const Candidate* best = &kCandidates[0];
    float bestDistance = std::fabs(best->aspect - x);
    for (const Candidate& c : kCandidates) {
        float d = std::fabs(c.aspect - x);
        if (d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    record.numerator = best->numerator;
    record.denominator = best->denominator;
    record.aspect = x;
}

// ---- placement ----------------------------------------------------------------------
cPlacement ComputePlacement(const cPlacementInput& in) {
    cPlacement out;
    out.placed = in.settings;
    cVideoSettings& p = out.placed;

    // The screen rectangle is the aspect of a shrunken window; before the game
    // set one, the requested size stands in for it (never a division by zero).
    cIntRect screen = in.screenRect;
    if (screen.right - screen.left <= 0 || screen.bottom - screen.top <= 0)
        screen = cIntRect{0, 0, std::max(1, in.settings.width), std::max(1, in.settings.height)};
    const int screenW = screen.right - screen.left;
    const int screenH = screen.bottom - screen.top;

    if (in.settings.window) {
        int availW = in.workArea.right - in.workArea.left;
        int availH = in.workArea.bottom - in.workArea.top;
        int left = in.workArea.left;
        int top = in.workArea.top;
        if (in.orientation == 4 || in.orientation == 8) {
            std::swap(availW, availH);
            std::swap(left, top);
        }
        if (p.width >= availW) {
            p.width = static_cast<int>(availW * 0.75);
            p.height = static_cast<int>(static_cast<int64_t>(p.width) * screenH / screenW);
        }
        if (p.height >= availH) {
            p.height = static_cast<int>(availH * 0.75);
            p.width = static_cast<int>(static_cast<int64_t>(p.height) * screenW / screenH);
        }
        p.x = left + (availW - p.width) / 2;
        p.y = top + (availH - p.height) / 2;
        out.viewport = sGpuViewport{0, 0, p.width, p.height, 0.0f, 1.0f};
        return out;
    }

    // Full screen never changes the display mode: the back buffer is the desktop.
    p.width = in.desktopWidth;
    p.height = in.desktopHeight;
    out.viewport = sGpuViewport{0, 0, in.desktopWidth, in.desktopHeight, 0.0f, 1.0f};
    if (in.stretch || in.settings.width <= 0 || in.settings.height <= 0 || in.desktopHeight <= 0)
        return out;
    const float a = static_cast<float>(in.settings.width) / static_cast<float>(in.settings.height);
    const float d = static_cast<float>(in.desktopWidth) / static_cast<float>(in.desktopHeight);
    if (a + 0.01f > d) {
        int h = static_cast<int>(static_cast<int64_t>(in.settings.height) * in.desktopWidth /
                                 in.settings.width);
        out.viewport.height = h;
        out.offsetY = (in.desktopHeight - h) / 2;
    } else {
        int w = static_cast<int>(static_cast<int64_t>(in.settings.width) * in.desktopHeight /
                                 in.settings.height);
        out.viewport.width = w;
        out.offsetX = (in.desktopWidth - w) / 2;
    }
    return out;
}

// ---- descriptors -----------------------------------------------------------------------
bool cBlendState::operator<(const cBlendState& o) const {
    if (enabled != o.enabled)
        return !enabled;
    if (!enabled)
        return false;
    auto key = [](const cBlendState& s) {
        return std::tie(s.operation, s.source, s.destination, s.alphaOperation, s.alphaSource,
                        s.alphaDestination);
    };
    return key(*this) < key(o);
}

cSamplerState::cSamplerState() : filter(GetGraphics()->GetDefaultFilterKind()) {}

bool cSamplerState::operator<(const cSamplerState& o) const {
    return std::tie(addressU, addressV, filter) < std::tie(o.addressU, o.addressV, o.filter);
}

void cOrientationTransform::SetOrientation(int orientation, bool flag) {
    if (orientation == m_orientation && flag == m_flag)
        return;
    auto landscape = [](int o) { return o == 1 || o == 2; };
    auto portrait = [](int o) { return o == 4 || o == 8; };
    bool turns = (landscape(m_orientation) && portrait(orientation)) ||
                 (portrait(m_orientation) && landscape(orientation));
    if (turns && !AllowTurn())
        orientation = m_orientation;
    m_orientation = orientation;
    m_flag = flag;
    m_projection.SetIdentity();
}

// ---- the service ----------------------------------------------------------------------------
cTextureStageOps TextureTimesFactorOps() {
    cTextureStageOps ops;
    ops.colorOp = GPU_TOP_MODULATE;
    ops.colorArg1 = GPU_TA_TEXTURE;
    ops.colorArg2 = GPU_TA_TFACTOR;
    ops.alphaOp = GPU_TOP_MODULATE;
    ops.alphaArg1 = GPU_TA_TEXTURE;
    ops.alphaArg2 = GPU_TA_TFACTOR;
    return ops;
}

cGraphics* GetGraphics() {
    return cGraphics::Get();
}

cGraphics::cGraphics() {
    BindSettings();
    RegisterGraphicsResourceTypes();
    if (cWin32Application::IsCreated()) {
        cWin32Application* app = GetApplication();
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
        app->RemoveListener(cAppHandler(this, 0, [](int) {}));
        app->SetOrientationListener(cAppHandler());
    }
    DestroyDevice();
    if (m_boundSettings && cConfig::IsCreated()) {
        for (const char* key : {"video.x", "video.y", "video.width", "video.height", "video.bpp",
                                "video.window", "video.widescreen", "video.syncinterval"})
            GetConfig()->Unbind(key);
    }
}

void cGraphics::BindSettings() {
    cConfig* config = GetConfig();
    auto bindInt = [&](const char* key, int cVideoSettings::*field) {
        config->AddSavedKey(key);
        config->Bind(
            key, [this, field] { return std::to_string(m_requested.*field); },
            [this, field, key](const std::string& text) {
                int v = 0;
                if (ParseInt(text, v))
                    m_requested.*field = v;
                else
                    LOG_WARNING("Setting %s: \"%s\" is not a number", key, text.c_str());
            });
    };
    auto bindBool = [&](const char* key, bool cVideoSettings::*field) {
        config->AddSavedKey(key);
        config->Bind(
            key, [this, field] { return std::string(m_requested.*field ? "true" : "false"); },
            [this, field](const std::string& text) {
                int v = 0;
                m_requested.*field = text == "true" || (ParseInt(text, v) && v != 0);
            });
    };
    bindInt("video.x", &cVideoSettings::x);
    bindInt("video.y", &cVideoSettings::y);
    bindInt("video.width", &cVideoSettings::width);
    bindInt("video.height", &cVideoSettings::height);
    bindInt("video.bpp", &cVideoSettings::bpp);
    bindBool("video.window", &cVideoSettings::window);
    bindBool("video.widescreen", &cVideoSettings::widescreen);
    bindInt("video.syncinterval", &cVideoSettings::syncinterval);
    m_boundSettings = true;
}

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
        w = m_desktopWidth > 0 ? m_desktopWidth : 1024;
        h = m_desktopHeight > 0 ? m_desktopHeight : 768;
    }
    m_desktopWidth = w;
    m_desktopHeight = h;
    // The desktop offers no separate work area here: all of it is usable.
    m_workArea = cIntRect{0, 0, w, h};
}

void cGraphics::ReadDesktopAndAspect() {
    ReadDesktop();
    if (m_desktopHeight > 0)
        ClassifyAspect(static_cast<float>(m_desktopWidth) / static_cast<float>(m_desktopHeight),
                       m_desktopAspect);
}

void cGraphics::OverrideDesktop(int width, int height, const cIntRect& workArea) {
    m_overrideWidth = width;
    m_overrideHeight = height;
    m_overrideWorkArea = workArea;
    ReadDesktopAndAspect();
}

int cGraphics::ApplicationOrientation() const {
    return cWin32Application::IsCreated() ? GetApplication()->GetOrientation() : 0;
}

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
    if (HasDevice()) {
        LOG_ERROR("The graphics device exists already");
        return false;
    }
    m_requested = settings;
    // Placement divides by the screen rectangle: fill it before anything places.
    if (m_screenRect.left == 0 && m_screenRect.top == 0 && m_screenRect.right == 0 &&
        m_screenRect.bottom == 0) {
        m_screenRect.right = settings.width;
        m_screenRect.bottom = settings.height;
    }

    void* window = nullptr;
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
    const sGpuPresentSettings present = BuildPresentParameters(windowed);

    m_device = std::make_unique<cGpuDevice>();
    bool created = backend ? m_device->CreateWithBackend(std::move(backend), nullptr, present)
                           : m_device->Create(window, present);
    if (!created) {
        LOG_ERROR("Unable create 3d device. Error: no OpenGL 3.3 core context on the window");
        m_device.reset();
        return false;
    }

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
    std::vector<uint16_t> indices(kQuadIndexCount);
    ::FillQuadIndices(indices);
    m_quadIndices = std::make_unique<cDirectXIndexBuffer>();
    m_quadIndices->SetCount(kQuadIndexCount);
    m_quadIndices->Assign(indices.data(), kQuadIndexCount);
}

void cGraphics::DestroyDevice() {
    m_quadIndices.reset();
    m_renderTarget = nullptr;
    for (auto& t : m_textures)
        t = nullptr;
    m_currentVertices = nullptr;
    m_currentIndices = nullptr;
    m_frameBegun = false;
    if (m_device)
        m_device->Destroy();
    m_device.reset();
}

sGpuPresentSettings cGraphics::BuildPresentParameters(const cVideoSettings& settings) {
    cVideoSettings placed;
    ChooseWindowRect(placed, settings);
    sGpuPresentSettings present;
    present.width = std::max(1, placed.width);
    present.height = std::max(1, placed.height);
    present.windowed = settings.window;
    present.swapInterval = settings.syncinterval ? 1 : 0;
    if (cWin32Application::IsCreated() && GetApplication()->GetWindow())
        GetApplication()->SetWindowMode(placed.x, placed.y, placed.width, placed.height, !settings.window);
    return present;
}

void cGraphics::ChooseWindowRect(cVideoSettings& out, const cVideoSettings& in) {
    if (m_screenRect.right - m_screenRect.left <= 0 || m_screenRect.bottom - m_screenRect.top <= 0)
        m_screenRect = cIntRect{0, 0, in.width, in.height};
    cPlacementInput input;
    input.settings = in;
    input.desktopWidth = m_desktopWidth;
    input.desktopHeight = m_desktopHeight;
    input.workArea = m_workArea;
    input.screenRect = m_screenRect;
    input.orientation = ApplicationOrientation();
    input.stretch = m_stretch;
    cPlacement placement = ComputePlacement(input);
    out = placement.placed;
    m_gameViewport = placement.viewport;
    m_offsetX = placement.offsetX;
    m_offsetY = placement.offsetY;
}

// ---- reset ---------------------------------------------------------------------------------
bool cGraphics::ResetDevice(const cVideoSettings& settings) {
    m_applied = settings;
    ReadDesktop();
    if (m_desktopWidth <= 800 || m_desktopHeight <= 600)
        m_applied.window = false;
    SetFullscreenStretch(!m_applied.widescreen);
    if (!HasDevice())
        return false;

    m_frameBegun = false;
    if (m_targetOwner)
        m_targetOwner->ReleaseTemporaryTargets();
    for (int i = 0; i < kStageCount; ++i)
        SetTexture(i, nullptr);

    ForEachListener([](cDeviceListener* l) { l->OnLost(); });

    const sGpuPresentSettings present = BuildPresentParameters(m_applied);
    const bool hasWindow = cWin32Application::IsCreated() && GetApplication()->GetWindow();

    if (!m_device->Reset(present)) {
        LOG_ERROR("Reset error: the device refused %d x %d (%s)", present.width, present.height,
                  present.windowed ? "windowed" : "full screen");
        return false;
    }
    if (!m_applied.window && hasWindow)
        GetApplication()->SetWindowMode(m_offsetX, m_offsetY, m_gameViewport.width,
                                        m_gameViewport.height, true);

    // The device starts again from its default state: every cache follows it.
    m_renderTarget = nullptr;
    for (auto& t : m_textures)
        t = nullptr;
    ClearBufferCaches();
    m_blend = nullptr;
    m_scissor = false;
    m_depthWrite = m_device->GetRenderState(GPU_RS_DEPTH_WRITE) != 0;
    m_depthTest = m_depthAllowed;
    m_device->SetRenderState(GPU_RS_DEPTH_ENABLE, m_depthTest ? 1 : 0);
    SetFullscreenStretch(m_stretch);

    ForEachListener([](cDeviceListener* l) { l->OnReset(); });
    if (m_targetOwner)
        m_targetOwner->RecreatePool();

    InvalidateStageCache();
    m_device->SetRenderState(GPU_RS_LIGHTING, m_lighting ? 1 : 0);
    m_device->SetRenderState(GPU_RS_AMBIENT, m_ambient);
    SetRenderTarget(nullptr);
    for (int i = 0; i < kStageCount; ++i) {
        m_samplers[i] = nullptr;
        m_device->SetSamplerState(i, GPU_SAMP_MIN_FILTER, GPU_FILTER_POINT);
        m_device->SetSamplerState(i, GPU_SAMP_MAG_FILTER, GPU_FILTER_POINT);
        m_device->SetSamplerState(i, GPU_SAMP_MAX_ANISOTROPY, 4);
    }
    m_vertexBlend = false;
    m_device->SetRenderState(GPU_RS_INDEXED_VERTEX_BLEND, 0);
    m_device->SetRenderState(GPU_RS_VERTEX_BLEND, GPU_VBLEND_DISABLE);
    m_device->SetRenderState(GPU_RS_DEPTH_FUNC, GPU_CMP_LESS_EQUAL);
    if (hasWindow)
        GetApplication()->GetWindow()->Raise();
    return true;
}

bool cGraphics::RestoreDevice() {
    if (!HasDevice())
        return false;
    if (m_device->TestReadiness() == GPU_NEEDS_RESET || m_resetPending) {
        LOG_INFO("Resetting DirectX device now...");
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
    if (active && HasDevice() && !IsDeviceReady())
        RestoreDevice();
}

void cGraphics::OnOrientationChanged(int orientation) {
    m_resetPending = true;
    if (m_applied.window || !cWin32Application::IsCreated())
        return;
    auto portrait = [](int o) { return o == 4 || o == 8; };
    if (portrait(orientation) != portrait(GetApplication()->GetInitialOrientation())) {
        LOG_ERROR("Screen orientation changed in fullscreen mode. Quiting.");
        GetApplication()->QuitWithReason(kQuitReasonOrientation);
    }
}

void cGraphics::SetFullscreenStretch(bool stretch) {
    m_stretch = stretch;
    if (!HasDevice())
        return;
    m_viewport = m_gameViewport;
    ApplyViewport(m_viewport);
}

void cGraphics::SetHighQualityTextures(bool enabled) {
    int format = PIXEL_FORMAT_DXT3;
    if (enabled && m_fullColourThreshold < m_textureMemory)
        format = PIXEL_FORMAT_A8R8G8B8;
    if (format == m_defaultTextureFormat)
        return;
    m_defaultTextureFormat = format;
    if (m_reloadTextures)
        m_reloadTextures();
}

bool cGraphics::IsFormatSupported(int format) const {
    return format >= 0 && format < kFormatCount && m_formats[format];
}

int cGraphics::GetBackBufferWidth() const {
    return HasDevice() ? m_device->GetPresentSettings().width : 0;
}

int cGraphics::GetBackBufferHeight() const {
    return HasDevice() ? m_device->GetPresentSettings().height : 0;
}

bool cGraphics::IsDesktopLargerThan800x600() const {
    return m_desktopWidth > 800 && m_desktopHeight > 600;
}

bool cGraphics::IsAspectEqual() const {
    if (m_applied.height == 0)
        return false;
    float q = static_cast<float>(m_applied.width) / static_cast<float>(m_applied.height);
    return std::fabs(q - m_desktopAspect.aspect) < 0.0001f;
}

// ---- frame ------------------------------------------------------------------------------------
bool cGraphics::BeginFrame() {
    m_frameBegun = false;
    if (!RestoreDevice())
        return false;
    // A lost device would clear and begin a frame that is never presented.
    if (!IsDeviceReady())
        return false;
    m_effectActive = false;   // the effect path is switched off in this build

    // The processor runs at most one frame ahead of the graphics card.
    if (!m_device->IsFrameFenceDone())
        m_device->WaitFrameFence();
    m_device->IssueFrameFence();

    m_viewTransform = nullptr;
    m_triangles = 0;
    m_drawCalls = 0;
    ClearBufferCaches();

    // The whole back buffer, letterbox bars included.
    sGpuViewport whole{0, 0, GetBackBufferWidth(), GetBackBufferHeight(), 0.0f, 1.0f};
    m_device->SetViewport(whole);
    m_scissor = false;
    m_device->SetRenderState(GPU_RS_SCISSOR_ENABLE, 0);
    m_device->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);

    m_viewport = m_gameViewport;
    ApplyViewport(m_viewport);
    m_device->SetStageState(0, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_COUNT2);
    m_device->SetStageState(0, GPU_TSS_TEXCOORD_INDEX, 0);
    ApplyDefaultStates();
    m_frameBegun = true;
    return true;
}

bool cGraphics::EndFrame(void*) {
    if (!m_frameBegun || !HasDevice())
        return false;
    m_frameBegun = false;
    m_device->Present();
    return IsDeviceReady();
}

void cGraphics::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    if (HasDevice())
        m_device->Clear(flags, argb, z, stencil);
}

void cGraphics::ClearDepthStencil() {
    if (!HasDevice())
        return;
    // The whole target, whatever the current viewport.
    sGpuViewport saved = m_device->GetViewport();
    sGpuRect target = TargetRect();
    m_device->SetViewport(sGpuViewport{0, 0, target.right, target.bottom, 0.0f, 1.0f});
    m_device->Clear(GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 0, 1.0f, 0);
    m_device->SetViewport(saved);
}

void cGraphics::ApplyDefaultStates() {
    if (!HasDevice())
        return;
    SetViewport(m_gameViewport);
    SetDepthTest(m_depthAllowed);
    bool write = !m_depthWriteByObject;
    if (write != m_depthWrite) {
        SetDepthWriteRaw(write);
        m_depthWrite = write;
    }
    cBlendState disabled;
    m_blend = GetBlendState(disabled);
    cBlendState enabled;
    enabled.enabled = true;
    SetBlendState(GetBlendState(enabled));
    for (int i = 0; i < kStageCount; ++i) {
        SetTexture(i, nullptr);
        m_samplers[i] = nullptr;
    }
    cTextureStageOps ops = TextureTimesFactorOps();
    ops.texCoordFlags = 0;
    SetTextureStage(0, ops);
    ops.colorOp = GPU_TOP_DISABLE;
    ops.alphaOp = GPU_TOP_DISABLE;
    for (int i = 1; i < kStageCount; ++i)
        SetTextureStage(i, ops);
    m_orientationRecord.SetOrientation(ApplicationOrientation(), false);
}

// ---- render states -----------------------------------------------------------------------------
void cGraphics::SetDepthTest(bool on) {
    bool value = on && m_depthAllowed;
    if (value == m_depthTest || !HasDevice())
        return;
    m_depthTest = value;
    m_device->SetRenderState(GPU_RS_DEPTH_ENABLE, value ? 1 : 0);
}

void cGraphics::SetDepthWrite(bool on) {
    if (on == m_depthWrite || !HasDevice())
        return;
    m_depthWrite = on;
    m_device->SetRenderState(GPU_RS_DEPTH_WRITE, on ? 1 : 0);
}

void cGraphics::SetDepthWriteRaw(bool on) {
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_DEPTH_WRITE, on ? 1 : 0);
}

void cGraphics::SetLighting(bool on) {
    m_lighting = on;
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_LIGHTING, on ? 1 : 0);
}

void cGraphics::SetScissorTest(bool on) {
    m_scissor = on;
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_SCISSOR_ENABLE, on ? 1 : 0);
}

sGpuRect cGraphics::TargetRect() const {
    int w = 0, h = 0;
    if (m_renderTarget) {
        w = m_renderTarget->GetWidth();
        h = m_renderTarget->GetHeight();
    } else {
        w = GetBackBufferWidth();
        h = GetBackBufferHeight();
    }
    return sGpuRect{0, 0, w, h};
}

void cGraphics::SetScissorRect(const cIntRect& rect) {
    if (!m_scissor || !HasDevice())
        return;
    m_scissorRect = rect;
    sGpuRect target = TargetRect();
    sGpuRect r{std::clamp(rect.left, 0, target.right), std::clamp(rect.top, 0, target.bottom),
               std::clamp(rect.right, 0, target.right), std::clamp(rect.bottom, 0, target.bottom)};
    if (IsBackBufferTarget()) {
        r.left += m_offsetX;
        r.right += m_offsetX;
        r.top += m_offsetY;
        r.bottom += m_offsetY;
    }
    m_device->SetScissorRect(r);
}

void cGraphics::SetVertexBlend(bool on) {
    m_vertexBlend = on;
    if (!HasDevice())
        return;
    m_device->SetRenderState(GPU_RS_INDEXED_VERTEX_BLEND, on ? 1 : 0);
    m_device->SetRenderState(GPU_RS_VERTEX_BLEND, on ? GPU_VBLEND_3WEIGHTS : GPU_VBLEND_DISABLE);
}

void cGraphics::SetAmbientColor(float r, float g, float b, float a) {
    m_ambient = PackColor(r, g, b, a);
    if (HasDevice())
        m_device->SetRenderState(GPU_RS_AMBIENT, m_ambient);
}

void cGraphics::SetHalfPixelOffset(bool on) {
    if (on == m_halfPixel)
        return;
    m_halfPixel = on;
    if (!HasDevice() || m_gameViewport.width <= 0 || m_gameViewport.height <= 0)
        return;
    const float dx = 1.0f / static_cast<float>(m_gameViewport.width);
    const float dy = 1.0f / static_cast<float>(m_gameViewport.height);
    cMatrix p = m_device->GetTransform(GPU_TRANSFORM_PROJECTION);
    if (p == m_sentProjection) {
        // Ours: rebuild from the unshifted matrix instead of adding and
        // subtracting, which float rounding would not undo exactly.
        SetProjectionMatrixRaw(m_baseProjection);
        return;
    }
    if (on) {
        p.m[12] -= dx;
        p.m[13] += dy;
    } else {
        p.m[12] += dx;
        p.m[13] -= dy;
    }
    m_device->SetTransform(GPU_TRANSFORM_PROJECTION, p);
}

void cGraphics::ApplyViewport(const sGpuViewport& viewport) {
    if (!HasDevice())
        return;
    sGpuViewport v = viewport;
    if (IsBackBufferTarget()) {
        v.x += m_offsetX;
        v.y += m_offsetY;
    }
    m_device->SetViewport(v);
}

void cGraphics::SetViewport(const sGpuViewport& viewport) {
    m_viewport = viewport;
    ApplyViewport(viewport);
}

sGpuViewport cGraphics::GetViewport() const {
    sGpuViewport v = m_gameViewport;
    v.x += m_offsetX;
    v.y += m_offsetY;
    return v;
}

cBox cGraphics::GetViewportBox() const {
    sGpuViewport v = HasDevice() ? m_device->GetViewport() : m_viewport;
    return cBox(cVector3(static_cast<float>(v.x), static_cast<float>(v.y), v.minZ),
                cVector3(static_cast<float>(v.x + v.width), static_cast<float>(v.y + v.height), v.maxZ));
}

void cGraphics::ResetViewport() {
    SetViewport(m_gameViewport);
}

// ---- matrices ----------------------------------------------------------------------------------
void cGraphics::SetWorldMatrix(const cMatrix& m) {
    m_world = m;
    m_worldDirty = true;
    SetWorldMatrixRaw(m);
}

void cGraphics::SetWorldMatrixRaw(const cMatrix& m) {
    if (HasDevice())
        m_device->SetTransform(GPU_TRANSFORM_WORLD, m);
}

void cGraphics::SetViewMatrix(const cMatrix& m) {
    m_view = m;
    m_viewProjectionDirty = true;
    SetViewMatrixRaw(m);
}

void cGraphics::SetViewMatrixRaw(const cMatrix& m) {
    if (HasDevice())
        m_device->SetTransform(GPU_TRANSFORM_VIEW, m);
}

void cGraphics::SetProjectionMatrix(const cMatrix& m) {
    m_projection = m;
    cMatrix::Multiply(m_projectionSet, m, m_orientationRecord.GetProjection());
    m_viewProjectionDirty = true;
    SetProjectionMatrixRaw(m_projectionSet);
}

void cGraphics::SetProjectionMatrixRaw(const cMatrix& m) {
    if (!HasDevice())
        return;
    cMatrix p = m;
    m_baseProjection = m;
    if (m_halfPixel && m_gameViewport.width > 0 && m_gameViewport.height > 0) {
        p.m[12] -= 1.0f / static_cast<float>(m_gameViewport.width);
        p.m[13] += 1.0f / static_cast<float>(m_gameViewport.height);
    }
    m_sentProjection = p;
    m_device->SetTransform(GPU_TRANSFORM_PROJECTION, p);
}

const cMatrix& cGraphics::GetViewProjection() {
    if (m_viewProjectionDirty) {
        cMatrix::Multiply(m_viewProjection, m_view, m_projectionSet);
        m_viewProjectionDirty = false;
        m_worldDirty = true;   // the product below depends on it
    }
    return m_viewProjection;
}

const cMatrix& cGraphics::GetWorldViewProjection() {
    GetViewProjection();
    if (m_worldDirty) {
        cMatrix::Multiply(m_worldViewProjection, m_world, m_viewProjection);
        m_worldDirty = false;
    }
    return m_worldViewProjection;
}

// ---- textures ----------------------------------------------------------------------------------
void cGraphics::SetTexture(int stage, cGpuTexture* texture) {
    if (stage < 0 || stage >= kStageCount || !HasDevice())
        return;
    if (texture) {
        m_device->SetTexture(stage, texture);
        m_textures[stage] = texture;
        return;
    }
    if (m_textures[stage]) {
        m_device->SetTexture(stage, nullptr);
        m_device->SetStageState(stage, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_DISABLE);
    }
    if (stage != 0) {
        cTextureStageOps ops = m_stages[stage];
        ops.colorOp = GPU_TOP_DISABLE;
        ops.alphaOp = GPU_TOP_DISABLE;
        SetTextureStage(stage, ops);
    }
    m_textures[stage] = nullptr;
}

cGpuTexture* cGraphics::GetTexture(int stage) const {
    return stage >= 0 && stage < kStageCount ? m_textures[stage] : nullptr;
}

void cGraphics::SetTextureMatrix(int stage, const cMatrix& m) {
    if (stage < 0 || stage >= kStageCount)
        return;
    m_textureMatrices[stage] = m;
    ApplyTextureMatrix(stage);
}

void cGraphics::ApplyTextureMatrix(int stage) {
    if (stage < 0 || stage >= kStageCount || !HasDevice())
        return;
    const auto which = static_cast<eGpuTransform>(GPU_TRANSFORM_TEXTURE0 + stage);
    if (m_stages[stage].texCoordIndex != 0) {
        m_device->SetTransform(which, m_textureMatrices[stage]);
    } else {
        // Two-component coordinates take the translation from the third row.
        cMatrix m = m_textureMatrices[stage];
        m.m[8] = m.m[12];
        m.m[9] = m.m[13];
        m_device->SetTransform(which, m);
    }
    m_device->SetStageState(stage, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_COUNT2);
}

// ---- drawing -------------------------------------------------------------------------------------
void cGraphics::DrawIndexed(int baseVertex, uint32_t vertexCount, uint32_t startIndex,
                            uint32_t triangleCount) {
    if (!HasDevice())
        return;
    m_device->SetRenderState(GPU_RS_DIFFUSE_MATERIAL_SOURCE, GPU_MCS_COLOR1);
    m_triangles += triangleCount;
    m_drawCalls += 1;
    if (!m_device->DrawIndexed(GPU_PRIM_TRIANGLE_LIST, baseVertex, vertexCount, startIndex,
                               triangleCount))
        LOG_ERROR("cGraphics::DrawIndexed:\tFailed to draw indexed primitive");
}

uint64_t cGraphics::GetAvailableTextureMem() const {
    return HasDevice() ? m_device->GetAvailableTextureMemory() : 0;
}

void cGraphics::LogStatistics() const {
    // The stage programs are generated GLSL 3.30 for both stages of the pipeline.
    LOG_INFO("Vertex shader = %x, Pixel shader = %x", 0x330, 0x330);
    long long used = 0;
    if (HasDevice())
        used = static_cast<long long>(m_textureMemory) -
               static_cast<long long>(m_device->GetAvailableTextureMemory());
    LOG_INFO("Tex memory used: %lli bytes", used);
}

void cGraphics::ClearBufferCaches() {
    m_currentVertices = nullptr;
    m_currentIndices = nullptr;
}

// ---- blend, sampler and stage state ---------------------------------------------------------------
const cBlendState* cGraphics::GetBlendState(const cBlendState& state) {
    auto it = m_blendStates.find(state);
    if (it != m_blendStates.end())
        return &*it;
    cBlendState copy = state;
    // Leaving a disabled state sends every factor.
    if (!copy.enabled)
        SetBlendUnset(copy);
    return &*m_blendStates.insert(copy).first;
}

void cGraphics::SetBlendState(const cBlendState* state) {
    if (!state || state == m_blend || !HasDevice())
        return;
    cBlendState unknown;
    SetBlendUnset(unknown);
    const cBlendState& cur = m_blend ? *m_blend : unknown;
    const bool forceEnable = m_blend == nullptr;
    cGpuDevice& d = *m_device;
    if (forceEnable || state->enabled != cur.enabled)
        d.SetRenderState(GPU_RS_BLEND_ENABLE, state->enabled ? 1 : 0);
    if (state->enabled) {
        if (state->operation != cur.operation)
            d.SetRenderState(GPU_RS_BLEND_OP, state->operation);
        if (state->source != cur.source)
            d.SetRenderState(GPU_RS_SRC_BLEND, state->source);
        if (state->destination != cur.destination)
            d.SetRenderState(GPU_RS_DEST_BLEND, state->destination);
        if (state->operation == state->alphaOperation && state->source == state->alphaSource &&
            state->destination == state->alphaDestination) {
            d.SetRenderState(GPU_RS_SEPARATE_ALPHA_BLEND, 0);
        } else {
            d.SetRenderState(GPU_RS_SEPARATE_ALPHA_BLEND, 1);
            if (state->alphaOperation != cur.alphaOperation)
                d.SetRenderState(GPU_RS_BLEND_OP_ALPHA, state->alphaOperation);
            if (state->alphaSource != cur.alphaSource)
                d.SetRenderState(GPU_RS_SRC_BLEND_ALPHA, state->alphaSource);
            if (state->alphaDestination != cur.alphaDestination)
                d.SetRenderState(GPU_RS_DEST_BLEND_ALPHA, state->alphaDestination);
        }
    }
    m_blend = state;
}

const cSamplerState* cGraphics::GetSamplerState(const cSamplerState& state) {
    return &*m_samplerStates.insert(state).first;
}

void cGraphics::SetSamplerState(int slot, const cSamplerState* state) {
    if (slot < 0 || slot >= kSamplerSlots || !state || m_samplers[slot] == state)
        return;
    if (slot < kStageCount && HasDevice())
        SendSampler(slot, *state);
    m_samplers[slot] = state;
}

void cGraphics::SendSampler(int slot, const cSamplerState& s) {
    cGpuDevice& d = *m_device;
    d.SetSamplerState(slot, GPU_SAMP_ADDRESS_U, s.addressU);
    d.SetSamplerState(slot, GPU_SAMP_ADDRESS_V, s.addressV);
    int minF = 0, magF = 0, mipF = 0;
    switch (s.filter) {
        case FILTER_POINT: minF = magF = mipF = GPU_FILTER_POINT; break;
        case FILTER_LINEAR: minF = magF = GPU_FILTER_LINEAR; mipF = GPU_FILTER_POINT; break;
        case FILTER_LINEAR_MIP: minF = magF = mipF = GPU_FILTER_LINEAR; break;
        case FILTER_BEST: minF = m_bestMin; magF = m_bestMag; mipF = GPU_FILTER_POINT; break;
        default: return;
    }
    d.SetSamplerState(slot, GPU_SAMP_MIN_FILTER, minF);
    d.SetSamplerState(slot, GPU_SAMP_MAG_FILTER, magF);
    d.SetSamplerState(slot, GPU_SAMP_MIP_FILTER, mipF);
}

void cGraphics::SetTextureStage(int stage, const cTextureStageOps& ops) {
    if (stage < 0 || stage >= kStageCount || !HasDevice())
        return;
    cGpuDevice& d = *m_device;
    cTextureStageOps& cached = m_stages[stage];
    if (ops.colorArg1 == GPU_TA_TFACTOR || ops.colorArg2 == GPU_TA_TFACTOR ||
        ops.alphaArg1 == GPU_TA_TFACTOR || ops.alphaArg2 == GPU_TA_TFACTOR) {
        if (m_lighting) {
            sGpuMaterial material;
            material.diffuse = m_stageColor;
            material.ambient = m_stageColor;
            material.specular = sGpuColor{};
            material.emissive = sGpuColor{};
            material.power = 0.0f;
            d.SetMaterial(material);
            d.SetRenderState(GPU_RS_DIFFUSE_MATERIAL_SOURCE, GPU_MCS_MATERIAL);
        } else {
            d.SetRenderState(GPU_RS_TEXTURE_FACTOR,
                             PackColor(m_stageColor.r, m_stageColor.g, m_stageColor.b, m_stageColor.a));
        }
    }
    if (ops.colorOp != cached.colorOp)
        d.SetStageState(stage, GPU_TSS_COLOR_OP, ops.colorOp);
    if (ops.colorArg1 != cached.colorArg1)
        d.SetStageState(stage, GPU_TSS_COLOR_ARG1, ops.colorArg1);
    if (ops.alphaOp != cached.alphaOp)
        d.SetStageState(stage, GPU_TSS_ALPHA_OP, ops.alphaOp);
    if (ops.alphaArg1 != cached.alphaArg1)
        d.SetStageState(stage, GPU_TSS_ALPHA_ARG1, ops.alphaArg1);
    const bool indexChanged = ops.texCoordIndex != cached.texCoordIndex;
    if (indexChanged || ops.texCoordFlags != cached.texCoordFlags) {
        uint32_t value = static_cast<uint32_t>(ops.texCoordIndex) |
                         static_cast<uint32_t>(ops.texCoordFlags == -1 ? stage : ops.texCoordFlags);
        d.SetStageState(stage, GPU_TSS_TEXCOORD_INDEX, value);
    }
    if (m_lighting && stage == 0) {
        // Lit geometry modulates with the lit colour; the material carries the stage colour.
        d.SetStageState(stage, GPU_TSS_COLOR_ARG2, GPU_TA_DIFFUSE);
        d.SetStageState(stage, GPU_TSS_ALPHA_ARG2, GPU_TA_DIFFUSE);
        cached = ops;
        cached.colorArg2 = GPU_TA_DIFFUSE;
        cached.alphaArg2 = GPU_TA_DIFFUSE;
    } else {
        if (ops.colorArg2 != cached.colorArg2)
            d.SetStageState(stage, GPU_TSS_COLOR_ARG2, ops.colorArg2);
        if (ops.alphaArg2 != cached.alphaArg2)
            d.SetStageState(stage, GPU_TSS_ALPHA_ARG2, ops.alphaArg2);
        cached = ops;
    }
    if (indexChanged)
        ApplyTextureMatrix(stage);
}

void cGraphics::InvalidateStageCache() {
    for (cTextureStageOps& s : m_stages) {
        s.colorOp = s.alphaOp = kStageUnset;
        s.colorArg1 = s.colorArg2 = s.alphaArg1 = s.alphaArg2 = kStageUnset;
    }
}

// ---- render targets ------------------------------------------------------------------------------
void cGraphics::SetDeviceRenderTarget(cGpuTexture* target) {
    if (HasDevice())
        m_device->SetRenderTarget(target);
}

void cGraphics::SetRenderTarget(cGpuTexture* target) {
    const int orientation = ApplicationOrientation();
    if (target) {
        m_renderTarget = target;
        SetDeviceRenderTarget(target);
        SetViewport(sGpuViewport{0, 0, target->GetWidth(), target->GetHeight(), 0.0f, 1.0f});
        m_orientationRecord.SetOrientation(orientation, true);
    } else {
        cGpuTexture* top = m_targetOwner ? m_targetOwner->GetTopTarget() : nullptr;
        m_renderTarget = top;
        SetDeviceRenderTarget(top);
        m_orientationRecord.SetOrientation(orientation, top != nullptr);
        SetViewport(m_gameViewport);
    }
    m_viewProjectionDirty = true;
    SetProjectionMatrix(m_projection);
}

// ---- start-up ------------------------------------------------------------------------------------
bool StartGraphics(const cIntRect& screenRect) {
    cGraphics* graphics = GetGraphics();
    graphics->SetScreenRect(screenRect);
    graphics->SetDefaultFilterKind(FILTER_LINEAR);
    cVideoSettings settings = graphics->GetRequestedSettings();
    settings.widescreen = false;
    std::string lowQuality;
    GetConfig()->GetByName("low_quality", lowQuality);
    settings.syncinterval = lowQuality == "true" ? 0 : 1;
    if (graphics->CreateDevice(settings))
        return true;
    LOG_ERROR("The graphics device could not be made on this computer");
    GetApplication()->ShowMessageBox(
        MESSAGE_BOX_ERROR, "Graphics error",
        "The game could not start its graphics. It needs OpenGL 3.3; please update the graphics "
        "driver and try again.");
    return false;
}
