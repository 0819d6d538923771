// scene_viewer <file.gscene> [--data FOLDER]... [--size WxH] [--click X,Y]
//              [--screenshot FILE.png] [--frames N]
//
// Shows every mesh of a gscene file in a window, the scene fitted whole into
// it (letterboxed), and reports on stdout (and in the log) which object a
// left click hits, at which point of the scene's picture (scene units from
// its top-left corner, y down; see SceneFit.h). The folder of the file and
// every --data folder are mounted as resource sources, so the scene's
// textures are found beside it or in a data folder. For automated runs:
// --click reports the object under a point of the scene's picture after the
// first frame, --screenshot writes that frame as the window shows it,
// --frames ends after N frames; with any of them the viewer quits by itself.

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/TextureResource.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/GlBackend.h"
#include "tools/scene_viewer/SceneViewer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct sOptions {
    std::string scenePath;
    std::vector<std::string> dataFolders;
    int width = 1024;
    int height = 768;
    bool click = false;
    int clickX = 0;
    int clickY = 0;
    std::string screenshot;
    int frames = 0;  // 0: run until closed (unless clicking or taking a picture)
};

// "A<separator>B" as two integers.
bool ParsePair(std::string_view text, char separator, int& a, int& b) {
    const size_t split = text.find(separator);
    return split != std::string_view::npos && ParseWholeNumber(text.substr(0, split), a) &&
           ParseWholeNumber(text.substr(split + 1), b);
}

bool ParseOptions(int argc, char** argv, sOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const bool hasValue = i + 1 < argc;
        if (word == "--data" && hasValue) {
            options.dataFolders.push_back(argv[++i]);
        } else if (word == "--size" && hasValue) {
            if (!ParsePair(argv[++i], 'x', options.width, options.height) || options.width <= 0 ||
                options.height <= 0)
                return false;
        } else if (word == "--click" && hasValue) {
            if (!ParsePair(argv[++i], ',', options.clickX, options.clickY))
                return false;
            options.click = true;
        } else if (word == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (word == "--frames" && hasValue) {
            if (!ParseWholeNumber(argv[++i], options.frames) || options.frames < 1)
                return false;
        } else if (!word.empty() && word[0] != '-' && options.scenePath.empty()) {
            options.scenePath = word;
        } else {
            return false;
        }
    }
    return !options.scenePath.empty();
}

// The point of the scene's picture under a window pixel, in whole units.
void PictureAt(const sSceneFit& fit, int x, int y, int& px, int& py) {
    float fx = 0, fy = 0;
    fit.WindowToPicture(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, fx, fy);
    px = static_cast<int>(std::floor(fx));
    py = static_cast<int>(std::floor(fy));
}

// The window pixel over the middle of a unit of the scene's picture.
void WindowAt(const sSceneFit& fit, int px, int py, int& x, int& y) {
    float fx = 0, fy = 0;
    fit.PictureToWindow(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f, fx, fy);
    x = static_cast<int>(std::floor(fx));
    y = static_cast<int>(std::floor(fy));
}

void ReportPick(int x, int y, const std::string& name) {
    const char* shown = name.empty() ? "(nothing)" : name.c_str();
    std::printf("pick %d,%d: %s\n", x, y, shown);
    std::fflush(stdout);
    LOG_INFO("scene viewer: pick %d,%d: %s", x, y, shown);
}

class cViewerLoop : public cApplicationListener {
public:
    cViewerLoop(cSceneViewer& viewer, const sOptions& options) : m_viewer(viewer), m_options(options) {
        m_lastFrame = options.frames;
        if (m_lastFrame == 0 && (options.click || !options.screenshot.empty()))
            m_lastFrame = 1;
    }

    bool IsReady() override { return GetGraphics()->IsDeviceReady(); }

    bool Update(float seconds) override {
        cInput* input = GetInput();
        input->Update(seconds);
        if (input->WentDown(kInputCodeMouseLeft)) {
            const cVector3& pointer = input->GetMousePosition();
            const int x = static_cast<int>(pointer.x), y = static_cast<int>(pointer.y);
            int px = 0, py = 0;
            PictureAt(m_viewer.GetFit(), x, y, px, py);
            ReportPick(px, py, m_viewer.Pick(x, y));
        }
        return true;
    }

    void Idle() override {}

    bool Render() override {
        cGraphics* graphics = GetGraphics();
        if (!graphics->BeginFrame())
            return false;
        // The window may not have the size asked for (a small desktop, a
        // window manager): the scene fits what there is, every frame.
        const int width = graphics->GetBackBufferWidth(), height = graphics->GetBackBufferHeight();
        m_viewer.FitView(width, height);
        m_viewer.Draw();
        ++m_frame;
        const bool last = m_lastFrame > 0 && m_frame >= m_lastFrame;
        if (last && !m_options.screenshot.empty() && !SaveBackBufferPng(m_options.screenshot, width, height))
            m_failed = true;
        const bool presented = graphics->EndFrame();
        if (last) {
            if (m_options.click) {
                int x = 0, y = 0;
                WindowAt(m_viewer.GetFit(), m_options.clickX, m_options.clickY, x, y);
                ReportPick(m_options.clickX, m_options.clickY, m_viewer.Pick(x, y));
            }
            GetApplication()->Quit();
        }
        return presented;
    }

    void Save() override {}

    bool Failed() const { return m_failed; }

private:
    cSceneViewer& m_viewer;
    const sOptions& m_options;
    int m_frame = 0;
    int m_lastFrame = 0;
    bool m_failed = false;
};

int RunViewer(const sOptions& options) {
    // Making the window moves to the executable's folder: paths given
    // relative to where the viewer was started are resolved first.
    std::error_code error;
    const std::filesystem::path scene = std::filesystem::absolute(options.scenePath, error);
    std::vector<std::string> dataFolders;
    for (const std::string& folder : options.dataFolders)
        dataFolders.push_back(std::filesystem::absolute(folder, error).string());
    const std::string screenshot = options.screenshot.empty()
                                       ? std::string()
                                       : std::filesystem::absolute(options.screenshot, error).string();

    cStartParams params;
    params.singleInstance = false;
    params.openGl = true;
    params.beforeWindowCreate = SetGlContextAttributes;
    if (!GetApplication()->CreateAppWindow(params, "scene_viewer", "Scene viewer"))
        return 1;
    cGraphics* graphics = GetGraphics();
    graphics->SetScreenRect(sIntRect{0, 0, options.width, options.height});
    cVideoSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.window = true;
    if (!graphics->CreateDevice(settings))
        return 1;
    GetInput()->Init(false, GetApplication());

    cResourceManager* resources = GetResourceManager();
    RegisterTextureTypes(*resources, GetServiceTextureDefaults);
    RegisterGSceneResourceType();
    resources->AddFile(scene.parent_path().string());
    for (const std::string& folder : dataFolders)
        resources->AddFile(folder);

    cSceneViewer viewer;
    // Resources go by the file name without folder and extension.
    if (!viewer.Open(scene.stem().string())) {
        std::fprintf(stderr, "scene_viewer: cannot open %s\n", options.scenePath.c_str());
        return 1;
    }
    sOptions resolved = options;
    resolved.screenshot = screenshot;
    cViewerLoop loop(viewer, resolved);
    GetApplication()->Run(&loop);
    viewer.Close();
    return loop.Failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    sOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: scene_viewer <file.gscene> [--data FOLDER]... [--size WxH] [--click X,Y]\n"
                     "                    [--screenshot FILE.png] [--frames N]\n");
        return 2;
    }
    const int code = RunViewer(options);
    SingletoneBase::DestroyAll();
    return code;
}
