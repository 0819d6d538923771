#pragma once
// The OpenGL 3.3 core backend of the device: one context on the SDL window,
// one vertex-array object, sampler objects for stages 0..7, generated
// programs cached per key, and lazy application of what changed since the
// last draw (states are compared with what GL last received).
//
// Render targets draw with clip-space y flipped (see GpuTypes.h), so their
// texels are stored top row first like uploaded textures.

#include "platform/gpu/GlShaderGen.h"
#include "platform/gpu/GpuBackend.h"
#include "platform/gpu/SpareTextures.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Sets the SDL attributes the device's context needs (3.3 core, 24-bit
// depth, 8-bit stencil, double buffering). Call before the window is made:
// some drivers choose the window's pixel format at creation.
void SetGlContextAttributes();

// Whether GL_RENDERER names a rasteriser that runs on the processor
// (Mesa's llvmpipe and softpipe). False for null.
bool IsSoftwareRasteriser(const char* renderer);

class cBufferStorage;

class cGlBackend : public IGpuBackend {
public:
    cGlBackend();
    ~cGlBackend() override;

    bool Create(void* window, const sGpuPresentSettings& settings, sGpuCaps& caps) override;
    void Destroy() override;
    bool Reset(const sGpuPresentSettings& settings) override;
    void Present() override;
    bool GetBackBufferSize(int& width, int& height) const override {
        width = m_backWidth;
        height = m_backHeight;
        return width > 0 && height > 0;
    }
    bool IsVsyncActive() const override { return m_vsyncActive; }

    void SetRenderState(eGpuRenderState state, uint32_t value) override;
    void SetStageState(int stage, eGpuStageState state, uint32_t value) override;
    void SetSamplerState(int sampler, eGpuSamplerState state, uint32_t value) override;
    void SetTransform(eGpuTransform which, const cMatrix& m) override;
    void SetLight(int index, const sGpuLight& light) override;
    void EnableLight(int index, bool enable) override;
    void SetMaterial(const sGpuMaterial& material) override;
    void SetTexture(int stage, cGpuTexture* texture) override;
    void SetViewport(const sGpuViewport& viewport) override;
    void SetScissorRect(const sGpuRect& rect) override;
    void SetRenderTarget(cGpuTexture* target) override;
    void SetVertexBuffer(cGpuVertexBuffer* buffer) override;
    void SetIndexBuffer(cGpuIndexBuffer* buffer) override;

