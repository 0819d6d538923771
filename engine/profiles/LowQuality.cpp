/*
 * Turns the low-quality choice into texture, video setting and pointer changes, each gated by its
 * bit in LowQualityEffects. Config values are written first and the device is reset afterwards.
 */
#include "engine/profiles/LowQuality.h"

#include "engine/graphics/Graphics.h"
#include "engine/resources/Config.h"

#include <string>

// All bits are set at start, so every effect in eLowQualityEffect applies until the mask is
// changed.
int LowQualityEffects = 0xFF;

namespace {

cSystemArrowSwitch g_arrowSwitch = nullptr;

void WriteSetting(const char* key, const std::string& text) {
    GetConfig()->SetText(key, text);
}

}  // namespace

void SetLowQualityArrowSwitch(cSystemArrowSwitch arrowSwitch) {
    g_arrowSwitch = arrowSwitch;
}

void ResetGraphicsDevice() {
    if (!cGraphics::IsCreated())
        return;
    cGraphics* graphics = GetGraphics();
    // Without a device (before start-up made one) the settings are enough:
    // the device is made from them.
    if (graphics->HasDevice())
        graphics->ResetDevice(graphics->GetRequestedSettings());
}

void ApplyLowQualityEffects(bool low) {
    const int mask = LowQualityEffects;
    if ((mask & kLowQualityTextures) && cGraphics::IsCreated())
        GetGraphics()->SetHighQualityTextures(!low);
    if (mask & kLowQualityScreenSize) {
        WriteSetting("video.width", low ? "800" : "1024");
        WriteSetting("video.height", low ? "600" : "768");
    }
    if (mask & kLowQualityVerticalSync)
        WriteSetting("video.syncinterval", low ? "0" : "1");
    // One reset serves both the size and the sync; the texture switch alone does not cause one.
    if (mask & (kLowQualityScreenSize | kLowQualityVerticalSync))
        ResetGraphicsDevice();
    if ((mask & kLowQualitySystemCursor) && g_arrowSwitch)
        g_arrowSwitch(low);
}
