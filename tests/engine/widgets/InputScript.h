#pragma once
// Scripted input for the tests of forms and widgets: a table of per-frame
// input snapshots goes in, the words that handlers, sinks and probes wrote
// during each frame come out, so a test reads as "what the player did" next
// to "what the tree said".
//
// A frame is what the game's loop does with one snapshot: the snapshot's
// changes reach the input singleton through the window's entry points
// (cInput::SetPointerPosition, OnMouseButton, OnKey, OnTextInput), the input
// takes its frame (cInput::Update), the pick ray is written for the mouse,
// then cObjectManager::DispatchInput and cObjectManager::Update run, then the
// probe (if any) adds what the test wants to see of the tree's state.
//
// Snapshots hold levels, not edges: "left = true" in two frames in a row is
// one press held; the edge is what the engine's input derives. Keys are
// DirectInput key codes (kDik... in platform/input/KeyCodes.h), as the
// engine's code asks for them.
//
// The pick ray: by default the script writes one straight through the
// screen pixel, (x, y, -1000) along +z for 2000 units, so a widget at world
// (x, y) with z inside that span is under the mouse at pixel (x, y); the
// manager's camera is told not to write its own (without a set-up view it
// has none worth using). A test that sets the camera's view up (as the
// cursor tests do) calls UseCameraRay: the camera then writes the ray in its
// pre-input step, as in the game.
//
// The log is the shared cEventLog of FormTestSupport.h: hand the test's
// handlers Log().Note(...) and the script gives each frame's entries, joined
// with single spaces. Main thread only. The script lets go of every button
// and key it still holds when destroyed, so the next test starts clean.

#include "tests/engine/scene/FormTestSupport.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

struct sInputFrame {
    // Mouse position in screen pixels; a negative value keeps the last one.
    int x = -1;
    int y = -1;
    bool left = false;   // left button held in this frame
    bool right = false;  // right button held in this frame
    // DirectInput key codes held in this frame.
    std::vector<int> keys{};
    // UTF-8 text typed in this frame (after its keys went down).
    std::string text{};
    // Seconds handed to the object manager's update.
    float dt = 0.0f;
};

// The pointer at a screen pixel, the left button held or not, nothing else.
inline sInputFrame Mouse(int x, int y, bool left = false) {
    sInputFrame frame;
    frame.x = x;
    frame.y = y;
    frame.left = left;
    return frame;
}

// One row of a script table: the snapshot and the log the frame must give.
struct sScriptRow {
    sInputFrame input;
    const char* expected;
};

class cInputScript {
public:
    cInputScript();
    ~cInputScript();
    cInputScript(const cInputScript&) = delete;
    cInputScript& operator=(const cInputScript&) = delete;

    cEventLog& Log() { return m_log; }
    // Runs after each frame's update; writes to the log what the test wants
    // to compare (a widget's look, a flag). Null: no probe.
    void SetProbe(std::function<void(cEventLog&)> probe) { m_probe = std::move(probe); }
    // The manager camera's own ray instead of the pixel ray, from now on.
    void UseCameraRay() { m_cameraRay = true; }

    // Runs one frame and gives the log entries of that frame.
    std::string Step(const sInputFrame& frame);
    // Runs the rows in order, checking each frame's log (a failure names the
    // row's index and the label).
    void Expect(std::span<const sScriptRow> rows, const std::string& label = std::string());

private:
    void Release();

    cEventLog m_log;
    std::function<void(cEventLog&)> m_probe;
    int m_x = 0;
    int m_y = 0;
    bool m_left = false;
    bool m_right = false;
    bool m_cameraRay = false;
    std::vector<int> m_keys;
};
