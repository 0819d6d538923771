#pragma once
// The rotary phone ("l4_1_phone_minigame"): a dial with nine finger holes,
// 1 to 9. The player grabs a hole, turns the dial round to the finger stop
// and lets go; the dial springs back, and a hole brought to the stop dials
// its digit and lights. Once as many digits are in as the number has, a
// match wins and a wrong number clears the entry; the reset button clears
// it whenever the dial is still.
//
// The model's descendants: "center" (the dial's hub; its property
// "number" is the number to dial), "disk" under it (turned by the form's
// clip "rotate_forward", 0 at rest to 1 at hole 9's full travel, and back
// by "rotate_backward"), the holes "light_01" to "light_09" under the disk
// (their hit shapes; "show_light" 0 off, 1 lit), "stop" (the finger stop),
// and the reset button "up" (takes the click) with "down" (clip "reset").
// Angles run counter-clockwise from the stop round the hub. The number is
// checked when the form is made: one made of digits the dial lacks (there
// is no hole for 0) is reported and cannot be dialled, so only a skip ends
// that game. Sounds "lock_closed", "l4_1_phone_recoil",
// "l4_1_phone_rotation", "l4_1_phone_recoil_stop"; the win sound
// "l4_1_phone_end" with the win animations "show_light" and "light".
// Nothing is saved; each show clears the entry.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <optional>
#include <string>
#include <vector>

// Where the dial stands: at rest, turning back, the reset pressed, turned
// by the player, won.
enum class eDialPhase { Idle, Returning, Reset, Dragging, Won };

class cPhoneDialMinigame : public cHardcodeForm {
public:
    static constexpr const char* kDefaultNumber = "700346";
    static constexpr int kStillFramesToStopSound = 14;

    cPhoneDialMinigame(const std::string& name, cGameObject* parent);
    ~cPhoneDialMinigame() override;

    void Update(float dt) override;
    void Show() override;

    // The angle (0 to 2 pi, counter-clockwise from the stop) of an offset
    // from the hub; none for a zero offset or without a stop direction.
    static std::optional<float> AngleFrom(float stopX, float stopY, float x, float y);

    // The player's hand, in the form's plane: grabs the hole (index 0 for
    // digit 1) with the pointer at (x, y), turns the dial after the pointer,
    // lets go. Each does nothing out of its state; Grab answers whether it
    // took the hole.
    bool GrabHole(int hole, float x, float y);
    void DragTo(float x, float y);
    void Release();
    // The reset button pressed; only while idle.
    void PressReset();

    int GetHoleCount() const { return static_cast<int>(m_holes.size()); }
    const std::string& GetNumber() const { return m_number; }
    bool IsNumberDiallable() const { return m_numberDiallable; }
    const std::string& GetDialed() const { return m_dialed; }
    float GetDialAngle() const { return m_dialAngle; }
    float GetMaxAngle() const { return m_maxAngle; }
    eDialPhase GetDialState() const { return m_dialState; }
    // The hole's point in the form's plane with the dial at rest.
    void GetHolePoint(int hole, float& x, float& y) const;
    float GetRestAngle(int hole) const { return m_holes[static_cast<size_t>(hole)].restAngle; }

private:
    std::string HandleBoardInput() override;

    struct sDialHole {
        cGameObject* light = nullptr;
        char digit = '1';
        float restAngle = 0.0f;
    };

    std::optional<float> HoleAngleNow(int hole) const;
    std::optional<float> OffsetAngle(float x, float y) const;
    static int Quadrant(float angle);
    void SetDialAngle(float angle);
    void ResetDial();
    void UpdateDragSound();
    void AdvanceReset(float dt);
    void MousePoint(float& x, float& y);

    std::vector<sDialHole> m_holes;
    cGameObject* m_disk = nullptr;
    cGameObject* m_center = nullptr;
    cGameObject* m_stop = nullptr;
    cGameObject* m_up = nullptr;
    cGameObject* m_down = nullptr;
    std::string m_number = kDefaultNumber;
    std::string m_dialed;
    bool m_numberDiallable = false;
    float m_centerX = 0.0f;
    float m_centerY = 0.0f;
    float m_stopX = 0.0f;
    float m_stopY = 0.0f;
    float m_grabX = 0.0f;
    float m_grabY = 0.0f;
    int m_grabbed = -1;
    int m_lastQuadrant = 1;
    float m_dialAngle = 0.0f;
    float m_firstAngle = 0.0f;
    float m_maxAngle = 0.0f;
    float m_soundAngle = 0.0f;
    int m_stillFrames = 0;
    bool m_digitTaken = false;
    eDialPhase m_dialState = eDialPhase::Idle;
    float m_timer = 0.0f;
    float m_timerSpeed = 1.0f;
    cSoundHandle m_resetSound;
    cSoundHandle m_recoilSound;
    cSoundHandle m_rotationSound;
    cSoundHandle m_recoilStopSound;
};
