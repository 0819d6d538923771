#pragma once
// The one graphics service (cGraphics, through GetGraphics): the device made
// from the "video.*" settings, the placement of the game picture in the
// window or on the desktop, device loss and reset with the device listeners,
// the frame sequence, the one draw call, and the cached render states.
// Drawing code never sets render states on the device directly: it goes
// through this object, which sends only what changed.
//
// Pixel centres: the device layer follows the GL rule (centres at half-integer
// window coordinates, texel centres at half-integer texel coordinates), so a
// quad whose corners lie on pixel edges samples every texel at its centre and
// 2-D art lands texel-exact as it is. The half-pixel offset that drawing code
// switches on around such draws (SetHalfPixelOffset) exists for devices whose
// pixel centres lie on integer coordinates; on ours shifting the projection
// would move every texel-exact picture by one texel, so the call records the
// flag and changes nothing.
//
// Threads: main thread only, except the device-listener list, which loader
// threads join and leave while creating and destroying dynamic buffers and
// render targets (it has its own lock; the walk of a reset holds it).

#include "engine/app/BuildInfo.h"
#include "core/Box.h"
#include "core/Matrix.h"
#include "core/Singleton.h"
#include "engine/graphics/DeviceListener.h"
#include "engine/graphics/StateDescriptors.h"
#include "engine/graphics/VideoSize.h"
#include "platform/gpu/GpuTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class cGpuDevice;
class cGpuTexture;
class IGpuBackend;
class cDirectXVertexBuffer;
class cDirectXIndexBuffer;
class cDirectXTexture;
class cViewTransform;
struct sTextureDefaults;

// ---- video settings ---------------------------------------------------------
// A requested or applied video mode. The requested one of cGraphics is bound
// to the saved settings "video.x", "video.y", "video.width", "video.height",
// "video.bpp", "video.window", "video.widescreen", "video.syncinterval"; the
// width and height keys refuse what ParseVideoSide refuses (VideoSize.h).
struct cVideoSettings {
    int x = 0;  // window position; windowed placement centres on its own
    int y = 0;
    int width = kDefaultVideoWidth;  // requested picture size
    int height = kDefaultVideoHeight;
    int bpp = 32;             // colour depth in full screen: 16, 24 or 32
    int syncinterval = 0;     // nonzero: present once per vertical retrace
    bool window = false;      // windowed mode
    bool widescreen = false;  // full screen keeps the picture's aspect with black bars
    bool operator==(const cVideoSettings&) const = default;
};

// ---- desktop aspect ---------------------------------------------------------
struct sAspectRecord {
    int numerator = 1;
    int denominator = 1;
    float aspect = 1.0f;  // the desktop's own width / height, not the nominal ratio
};

// Picks the nearest of 5:4, 4:3, 16:10, 5:3 and 16:9 (the earlier one on a
// tie) for x = width / height.
void ClassifyAspect(float x, sAspectRecord& record);

// ---- placement --------------------------------------------------------------
// What placing the game picture depends on; the real values come from the
// desktop, tests pass their own.
struct sPlacementInput {
    cVideoSettings settings;
    int desktopWidth = 0;
    int desktopHeight = 0;
    sIntRect workArea;     // usable part of the desktop
    sIntRect screenRect;   // the game's logical coordinate space
    int orientation = 0;   // of the application (4 and 8 are portrait)
    bool stretch = false;  // full screen: stretch over the whole desktop
};

struct sPlacement {
    cVideoSettings placed;  // window position and back-buffer size
    sGpuViewport viewport;  // the game viewport (x, y always 0 in full screen)
    int offsetX = 0;        // where the game viewport sits in the back buffer
    int offsetY = 0;
};

// Window position, back-buffer size, game viewport and letterbox offset. An
// empty logical screen rectangle counts as 0, 0, width, height.
sPlacement ComputePlacement(const sPlacementInput& in);

// ---- orientation record -------------------------------------------------------
// The display orientation the projection is made for; its matrices are
// always the identity on this platform.
class cOrientationTransform {
public:
    virtual ~cOrientationTransform() = default;
    void SetOrientation(int orientation, bool flag);
    virtual bool AllowTurn() { return true; }
    int GetOrientation() const { return m_orientation; }
    bool GetFlag() const { return m_flag; }
    const cMatrix& GetProjection() const { return m_projection; }

private:
    int m_orientation = 0;
    bool m_flag = false;
    cMatrix m_projection;
};

