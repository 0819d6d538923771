#pragma once
// The edit box ("editbox"): the one-line text input of the engine (player
// names, the developer console). Every visible and enabled edit box reads the
// keyboard in its input handler; there is no keyboard focus. It takes the
// characters typed in the frame (or, with "allow_paste", the clipboard on
// Ctrl+V), deletes with Backspace, which repeats while held, shows a "_"
// caret blinking at 1 Hz and fires "on_change" after every edit and
// "on_enter" when Enter goes down, both with the box.
//
// Typing in order. What a frame typed for the first time comes as one list
// in the order it was typed (cInput::GetTypedItems): texts, Backspace and
// Enter are applied one after the other, so "ab", Backspace, "c" typed
// between two frames gives "ac". Enter fires "on_enter" after what was
// typed before it and ends the frame's typing; while Enter stays held from
// an earlier frame nothing is typed. Delete and the arrows change nothing:
// the caret always stands at the end of the text.
//
// Held keys and their throttle. The input gives a held key's characters
// again in every frame, so they are taken again only in a frame that typed
// nothing new and when the repeat timer has run out (kRepeatDelay after the
// last edit). A held Backspace deletes again each time the timer runs out,
// and held keys' characters are not repeated meanwhile. New presses and
// pasted text are never throttled: a quick typist's next key often goes
// down before the previous one is released, and must not be lost.
//
// Attributes: "text" (UTF-8; writing it replaces the value and fires
// "on_change", also when unchanged), "max_length" (22), "allow_any_char"
// (false: "_" is refused), "allow_paste" (false), "sound" (a sound resource,
// played for each accepted batch and each deletion); "alignment", "text_id"
// and "font_id" go to the embedded text visual.
//
// Ownership: the box owns its text visual and its sound reference. Main
// thread only, like the tree.

#include "engine/scene/AnimatedTextVisual.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundHandle.h"

#include <string>

class cEditBox : public cGameObject {
public:
    // Seconds between two Backspace deletions while it is held, and between
    // two repeats of a held key's characters.
    static constexpr float kRepeatDelay = 0.25f;
    // Seconds the caret stays shown, then hidden.
    static constexpr float kCaretBlink = 0.5f;
    static constexpr int kDefaultMaxLength = 22;
    // Input code of the keyboard device (DirectInput key number).
    static constexpr int kKeyV = 47;

    cEditBox(const std::string& name, cGameObject* parent);
    ~cEditBox() override;

    const char* GetTypeName() const override { return "editbox"; }
    // Keeps the loaded local matrix as the home of the caret shift and
    // measures the caret in the box's font.
    void OnLoaded() override;
    // The keyboard, as described above; fires no "on_input". Always false.
    bool HandleInput() override;
    // The object update, the two timers and the caret blink.
    void Update(float dt) override;
    // A hidden caret still holds its place: the text is drawn where it
    // stands while the caret shows.
    void Render() override;

    // Replaces the value, refreshes the display and fires "on_change".
    void SetText(const std::u16string& text);
    void SetTextUtf8(const std::string& text);
    void GetTextUtf8(std::string& out) const;
    const std::u16string& GetText() const { return m_value; }

    bool IsCaretVisible() const { return m_caretVisible; }
    // Negative until OnLoaded measured it; 0 for left-aligned text.
    float GetCaretWidth() const { return m_caretWidth; }
    int GetMaxLength() const { return m_maxLength; }
    cAnimatedTextVisual& GetTextVisual() { return m_text; }

protected:
    // The box's sound, played as the other widgets' sounds are
    // (WidgetSound.h). Virtual so that a test can hear it without a sound
    // device.
    virtual void PlayInputSound();

private:
    // The text visual shows the value in display order with the caret when
    // it is shown; the box moves right by half the caret's width then, so
    // centred and right-aligned text stays put while the caret blinks.
    void RefreshDisplay();
    // Appends the characters the font can show (and "_" only with
    // allow_any_char), cuts to max_length, then sound, display, repeat timer
    // and "on_change" (also when every character was refused).
    void TakeCharacters(const std::u16string& characters);
    // Removes the last character: sound, display, repeat timer and
    // "on_change"; nothing at all on an empty text.
    void DeleteLast();

    void SetSoundName(const std::string& name);
    void GetSoundName(std::string& out) const;

    cSoundHandle m_sound;
    std::string m_soundName;
    float m_caretTimer = 0.0f;
    float m_repeatTimer = 0.0f;
    int m_maxLength = kDefaultMaxLength;
    bool m_allowAnyChar = false;
    bool m_allowPaste = false;
    cAnimatedTextVisual m_text;
    std::u16string m_value;
    bool m_caretVisible = false;
    cMatrix m_home;
    float m_caretWidth = -1.0f;
};
