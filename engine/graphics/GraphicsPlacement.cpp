// Placement of the game picture and the desktop aspect: pure functions of
// their inputs (tests call them with made-up desktops), and the orientation
// record the projection is made for.

#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// ---- desktop aspect ---------------------------------------------------------------
void ClassifyAspect(float x, sAspectRecord& record) {
    struct Candidate {
        int numerator, denominator;
        float aspect;
    };
    // The order matters only for ties: the search below replaces the best entry only on a strictly
    // smaller distance, so the earlier one wins.
    static const Candidate kCandidates[] = {
        {5, 4, 1.25f}, {4, 3, 1.3333334f}, {16, 10, 1.6f}, {5, 3, 1.6666666f}, {16, 9, 1.7777778f}};
    const Candidate* best = &kCandidates[0];
    // The search starts from 5:4, so there is a result for every input; a NaN fails each
    // comparison and stays 5:4. An x of 1.5 is 0.1 from 1.6 and about 0.167 from both 4:3 and 5:3,
    // so it gives 16:10.
    float bestDistance = std::fabs(best->aspect - x);
    for (const Candidate& c : kCandidates) {
        float d = std::fabs(c.aspect - x);
        if (d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    record.numerator = best->numerator;
    record.denominator = best->denominator;
    // The record keeps the measured aspect, not the nominal one of the chosen pair.
    record.aspect = x;
}

// ---- placement ----------------------------------------------------------------------
sPlacement ComputePlacement(const sPlacementInput& in) {
    sPlacement out;
    out.placed = in.settings;
    cVideoSettings& p = out.placed;

    // The screen rectangle is the aspect of a shrunken window; before the game
    // set one, the requested size stands in for it (never a division by zero).
    sIntRect screen = in.screenRect;
    if (screen.right - screen.left <= 0 || screen.bottom - screen.top <= 0)
        screen = sIntRect{0, 0, std::max(1, in.settings.width), std::max(1, in.settings.height)};
    const int screenW = screen.right - screen.left;
    const int screenH = screen.bottom - screen.top;

    if (in.settings.window) {
        int availW = in.workArea.right - in.workArea.left;
        int availH = in.workArea.bottom - in.workArea.top;
        int left = in.workArea.left;
        int top = in.workArea.top;
        // For these two orientations the work area is read with its axes exchanged, so size and
        // origin must be swapped together.
        if (in.orientation == 4 || in.orientation == 8) {
            std::swap(availW, availH);
            std::swap(left, top);
        }
        // A window as wide as the work area already counts as too large. With a 1920x1040 area and
        // a 1024x768 screen rectangle, a width of 1920 becomes 1440 and the height 1080; the
        // 64-bit product keeps the multiplication from overflowing.
        if (p.width >= availW) {
            p.width = static_cast<int>(availW * 0.75);
            p.height = static_cast<int>(static_cast<int64_t>(p.width) * screenH / screenW);
        }
        // This runs second because the height just derived may still not fit: 1080 is over 1040,
        // so the height becomes 780 and the width 1040.
        if (p.height >= availH) {
            p.height = static_cast<int>(availH * 0.75);
            p.width = static_cast<int>(static_cast<int64_t>(p.height) * screenW / screenH);
        }
        p.x = left + (availW - p.width) / 2;
        p.y = top + (availH - p.height) / 2;
        out.viewport = sGpuViewport{0, 0, p.width, p.height, 0.0f, 1.0f};
        return out;
    }

    // Full screen never changes the display mode: the back buffer is the desktop.
    p.width = in.desktopWidth;
    p.height = in.desktopHeight;
    out.viewport = sGpuViewport{0, 0, in.desktopWidth, in.desktopHeight, 0.0f, 1.0f};
    // Stretching keeps the full desktop viewport. The size checks also guard the divisions below.
    if (in.stretch || in.settings.width <= 0 || in.settings.height <= 0 || in.desktopHeight <= 0)
        return out;
    const float a = static_cast<float>(in.settings.width) / static_cast<float>(in.settings.height);
    const float d = static_cast<float>(in.desktopWidth) / static_cast<float>(in.desktopHeight);
    // The small bias sends nearly equal aspects to the branch that fills the width. A 1920x1080
    // picture on a 1920x1200 desktop keeps its height of 1080 and gets an offsetY of 60.
    if (a + 0.01f > d) {
        int h =
            static_cast<int>(static_cast<int64_t>(in.settings.height) * in.desktopWidth / in.settings.width);
        out.viewport.height = h;
        out.offsetY = (in.desktopHeight - h) / 2;
    } else {
        // The picture is narrower than the desktop and fills its height: 1024x768 on 1920x1080
        // gives a width of 1440 and an offsetX of 240. The viewport's own x stays 0, so the offset
        // has to be added by whoever uses it.
        int w =
            static_cast<int>(static_cast<int64_t>(in.settings.width) * in.desktopHeight / in.settings.height);
        out.viewport.width = w;
        out.offsetX = (in.desktopWidth - w) / 2;
    }
    return out;
}

void cOrientationTransform::SetOrientation(int orientation, bool flag) {
    if (orientation == m_orientation && flag == m_flag)
        return;
    auto landscape = [](int o) { return o == 1 || o == 2; };
    auto portrait = [](int o) { return o == 4 || o == 8; };
    // Values outside both groups never count as a turn, so a change to or from them goes through
    // without asking AllowTurn.
    bool turns = (landscape(m_orientation) && portrait(orientation)) ||
                 (portrait(m_orientation) && landscape(orientation));
    // A refused turn keeps the old orientation, but the flag is still taken over and the
    // projection still reset.
    if (turns && !AllowTurn())
        orientation = m_orientation;
    m_orientation = orientation;
    m_flag = flag;
    m_projection.SetIdentity();
}
