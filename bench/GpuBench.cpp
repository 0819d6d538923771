// A frame of 2,000 textured, alpha-blended 16 x 16 quads over 4 textures,
// each quad with its own texture-factor colour, drawn through the GPU device
// layer and by a bare GL program making the same state changes (texture,
// colour, draw per quad; one vertex upload per frame). Both end the frame
// with glFinish so the GPU's work counts. The layer's time should stay
// within 1.2x of the bare program's: BM_Gpu_LayerOverBareGl alternates the
// two frame by frame (each on its own context) and reports the ratio of the
// summed times, which keeps a busy machine from favouring either side.
//
// The fill-bound case (BM_Gpu_FullScreenLayers*): 12 alpha-blended layers
// each covering the whole 1024 x 768 frame, as a location's backdrop layers
// do: few draws, every pixel blended 12 times, so the rasteriser's fill rate
// is measured rather than the cost of a call.

#include "platform/gpu/GlBackend.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Draws a generated scene through two renderers and times them, one alone or both alternating
// within each iteration. A scene is built once from its spec and only read afterwards, so both
// sides upload the same vertices, colours and texels. Each side has its own hidden window and
// context. Start() must succeed before Frame(), and Frame() first makes its own context current,
// because the other side may have left a different one current. The run functions draw one
// unmeasured frame before their loop.
constexpr int kTextures = 4;
constexpr int kTextureSide = 64;

// What a frame draws: quads of one size at random places (or all at the
// origin) in a frame of width x height.
struct sSceneSpec {
    int width = 512;
    int height = 512;
    int quads = 2000;
    int quadWidth = 16;
    int quadHeight = 16;
    bool atOrigin = false;
};
constexpr sSceneSpec kSmallQuads{};
// Frame 1024 x 768, then 12 quads of the same size. The final true is required: random placement
// takes a remainder by width - quadWidth, which would be 1024 - 1024 = 0 here.
constexpr sSceneSpec kFullScreenLayers{1024, 768, 12, 1024, 768, true};

// The layout is used by byte offset: the position fills bytes 0 to 15, u and v start at 16, and a
// vertex is 24 bytes. It has to agree with the layer's FVF_XYZRHW | FVF_TEX1 and with the bare
// side's attribute pointers.
struct sVertex {
    float x, y, z, rhw;
    float u, v;
};

// Same quads, colours and textures for both sides.
struct sScene {
    sSceneSpec spec;
    std::vector<sVertex> vertices;
    // One ARGB colour per quad against four vertices per quad: colour i belongs to vertices 4 * i
    // to 4 * i + 3.
    std::vector<uint32_t> colors;
    std::vector<uint8_t> texels[kTextures];

    // The seed is fixed, so a spec gives the same scene in every run. Positions, colours and
    // texels draw on one sequence in turn, so an extra call of next() shifts all the values after
    // it.
    explicit sScene(const sSceneSpec& made) : spec(made) {
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        const float w = static_cast<float>(spec.quadWidth), h = static_cast<float>(spec.quadHeight);
        for (int i = 0; i < spec.quads; ++i) {
            float x = 0.0f, y = 0.0f;
            if (!spec.atOrigin) {
                // The remainder keeps the whole quad inside the frame: with 512 and 16, x runs
                // from 0 to 495 and the right edge reaches 511 at most.
                x = static_cast<float>(next() % static_cast<uint32_t>(spec.width - spec.quadWidth));
                y = static_cast<float>(next() % static_cast<uint32_t>(spec.height - spec.quadHeight));
            }
            // The corners go round the quad: top left, top right, bottom right, bottom left. One
            // set of six indices serves all the quads, so each must keep this order.
            vertices.push_back({x, y, 0.5f, 1, 0, 0});
            vertices.push_back({x + w, y, 0.5f, 1, 1, 0});
            vertices.push_back({x + w, y + h, 0.5f, 1, 1, 1});
            vertices.push_back({x, y + h, 0.5f, 1, 0, 1});
            // Alpha is fixed at 0x80, about 0.5, so no quad is opaque and each must be blended;
            // only red, green and blue are random.
            colors.push_back(0x80000000u | (next() & 0xFFFFFF));
        }
        for (int t = 0; t < kTextures; ++t)
            for (int i = 0; i < kTextureSide * kTextureSide; ++i)
                for (int c = 0; c < 4; ++c)
                    texels[t].push_back(static_cast<uint8_t>(next() >> 24));
    }
};

