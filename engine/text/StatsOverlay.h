#pragma once
// The statistics overlay: one block of text over the finished frame with the
// frames per second and the range of the last second, the triangles and
// draw calls of the frame so far, the free texture memory and the texture
// memory used since the device was made (both in MiB). The game owns one,
// feeds it every update's frame time and draws it last when switched on.
//
// Timing: frames are counted by Draw; UpdateFps accumulates time, and each
// time a whole second has gathered the frames per second of that stretch
// are taken (frames / accumulated time), the remainder is kept, and the
// shortest and longest frames of that second become the range shown. Until
// the first second has passed the range shows the reciprocals of the
// starting extremes.
//
// Main thread only.

#include "engine/app/BuildInfo.h"
#include "core/Vector.h"
#include "engine/graphics/ViewTransform.h"

#include <cstdint>
#include <string>

class cStatsOverlay {
public:
    // An orthographic view of width x height from near to far, seen from
    // (0, 0, -1000) towards the origin; the text is drawn at position in the
    // box 0, 0, width, height.
    cStatsOverlay(float width, float height, float zNear, float zFar, const cVector3& position);
    virtual ~cStatsOverlay();
    cStatsOverlay(const cStatsOverlay&) = delete;
    cStatsOverlay& operator=(const cStatsOverlay&) = delete;

    // Once per update with its frame time in seconds.
    void UpdateFps(float seconds);
    // Once per render, after everything it reports on.
    void Draw();

    // The text Draw prints, for the figures given.
    std::string FormatText(uint32_t triangles, uint32_t drawCalls, uint64_t freeTextureMemory,
                           uint64_t textureMemoryAtCreation) const;

    int GetFrames() const { return m_frames; }
    float GetFramesPerSecond() const { return m_fps; }
    float GetSecondAccumulator() const { return m_second; }
    float GetLastMinFrameTime() const { return m_lastMin; }
    float GetLastMaxFrameTime() const { return m_lastMax; }
    const sIntRect& GetTextBox() const { return m_textBox; }
    cViewTransform& GetViewTransform() { return m_view; }

private:
    cViewTransform m_view;
    cVector3 m_position;
    int m_frames = 0;
    float m_lastMin;
    float m_lastMax;
    float m_min;
    float m_max;
    float m_frameTime = 0.0f;
    float m_second = 0.0f;
    float m_fps = 0.0f;
    sIntRect m_textBox;
};