// ---- render targets -----------------------------------------------------------
// The owner of the render-target stack and its pool of temporary targets,
// registered with SetRenderTargetOwner. The graphics object asks it for the
// stack's top and tells it about resets.
class cRenderTargetOwner {
public:
    virtual ~cRenderTargetOwner() = default;
    // The pushed target drawing goes to, or null when nothing is pushed.
    virtual cGpuTexture* GetTopTarget() = 0;
    // Before a reset: temporary targets go back to the pool, the stack empties.
    virtual void ReleaseTemporaryTargets() = 0;
    // After a reset (listeners told): pool targets are made again at the new size.
    virtual void RecreatePool() = 0;
};

// ---- the service --------------------------------------------------------------
class cGraphics : public cDeviceListener, public cSingleton<cGraphics> {
public:
    static constexpr int kStageCount = kTextureStageCount;
    static constexpr int kSamplerSlots = 16;
    static constexpr int kFormatCount = 19;
    static constexpr uint32_t kQuadIndexCount = 180000;

    cGraphics();
    ~cGraphics() override;

    // ---- device ---------------------------------------------------------------
    // Makes the device on the application window's GL context, then applies
    // the settings through ResetDevice. False (logged) when no device could be
    // made. The window must have been made after SetGlContextAttributes().
    bool CreateDevice(const cVideoSettings& settings);
    // The same on another backend (the recording one in tests); no window.
    bool CreateDeviceWithBackend(const cVideoSettings& settings, std::unique_ptr<IGpuBackend> backend);
    void DestroyDevice();
    // Applies a video mode: listeners lost, device reset, listeners restored.
    bool ResetDevice(const cVideoSettings& settings);
    // Resets when the device asks for it or a reset is pending; true when
    // nothing had to be done (also while merely lost) or the reset worked.
    bool RestoreDevice();
    bool IsDeviceReady() const;
    void OnActivate(bool active);
    void OnOrientationChanged(int orientation);
    // Asks for a reset with the applied settings at the next frame.
    void ScheduleReset() { m_resetPending = true; }

    // Places the game picture for the settings (window rectangle, game
    // viewport, letterbox offset) and returns the presentation parameters of
    // that placement; placed gets the window position and size. Touches no
    // window: MoveWindowToPlacement does that.
    sGpuPresentSettings PlacePresentation(const cVideoSettings& settings, cVideoSettings& placed);
    // Moves and sizes the application window (when there is one) to a placement.
    void MoveWindowToPlacement(const cVideoSettings& placed, bool fullScreen);
    void ChooseWindowRect(cVideoSettings& out, const cVideoSettings& in);

    cGpuDevice* GetDevice() const { return m_device.get(); }
    bool HasDevice() const;

    // The game's logical coordinate space.
    void SetScreenRect(const sIntRect& rect) { m_screenRect = rect; }
    const sIntRect& GetScreenRect() const { return m_screenRect; }
    void SetFullscreenStretch(bool stretch);
    bool IsFullscreenStretch() const { return m_stretch; }
    void SetHighQualityTextures(bool enabled);
    int GetDefaultTextureFormat() const { return m_defaultTextureFormat; }
    // Told when the default texture format changed: every loaded texture is
    // to be reloaded in the new format.
    void SetTextureReloadHook(void (*hook)()) { m_reloadTextures = hook; }
    bool IsFormatSupported(int format) const;
    // The default format, the formats taken and whether the device exists,
    // for the texture and font readers (TextureDefaults.h).
    sTextureDefaults GetTextureDefaults() const;

    cVideoSettings& GetRequestedSettings() { return m_requested; }
    const cVideoSettings& GetAppliedSettings() const { return m_applied; }
    // The game viewport as placed (unshifted) and its letterbox offset.
    const sGpuViewport& GetGameViewport() const { return m_gameViewport; }
    int GetWindowOffsetX() const { return m_offsetX; }
    int GetWindowOffsetY() const { return m_offsetY; }
    // Size of the back buffer as last presented.
    int GetBackBufferWidth() const;
    int GetBackBufferHeight() const;

    // Desktop queries.
    bool IsDesktopLargerThan800x600() const;
    bool IsAspectEqual() const;
    // Tests: a desktop (and work area) that stands in for the real one, read
    // at the next reset and now. Width 0 returns to the real desktop.
    void OverrideDesktop(int width, int height, const sIntRect& workArea);