    void Clear(const sGpuState& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    bool DrawIndexed(const sGpuState& state, eGpuPrimitive primitive, int baseVertex, uint32_t vertexCount,
                     uint32_t startIndex, uint32_t primitiveCount) override;
    bool Draw(const sGpuState& state, eGpuPrimitive primitive, uint32_t startVertex,
              uint32_t primitiveCount) override;

    void IssueFence() override;
    bool WaitFence(uint64_t timeoutNanoseconds) override;
    bool ReadPixels(cGpuTexture* target, const sGpuRect& rect, std::vector<uint8_t>& bgra) override;
    bool UploadTexture(cGpuTexture* texture, uint32_t maxRows) override {
        return EnsureTexture(texture, 0, maxRows);
    }
    void ReleaseHandles(const std::vector<sGpuTextureHandles>& textures,
                        const std::vector<uint32_t>& buffers) override;

    // Programs compiled so far (one per distinct key).
    size_t GetProgramCount() const { return m_programs.size(); }

private:
    struct sProgram;

    bool ApplyState(const sGpuState& state, bool draw);
    void ApplyTarget(const sGpuState& state);
    void ApplyRenderStates(const sGpuState& state);
    void ApplyViewport(const sGpuState& state);
    // GL's window y of a rectangle [top, bottom) of the bound target.
    int ToGlY(int top, int bottom) const;
    void EnableScissor(const sGpuRect& rect);
    bool ApplyProgram(const sGpuState& state);
    // Whether this draw's fragments all have alpha 1.0 and pass the alpha
    // test, which its program then leaves out (see MakesSolidAlpha).
    bool SkipsAlphaTest(const sGpuState& state) const;
    void ApplyUniforms(const sGpuState& state);
    void ApplyTextures(const sGpuState& state);
    bool ApplyBuffers(const sGpuState& state, bool indexed);
    // Makes the GL buffer of a storage (name 0: not yet made), binds it to
    // target unless bound already and sends what changed. Returns the name.
    uint32_t BindAndUpload(uint32_t target, uint32_t& name, uint32_t& bound, cBufferStorage& storage);
    bool EnsureTexture(cGpuTexture* texture, int unit, uint32_t maxRows = UINT32_MAX);
    void SelectUnit(int unit);
    bool EnsureRenderTarget(cGpuTexture* target);
    sProgram* GetProgram(const sGlProgramKey& key);
    // The back buffer has the size the device was given. While the window's
    // drawable has that size too, frames are drawn straight into the window;
    // otherwise into a framebuffer of its own, which Present shows
    // letterboxed in whatever the drawable is now, so a resized window shows
    // the whole picture. Copying a full frame costs as much as drawing a
    // full-screen layer on a software rasteriser, so it is done only when
    // the sizes differ.
    bool MakeBackBuffer();
    void DestroyBackBuffer();
    // Picks where the next frame is drawn, from the drawable's size now and
    // whether this frame needed depth or stencil.
    void ChooseBackBuffer();
    // The window has no depth or stencil buffer: the first draw or clear of
    // a frame that needs them copies what the window holds so far into the
    // framebuffer of our own and draws the rest of the frame there.
    void MoveFrameToOwnFramebuffer();
    void ShowBackBuffer();

    void* m_window = nullptr;
    void* m_context = nullptr;
    // The swap interval of 1 was taken by a display that really has a
    // retrace (the off-screen and dummy drivers accept it and wait for none).
    bool m_vsyncActive = false;
    int m_backWidth = 0;
    int m_backHeight = 0;
    // Where the back buffer is drawn this frame: 0 for the window itself,
    // else m_ownFramebuffer.
    uint32_t m_backFramebuffer = 0;
    uint32_t m_ownFramebuffer = 0;
    // This frame used depth or stencil on the back buffer.
    bool m_depthThisFrame = false;
    // The drawable's size when the last frame was chosen (-1: none since a reset).
    int m_shownWidth = -1;
    int m_shownHeight = -1;
    uint32_t m_backColour = 0;
    uint32_t m_backDepthStencil = 0;
    sGpuCaps m_caps;

    uint32_t m_vao = 0;
    uint32_t m_samplers[kGpuStageCount] = {};
    uint32_t m_blackTexture = 0;
    void* m_fence = nullptr;

    std::unordered_map<sGlProgramKey, std::unique_ptr<sProgram>, sGlProgramKeyHash> m_programs;
    sProgram* m_program = nullptr;
    sProgram* m_keyProgram = nullptr;    // the program of m_lastKey
    sProgram* m_solidProgram = nullptr;  // m_lastKey without its alpha test, made when first needed

    // What changed since the last draw.
    bool m_renderStatesDirty = true;
    bool m_keyDirty = true;
    bool m_viewportDirty = true;
    bool m_targetDirty = true;
    bool m_samplerDirty[kGpuStageCount] = {};
    uint64_t m_transformVersion = 1;
    uint64_t m_texMatrixVersion = 1;
    uint64_t m_colorVersion = 1;
    uint64_t m_lightVersion = 1;
    uint64_t m_viewportVersion = 1;

    // What GL holds now.
    uint32_t m_applied[GPU_RS_COUNT] = {};
    bool m_appliedValid = false;
    cGpuTexture* m_boundTarget = nullptr;
    uint32_t m_boundFramebuffer = 0;
    bool m_flipped = false;
    uint32_t m_boundTexture[kGpuStageCount] = {};
    int m_activeUnit = -1;
    uint32_t m_boundVertexBuffer = 0;
    uint32_t m_layoutBuffer = 0;  // the buffer the attribute pointers describe
    const void* m_layoutOwner = nullptr;
    uint32_t m_boundIndexBuffer = 0;
    uint32_t m_enabledAttribs = 0;
    sGlProgramKey m_lastKey;
    const void* m_lastKeyBuffer = nullptr;
    cMatrix m_worldViewProj;
    uint64_t m_wvpVersion = 0;
    std::vector<uint8_t> m_uploadBytes;
    // Textures released but kept for the next of their size: a few
    // screen-sized pictures' worth.
    static constexpr size_t kSpareTextureBytes = size_t(16) << 20;
    cSpareTextures m_spareTextures{kSpareTextureBytes};
};
