/*
 * Draws with OpenGL 3.3 core into an SDL window from a state block that the caller passes with
 * every clear and draw. The setters keep no values; at most they set a dirty flag or raise a
 * version counter. A draw goes through ApplyState, which brings target, render states, viewport,
 * program, uniforms and textures up to date in that order, then through ApplyBuffers to the GL
 * call. Members such as m_applied and m_boundTexture mirror what GL holds so that unchanged state
 * costs no call, and code that changes GL directly must correct the mirror or mark it stale.
 * Create comes first and ends in Reset, which sizes the back buffer and has the state applied
 * afresh.
 */
#include "platform/gpu/GlBackend.h"

#include "core/Log.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuTexture.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// Anisotropic filtering is an extension below OpenGL 4.6, so a GL header need not name these two
// values.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace {

// Drivers without a screen: presenting never waits for a retrace there,
// whatever swap interval they accept.
bool IsVirtualDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL returns null while no video driver is initialised. That counts as having no screen, and
    // is tested before strcmp could read it.
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Values outside the list become GL_ONE, the factor that leaves its colour unchanged.
GLenum BlendFactor(uint32_t v) {
    switch (v) {
    case GPU_BLEND_ZERO:
        return GL_ZERO;
    case GPU_BLEND_ONE:
        return GL_ONE;
    case GPU_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case GPU_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case GPU_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case GPU_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case GPU_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case GPU_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case GPU_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case GPU_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case GPU_BLEND_SRC_ALPHA_SAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// Plain addition stands for GPU_BLENDOP_ADD and for any value not listed.
GLenum BlendOp(uint32_t v) {
    switch (v) {
    case GPU_BLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case GPU_BLENDOP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case GPU_BLENDOP_MIN:
        return GL_MIN;
    case GPU_BLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Serves the depth test. An unlisted value lets every fragment pass rather than hiding the
// picture.
GLenum Compare(uint32_t v) {
    switch (v) {
    case GPU_CMP_NEVER:
        return GL_NEVER;
    case GPU_CMP_LESS:
        return GL_LESS;
    case GPU_CMP_EQUAL:
        return GL_EQUAL;
    case GPU_CMP_LESS_EQUAL:
        return GL_LEQUAL;
    case GPU_CMP_GREATER:
        return GL_GREATER;
    case GPU_CMP_NOT_EQUAL:
        return GL_NOTEQUAL;
    case GPU_CMP_GREATER_EQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// Repeating is the fallback, so an address mode without a case here tiles the texture.
GLenum Address(uint32_t v) {
    switch (v) {
    case GPU_ADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case GPU_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

// Splits a 0xAARRGGBB colour into the red, green, blue, alpha order GL takes. 0x80FF0000 gives 1,
// 0, 0 and 128 / 255, about 0.502.
void UnpackColor(uint32_t argb, float out[4]) {
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

// Returns 0 when compilation fails, after logging the driver's message and deleting the shader
// object; GetProgram tests for that 0. GL copies the source text, so the string need not outlive
// the call.
GLuint CompileShader(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        LOG_ERROR("shader compilation failed: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Without a window manager nobody grows a window asked to go full screen,
// while SDL reports the display's size from then on: the window is moved and
// sized over the display first (as the window layer does), so that the back
// buffer really is the size the device is told.
void CoverDisplay(SDL_Window* window) {
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of several bits and shares one with exclusive full
    // screen, so the masked value is compared with the whole constant. A plain non-zero test would
    // also take an exclusive window for a desktop one.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        return;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    // SDL gives a negative index when it cannot tell the window's display; the first display is
    // used then.
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
        return;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

}  // namespace

// Compares just the first eight characters, because the driver goes on with version details after
// its name. A null renderer string counts as hardware.
bool IsSoftwareRasteriser(const char* renderer) {
    if (!renderer)
        return false;
    return std::strncmp(renderer, "llvmpipe", 8) == 0 || std::strncmp(renderer, "softpipe", 8) == 0;
}

// SDL reads these attributes when it creates an OpenGL window and its context, so they have to be
// set before the window exists. Create works with a window that is already made and is too late
// for them.
void SetGlContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and stencil live in the back buffer's framebuffer of our own
    // (see ChooseBackBuffer): a window without them lets a software
    // rasteriser drop whatever an opaque picture covers whole.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // Blend factors such as GPU_BLEND_DEST_ALPHA read the target's alpha, so the window needs
    // alpha bits for the frames that are drawn straight into it.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

// One linked program with its uniform locations, where -1 means the shader has no such uniform. GL
// keeps uniform values per program, so each one also remembers the version of every group it was
// last given, and ApplyUniforms compares those with the backend's counters. An id of 0 marks a
// program that failed to build.
struct cGlBackend::sProgram {
    GLuint id = 0;
    GLint worldViewProj = -1, world = -1, texMatrix = -1, viewport = -1, flipY = -1;
    GLint tfactor = -1, alphaRef = -1, ambient = -1;
    GLint matDiffuse = -1, matAmbient = -1, matEmissive = -1;
    GLint lightDiffuse = -1, lightAmbient = -1, lightAtten = -1, lightPos = -1, lightDir = -1;
    uint64_t transformVersion = 0, texMatrixVersion = 0, colorVersion = 0, lightVersion = 0,
             viewportVersion = 0;
};

cGlBackend::cGlBackend() {}

cGlBackend::~cGlBackend() {
    Destroy();
}

// The caller's caps come in as upper limits and are lowered to what the context offers. False
// comes back without a window, without a context or below OpenGL 3.3. When the closing Reset
// fails, the context and the objects made so far stay until Destroy.
bool cGlBackend::Create(void* window, const sGpuPresentSettings& settings, sGpuCaps& caps) {
    if (!window) {
        LOG_ERROR("gpu device needs a window");
        return false;
    }
    m_window = window;
    SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
    if (!context) {
        LOG_ERROR("OpenGL context creation failed: %s", SDL_GetError());
        return false;
    }
    m_context = context;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), context);
    // The version is ten times the major number plus the minor one: 3.3 reads as 33, while a 3.1
    // context reads as 31 and is turned down.
    if (epoxy_gl_version() < 33) {
        LOG_ERROR("OpenGL 3.3 needed, the context offers %d.%d", epoxy_gl_version() / 10,
                  epoxy_gl_version() % 10);
        Destroy();
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    LOG_INFO("OpenGL %s on %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)), renderer);

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps.maxTextureSize = std::min(caps.maxTextureSize, static_cast<int>(maxSize));
    // A rasteriser on the processor filters anisotropically at about four
    // times the cost of the linear filter, and on the game's flat layers,
    // drawn texel for pixel, that buys nothing (llvmpipe's text came out a
    // little softer): such a device offers no anisotropic filter, so the
    // best filter is the linear one.
    const bool anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                             epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    if (anisotropic && !IsSoftwareRasteriser(renderer)) {
        GLfloat maxAniso = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        caps.maxAnisotropy = std::min(caps.maxAnisotropy, static_cast<int>(maxAniso));
    } else {
        // ApplyTextures tests this flag before it sets the anisotropy parameter, which GL rejects
        // as an unknown value where the extension is missing.
        caps.anisotropic = false;
        caps.maxAnisotropy = 1;
    }
    caps.maxVertexBlendMatrices = 0;
    // Copied after the limits have been lowered, because ApplyTextures clamps to the stored
    // values.
    m_caps = caps;

    // A core profile neither draws nor takes attribute pointers without a vertex array object. One
    // is bound for good, and ApplyBuffers describes the layout in it again when the vertex buffer
    // changes.
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenSamplers(kGpuStageCount, m_samplers);
    for (int i = 0; i < kGpuStageCount; ++i) {
        // Sampler i stays on unit i for the life of the context. A bound sampler object overrides
        // the texture's own filter and address settings, so one texture can be read differently by
        // two stages.
        glBindSampler(i, m_samplers[i]);
        m_samplerDirty[i] = true;
    }
    // What a stage reads where no texture is bound: opaque black.
    const uint8_t black[4] = {0, 0, 0, 255};
    glGenTextures(1, &m_blackTexture);
    glBindTexture(GL_TEXTURE_2D, m_blackTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, black);
    // Declares level 0 to be the whole mipmap chain, so that the texture is complete with its
    // single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Rows are tightly packed on both sides. With GL's default alignment of 4, a row of 3 bytes
    // would be taken to occupy 4, and each following row would be read one byte further off.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Missing vertex colours: diffuse opaque white, specular transparent black.
    glVertexAttrib4f(kGlAttribDiffuse, 1, 1, 1, 1);
    glVertexAttrib4f(kGlAttribSpecular, 0, 0, 0, 0);
    // These constants are what the shader reads while ApplyBuffers leaves the attribute's array
    // disabled; a buffer without normals supplies a zero normal.
    glVertexAttrib4f(kGlAttribNormal, 0, 0, 0, 1);
    return Reset(settings);
}

// Returns at once without a context, so a second call, such as the destructor's after an explicit
// one, has no effect. The GL objects go first, because deleting them needs the context that is
// deleted at the end.
void cGlBackend::Destroy() {
    if (!m_context)
        return;
    if (m_fence)
        glDeleteSync(static_cast<GLsync>(m_fence));
    m_fence = nullptr;
    // Entries that failed to build have id 0, which glDeleteProgram ignores.
    for (auto& entry : m_programs)
        glDeleteProgram(entry.second->id);
    m_programs.clear();
    // These three point at entries the map has just freed. The dirty key makes the next draw look
    // its program up again instead of using m_keyProgram as it stands.
    m_program = m_keyProgram = m_solidProgram = nullptr;
    m_keyDirty = true;
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
    glDeleteSamplers(kGpuStageCount, m_samplers);
    if (m_blackTexture)
        glDeleteTextures(1, &m_blackTexture);
    for (GLuint name : m_spareTextures.TakeAll())
        glDeleteTextures(1, &name);
    m_vao = m_blackTexture = 0;
    DestroyBackBuffer();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
}

// Sets the window mode and swap interval, makes a back buffer of the right size and marks the
// cached state stale. Returns false when the size is not positive or the framebuffer cannot be
// made. It relies on the context being current, as Create leaves it.
bool cGlBackend::Reset(const sGpuPresentSettings& settings) {
    SDL_Window* window = static_cast<SDL_Window*>(m_window);
    if (settings.windowed) {
        // Full screen is left before the size is set, so that the size applies to an ordinary
        // window.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, settings.width, settings.height);
    } else {
        CoverDisplay(window);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            LOG_WARNING("full screen refused: %s", SDL_GetError());
    }
    const bool swapTaken = SDL_GL_SetSwapInterval(settings.swapInterval ? 1 : 0) == 0;
    if (!swapTaken && settings.swapInterval)
        LOG_WARNING("swap interval refused: %s", SDL_GetError());
    // Four things must hold: the caller asked for it, SDL accepted it, the interval reads back as
    // non-zero, and there is a real screen. A driver that accepts 1 and then reports 0 counts as
    // not waiting.
    m_vsyncActive =
        settings.swapInterval && swapTaken && SDL_GL_GetSwapInterval() != 0 && !IsVirtualDisplay();
    // Windowed, the back buffer has the size asked for, whatever size the
    // window ends up with. In full screen it has the desktop's: the window
    // manager may grow the window later than this call returns.
    m_backWidth = settings.width;
    m_backHeight = settings.height;
    if (!settings.windowed) {
        SDL_DisplayMode desktop;
        int display = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0) {
            m_backWidth = desktop.w;
            m_backHeight = desktop.h;
        } else {
            // Without a desktop mode to go by, the size the drawable has at this moment is the
            // best value left.
            SDL_GL_GetDrawableSize(window, &m_backWidth, &m_backHeight);
        }
    }
    // The size is tested first, so MakeBackBuffer is not asked for storage with a zero or negative
    // side.
    if (m_backWidth <= 0 || m_backHeight <= 0 || !MakeBackBuffer())
        return false;
    // No drawable measures -1, so ChooseBackBuffer finds the window unsettled and the first frame
    // goes into the backend's own framebuffer. With an 800 x 600 window and back buffer, that call
    // records 800 x 600, and the next Present may then pick the window itself if the frame used no
    // depth.
    m_shownWidth = m_shownHeight = -1;
    ChooseBackBuffer();
    m_boundTarget = nullptr;
    m_flipped = false;
    m_targetDirty = m_viewportDirty = m_renderStatesDirty = m_keyDirty = true;
    // MakeBackBuffer has changed the masks and the scissor test without noting it in m_applied.
    // With the mirror declared invalid, each group of states is sent again even where its recorded
    // value equals the wanted one.
    m_appliedValid = false;
    // The flip was cleared above without going through ApplyTarget, so the programs have to be
    // given uViewport and uFlipY again.
    ++m_viewportVersion;
    return true;
}

// ---- setters: remember what changed --------------------------------------------

void cGlBackend::SetRenderState(eGpuRenderState state, uint32_t) {
    // Each state marks the step that consumes it: the program key, the uniforms under
    // m_colorVersion, the viewport step that also sets the scissor, or ApplyRenderStates. A state
    // listed under the wrong step would not reach GL until something else marked the right one.
    switch (state) {
    case GPU_RS_ALPHA_TEST_ENABLE:
    case GPU_RS_ALPHA_FUNC:
    case GPU_RS_LIGHTING:
    case GPU_RS_COLOR_VERTEX:
    case GPU_RS_DIFFUSE_MATERIAL_SOURCE:
    case GPU_RS_AMBIENT_MATERIAL_SOURCE:
    case GPU_RS_EMISSIVE_MATERIAL_SOURCE:
    case GPU_RS_SPECULAR_ENABLE:
    case GPU_RS_NORMALIZE_NORMALS:
        m_keyDirty = true;
        break;
    case GPU_RS_TEXTURE_FACTOR:
    case GPU_RS_AMBIENT:
    case GPU_RS_ALPHA_REF:
        // The reference value travels as a uniform, so fading it from 0 to 255 builds no new
        // programs.
        ++m_colorVersion;
        break;
    case GPU_RS_SCISSOR_ENABLE:
        m_viewportDirty = true;
        break;
    case GPU_RS_DEPTH_ENABLE:
    case GPU_RS_DEPTH_WRITE:
    case GPU_RS_DEPTH_FUNC:
    case GPU_RS_BLEND_ENABLE:
    case GPU_RS_SRC_BLEND:
    case GPU_RS_DEST_BLEND:
    case GPU_RS_BLEND_OP:
    case GPU_RS_SEPARATE_ALPHA_BLEND:
    case GPU_RS_SRC_BLEND_ALPHA:
    case GPU_RS_DEST_BLEND_ALPHA:
    case GPU_RS_BLEND_OP_ALPHA:
    case GPU_RS_CULL_MODE:
    case GPU_RS_COLOR_WRITE:
        m_renderStatesDirty = true;
        break;
    default:
        break;  // kept in the state block; vertex blending is not offered
    }
}

// Stage states take part in the program key. Setting one back to its old value costs a key and a
// map lookup but no compilation, since GetProgram finds the equal key.
void cGlBackend::SetStageState(int, eGpuStageState, uint32_t) {
    m_keyDirty = true;
}

void cGlBackend::SetSamplerState(int sampler, eGpuSamplerState, uint32_t) {
    // The flag stays set until a draw has this stage active, because ApplyTextures visits active
    // stages only.
    m_samplerDirty[sampler] = true;
}

// Counters are used instead of flags because several programs hold copies of the matrices: the
// first program to upload would clear a flag for the others. The comparison needs the texture
// transforms to be the last values of the enum.
void cGlBackend::SetTransform(eGpuTransform which, const cMatrix&) {
    if (which >= GPU_TRANSFORM_TEXTURE0)
        ++m_texMatrixVersion;
    else
        ++m_transformVersion;
}

void cGlBackend::SetLight(int, const sGpuLight&) {
    ++m_lightVersion;
}

// Switching a light may call for a different program as well as new light values, so both are
// marked.
void cGlBackend::EnableLight(int, bool) {
    m_keyDirty = true;
    ++m_lightVersion;
}

// The material shares the lights' counter, because ApplyUniforms uploads the two together.
void cGlBackend::SetMaterial(const sGpuMaterial&) {
    ++m_lightVersion;
}
// Nothing to mark: ApplyTextures compares the texture of each active stage on every draw.
void cGlBackend::SetTexture(int, cGpuTexture*) {}
// The flag serves glViewport, the counter the uViewport uniform that each program holds a copy of.
void cGlBackend::SetViewport(const sGpuViewport&) {
    m_viewportDirty = true;
    ++m_viewportVersion;
}
void cGlBackend::SetScissorRect(const sGpuRect&) {
    m_viewportDirty = true;
}
void cGlBackend::SetRenderTarget(cGpuTexture*) {
    m_targetDirty = true;
}
void cGlBackend::SetVertexBuffer(cGpuVertexBuffer*) {
    m_keyDirty = true;
}
// Needs no mark either, since ApplyBuffers takes the index buffer from the state on every indexed
// draw.
void cGlBackend::SetIndexBuffer(cGpuIndexBuffer*) {}

// ---- applying ---------------------------------------------------------------

void cGlBackend::SelectUnit(int unit) {
    // The mirror holds as long as units are switched through here. A direct glActiveTexture would
    // leave the next bind on the wrong unit.
    if (m_activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_activeUnit = unit;
    }
}

// Binds the state's render target, or the back buffer when there is none or it cannot be made
// ready. In the latter case m_boundTarget stays null and differs from the state's target, so
// ApplyState comes back here and tries again at the next draw or clear.
void cGlBackend::ApplyTarget(const sGpuState& state) {
    m_targetDirty = false;
    cGpuTexture* target = state.renderTarget;
    uint32_t framebuffer = m_backFramebuffer;
    if (target && EnsureRenderTarget(target))
        framebuffer = target->Handles().framebuffer;
    else
        target = nullptr;
    if (framebuffer != m_boundFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        m_boundFramebuffer = framebuffer;
    }
    // Texture targets are drawn upside down in GL's terms: their top row lands in row 0, as in an
    // image uploaded top row first. Viewport, scissor and winding all depend on this flag.
    bool flipped = target != nullptr;
    if (flipped != m_flipped || target != m_boundTarget) {
        m_flipped = flipped;
        m_boundTarget = target;
        m_viewportDirty = true;
        ++m_viewportVersion;
        // The winding flips with the target: the cull state is applied
        // again at the next draw even when no render state changed.
        m_applied[GPU_RS_CULL_MODE] = ~0u;
        m_renderStatesDirty = true;
    }
}

// Sends the groups of states that differ from m_applied. It has to run after ApplyTarget, which
// settles m_flipped, and before ApplyViewport, which it may mark dirty.
void cGlBackend::ApplyRenderStates(const sGpuState& state) {
    m_renderStatesDirty = false;
    const uint32_t* r = state.render;
    uint32_t* a = m_applied;
    // Walks the whole list even after a difference is found, so that every value of the group is
    // recorded. Stopping early would leave the rest stale and send the same group again next time.
    auto changed = [&](std::initializer_list<eGpuRenderState> list) {
        bool any = !m_appliedValid;
        for (eGpuRenderState s : list)
            if (a[s] != r[s]) {
                any = true;
                a[s] = r[s];
            }
        return any;
    };
    if (changed({GPU_RS_DEPTH_ENABLE}))
        r[GPU_RS_DEPTH_ENABLE] ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (changed({GPU_RS_DEPTH_WRITE}))
        glDepthMask(r[GPU_RS_DEPTH_WRITE] ? GL_TRUE : GL_FALSE);
    if (changed({GPU_RS_DEPTH_FUNC}))
        glDepthFunc(Compare(r[GPU_RS_DEPTH_FUNC]));
    if (changed({GPU_RS_BLEND_ENABLE}))
        r[GPU_RS_BLEND_ENABLE] ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    // GL takes the colour and alpha factors in one call, so all seven states form one group. With
    // separate alpha blending off, the colour factors and operation serve for alpha too.
    if (changed({GPU_RS_SRC_BLEND, GPU_RS_DEST_BLEND, GPU_RS_BLEND_OP, GPU_RS_SEPARATE_ALPHA_BLEND,
                 GPU_RS_SRC_BLEND_ALPHA, GPU_RS_DEST_BLEND_ALPHA, GPU_RS_BLEND_OP_ALPHA})) {
        bool separate = r[GPU_RS_SEPARATE_ALPHA_BLEND] != 0;
        uint32_t srcA = separate ? r[GPU_RS_SRC_BLEND_ALPHA] : r[GPU_RS_SRC_BLEND];
        uint32_t dstA = separate ? r[GPU_RS_DEST_BLEND_ALPHA] : r[GPU_RS_DEST_BLEND];
        uint32_t opA = separate ? r[GPU_RS_BLEND_OP_ALPHA] : r[GPU_RS_BLEND_OP];
        glBlendFuncSeparate(BlendFactor(r[GPU_RS_SRC_BLEND]), BlendFactor(r[GPU_RS_DEST_BLEND]),
                            BlendFactor(srcA), BlendFactor(dstA));
        glBlendEquationSeparate(BlendOp(r[GPU_RS_BLEND_OP]), BlendOp(opA));
    }
    if (changed({GPU_RS_CULL_MODE})) {
        uint32_t cull = r[GPU_RS_CULL_MODE];
        if (cull == GPU_CULL_CW || cull == GPU_CULL_CCW) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // The culled winding is the back face. A flipped target mirrors
            // the winding GL sees.
            bool cullCcw = cull == GPU_CULL_CCW;
            // Names the winding that is kept. Culling counter-clockwise on the back buffer gives
            // true != false, so GL_CW is the front and counter-clockwise faces go. On a flipped
            // target true != true fails, so GL_CCW becomes the front, matching the mirrored
            // winding.
            glFrontFace((cullCcw != m_flipped) ? GL_CW : GL_CCW);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    if (changed({GPU_RS_COLOR_WRITE})) {
        uint32_t m = r[GPU_RS_COLOR_WRITE];
        // Bits 0 to 3 stand for red, green, blue and alpha: a mask of 0x7 writes the colour and
        // leaves the target's alpha alone.
        glColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    }
    // The scissor test is switched in ApplyViewport, which ApplyState runs after this.
    if (changed({GPU_RS_SCISSOR_ENABLE}))
        m_viewportDirty = true;
    m_appliedValid = true;
}

// Turns the top and bottom edges of a rectangle into the y of its lower edge in GL. On a 600 high
// back buffer, a rectangle from 100 to 300 starts at 600 - 300 = 300; on a flipped target it
// starts at 100.
int cGlBackend::ToGlY(int top, int bottom) const {
    // Window coordinates have y down; GL's have y up unless the target is
    // drawn flipped.
    if (m_flipped)
        return top;
    return (m_boundTarget ? m_boundTarget->GetHeight() : m_backHeight) - bottom;
}

// Sides are held at zero or above because glScissor rejects negative ones and would keep the old
// rectangle. An area with left 200 and right 150 gets width 0 and lets nothing through.
void cGlBackend::EnableScissor(const sGpuRect& rect) {
    int w = std::max(0, rect.right - rect.left), h = std::max(0, rect.bottom - rect.top);
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.left, ToGlY(rect.top, rect.bottom), w, h);
}

// Depends on ApplyTarget having run, since ToGlY reads m_flipped and the bound target's height.
// Leaves the scissor test as the state wants it, undoing what Clear set for its own area.
void cGlBackend::ApplyViewport(const sGpuState& state) {
    m_viewportDirty = false;
    const sGpuViewport& v = state.viewport;
    glViewport(v.x, ToGlY(v.y, v.y + v.height), v.width, v.height);
    glDepthRange(v.minZ, v.maxZ);
    if (state.render[GPU_RS_SCISSOR_ENABLE])
        EnableScissor(state.scissor);
    else
        glDisable(GL_SCISSOR_TEST);
}

// Finds the program for a key or builds it on first use. A failed build is stored too, with id 0,
// so it is compiled and logged once and not at every draw; ApplyProgram then reports failure. The
// map keeps ownership of the returned object.
cGlBackend::sProgram* cGlBackend::GetProgram(const sGlProgramKey& key) {
    auto it = m_programs.find(key);
    if (it != m_programs.end())
        return it->second.get();
    auto program = std::make_unique<sProgram>();
    GLuint vs = CompileShader(GL_VERTEX_SHADER, BuildVertexShader(key));
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, BuildFragmentShader(key));
    if (vs && fs) {
        GLuint id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok) {
            program->id = id;
        } else {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log - 1, nullptr, log);
            LOG_ERROR("program link failed: %s", log);
            glDeleteProgram(id);
        }
    }
    // Deleting an attached shader merely marks it, and GL frees it along with the program. Either
    // name may be 0 here when its compilation failed.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    // Taken before the pointer moves into the map; the object itself stays where it is, so p
    // remains valid.
    sProgram* p = program.get();
    if (p->id) {
        GLuint id = p->id;
        p->worldViewProj = glGetUniformLocation(id, "uWorldViewProj");
        p->world = glGetUniformLocation(id, "uWorld");
        p->texMatrix = glGetUniformLocation(id, "uTexMatrix");
        p->viewport = glGetUniformLocation(id, "uViewport");
        p->flipY = glGetUniformLocation(id, "uFlipY");
        p->tfactor = glGetUniformLocation(id, "uTFactor");
        p->alphaRef = glGetUniformLocation(id, "uAlphaRef");
        p->ambient = glGetUniformLocation(id, "uAmbient");
        p->matDiffuse = glGetUniformLocation(id, "uMatDiffuse");
        p->matAmbient = glGetUniformLocation(id, "uMatAmbient");
        p->matEmissive = glGetUniformLocation(id, "uMatEmissive");
        p->lightDiffuse = glGetUniformLocation(id, "uLightDiffuse");
        p->lightAmbient = glGetUniformLocation(id, "uLightAmbient");
        p->lightAtten = glGetUniformLocation(id, "uLightAtten");
        p->lightPos = glGetUniformLocation(id, "uLightPos");
        p->lightDir = glGetUniformLocation(id, "uLightDir");
        // glUniform1i writes to the program in use, so the new one is bound first. Stage i reads
        // texture unit i for good, which matches the units used by Create and ApplyTextures.
        glUseProgram(id);
        for (int i = 0; i < key.activeStages; ++i) {
            std::string name = "uTex" + std::to_string(i);
            GLint loc = glGetUniformLocation(id, name.c_str());
            if (loc >= 0)
                glUniform1i(loc, i);
        }
        m_program = nullptr;  // glUseProgram above changed the bound program
    }
    m_programs.emplace(key, std::move(program));
    return p;
}

// Chooses the program for this draw and binds it if it is not bound yet. Returns false when that
// program failed to build, and the draw is then dropped.
bool cGlBackend::ApplyProgram(const sGpuState& state) {
    cGpuVertexBuffer* vb = state.vertexBuffer;
    // The key depends on the vertex buffer's format as well as on the state, so a different buffer
    // has it worked out again even when no setter marked it.
    if (m_keyDirty || vb != m_lastKeyBuffer) {
        m_keyDirty = false;
        m_lastKeyBuffer = vb;
        m_lastKey =
            MakeProgramKey(state, vb && vb->IsTransformed(), vb && vb->HasDiffuse(), vb && vb->HasSpecular());
        m_keyProgram = GetProgram(m_lastKey);
        m_solidProgram = nullptr;
    }
    sProgram* program = m_keyProgram;
    if (SkipsAlphaTest(state)) {
        if (!m_solidProgram) {
            // Same key with the alpha test off. It is built the first time it is wanted and
            // forgotten whenever the key changes.
            sGlProgramKey solidKey = m_lastKey;
            solidKey.alphaFunc = GPU_CMP_ALWAYS;
            m_solidProgram = GetProgram(solidKey);
        }
        program = m_solidProgram;
    }
    if (program != m_program) {
        // Recorded even for a failed program, while GL keeps the earlier one bound. Going back to
        // the earlier one then differs from m_program and binds it again, which is harmless.
        m_program = program;
        if (program->id)
            glUseProgram(program->id);
    }
    return m_program && m_program->id;
}

// Tells whether the alpha test can be left out because every fragment is opaque and would pass.
// The test must be on, blending off, and full alpha must satisfy it: greater-or-equal with
// reference 128 lets 255 pass. Then all the alpha inputs of the active stages are looked at.
bool cGlBackend::SkipsAlphaTest(const sGpuState& state) const {
    // Only unblended draws gain by it; blended ones keep the program as keyed.
    if (m_lastKey.alphaFunc == GPU_CMP_ALWAYS || state.render[GPU_RS_BLEND_ENABLE] ||
        !AlphaTestPassesSolid(m_lastKey.alphaFunc, state.render[GPU_RS_ALPHA_REF] & 0xFF))
        return false;
    sSolidAlphaInputs inputs;
    const cGpuVertexBuffer* vb = state.vertexBuffer;
    // Without lighting and without a vertex colour, the diffuse input is the opaque white constant
    // that Create sets.
    inputs.diffuse = !m_lastKey.lighting && !(vb && vb->HasDiffuse());
    inputs.factor = (state.render[GPU_RS_TEXTURE_FACTOR] >> 24) == 0xFF;
    for (int i = 0; i < m_lastKey.activeStages; ++i) {
        cGpuTexture* texture = state.texture[i];
        // No texture samples opaque black. A texture about to go up again
        // may not be solid any more.
        inputs.texture[i] =
            !texture || (!texture->IsRenderTarget() && texture->Handles().solid &&
                         texture->Handles().uploadedVersion == texture->GetStorage().GetVersion());
    }
    return MakesSolidAlpha(m_lastKey, inputs);
}

// glUniform calls write to the program in use, so ApplyProgram must have bound m_program just
// before. Each group is uploaded when this program's version of it differs from the backend's.
void cGlBackend::ApplyUniforms(const sGpuState& state) {
    sProgram* p = m_program;
    if (p->transformVersion != m_transformVersion) {
        p->transformVersion = m_transformVersion;
        // The product is shared by all programs: when two of them draw with the same transforms,
        // it is multiplied once and uploaded twice.
        if (m_wvpVersion != m_transformVersion) {
            m_wvpVersion = m_transformVersion;
            m_worldViewProj = state.transform[GPU_TRANSFORM_WORLD] * state.transform[GPU_TRANSFORM_VIEW] *
                              state.transform[GPU_TRANSFORM_PROJECTION];
        }
        // Row-vector matrices read column by column are their transposes, so
        // the shader multiplies matrix * vector.
        glUniformMatrix4fv(p->worldViewProj, 1, GL_FALSE, m_worldViewProj.m);
        if (p->world >= 0)
            glUniformMatrix4fv(p->world, 1, GL_FALSE, state.transform[GPU_TRANSFORM_WORLD].m);
    }
    if (p->texMatrixVersion != m_texMatrixVersion) {
        p->texMatrixVersion = m_texMatrixVersion;
        if (p->texMatrix >= 0) {
            float m[16 * kGpuStageCount];
            for (int i = 0; i < kGpuStageCount; ++i)
                std::memcpy(m + 16 * i, state.transform[GPU_TRANSFORM_TEXTURE0 + i].m, sizeof(float) * 16);
            glUniformMatrix4fv(p->texMatrix, kGpuStageCount, GL_FALSE, m);
        }
    }
    if (p->colorVersion != m_colorVersion) {
        p->colorVersion = m_colorVersion;
        float c[4];
        UnpackColor(state.render[GPU_RS_TEXTURE_FACTOR], c);
        glUniform4fv(p->tfactor, 1, c);
        // Passed on the 0 to 255 scale, unlike the colours, which are divided by 255.
        glUniform1f(p->alphaRef, static_cast<float>(state.render[GPU_RS_ALPHA_REF] & 0xFF));
        if (p->ambient >= 0) {
            UnpackColor(state.render[GPU_RS_AMBIENT], c);
            glUniform4fv(p->ambient, 1, c);
        }
    }
    if (p->viewportVersion != m_viewportVersion) {
        p->viewportVersion = m_viewportVersion;
        // Width and height reach the shader as at least 1, even for an empty viewport. The flip
        // sign goes with them, which is why ApplyTarget raises the viewport version when the
        // target changes.
        const sGpuViewport& v = state.viewport;
        glUniform4f(p->viewport, static_cast<float>(v.x), static_cast<float>(v.y),
                    static_cast<float>(std::max(v.width, 1)), static_cast<float>(std::max(v.height, 1)));
        glUniform1f(p->flipY, m_flipped ? -1.0f : 1.0f);
    }
    // A program without the material uniform skips the block and keeps its old version, as it has
    // nothing to receive.
    if (p->lightVersion != m_lightVersion && p->matDiffuse >= 0) {
        p->lightVersion = m_lightVersion;
        const sGpuMaterial& m = state.material;
        glUniform4f(p->matDiffuse, m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a);
        glUniform4f(p->matAmbient, m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
        glUniform4f(p->matEmissive, m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a);
        // Packed for array uniforms, four floats per light for colours and attenuation and three
        // for vectors. The sizes hold four lights: the last one ends at 4 x 3 + 3 = 15 and 3 x 3 +
        // 2 = 11. A larger kGpuLightCount needs larger arrays. The range rides as the fourth
        // attenuation value.
        float diffuse[16], ambient[16], atten[16], pos[12], dir[12];
        for (int i = 0; i < kGpuLightCount; ++i) {
            const sGpuLight& l = state.light[i];
            float* d = diffuse + 4 * i;
            d[0] = l.diffuse.r, d[1] = l.diffuse.g, d[2] = l.diffuse.b, d[3] = l.diffuse.a;
            float* a = ambient + 4 * i;
            a[0] = l.ambient.r, a[1] = l.ambient.g, a[2] = l.ambient.b, a[3] = l.ambient.a;
            float* t = atten + 4 * i;
            t[0] = l.attenuation0, t[1] = l.attenuation1, t[2] = l.attenuation2, t[3] = l.range;
            pos[3 * i] = l.position.x, pos[3 * i + 1] = l.position.y, pos[3 * i + 2] = l.position.z;
            dir[3 * i] = l.direction.x, dir[3 * i + 1] = l.direction.y, dir[3 * i + 2] = l.direction.z;
        }
        glUniform4fv(p->lightDiffuse, kGpuLightCount, diffuse);
        glUniform4fv(p->lightAmbient, kGpuLightCount, ambient);
        glUniform4fv(p->lightAtten, kGpuLightCount, atten);
        glUniform3fv(p->lightPos, kGpuLightCount, pos);
        glUniform3fv(p->lightDir, kGpuLightCount, dir);
    }
}

// Goes through the stages that m_lastKey calls active, so it has to follow ApplyProgram, which
// refreshes that key.
void cGlBackend::ApplyTextures(const sGpuState& state) {
    for (int i = 0; i < m_lastKey.activeStages; ++i) {
        cGpuTexture* texture = state.texture[i];
        uint32_t name = m_blackTexture;
        // The black texture stands in for a missing or empty texture and for one that cannot be
        // made ready. It also replaces the texture being drawn into, because sampling the current
        // target is undefined in GL.
        if (texture && texture != m_boundTarget && texture->GetWidth() > 0 && EnsureTexture(texture, i) &&
            texture->Handles().texture)
            name = texture->Handles().texture;
        if (m_boundTexture[i] != name) {
            SelectUnit(i);
            glBindTexture(GL_TEXTURE_2D, name);
            m_boundTexture[i] = name;
        }
        if (m_samplerDirty[i]) {
            m_samplerDirty[i] = false;
            const uint32_t* s = state.sampler[i];
            GLuint sampler = m_samplers[i];
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(s[GPU_SAMP_ADDRESS_U]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(s[GPU_SAMP_ADDRESS_V]));
            // Textures have one level, so the mip filter never applies and
            // the minification filter is never a mipmap one.
            auto filter = [](uint32_t f) {
                return f == GPU_FILTER_POINT || f == GPU_FILTER_NONE ? GL_NEAREST : GL_LINEAR;
            };
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter(s[GPU_SAMP_MIN_FILTER]));
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter(s[GPU_SAMP_MAG_FILTER]));
            if (m_caps.anisotropic) {
                bool aniso = s[GPU_SAMP_MIN_FILTER] == GPU_FILTER_ANISOTROPIC ||
                             s[GPU_SAMP_MAG_FILTER] == GPU_FILTER_ANISOTROPIC;
                // Held between 1 and the device's limit: a request for 16 on a device that offers
                // 8 gives 8, and 0 gives 1. Without an anisotropic filter the level goes back to
                // 1, since the sampler object would keep its earlier one.
                float level = aniso ? static_cast<float>(std::clamp<uint32_t>(s[GPU_SAMP_MAX_ANISOTROPY], 1,
                                                                              m_caps.maxAnisotropy))
                                    : 1.0f;
                glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
            }
        }
    }
}

// Creates the GL buffer on first use, binds it and sends what the storage reports as changed. Both
// name and bound are references: the first fills in the buffer's own handle, the second is the
// backend's mirror for this binding point.
uint32_t cGlBackend::BindAndUpload(uint32_t target, uint32_t& name, uint32_t& bound,
                                   cBufferStorage& storage) {
    if (!name)
        glGenBuffers(1, &name);
    if (bound != name) {
        glBindBuffer(target, name);
        bound = name;
    }
    storage.Upload([&](const sBufferUpload& up, const uint8_t* bytes) {
        // Passing null gives the buffer fresh storage without copying, so earlier draws can go on
        // reading the old one.
        if (up.reallocate)
            glBufferData(target, up.bufferSize, nullptr, up.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        // The offset applies on both sides, as bytes points to the start of the whole copy and not
        // to the changed part.
        if (up.size)
            glBufferSubData(target, up.offset, up.size, bytes + up.offset);
    });
    return name;
}

// Uploads the buffers and describes the vertex layout. Returns false when there is no vertex
// buffer, or no index buffer for an indexed draw.
bool cGlBackend::ApplyBuffers(const sGpuState& state, bool indexed) {
    cGpuVertexBuffer* vb = state.vertexBuffer;
    if (!vb)
        return false;
    const uint32_t vbName =
        BindAndUpload(GL_ARRAY_BUFFER, vb->Handle(), m_boundVertexBuffer, vb->GetStorage());
    // Both the GL name and the object are compared, because GL may hand out a deleted buffer's
    // name again for a buffer with another layout.
    if (m_layoutBuffer != vbName || m_layoutOwner != vb) {
        m_layoutBuffer = vbName;
        m_layoutOwner = vb;
        uint32_t enabled = 0;
        GLsizei stride = static_cast<GLsizei>(vb->GetStride());
        for (const sGpuAttrib& a : vb->GetAttribs()) {
            if (!a.format.glType)
                continue;
            // With a buffer bound, GL reads this pointer as a byte offset into it. The pointer
            // calls also attach the buffer bound at that moment, which is why BindAndUpload comes
            // first.
            const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset));
            if (a.format.integer)
                glVertexAttribIPointer(a.location, a.format.size, a.format.glType, stride, offset);
            else
                glVertexAttribPointer(a.location, a.format.bgra ? GL_BGRA : a.format.size, a.format.glType,
                                      a.format.normalized ? GL_TRUE : GL_FALSE, stride, offset);
            enabled |= 1u << a.location;
        }
        for (int i = 0; i < 16; ++i) {
            // Switches only the arrays that differ. Going from mask 0111 to 0101 disables array 1
            // and touches nothing else, and the shader then reads that attribute's constant.
            bool on = (enabled >> i) & 1, was = (m_enabledAttribs >> i) & 1;
            if (on && !was)
                glEnableVertexAttribArray(i);
            else if (!on && was)
                glDisableVertexAttribArray(i);
        }
        m_enabledAttribs = enabled;
    }
    if (!indexed)
        return true;
    cGpuIndexBuffer* ib = state.indexBuffer;
    if (!ib)
        return false;
    BindAndUpload(GL_ELEMENT_ARRAY_BUFFER, ib->Handle(), m_boundIndexBuffer, ib->GetStorage());
    return true;
}

// Brings GL in line with the state; Clear passes draw as false and stops before program and
// textures. The order matters, because applying the target can mark render states and viewport
// dirty, and applying render states can mark the viewport. Returns false if the program is
// unusable.
bool cGlBackend::ApplyState(const sGpuState& state, bool draw) {
    // The window is asked for without depth, so a frame begun in it moves to the own framebuffer
    // before the first draw that tests depth. This comes before the target step, which then binds
    // the new framebuffer.
    if (draw && state.render[GPU_RS_DEPTH_ENABLE] && !state.renderTarget)
        MoveFrameToOwnFramebuffer();
    if (m_targetDirty || state.renderTarget != m_boundTarget)
        ApplyTarget(state);
    if (m_renderStatesDirty)
        ApplyRenderStates(state);
    if (m_viewportDirty)
        ApplyViewport(state);
    if (!draw)
        return true;
    if (!ApplyProgram(state))
        return false;
    ApplyUniforms(state);
    ApplyTextures(state);
    return true;
}

// ---- drawing -------------------------------------------------------------------

void cGlBackend::Clear(const sGpuState& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    // The window has neither depth nor stencil to clear, so the frame moves first. Clears of a
    // texture target do not concern the back buffer.
    if ((flags & (GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL)) && !state.renderTarget)
        MoveFrameToOwnFramebuffer();
    ApplyState(state, false);
    // The cleared area is the viewport, cut by the scissor rectangle when
    // the scissor test is on.
    const sGpuViewport& v = state.viewport;
    // A viewport from 0 to 800 and a scissor from 600 to 900 leave 600 to 800. If the two do not
    // meet, right ends up below left and EnableScissor makes the area empty, so nothing is
    // cleared.
    sGpuRect area{v.x, v.y, v.x + v.width, v.y + v.height};
    if (state.render[GPU_RS_SCISSOR_ENABLE]) {
        area.left = std::max(area.left, state.scissor.left);
        area.top = std::max(area.top, state.scissor.top);
        area.right = std::min(area.right, state.scissor.right);
        area.bottom = std::min(area.bottom, state.scissor.bottom);
    }
    // glClear ignores the viewport but obeys the scissor, so the area is enforced through the
    // scissor test even when the state has it off.
    EnableScissor(area);
    GLbitfield bits = 0;
    if (flags & GPU_CLEAR_TARGET) {
        float c[4];
        UnpackColor(argb, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // glClear obeys the write masks, so they are opened for the clear whatever the state says.
        // Recording the open mask lets ApplyRenderStates see the difference later and put the
        // state's own mask back.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_applied[GPU_RS_COLOR_WRITE] = 0xF;
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & GPU_CLEAR_DEPTH) {
        glClearDepth(z);
        // With depth writes off in the state, the depth clear would otherwise do nothing.
        glDepthMask(GL_TRUE);
        m_applied[GPU_RS_DEPTH_WRITE] = 1;
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & GPU_CLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits)
        glClear(bits);
    // Masks and scissor go back to what the state says at the next use.
    m_renderStatesDirty = true;
    m_viewportDirty = true;
}

// Draws from 16-bit indexes, with baseVertex added to each one. startIndex counts indexes, so it
// is doubled into a byte offset: index 6 starts at byte 12. Returns false, with nothing drawn,
// when the program or a buffer is missing.
bool cGlBackend::DrawIndexed(const sGpuState& state, eGpuPrimitive primitive, int baseVertex, uint32_t,
                             uint32_t startIndex, uint32_t primitiveCount) {
    if (!ApplyState(state, true) || !ApplyBuffers(state, true))
        return false;
    GLenum mode = primitive == GPU_PRIM_LINE_LIST ? GL_LINES : GL_TRIANGLES;
    GLsizei count = static_cast<GLsizei>(primitiveCount * GetPrimitiveVertexCount(primitive));
    glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2),
                             baseVertex);
    return true;
}

// Same path without an index buffer: startVertex counts whole vertices from the start of the
// vertex buffer. Any primitive other than a line list is drawn as separate triangles.
bool cGlBackend::Draw(const sGpuState& state, eGpuPrimitive primitive, uint32_t startVertex,
                      uint32_t primitiveCount) {
    if (!ApplyState(state, true) || !ApplyBuffers(state, false))
        return false;
    GLenum mode = primitive == GPU_PRIM_LINE_LIST ? GL_LINES : GL_TRIANGLES;
    GLsizei count = static_cast<GLsizei>(primitiveCount * GetPrimitiveVertexCount(primitive));
    glDrawArrays(mode, static_cast<GLint>(startVertex), count);
    return true;
}

// Keeps one fence at a time. A new one replaces the last even if nobody waited for it, so
// WaitFence refers to the most recent call.
void cGlBackend::IssueFence() {
    if (m_fence)
        glDeleteSync(static_cast<GLsync>(m_fence));
    // No flush here: the first wait flushes the fence along with it.
    m_fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Returns false only when the time runs out, and keeps the fence so that the caller can wait
// again; a timeout of 0 just asks. No fence counts as finished. A failed wait does too, as a
// caller repeating the wait until it succeeds would otherwise never get out.
bool cGlBackend::WaitFence(uint64_t timeoutNanoseconds) {
    if (!m_fence)
        return true;
    GLenum result = glClientWaitSync(static_cast<GLsync>(m_fence), GL_SYNC_FLUSH_COMMANDS_BIT,
                                     static_cast<GLuint64>(timeoutNanoseconds));
    if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED || result == GL_WAIT_FAILED) {
        glDeleteSync(static_cast<GLsync>(m_fence));
        m_fence = nullptr;
        return true;
    }
    return false;
}
