#pragma once
// A real X server for tests that must see what a user sees: an Xvfb of its
// own (on a display number it picks itself, so tests can run side by side),
// key presses, pointer moves and clicks through xdotool, and the picture of
// a window or of the whole screen read back through xwd. Unlike SDL's
// offscreen driver this goes through the X server's own window and drawable
// sizes.
//
// One test thread; the server ends with the object, and until then it
// does not reset when its last client leaves (so a client connecting just
// then is not dropped): what one client leaves on it, the next one finds.

#include "core/ProgramRunner.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture read back from the X server, 0xRRGGBB per pixel, rows top first.
struct sXPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A part of a picture in pixels, top left origin.
struct sXRegion {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Whether the pictures are of one size and alike inside the region; false
// too when the region reaches outside them.
bool SameInRegion(const sXPicture& a, const sXPicture& b, const sXRegion& region);

// Share of the picture's pixels that are not black (some channel above 8,
// so a dark grey counts as black); 0 for an empty picture.
double LitShare(const sXPicture& picture);

// Reads xwd's output (ZPixmap, 32 bits a pixel, true colour). False with a
// message for anything else or a short file.
bool ParseXwd(const std::vector<uint8_t>& bytes, sXPicture& out, std::string& error);

class cXvfbDisplay {
public:
    // Whether Xvfb is on PATH: without it the display tests cannot run.
    static bool IsInstalled() { return IsProgramOnPath("Xvfb"); }
    // The first of the programs the key presses and read-backs need
    // (xdotool, xwd) that is missing, "" when all are there.
    static std::string MissingTool();

    // Starts Xvfb with one screen of width x height at 24 bits.
    cXvfbDisplay(int width, int height);
    ~cXvfbDisplay();
    cXvfbDisplay(const cXvfbDisplay&) = delete;
    cXvfbDisplay& operator=(const cXvfbDisplay&) = delete;

    // False when the server did not come up (the reason is in GetError).
    bool IsRunning() const { return m_pid > 0 && !m_name.empty(); }
    const std::string& GetError() const { return m_error; }
    // ":N", for DISPLAY.
    const std::string& GetName() const { return m_name; }

    // The id of the first window of the process pid, waiting up to the
    // given time for it to be mapped; "" when none showed.
    std::string FindWindowOf(int pid, int timeLimitSeconds = 30);
    // Presses and releases a key (an X key name: "F1", "d") in the window
    // that has the keyboard focus.
    bool PressKey(const std::string& key);
    // Moves the pointer to (x, y) on the screen, pixels from the top left.
    bool MoveMouse(int x, int y);
    // Presses and releases the left button where the pointer is. Move the
    // pointer a few frames before: the game finds what lies under the
    // pointer once a frame, so a click that comes with the move may still
    // land on what lay under the old place.
    bool ClickMouse();
    // The window's picture ("" for the whole screen).
    bool Grab(const std::string& windowId, sXPicture& out);
    // Reads the window's picture every 300 ms until the region is the same
    // in two reads in a row, so that a screen that fades or slides in has
    // settled, and until at least `minLitShare` of the picture is lit, so
    // that a window still black while the game loads does not count as
    // settled; after the time limit `out` is the last read, still or not.
    // False when the last read before the time limit failed (a read the
    // server refuses while it maps or resizes the window is tried again).
    bool GrabWhenStill(const std::string& windowId, const sXRegion& region, sXPicture& out,
                       double minLitShare = 0.0, int timeLimitSeconds = 20);

private:
    std::vector<std::string> Environment() const;

    int m_pid = -1;
    std::string m_name;
    std::string m_error;
};