// Static, so the reference that a side keeps stays valid for as long as the side lives.
const sScene& SmallQuadScene() {
    static const sScene scene(kSmallQuads);
    return scene;
}

const sScene& FullScreenScene() {
    static const sScene scene(kFullScreenLayers);
    return scene;
}

SDL_Window* MakeWindow(const sSceneSpec& spec) {
    // Must come before the video subsystem starts, which is when SDL picks its driver; the last
    // argument replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // SDL chooses the window's pixel format from these attributes, so they are set before the
    // window is created.
    SetGlContextAttributes();
    return SDL_CreateWindow("bench", 0, 0, spec.width, spec.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

std::vector<uint16_t> QuadIndices() {
    std::vector<uint16_t> idx(6);
    FillQuadIndices(idx);
    return idx;
}

// The layer's side: a device on its own window.
class cLayerSide {
public:
    explicit cLayerSide(const sScene& scene) : m_scene(scene) {}

    bool Start() {
        const sScene& scene = m_scene;
        m_window = MakeWindow(scene.spec);
        sGpuPresentSettings settings;
        settings.width = scene.spec.width;
        settings.height = scene.spec.height;
        if (!m_window || !m_device.Create(m_window, settings))
            return false;
        // Remembers the context current after Create(), so that Frame() and the destructor can
        // return to it once the other side has switched to its own.
        m_context = SDL_GL_GetCurrentContext();
        for (int t = 0; t < kTextures; ++t) {
            m_textures[t] = m_device.CreateTexture(kTextureSide, kTextureSide, PIXEL_FORMAT_A8R8G8B8);
            sTextureLock lock;
            m_textures[t]->Lock(lock);
            // One copy fills the texture, 64 * 64 * 4 = 16384 bytes, which counts on locked rows
            // lying exactly 256 bytes apart.
            std::memcpy(lock.bits, scene.texels[t].data(), scene.texels[t].size());
            m_textures[t]->Unlock();
        }
        m_vertices = m_device.CreateVertexBuffer(FVF_XYZRHW | FVF_TEX1, nullptr, scene.spec.quads * 4, true);
        m_indices = m_device.CreateIndexBuffer(6, false);
        if (!m_vertices || !m_indices || !FillQuadIndexBuffer(m_indices->GetStorage()))
            return false;

        cGpuDevice& d = m_device;
        // Set once, as Frame() changes only the texture and the factor colour. The stage states
        // multiply by that colour, as the bare side's fragment shader does, and the blend factors
        // equal its glBlendFunc; a change on one side needs the same change on the other, or the
        // ratio compares different work.
        d.SetRenderState(GPU_RS_LIGHTING, 0);
        d.SetRenderState(GPU_RS_DEPTH_ENABLE, 0);
        d.SetRenderState(GPU_RS_BLEND_ENABLE, 1);
        d.SetRenderState(GPU_RS_SRC_BLEND, GPU_BLEND_SRC_ALPHA);
        d.SetRenderState(GPU_RS_DEST_BLEND, GPU_BLEND_INV_SRC_ALPHA);
        d.SetStageState(0, GPU_TSS_COLOR_OP, GPU_TOP_MODULATE);
        d.SetStageState(0, GPU_TSS_COLOR_ARG2, GPU_TA_TFACTOR);
        d.SetStageState(0, GPU_TSS_ALPHA_OP, GPU_TOP_MODULATE);
        d.SetStageState(0, GPU_TSS_ALPHA_ARG2, GPU_TA_TFACTOR);
        d.SetSamplerState(0, GPU_SAMP_MIN_FILTER, GPU_FILTER_LINEAR);
        d.SetSamplerState(0, GPU_SAMP_MAG_FILTER, GPU_FILTER_LINEAR);
        return true;
    }

    void Frame() {
        const sScene& scene = m_scene;
        SDL_GL_MakeCurrent(m_window, m_context);
        cGpuDevice& d = m_device;
        d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The copy below rewrites every vertex, so the old contents may be discarded.
        void* p = m_vertices->Lock(0, 0, LOCK_DISCARD);
        std::memcpy(p, scene.vertices.data(), scene.vertices.size() * sizeof(sVertex));
        m_vertices->Unlock();
        d.SetVertexBuffer(m_vertices.get());
        d.SetIndexBuffer(m_indices.get());
        for (int i = 0; i < scene.spec.quads; ++i) {
            // Cycling through the textures means that two neighbouring quads never share one, so
            // no draw can reuse the previous binding.
            d.SetTexture(0, m_textures[i % kTextures].get());
            d.SetRenderState(GPU_RS_TEXTURE_FACTOR, scene.colors[i]);
            // The six indices stay the same and the base vertex moves: quad 3 draws vertices 12 to
            // 15.
            d.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 4 * i, 4, 0, 2);
        }
        glFinish();
    }

    ~cLayerSide() {
        // The context is null if Start() failed early. Otherwise it is made current before
        // textures and buffers are released, then the device goes, and the window last.
        if (m_context)
            SDL_GL_MakeCurrent(m_window, m_context);
        for (auto& t : m_textures)
            t.reset();
        m_vertices.reset();
        m_indices.reset();
        m_device.Destroy();
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

private:
    const sScene& m_scene;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    cGpuDevice m_device;
    std::unique_ptr<cGpuTexture> m_textures[kTextures];
    std::unique_ptr<cGpuVertexBuffer> m_vertices;
    std::unique_ptr<cGpuIndexBuffer> m_indices;
};

GLuint Compile(GLenum kind, const char* text) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// The bare side: one hand-written program, the same calls a renderer
// written straight against GL would make.
class cBareSide {
public:
    explicit cBareSide(const sScene& scene) : m_scene(scene) {}

    bool Start() {
        const sScene& scene = m_scene;
        m_window = MakeWindow(scene.spec);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_context)
            return false;
        SDL_GL_MakeCurrent(m_window, m_context);
        // Turns pixels with y pointing down into clip space: in a 512 x 512 frame, (128, 128)
        // becomes x = 128 / 512 * 2 - 1 = -0.5 and y = 1 - 0.5 = 0.5. W is set to 1, so the
        // vertex's rhw has no effect here.
        const char* vs =
            "#version 330 core\n"
            "layout(location = 0) in vec4 aPos; layout(location = 1) in vec2 aTex;\n"
            "uniform vec2 uSize; out vec2 vTex;\n"
            "void main() { gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0,"
            " 1.0 - aPos.y / uSize.y * 2.0, aPos.z, 1.0); vTex = aTex; }\n";
        const char* fs =
            "#version 330 core\n"
            "uniform sampler2D uTex; uniform vec4 uColor; in vec2 vTex; out vec4 o;\n"
            "void main() { o = texture(uTex, vTex) * uColor; }\n";
        m_program = glCreateProgram();
        glAttachShader(m_program, Compile(GL_VERTEX_SHADER, vs));
        glAttachShader(m_program, Compile(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(m_program);
        glUseProgram(m_program);
        glUniform2f(glGetUniformLocation(m_program, "uSize"), static_cast<float>(scene.spec.width),
                    static_cast<float>(scene.spec.height));
        glUniform1i(glGetUniformLocation(m_program, "uTex"), 0);
        // Looked up once, so the draw loop does no search by name.
        m_colorLoc = glGetUniformLocation(m_program, "uColor");
        glGenTextures(kTextures, m_textures);
        for (int t = 0; t < kTextures; ++t) {
            glBindTexture(GL_TEXTURE_2D, m_textures[t]);
            // GL_BGRA with unsigned bytes reads each texel as blue, green, red, alpha, the
            // little-endian byte order of A8R8G8B8, so the same bytes give the same colours on
            // both sides.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         scene.texels[t].data());
            // Level 0 is the only one uploaded, so GL is told to expect no smaller ones.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        glGenVertexArrays(1, &m_vao);
        // Stays bound from here on, holding the attribute pointers and the index buffer, which is
        // why Frame() binds neither again.
        glBindVertexArray(m_vao);
        glGenBuffers(2, m_buffers);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(sVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(sVertex), reinterpret_cast<void*>(16));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        std::vector<uint16_t> idx = QuadIndices();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        // Six 16-bit indices, 12 bytes.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 12, idx.data(), GL_STATIC_DRAW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, scene.spec.width, scene.spec.height);
        return true;
    }

    void Frame() {
        const sScene& scene = m_scene;
        SDL_GL_MakeCurrent(m_window, m_context);
        size_t bytes = scene.vertices.size() * sizeof(sVertex);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Passing null gives the buffer new storage, so the upload need not wait for draws still
        // using the old one; this is the counterpart of the layer's discarding lock.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, scene.vertices.data());
        for (int i = 0; i < scene.spec.quads; ++i) {
            glBindTexture(GL_TEXTURE_2D, m_textures[i % kTextures]);
            uint32_t c = scene.colors[i];
            // Unpacks ARGB into the shader's RGBA order: 0x80FF0000 becomes 1, 0, 0 with alpha 128
            // / 255, about 0.502.
            glUniform4f(m_colorLoc, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                        (c & 0xFF) / 255.0f, (c >> 24) / 255.0f);
            // The null pointer is an offset of 0 into the bound index buffer.
            glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 4 * i);
        }
        glFinish();
    }

    ~cBareSide() {
        // GL deletes names in the current context, so this side's must be current first, and the
        // context itself goes after its objects.
        if (m_context) {
            SDL_GL_MakeCurrent(m_window, m_context);
            glDeleteTextures(kTextures, m_textures);
            glDeleteBuffers(2, m_buffers);
            glDeleteVertexArrays(1, &m_vao);
            glDeleteProgram(m_program);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

private:
    const sScene& m_scene;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_program = 0, m_vao = 0, m_buffers[2] = {}, m_textures[kTextures] = {};
    GLint m_colorLoc = -1;
};

// Frames of one side after a first one that builds programs and uploads.
template <class tSide>
void RunSide(benchmark::State& state, const sScene& scene) {
    tSide side(scene);
    if (!side.Start()) {
        state.SkipWithError("no GL context");
        return;
    }
    side.Frame();
    for (auto _ : state)
        side.Frame();
    // Items are quads, so the reported rate is quads per second.
    state.SetItemsProcessed(state.iterations() * scene.spec.quads);
}

// Both sides frame by frame; the iteration time is one frame of each.
void RunLayerOverBare(benchmark::State& state, const sScene& scene) {
    cBareSide bare(scene);
    cLayerSide layer(scene);
    if (!bare.Start() || !layer.Start()) {
        state.SkipWithError("no GL context");
        return;
    }
    bare.Frame();  // first uploads and program builds stay out of the sums
    layer.Frame();
    double bareSeconds = 0, layerSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bare.Frame();
        // This one reading ends the bare frame and starts the layer's. The split is fair because
        // each Frame() ends with glFinish: no bare drawing is left over to be counted against the
        // layer.
        auto t1 = std::chrono::steady_clock::now();
        layer.Frame();
        auto t2 = std::chrono::steady_clock::now();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        layerSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds / n * 1000.0;
    state.counters["layer_ms"] = layerSeconds / n * 1000.0;
    // A ratio of sums, not a mean of per-frame ratios: 2.0 s bare and 2.2 s for the layer give
    // 1.1.
    state.counters["ratio"] = bareSeconds > 0 ? layerSeconds / bareSeconds : 0.0;
}

}  // namespace

static void BM_Gpu_BareGlQuadFrame(benchmark::State& state) {
    RunSide<cBareSide>(state, SmallQuadScene());
}

static void BM_Gpu_LayerQuadFrame(benchmark::State& state) {
    RunSide<cLayerSide>(state, SmallQuadScene());
}

static void BM_Gpu_LayerOverBareGl(benchmark::State& state) {
    RunLayerOverBare(state, SmallQuadScene());
}

// Fill-bound: the frame's pixels, not its calls, set the time.
static void BM_Gpu_FullScreenLayersOverBareGl(benchmark::State& state) {
    RunLayerOverBare(state, FullScreenScene());
    // Pixels blended in one frame of one side: 1024 * 768 * 12 / 1e6, about 9.44. An iteration
    // draws twice that, once per side.
    state.counters["megapixels"] = static_cast<double>(kFullScreenLayers.width) * kFullScreenLayers.height *
                                   kFullScreenLayers.quads / 1e6;
}

BENCHMARK(BM_Gpu_BareGlQuadFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpu_LayerQuadFrame)->Unit(benchmark::kMillisecond);
// At least two seconds of measuring, so the sums behind the ratio cover more frames.
BENCHMARK(BM_Gpu_LayerOverBareGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Gpu_FullScreenLayersOverBareGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