    // ---- frame ----------------------------------------------------------------
    // Restores the device when needed; when it is not ready nothing else
    // happens and the result is false. Otherwise throttles to one frame
    // ahead, clears the back buffer's colour, sets the frame defaults and
    // returns true. Its depth and stencil are cleared only before the first
    // draw that tests depth: a frame of flat layers never pays for them.
    bool BeginFrame();
    // Presents the frame begun by BeginFrame (nothing when none was begun).
    // The window argument is kept for callers; the device presents to its own.
    bool EndFrame(void* window = nullptr);
    // Counts the frames begun: a picture drawn in frame N can be told apart
    // from one drawn in frame N - 1.
    uint64_t GetFrameNumber() const { return m_frameNumber; }
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
    // Depth and stencil of the whole current target; on the back buffer the
    // clear waits for the next draw that tests depth.
    void ClearDepthStencil();
    void ApplyDefaultStates();

    // ---- render states ----------------------------------------------------------
    void SetDepthTest(bool on);
    bool GetDepthTest() const { return m_depthTest; }
    void SetDepthAllowed(bool allowed) { m_depthAllowed = allowed; }
    void SetDepthWrite(bool on);
    void SetDepthWriteRaw(bool on);
    bool GetDepthWrite() const { return m_depthWrite; }
    void SetDepthWriteByObject(bool on) { m_depthWriteByObject = on; }
    bool IsDepthWriteByObject() const { return m_depthWriteByObject; }
    void SetLighting(bool on);
    bool GetLighting() const { return m_lighting; }
    void SetScissorTest(bool on);
    bool GetScissorTest() const { return m_scissor; }
    void SetScissorRect(const sIntRect& rect);
    void SetVertexBlend(bool on);
    void SetAmbientColor(float r, float g, float b, float a);
    // Records the flag only; the projection stays as set (see above).
    void SetHalfPixelOffset(bool on);
    bool GetHalfPixelOffset() const { return m_halfPixel; }
    // The alpha test: pixels whose alpha (0..255) fails the comparison with
    // the reference are not drawn, so cut-out art drawn without blending
    // neither shows nor writes depth where it is transparent. The game asks
    // for it once at start; a reset puts the device back to its starting
    // state (alpha test off), so the setting is sent again after each reset.
    void SetAlphaTest(bool enabled, uint8_t reference, eGpuCompare compare);
    bool GetAlphaTest() const { return m_alphaTest; }

    // Viewport in pixels of the current target; shifted by the letterbox
    // offset while the back buffer is the target.
    void SetViewport(const sGpuViewport& viewport);
    const sGpuViewport& GetCurrentViewport() const { return m_viewport; }
    // The game viewport shifted by the letterbox offset.
    sGpuViewport GetViewport() const;
    cBox GetViewportBox() const;

    void SetWorldMatrix(const cMatrix& m);
    void SetWorldMatrixRaw(const cMatrix& m);
    void SetViewMatrix(const cMatrix& m);
    void SetViewMatrixRaw(const cMatrix& m);
    void SetProjectionMatrix(const cMatrix& m);
    void SetProjectionMatrixRaw(const cMatrix& m);
    const cMatrix& GetWorldMatrix() const { return m_world; }
    const cMatrix& GetViewMatrix() const { return m_view; }
    const cMatrix& GetProjectionMatrix() const { return m_projection; }

    // Stages 0 to 7.
    void SetTexture(int stage, cGpuTexture* texture);
    cGpuTexture* GetTexture(int stage) const;
    void SetTextureMatrix(int stage, const cMatrix& m);
    void ApplyTextureMatrix(int stage);

    // Indexed primitives of the current primitive type (a triangle list
    // unless a drawer asked for lines) from the current vertex and index
    // buffers; the count is in primitives. Only triangles join the
    // triangle statistics.
    void DrawIndexed(int baseVertex, uint32_t vertexCount, uint32_t startIndex, uint32_t triangleCount);
    // quadCount quads of four vertices each from baseVertex on, through the
    // shared quad index buffer (which the caller has selected). Its 16-bit
    // indices reach 16384 quads past a base vertex, so longer runs go in
    // several draws, each from its own base vertex.
    void DrawQuads(int baseVertex, uint32_t quadCount);
    // Drawers that switch to lines put the triangle list back after their
    // draw: every other drawer counts on it. The frame defaults set it too.
    void SetPrimitiveType(eGpuPrimitive primitive) { m_primitive = primitive; }
    eGpuPrimitive GetPrimitiveType() const { return m_primitive; }
    uint32_t GetTriangleCount() const { return m_triangles; }
    uint32_t GetDrawCallCount() const { return m_drawCalls; }
    // Texture memory free now, and as it was when the device was made (bytes).
    uint64_t GetAvailableTextureMem() const;
    uint64_t GetTextureMemoryAtCreation() const { return m_textureMemory; }
    void LogStatistics() const;

