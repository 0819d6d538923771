/*
 * Works out the shift that aligns a laid-out text in its box and, when switched on, reports texts
 * that stray outside. The two checks only log and return a verdict; neither moves nor shortens the
 * text. CheckTextFits measures against a box whose corner is 0, 0, so the bounds it gets must
 * already include the shift. One process-wide switch governs both checks.
 */
#include "engine/text/TextFit.h"

#include "core/Log.h"
#include "engine/app/BuildInfo.h"
#include "core/TextConvert.h"
#include "engine/text/TextMesh.h"

#include <atomic>
#include <string>

namespace {

// Relaxed order is enough for its loads and stores: the flag publishes no other data, so a reader
// needs only its value.
std::atomic<bool> g_textFitCheck{false};

// A glyph's quad carries a pixel of padding on each side, and the top line
// reserves the font's whole cell: a text that touches its box edge may pass
// it by this much without a visible cut.
constexpr float kFitTolerance = 3.0f;

}  // namespace

cVector3 TextAlignmentOffset(const sIntRect& box, int meshFlags, const cBox& bounds, bool invertHorizontal) {
    float x = 0.0f, y = 0.0f;
    if ((meshFlags & 0x0F) == 0 || bounds.IsEmpty())
        return cVector3(x, y, 0.0f);
    const float width = bounds.m_max.x - bounds.m_min.x;
    const float height = bounds.m_max.y - bounds.m_min.y;
    // The right bit wins over the centre bit. Centring example: box 0 to 200 and bounds 10 to 50
    // give (200 - 40) * 0.5 - 10 = 70, so the text spans 80 to 120.
    if (meshFlags & kTextAlignRight)
        x = invertHorizontal ? 0.0f : static_cast<float>(box.right) - bounds.m_max.x;
    else if (meshFlags & kTextAlignCentre)
        x = (static_cast<float>(box.right - box.left) - width) * 0.5f - bounds.m_min.x;
    else if (invertHorizontal)
        x = static_cast<float>(box.right) - bounds.m_max.x;
    switch ((meshFlags >> 2) & 3) {
    case 1:  // against the top edge (y up)
        y = static_cast<float>(box.bottom) - height;
        break;
    case 3:  // middle
        // The box height is halved in integers: height 101 and a text top of 20 give 50 - 10 = 40.
        y = static_cast<float>((box.bottom - box.top) / 2) - bounds.m_max.y * 0.5f;
        break;
    default:
        break;
    }
    return cVector3(x, y, 0.0f);
}

void SetTextFitCheck(bool on) {
    g_textFitCheck.store(on, std::memory_order_relaxed);
}

bool IsTextFitCheckOn() {
    return g_textFitCheck.load(std::memory_order_relaxed);
}

bool CheckTextHasOwnBox(std::string_view owner, std::u16string_view text, bool ownBox) {
    if (ownBox || !IsTextFitCheckOn() || text.empty())
        return true;
    LOG_WARNING("text leaves its box: %.*s \"%s\": no box of its own, laid out in the whole screen's",
                static_cast<int>(owner.size()), owner.data(), WideToUtf8String(text).c_str());
    return false;
}

bool CheckTextFits(std::string_view owner, std::u16string_view text, const sIntRect& box,
                   const cBox& placed) {
    if (!IsTextFitCheckOn() || text.empty() || placed.IsEmpty())
        return true;
    const float width = static_cast<float>(box.right - box.left);
    const float height = static_cast<float>(box.bottom - box.top);
    // With a box 100 wide, a right edge at 103 still passes and one at 103.5 is reported.
    const bool across = placed.m_min.x < -kFitTolerance || placed.m_max.x > width + kFitTolerance;
    const bool down =
        height >= 1.0f && (placed.m_min.y < -kFitTolerance || placed.m_max.y > height + kFitTolerance);
    if (!across && !down)
        return true;
    LOG_WARNING("text leaves its box: %.*s \"%s\": box %gx%g, text from (%g, %g) to (%g, %g)",
                static_cast<int>(owner.size()), owner.data(), WideToUtf8String(text).c_str(), width, height,
                placed.m_min.x, placed.m_min.y, placed.m_max.x, placed.m_max.y);
    return false;
}
