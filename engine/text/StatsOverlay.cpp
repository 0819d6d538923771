/*
 * Gathers frame timing and prints it with the graphics counters as an on-screen text. UpdateFps
 * adds up elapsed time, while Draw counts frames and closes each frame's time, so both must be
 * called for the figures to mean anything. Once a second has passed, UpdateFps publishes the rate
 * and extremes that FormatText shows until the next one.
 */
#include "engine/text/StatsOverlay.h"

#include "engine/graphics/Graphics.h"
#include "engine/text/TextRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace {

// A second starts with extremes any frame time replaces.
constexpr float kNoMinimum = FLT_MAX;
// The smallest positive float, not a negative one: enough for frame times, and its reciprocal in
// FormatText stays finite.
constexpr float kNoMaximum = FLT_MIN;

// The text renderer's font id the figures are printed with.
constexpr int kStatsFontId = 0;

}  // namespace

cStatsOverlay::cStatsOverlay(float width, float height, float zNear, float zFar, const cVector3& position)
    : m_position(position),
      m_lastMin(kNoMinimum),
      m_lastMax(kNoMaximum),
      m_min(kNoMinimum),
      m_max(kNoMaximum),
      m_textBox{0, 0, static_cast<int>(width), static_cast<int>(height)} {
    m_view.SetOrtho(0.0f, 0.0f, width, height, zNear, zFar);
    cMatrix camera;
    camera.SetTranslation(0.0f, 0.0f, -1000.0f);
    camera.FaceTowards(cVector3(0.0f, 0.0f, 0.0f));
    m_view.SetCameraMatrix(camera);
}

cStatsOverlay::~cStatsOverlay() = default;

void cStatsOverlay::UpdateFps(float seconds) {
    m_second += seconds;
    m_frameTime += seconds;
    if (m_second < 1.0f)
        return;
    // Divides by the time really gathered: 60 frames in 1.25 s show 48, and the 0.25 s left over
    // counts toward the next second.
    m_fps = static_cast<float>(m_frames) / m_second;
    m_frames = 0;
    m_second -= 1.0f;
    m_lastMax = m_max;
    m_lastMin = m_min;
    m_min = kNoMinimum;
    m_max = kNoMaximum;
}

std::string cStatsOverlay::FormatText(uint32_t triangles, uint32_t drawCalls, uint64_t freeTextureMemory,
                                      uint64_t textureMemoryAtCreation) const {
    // The values are unsigned, so more free memory than at creation must give 0 rather than wrap.
    const uint64_t used =
        textureMemoryAtCreation > freeTextureMemory ? textureMemoryAtCreation - freeTextureMemory : 0;
    char text[512];
    // The longest frame gives the lowest rate, hence m_lastMax first: frames of 0.01 to 0.05 s
    // print as (20.00 - 100.00). The shift by 20 turns bytes into MiB.
    std::snprintf(text, sizeof text, "FPS=%3.2f (%3.2f - %3.2f), tri: %i, dip: %i \n %u \n %u",
                  static_cast<double>(m_fps), 1.0 / static_cast<double>(m_lastMax),
                  1.0 / static_cast<double>(m_lastMin), static_cast<int>(triangles),
                  static_cast<int>(drawCalls), static_cast<unsigned>(freeTextureMemory >> 20),
                  static_cast<unsigned>(used >> 20));
    return text;
}

void cStatsOverlay::Draw() {
    ++m_frames;
    // m_frameTime holds all the time added since the previous Draw, however many updates that
    // took.
    m_max = std::max(m_max, m_frameTime);
    m_min = std::min(m_min, m_frameTime);
    m_frameTime = 0.0f;

    cGraphics* graphics = GetGraphics();
    cTextRenderer* text = GetTextRenderer();
    // The view sets the depth test of its kind: saved first, to be put back.
    const bool savedDepthTest = graphics->GetDepthTest();
    m_view.Apply();
    cMatrix world;
    world.SetTranslation(m_position);
    graphics->SetWorldMatrix(world);
    const bool savedLighting = graphics->GetLighting();
    const sIntRect savedBox = text->GetBox();
    graphics->SetDepthTest(false);
    graphics->SetLighting(false);
    text->SetBox(m_textBox);
    text->SetFont(kStatsFontId);

    const std::string figures =
        FormatText(graphics->GetTriangleCount(), graphics->GetDrawCallCount(),
                   graphics->GetAvailableTextureMem(), graphics->GetTextureMemoryAtCreation());
    text->Printf(kTextAlignBottom, sTextColor{1.0f, 1.0f, 1.0f, 1.0f}, "%s", figures.c_str());

    // Depth test, lighting and text box are put back; the view, world matrix and font set above
    // are not, so later drawing has to set its own.
    graphics->SetDepthTest(savedDepthTest);
    graphics->SetLighting(savedLighting);
    text->SetBox(savedBox);
}
