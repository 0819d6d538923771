#include "engine/app/Win32Application.h"

#include "engine/app/Input.h"
#include "core/FileSystem.h"
#include "engine/resources/Config.h"
#include "platform/window/SingleInstance.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class cRecordingWindowListener : public cApplicationListener {
public:
    explicit cRecordingWindowListener(std::vector<std::string>& calls) : m_calls(calls) {}
    bool IsReady() override { return ready; }
    bool Update(float) override {
        m_calls.push_back("Update");
        return ++updates != quitAtUpdate;
    }
    void Idle() override { m_calls.push_back("Idle"); }
    bool Render() override {
        m_calls.push_back("Render");
        return true;
    }
    void Save() override {}

    bool ready = true;
    int updates = 0;
    int quitAtUpdate = -1;

private:
    std::vector<std::string>& m_calls;
};

// The application whose waits are written into the call record; each wait
// runs the next step of the test's script instead of blocking.
class cScriptedApp : public cWin32Application {
public:
    explicit cScriptedApp(std::vector<std::string>& calls) : m_calls(calls) {}
    std::vector<std::function<void()>> onWait;

protected:
    void WaitMessage(int timeoutMs) override {
        m_calls.push_back(timeoutMs < 0 ? "wait" : "wait " + std::to_string(timeoutMs));
        if (m_waits < onWait.size())
            onWait[m_waits++]();
        else
            Quit();  // a script that ran out must not hang the test
    }

private:
    std::vector<std::string>& m_calls;
    size_t m_waits = 0;
};

class Win32ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Window creation moves to the executable's folder; every test goes back.
    cScopedCurrentFolder m_folder{GetCurrentFolder()};
};

// Nothing here draws: the windows need no OpenGL.
cStartParams Unguarded() {
    cStartParams params;
    params.singleInstance = false;
    params.openGl = false;
    return params;
}

cStartParams Guarded() {
    cStartParams params;
    params.openGl = false;
    return params;
}

uint32_t WindowId(cWin32Application& app) {
    return SDL_GetWindowID(static_cast<SDL_Window*>(app.GetWindow()->GetNativeHandle()));
}

void PushWindowEvent(cWin32Application& app, uint8_t kind) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId(app);
    e.window.event = kind;
    SDL_PushEvent(&e);
}

void PushButton(cWin32Application& app, uint8_t button, uint8_t clicks) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = WindowId(app);
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

// Hands every queued event to the application as its loop would.
void Pump(cWin32Application& app) {
    sWindowEvent event;
    while (app.GetWindow()->PollEvent(event))
        app.OnWindowEvent(event);
}

sWindowEvent MouseMove(int x, int y) {
    sWindowEvent event;
    event.type = WINDOW_EVENT_MOUSE_MOVE;
    event.x = x;
    event.y = y;
    return event;
}

}  // namespace

TEST_F(Win32ApplicationTest, FramesRunUpdateThenRenderUntilTheGameQuits) {
    std::vector<std::string> calls;
    cRecordingWindowListener listener(calls);
    listener.quitAtUpdate = 3;
    cScriptedApp app(calls);
    double now = 10.0;
    app.SetTimeSource([&] { return now += 0.01; });
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    EXPECT_EQ(app.Run(&listener), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"Update", "Render", "Update", "Render", "Update", "Render"}));
    EXPECT_EQ(app.GetListenerCount(), 0u);
    EXPECT_NEAR(app.GetTotalTime(), 0.02, 1e-6);  // the first frame restarts the clock
}

TEST_F(Win32ApplicationTest, InactiveLoopIdlesRendersWhenReadyAndWaits) {
    struct Case {
        bool ready;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {true, {"Idle", "Render", "wait", "Idle", "Render", "wait"}},
        {false, {"Idle", "wait", "Idle", "wait"}},
    };
    for (const auto& c : kCases) {
        cLogCapture log;
        std::vector<std::string> calls;
        cRecordingWindowListener listener(calls);
        listener.ready = c.ready;
        cScriptedApp app(calls);
        ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
        // Focus leaves before the loop starts; each wait then sees one message.
        PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
        app.onWait = {
            [&] { PushWindowEvent(app, SDL_WINDOWEVENT_MOVED); },
            [&] { PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE); },
        };
        EXPECT_EQ(app.Run(&listener), 0);
        EXPECT_EQ(calls, c.expected) << c.ready;
        EXPECT_TRUE(log.Contains("App deactivated")) << c.ready;
        EXPECT_EQ(listener.updates, 0) << c.ready;
    }
}

