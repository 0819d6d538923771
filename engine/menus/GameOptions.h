#pragma once
// The engine's options window (form "Options Menu", built from a scene
// model the owner names). It edits the player's settings in the settings
// store and applies them at once: the two volumes through the sound
// manager's bound settings, full screen and widescreen through a reset of
// the graphics device (the window really leaves and enters full screen),
// the cursor kind through the cursor system's bound settings, and low
// quality through what LowQualityEffects names. It fires "help",
// "back_to_mmenu" and "close" for its owner and reports its link buttons
// ("support", "tell_a_friend", "subscribe", "window_options/gc_of").
//
// Controls live below "window_options" in the model; a control the model
// lacks is skipped. The three cursor radios are the three pointers of the
// cursor system: "hardware_cursor" the window's pointer made from the
// shape's picture, "system_cursor" the system arrow, "color_cursor" the
// game's own animated pointer drawn with the scene (neither setting set).
//
// The profile copies these settings into each player's file when it is
// saved and back into the store when the player is chosen, so every player
// keeps their own options.
//
// Ownership: the tree owns the window once attached; the owner keeps it in
// a child-form slot. The constructor may run on a loader thread (it touches
// only its own subtree); the rest runs on the main thread, and the device
// reset happens inside the click handler during input dispatch.

#include "engine/profiles/LowQuality.h"
#include "engine/sound/SoundHandle.h"
#include "engine/widgets/ModalForm.h"

#include <cstdint>
#include <string>

// Process-wide switches the start-up sets before any options window is
// built. 1 hides (or, for widescreen, keeps disabled) that part.
extern int OptionsHideCursorKinds;
extern int OptionsHideFullscreen;
extern int OptionsNoWidescreen;
extern int OptionsHideLowQuality;

class cGameOptions : public cModalForm {
public:
    static constexpr const char* kFormName = "Options Menu";

    // The window's depth, set each time it is shown.
    static constexpr float kWindowDepth = -1000.0f;

    // Report tokens and events of the window.
    static constexpr int32_t kShownEvent = 1000014;
    static constexpr int32_t kSoundChangedToken = 1000026;
    static constexpr int32_t kMusicChangedToken = 1000027;
    static constexpr int32_t kBothChangedToken = 1000028;
    static constexpr int32_t kSupportToken = 1000029;
    static constexpr int32_t kTellAFriendToken = 1000021;
    static constexpr int32_t kSubscribeToken = 1000011;
    static constexpr int32_t kProgressOverviewToken = 1000031;
    // The support page's address is this text.
    static constexpr const char* kSupportTextId = "tell_a_friend/support";

    // Builds the window from the model; queues it under the parent when one
    // is given.
    cGameOptions(const std::string& modelName, cGameObject* parent);
    ~cGameOptions() override;

    void Show() override;
    void Update(float dt) override;
    bool HandleInput() override;

    // Full screen is what the settings ask for, and always on a desktop
    // too small for a window.
    bool IsFullscreen() const;

    bool IsSoundChanged() const { return m_soundChanged; }
    bool IsMusicChanged() const { return m_musicChanged; }
    cGameObject* GetWidescreenBox() const { return m_widescreenBox; }
    cGameObject* GetControl(const char* name) const;

    // The slider's value moved by a step, kept within 0..100.
    static float StepVolume(float current, float step);

protected:
    cSoundHandle m_clickSound;

private:
    // Brings the widescreen box in line with full screen on or off.
    void ShowWidescreenFor(bool full);
    // Widescreen is offered unless the switch keeps it off or the picture
    // already has the desktop's shape.
    bool IsWidescreenOffered() const;
    void ShowCursorKind();
    void ResetDevice();
    bool Bind(const char* path, bool (cGameOptions::*handler)(cGameObject*), const char* event = "on_click");

    bool OnFullscreen(cGameObject* box);
    bool OnWidescreen(cGameObject* box);
    bool OnLowQuality(cGameObject* box);
    bool OnHardwareCursor(cGameObject* radio);
    bool OnSystemCursor(cGameObject* radio);
    bool OnColorCursor(cGameObject* radio);
    bool OnSoundSlider(cGameObject* slider);
    bool OnMusicSlider(cGameObject* slider);
    bool OnSoundPlus(cGameObject* button);
    bool OnSoundMinus(cGameObject* button);
    bool OnMusicPlus(cGameObject* button);
    bool OnMusicMinus(cGameObject* button);
    bool OnHelp(cGameObject*);
    bool OnBackToMainMenu(cGameObject*);
    bool OnClose(cGameObject*);
    bool OnSupport(cGameObject*);
    bool OnTellAFriend(cGameObject* sender);
    bool OnSubscribe(cGameObject*);
    bool OnProgressOverview(cGameObject*);
    // The slider under the step button moves by the step.
    void StepSlider(cGameObject* button, float step, bool& changed);

    bool m_soundChanged = false;
    bool m_musicChanged = false;
    bool m_windowedPossible = true;
    cGameObject* m_widescreenBox = nullptr;
};
