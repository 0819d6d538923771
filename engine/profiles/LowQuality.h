#pragma once
// The low-quality setting's effects, applied when the player ticks the
// options window's box and when a player's profile brings the setting back.
// The pointer is the cursor system's, a floor above the player data: the
// layer that owns it installs the switch of the system arrow at start-up
// (engine/menus/PlayerDataHooks.h); without one the pointer stays as it is.
//
// Main thread.

// What the low-quality box changes, a mask of eLowQualityEffect.
extern int LowQualityEffects;

enum eLowQualityEffect : int {
    kLowQualityScreenSize = 1,    // 800 x 600 instead of 1024 x 768
    kLowQualityVerticalSync = 2,  // presents without waiting for the retrace
    kLowQualitySystemCursor = 4,  // the system arrow
    kLowQualityTextures = 8,      // compressed textures
};

// Applies what LowQualityEffects names for low quality on or off (the
// device is reset when the picture size or the sync changed and a device
// exists); the setting "low_quality" itself is left to the caller.
void ApplyLowQualityEffects(bool low);

// Switches the system arrow on (true) or back to the game's own pointer.
using cSystemArrowSwitch = void (*)(bool systemArrow);
// Null removes the switch.
void SetLowQualityArrowSwitch(cSystemArrowSwitch arrowSwitch);

// Resets the graphics device with the requested settings; nothing happens
// before start-up made a device, whose settings are then enough.
void ResetGraphicsDevice();
