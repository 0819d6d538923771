#pragma once
// A code lock whose buttons are separate objects of the location: button N
// is "button" + N (its normal look), "button_pressed" + N (its pressed look)
// and "c_button" + N (its hit area), N counted from 1. Button index i stands
// for the character first character + i.
//
// In sequence mode every press must be the next character of the code; a
// wrong one releases all buttons and the entry starts over. In toggle mode
// buttons latch down and up; once as many are down as the code is long the
// pad waits half a second, then compares the set of latched buttons with the
// set of code characters.
//
// The code is data: the property "code" of the pad's scene object (a pad
// of fixed layout falls back to its type's own code). When the buttons are
// bound the code is checked against them; a character no button can type
// is logged, and such a pad never opens.
//
// Saved text: "v" solved, else the characters entered so far, else "-".
// Main thread only.

#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/HardcodeObject.h"

#include <string>
#include <vector>

class cCodePadObject : public cHardcodeObject {
public:
    // The toggle check's wait, seconds.
    static constexpr float kCheckDelay = 0.5f;

    struct Button {
        cGameObject* normal = nullptr;
        cGameObject* pressed = nullptr;
        cGameObject* area = nullptr;
    };

    cCodePadObject(const std::string& name, cGameObject* parent);
    ~cCodePadObject() override;

    void Update(float dt) override;
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // Looks up the three objects of button n anywhere under the root.
    void AddButton(int n, cGameObject* searchRoot);
    void SetHitArea(cGameObject* area) { m_hitArea = area; }
    void SetToggleMode(bool on) { m_toggleMode = on; }
    void SetSound(const std::string& name) { m_sound.SetByName(name); }
    void SetFirstCharacter(char first) { m_firstCharacter = first; }

    bool IsSolved() const { return m_solved; }
    bool IsBound() const { return m_bound; }
    const std::string& GetEntered() const { return m_entered; }
    const std::string& GetCodeText() const { return m_code; }
    int GetEnteredCount() const { return m_enteredCount; }
    float GetCheckDelay() const { return m_checkDelay; }
    const std::vector<Button>& GetButtons() const { return m_buttons; }
    bool IsButtonDown(int index) const;
    // Every character of the code has a button to type it (logs the first
    // one that has not). False for an empty code.
    bool IsCodeTypeable(const std::string& code) const;

protected:
    // Finds the buttons, hit area and sound; left to the concrete type.
    virtual void BindButtons() = 0;
    // The pad opened: tells the scripts; left to the concrete type.
    virtual void OnSolved() = 0;
    // The solution. Default: the property "code".
    virtual void GetCode(std::string& out);

    cGameObject* LocationRoot();
    // Binds buttons 1 to count found under the location, the mode, the hit
    // area by name (none for an empty name) and the press sound (none for
    // an empty name).
    void BindLayout(int count, bool toggle, const std::string& hitArea, const std::string& sound);

private:
    int ButtonUnderMouse();
    bool IsButtonUnderMouse(const Button& button);
    void ShowButton(int index, bool down);
    void ReleaseAll();
    // Every button up and nothing entered.
    void StartOver();
    void PlayPressSound();
    void Solve();
    bool IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_buttons.size()); }

    char m_firstCharacter = 'a';
    std::vector<Button> m_buttons;
    std::string m_code;
    std::string m_entered;
    cGameObject* m_hitArea = nullptr;
    int m_heldButton = -1;
    bool m_bound = false;
    bool m_solved = false;
    // Set at bind time: the code can be typed on these buttons.
    bool m_typeable = true;
    int m_enteredCount = 0;
    bool m_toggleMode = false;
    float m_checkDelay = 0.0f;
    cSoundHandle m_sound;
};

// A code pad whose layout is fixed by its type: its buttons, mode, hit area,
// sound and the event it raises when it opens. Its code is the property
// "code" when the scene gives one, else the type's own code; either is
// checked against the buttons when they are bound.
class cFixedCodePad : public cCodePadObject {
public:
    struct sLayout {
        const char* code;
        int buttons;
        bool toggle;
        const char* hitArea;  // "" for none
        const char* sound;
        const char* event;
    };

    cFixedCodePad(const std::string& name, cGameObject* parent, const sLayout& layout);

protected:
    void BindButtons() override;
    void OnSolved() override;
    void GetCode(std::string& out) override;

private:
    const sLayout& m_layout;
};

// The court door's lock: nine buttons that latch, the pad hovered over its
// area "c_code"; opened it raises "lock_open".
class HcL3DoorCourt : public cFixedCodePad {
public:
    static constexpr const char* kTypeName = "hc_vx_l3_1_door_court";
    static constexpr sLayout kLayout{"206", 9, true, "c_code", "connect", "lock_open"};

    HcL3DoorCourt(const std::string& name, cGameObject* parent) : cFixedCodePad(name, parent, kLayout) {}
    const char* GetTypeName() const override { return kTypeName; }
};

// The sensor: four buttons pressed in sequence; opened it raises
// "buttons_done".
class HcL10Sensor : public cFixedCodePad {
public:
    static constexpr const char* kTypeName = "hc_l10_5_sensor";
    static constexpr sLayout kLayout{"0799", 4, false, "", "take_wood", "buttons_done"};

    HcL10Sensor(const std::string& name, cGameObject* parent) : cFixedCodePad(name, parent, kLayout) {}
    const char* GetTypeName() const override { return kTypeName; }
};

// The code pad of the data: everything comes from its properties.
//   "code"        the solution (required)
//   "buttons"     how many buttons, numbered from 1 (default 9)
//   "first"       the character of button 1 (default "1")
//   "mode"        "toggle" or "sequence" (default)
//   "hit_area"    the object whose shape makes the pad hovered (optional)
//   "sound"       the press sound (optional)
//   "event"       the location event raised when it opens (default "lock_open")
class cDataCodePad : public cCodePadObject {
public:
    static constexpr const char* kTypeName = "hc_code_pad";

    using cCodePadObject::cCodePadObject;
    const char* GetTypeName() const override { return kTypeName; }

protected:
    void BindButtons() override;
    void OnSolved() override;
};