    // ---- blend, sampler and stage state ------------------------------------------
    // The shared copy of a descriptor (InternBlendState, InternSamplerState);
    // callers keep and compare the pointer.
    const cBlendState* GetBlendState(const cBlendState& state) { return InternBlendState(state); }
    void SetBlendState(const cBlendState* state);
    const cBlendState* GetCurrentBlendState() const { return m_blend; }
    const cSamplerState* GetSamplerState(const cSamplerState& state) { return InternSamplerState(state); }
    // Wrap, wrap and the default filter kind: what this service hands to the
    // stages built for it (a render stage made without it filters by point).
    cSamplerState GetDefaultSamplerState() const {
        return cSamplerState(GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP, m_defaultFilter);
    }
    void SetSamplerState(int slot, const cSamplerState* state);
    void SetTextureStage(int stage, const cTextureStageOps& ops);
    const cTextureStageOps& GetTextureStage(int stage) const { return m_stages[stage]; }
    void InvalidateStageCache();
    void SetDefaultFilterKind(eFilterKind kind) { m_defaultFilter = kind; }
    // Filters of kind 3 (eGpuFilter).
    int GetBestMinFilter() const { return m_bestMin; }
    int GetBestMagFilter() const { return m_bestMag; }

    // The colour each drawable sets before it applies its render pass: the
    // texture factor, or the material with lighting on.
    sGpuColor m_stageColor{1.0f, 1.0f, 1.0f, 1.0f};

    // ---- buffers ------------------------------------------------------------------
    // 180000 indices: quad k uses b, b+1, b+2, b+2, b+3, b with b = 4k mod 65536.
    cDirectXIndexBuffer* GetQuadIndexBuffer() const { return m_quadIndices.get(); }
    // The buffers last made current (the buffer classes keep these);
    // cleared at frame start and by a reset.
    cDirectXVertexBuffer* GetCurrentVertexBuffer() const { return m_currentVertices; }
    void SetCurrentVertexBuffer(cDirectXVertexBuffer* buffer) { m_currentVertices = buffer; }
    cDirectXIndexBuffer* GetCurrentIndexBuffer() const { return m_currentIndices; }
    void SetCurrentIndexBuffer(cDirectXIndexBuffer* buffer) { m_currentIndices = buffer; }
    void ClearBufferCaches();

    // ---- render targets ---------------------------------------------------------
    void SetRenderTargetOwner(cRenderTargetOwner* owner) { m_targetOwner = owner; }
    cRenderTargetOwner* GetRenderTargetOwner() const { return m_targetOwner; }
    // Makes a target current (null: the stack's top, else the back buffer):
    // binds it, sets the viewport (target size, or the game viewport for
    // none) and sets the projection again for the new target.
    void SetRenderTarget(cGpuTexture* target);
    // Binds without touching the viewport or the current target.
    void SetDeviceRenderTarget(cGpuTexture* target);
    cGpuTexture* GetCurrentRenderTarget() const { return m_renderTarget; }
    // The render-target stack (RenderTargetStack.h, made on first use):
    // push a render-target texture, or none for a temporary screen-sized one
    // from the pool; true when drawing goes to it. Pop returns the popped
    // target (null when the stack was empty) and draws to the one below, or
    // to the back buffer.
    bool PushRenderTarget(cDirectXTexture* target);
    cDirectXTexture* PopRenderTarget();
    size_t GetRenderTargetDepth() const;
    bool IsBackBufferTarget() const { return m_renderTarget == nullptr; }