TEST_F(Win32ApplicationTest, FocusComingBackResumesTheFrames) {
    cLogCapture log;
    std::vector<std::string> calls;
    cRecordingWindowListener listener(calls);
    listener.quitAtUpdate = 1;
    cScriptedApp app(calls);
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
    app.onWait = {[&] { PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_GAINED); }};
    app.Run(&listener);
    EXPECT_EQ(calls, (std::vector<std::string>{"Idle", "Render", "wait", "Update", "Render"}));
    EXPECT_TRUE(log.Contains("App deactivated"));
    EXPECT_TRUE(log.Contains("App activated"));
}

TEST_F(Win32ApplicationTest, ANotReadyDeviceWaitsBetweenPasses) {
    std::vector<std::string> calls;
    cRecordingWindowListener listener(calls);
    listener.ready = false;
    cScriptedApp app(calls);
    std::vector<int> told;
    app.AddListener(cAppHandler(&told, 1, [&](int active) { told.push_back(active); }));
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    app.onWait = {[] {}, [&] { PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE); }};
    app.Run(&listener);
    // The first pass runs a frame and tells the services active, then
    // inactive again; it waits a little instead of spinning. Then the
    // application is inactive and idles.
    EXPECT_EQ(calls, (std::vector<std::string>{"Update", "Render", "wait 5", "Idle", "wait"}));
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
}

TEST_F(Win32ApplicationTest, CloseEndsTheLoopUnlessAHandlerTakesIt) {
    std::vector<std::string> calls;
    cRecordingWindowListener listener(calls);
    listener.ready = false;
    {
        cScriptedApp app(calls);
        ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
        PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE);
        EXPECT_EQ(app.Run(&listener), 0);
        EXPECT_TRUE(calls.empty());  // the close came before any frame
    }
    {
        cScriptedApp app(calls);
        ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
        int closes = 0;
        app.SetCloseHandler(cAppHandler(&closes, 1, [&](int) { ++closes; }));
        PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE);
        app.onWait = {[&] { PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE); },
                      [&] {
                          app.SetCloseHandler(cAppHandler());
                          PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE);
                      }};
        app.Run(&listener);
        EXPECT_EQ(closes, 2);
        EXPECT_FALSE(app.IsQuitting());  // the handler did not quit; the plain close ended the loop
    }
}

TEST_F(Win32ApplicationTest, DoubleClicksBecomeTheirInputCodes) {
    cWin32Application app;
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    cInput* input = GetInput();
    int handlerIndex = -1;
    app.SetDoubleClickHandler(2, cAppHandler(&handlerIndex, 1, [&](int index) { handlerIndex = index; }));
    // The code of the last double click stays until the next one: a press
    // that is no double click leaves the one before in place.
    struct Case {
        uint8_t button;
        uint8_t clicks;
        int expected;
    };
    const Case kCases[] = {
        {SDL_BUTTON_LEFT, 1, 0},     {SDL_BUTTON_LEFT, 2, 512}, {SDL_BUTTON_RIGHT, 2, 513},
        {SDL_BUTTON_MIDDLE, 2, 514}, {SDL_BUTTON_LEFT, 1, 514}, {SDL_BUTTON_LEFT, 3, 514},
        {SDL_BUTTON_LEFT, 4, 512},   {SDL_BUTTON_X1, 2, 512},   {SDL_BUTTON_RIGHT, 2, 513},
    };
    for (const auto& c : kCases) {
        PushButton(app, c.button, c.clicks);
        Pump(app);
        input->Update(0.0f);
        EXPECT_EQ(input->GetDoubleClick(), c.expected) << int(c.button) << " x" << int(c.clicks);
    }
    EXPECT_EQ(handlerIndex, 2);  // the right button's handler
    delete cInput::Instance();
}

