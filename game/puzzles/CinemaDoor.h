#pragma once
// The cinema door's masks ("hc_l6_cinema_door"): three theatre masks pressed
// in the order of the code "123" (each mask's click object names its
// character in the property "val"). A pressed mask stays in; once three are
// pressed the door waits half a second, then either raises the location
// event "unlocked" or lets every mask spring back (the heroine remarks at
// once that the order is wrong). Presses wait until the masks are back.
//
// Mask N (1 to 3) is "mask_" + N with its click object "c_mask_" + N, both
// below the location. A code character no mask carries is logged when the
// masks are found; such a door never opens.
//
// Saved text: "V" when unlocked, else one character per mask, "*" pressed
// or "-".
// Main thread only.

#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/HardcodeObject.h"

#include <string>
#include <vector>

class HcL6CinemaDoor : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l6_cinema_door";
    static constexpr int kMaskCount = 3;
    static constexpr float kCheckDelay = 0.5f;
    static constexpr float kHintStep = 0.6f;

    enum eMode { mdWaiting = 0, mdChecking = 1, mdSpringing = 2, mdUnlocked = 3 };

    struct Mask {
        cGameObject* mask = nullptr;
        cGameObject* area = nullptr;
        bool pressed = false;
        std::string value;
    };

    HcL6CinemaDoor(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void Update(float dt) override;
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // The masks the hint marks, one after another: for each character of
    // the code the first mask carrying it. Empty while checking, springing
    // back or unlocked.
    std::vector<cGameObject*> GetHintTargets() const;
    const std::vector<Mask>& GetMasks() const { return m_masks; }
    const std::string& GetEntered() const { return m_entered; }
    int GetMode() const { return m_mode; }

private:
    void BuildMasks();
    void ResetMasks();
    // The first mask carrying the code character; null when none does.
    const Mask* MaskCarrying(char c) const;

    std::vector<Mask> m_masks;
    std::string m_entered;
    int m_mode = mdWaiting;
    float m_checkTimer = 0.0f;
    // Every code character is carried by a mask.
    bool m_openable = false;
    cSoundHandle m_pressSound;
};