    // ---- view transform, orientation --------------------------------------------
    void SetCurrentViewTransform(cViewTransform* transform) { m_viewTransform = transform; }
    cViewTransform* GetCurrentViewTransform() const { return m_viewTransform; }
    cOrientationTransform& GetOrientationTransform() { return m_orientationRecord; }
    bool IsEffectActive() const { return m_effectActive; }

private:
    // The whole current target's depth and stencil, scissor aside.
    void ClearDepthStencilNow();
    bool StartDevice(const cVideoSettings& settings, std::unique_ptr<IGpuBackend> backend);
    void ReadDesktop();
    // ReadDesktop, then the desktop aspect classified.
    void ReadDesktopAndAspect();
    void BindSettings();
    void ApplyViewport(const sGpuViewport& viewport);
    void SendAlphaTest();
    void SendSampler(int slot, const cSamplerState& state);
    void FillQuadIndices();
    int ApplicationOrientation() const;
    sGpuRect TargetRect() const;

    std::unique_ptr<cGpuDevice> m_device;
    sAspectRecord m_desktopAspect;
    sGpuViewport m_gameViewport{0, 0, 0, 0, 0.0f, 1.0f};
    int m_offsetX = 0;
    int m_offsetY = 0;

    const cBlendState* m_blend = nullptr;
    const cSamplerState* m_samplers[kSamplerSlots] = {};
    eFilterKind m_defaultFilter = eFilterKind::Point;
    cTextureStageOps m_stages[kStageCount];

    cMatrix m_textureMatrices[kStageCount];
    cGpuTexture* m_textures[kStageCount] = {};
    cMatrix m_view, m_projection, m_projectionSet, m_world;

    cGpuTexture* m_renderTarget = nullptr;
    cRenderTargetOwner* m_targetOwner = nullptr;
    cOrientationTransform m_orientationRecord;

    eGpuPrimitive m_primitive = GPU_PRIM_TRIANGLE_LIST;
    bool m_depthTest = true;
    bool m_depthAllowed = true;
    bool m_scissor = false;
    bool m_depthWrite = true;
    bool m_depthWriteByObject = false;
    bool m_formats[kFormatCount] = {};
    sIntRect m_scissorRect;

    cViewTransform* m_viewTransform = nullptr;
    bool m_frameBegun = false;
    uint64_t m_frameNumber = 0;
    // The back buffer's depth and stencil are owed a clear (see BeginFrame).
    bool m_backDepthStale = false;
    uint32_t m_triangles = 0;
    uint32_t m_drawCalls = 0;
    cDirectXVertexBuffer* m_currentVertices = nullptr;
    cDirectXIndexBuffer* m_currentIndices = nullptr;

    cVideoSettings m_requested;
    cVideoSettings m_applied{0, 0, 0, 0, 0, 0, false, false};
    sIntRect m_workArea;
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    int m_overrideWidth = 0;
    int m_overrideHeight = 0;
    sIntRect m_overrideWorkArea;
    sIntRect m_screenRect;
    uint64_t m_textureMemory = 0;
    uint64_t m_fullColourThreshold = 0;
    int m_defaultTextureFormat = 2;
    void (*m_reloadTextures)() = nullptr;
    uint32_t m_ambient = 0xFFFFFFFFu;
    bool m_lighting = false;
    bool m_vertexBlend = false;
    bool m_stretch = false;
    bool m_effectActive = false;
    bool m_halfPixel = false;
    bool m_alphaTest = false;
    uint8_t m_alphaReference = 0;
    eGpuCompare m_alphaCompare = GPU_CMP_ALWAYS;
    bool m_resetPending = false;
    sGpuViewport m_viewport{0, 0, 0, 0, 0.0f, 1.0f};
    int m_bestMin = GPU_FILTER_LINEAR;
    int m_bestMag = GPU_FILTER_LINEAR;
    std::unique_ptr<cDirectXIndexBuffer> m_quadIndices;
    bool m_boundSettings = false;
};

cGraphics* GetGraphics();

// The texture defaults of the graphics service, or those of a machine
// without a device while no service exists (the pack command): the source
// the game's start-up hands the texture and font resource types.
sTextureDefaults GetServiceTextureDefaults();

// Start-up of the graphics layer: the logical screen rectangle, linear
// filtering by default, and the device from the requested "video.*" settings
// (widescreen cleared, sync interval 1, or 0 when "low_quality" is "true").
// When the device cannot be made the reason is logged, a message box tells
// the player, and the result is false: start-up then ends with exit code 1.
bool StartGraphics(const sIntRect& screenRect);