TEST_F(Win32ApplicationTest, TheInputStartsWhereTheSystemPointerIs) {
    cWin32Application app;
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(app.GetWindow()->GetNativeHandle()), 37, 29);
    // The move events the warp made are dropped: only the system can tell.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    cInput* input = GetInput();
    ASSERT_TRUE(input->Init(false, &app));
    input->Update(0.0f);
    EXPECT_EQ(input->GetMousePosition(), cVector3(37.0f, 29.0f, 0.0f));
    EXPECT_EQ(app.GetMousePoint(), (sIntPoint{37, 29}));
    delete cInput::Instance();
}

TEST_F(Win32ApplicationTest, KeysAndTypedTextReachTheInput) {
    cWin32Application app;
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    cInput* input = GetInput();
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = WindowId(app);
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId(app);
    std::strcpy(e.text.text, "a");
    SDL_PushEvent(&e);
    Pump(app);
    input->Update(0.0f);
    EXPECT_TRUE(input->IsDown(InputCode(kInputKeyboard, 30)));  // A
    std::u16string typed;
    EXPECT_TRUE(input->GetTypedText(typed));
    EXPECT_EQ(typed, u"a");
    delete cInput::Instance();
}

TEST_F(Win32ApplicationTest, PointerIsClampedInFullScreenAndScaledByTheSpeed) {
    cWin32Application app;  // no window: the mode is only stored
    app.SetActive(true);
    struct Step {
        bool fullscreen;
        float speed;
        int x, y;
        sIntPoint expected;
        const char* name;
    };
    const Step kSteps[] = {
        {true, 1.0f, 50, 20, {100, 50}, "above left of the picture"},
        {true, 1.0f, 950, 700, {900, 650}, "below right: the far edge is inside"},
        {true, 1.0f, 400, 300, {400, 300}, "inside"},
        {false, 1.0f, 950, 700, {950, 700}, "windowed: no clamp"},
        {false, 0.5f, 960, 700, {955, 700}, "half speed: half the way"},
        {false, 0.5f, 956, 701, {956, 701}, "within a pixel: passes as it is"},
        {false, 0.5f, 965, 700, {960, 700}, "measured from the scaled position"},
        {false, 0.25f, 964, 700, {961, 700}, "a quarter of the way"},
        {false, 0.5f, 964, 700, {963, 700}, "rounded: 962.5 goes up"},
        {false, 0.25f, 965, 700, {963, 700}, "rounded: 963.125 goes down"},
    };
    for (const auto& s : kSteps) {
        app.SetWindowMode(100, 50, 800, 600, s.fullscreen);
        app.SetMouseSpeed(s.speed);
        app.OnWindowEvent(MouseMove(s.x, s.y));
        EXPECT_EQ(app.GetMousePoint(), s.expected) << s.name;
    }
    // While inactive the speed does not apply.
    app.SetActive(false);
    app.OnWindowEvent(MouseMove(990, 700));
    EXPECT_EQ(app.GetMousePoint(), (sIntPoint{990, 700}));
}

