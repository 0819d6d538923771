#pragma once
// Caps the frame rate where nothing else does. With vertical sync on, the
// display paces the frames inside Present and the limiter stays out of the
// way: it never adds a wait of its own to the retrace wait. Where vertical
// sync is off, or refused (a virtual display that has no retrace), presenting
// returns at once and an idle game would spin a core, so each frame then
// lasts at least one 60th of a second.
//
// Main thread only; times are the application's seconds.

class cFrameLimiter {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // How long to wait at `now`, at the end of a frame, before the next one.
    // 0 while vertical sync paces the frames, when the frame took its whole
    // budget already, and when the clock is behind the last frame's end
    // (a replaced time source: waiting for it to catch up would stall).
    double GetWait(double now, bool vsyncActive) const;
    // The frame ended (after any wait) at `now`. A wait wakes a little late:
    // a frame that ends at most kOversleep after it was due counts as ended
    // when due, so the frames stay a 60th of a second apart on average
    // instead of a 60th plus the oversleep. Later than that (a slow frame)
    // the count starts again from `now`, and no frames hurry to catch up.
    void FrameEnded(double now);

    static constexpr double kOversleep = 0.002;

private:
    double m_lastFrameEnd = 0;
};