TEST_F(Win32ApplicationTest, TheWindowOpensAtTheClientSizePassedIn) {
    struct Case {
        int width;
        int height;
        bool opens;
    };
    const Case kCases[] = {
        {800, 600, true},
        {320, 240, true},
        {0, 600, false},
        {800, -5, false},
    };
    for (const auto& c : kCases) {
        cStartParams params = Unguarded();
        params.clientWidth = c.width;
        params.clientHeight = c.height;
        cLogCapture log;
        cWin32Application app;
        ASSERT_EQ(app.CreateAppWindow(params, "AppTest", "Loading..."), c.opens)
            << c.width << " x " << c.height;
        if (!c.opens) {
            EXPECT_EQ(app.GetWindow(), nullptr);
            EXPECT_EQ(log.ErrorCount(), 1);
            continue;
        }
        int width = 0, height = 0;
        app.GetWindow()->GetClientSize(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(app.GetWindow()->GetTitle(), "Loading...");
    }
    // Without a size the window takes the usual 1024 x 768.
    cWin32Application app;
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    int width = 0, height = 0;
    app.GetWindow()->GetClientSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

// The engine folder of a game "AppTestGame" in a temporary per-user data
// folder, where the single-instance lock lives; the settings and the
// environment are as before once it goes.
class cInstanceFolder {
public:
    cInstanceFolder() {
        if (const char* saved = std::getenv("XDG_DATA_HOME")) {
            m_hadSaved = true;
            m_saved = saved;
        }
        setenv("XDG_DATA_HOME", m_data.Path().c_str(), 1);
    }
    ~cInstanceFolder() {
        delete cConfig::Instance();
        if (m_hadSaved)
            setenv("XDG_DATA_HOME", m_saved.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    bool Load() {
        GetConfig()->SetText("short_name", "AppTestGame");
        return GetConfig()->Load();
    }

private:
    cTempFolder m_data;
    std::string m_saved;
    bool m_hadSaved = false;
};

TEST_F(Win32ApplicationTest, ASecondCopyIsRefusedAndRaisesTheFirst) {
    cInstanceFolder folder;
    ASSERT_TRUE(folder.Load());

    // The running copy, as another process would hold it.
    cSingleInstanceGuard running;
    ASSERT_EQ(running.Acquire(GetConfig()->GetEngineFolder(), "AppTestGame"), INSTANCE_FIRST);
    {
        cLogCapture log;
        cWin32Application second;
        EXPECT_FALSE(second.CreateAppWindow(Guarded(), "AppTestGame", "Loading..."));
        EXPECT_EQ(second.GetWindow(), nullptr);
        EXPECT_EQ(log.ErrorCount(), 0);
    }
    EXPECT_TRUE(running.TakeRaiseRequest());
    running.Release();

    // Now this one is first, and hears a later copy in its loop.
    std::vector<std::string> calls;
    cRecordingWindowListener listener(calls);
    cScriptedApp first(calls);
    ASSERT_TRUE(first.CreateAppWindow(Guarded(), "AppTestGame", "Loading..."));
    cSingleInstanceGuard later;
    EXPECT_EQ(later.Acquire(GetConfig()->GetEngineFolder(), "AppTestGame"), INSTANCE_ANOTHER_RUNNING);
    cLogCapture log;
    listener.quitAtUpdate = 1;
    first.Run(&listener);
    EXPECT_TRUE(log.Contains("Another copy of the game asked for this window"));
}

// A listener whose first frame tells the services the game is inactive, as
// the game does before it hands a link to the browser.
class cDeactivatingListener : public cRecordingWindowListener {
public:
    cDeactivatingListener(std::vector<std::string>& calls, cWin32Application& app)
        : cRecordingWindowListener(calls), m_app(app) {}
    bool Update(float dt) override {
        const bool goOn = cRecordingWindowListener::Update(dt);
        if (updates == 1)
            m_app.NotifyActivation(false);
        return goOn;
    }

private:
    cWin32Application& m_app;
};

// The game went inactive for a browser that never came to the front, so its
// window kept the focus and no focus change will wake it: the player starts
// the game again, and the raised copy plays on.
TEST_F(Win32ApplicationTest, ARaiseWakesACopyThatWentInactiveWithTheFocus) {
    cInstanceFolder folder;
    ASSERT_TRUE(folder.Load());

    std::vector<std::string> calls;
    cScriptedApp first(calls);
    cDeactivatingListener listener(calls, first);
    ASSERT_TRUE(first.CreateAppWindow(Guarded(), "AppTestGame", "Loading..."));
    // The window system gives the window the focus; the game then goes
    // inactive by itself in its first frame.
    first.SetActive(true);
    cSingleInstanceGuard later;
    first.onWait = {[&] {
        EXPECT_EQ(later.Acquire(GetConfig()->GetEngineFolder(), "AppTestGame"), INSTANCE_ANOTHER_RUNNING);
    }};
    listener.quitAtUpdate = 2;
    first.Run(&listener);
    EXPECT_EQ(listener.updates, 2) << "the raised copy stayed asleep";
    EXPECT_TRUE(first.IsActive());
}

TEST_F(Win32ApplicationTest, ClipboardAndTitle) {
    cWin32Application app;
    ASSERT_TRUE(app.CreateAppWindow(Unguarded(), "AppTest", "Loading..."));
    ASSERT_TRUE(app.SetClipboardText(u"caf\u00e9"));
    std::u16string text = u"old";
    app.GetClipboardText(text);
    EXPECT_EQ(text, u"caf\u00e9");
    app.SetTitle(u"Cheat mode");
    EXPECT_EQ(app.GetWindow()->GetTitle(), "Cheat mode");
}
