#pragma once
// Typed characters per frame. The platform delivers each character once, as a
// text event right after the key event that produced it; the game instead
// expects a held key to give its characters again in every frame it is down
// (callers apply their own repeat delay). So each text is bound to the key
// that just went down and given in every frame that key reads as down; the
// keypad digits, point and slash give theirs once per press. Text that no key
// produced (an input method's composition) is given once.

#include <cstdint>
#include <string>
#include <vector>

class cTypedText {
public:
    // Every key event, in order (new presses, auto-repeated downs, releases):
    // it says which key the text that follows belongs to.
    void OnKey(int dik, bool down, bool newPress);
    // A text event, UTF-16.
    void OnText(const std::u16string& text);

    // The text of this frame, given the keyboard state of the frame (256
    // bytes, not 0 = down), in the order it was typed. Keys no longer down
    // are forgotten afterwards. fresh gets the part of it given for the
    // first time in this frame (new presses, text of no key), in typing
    // order: what is left of out is held keys repeating, which callers
    // throttle, while fresh text must never be lost to that throttle.
    void TakeFrame(const uint8_t* keyboardState, std::u16string& out, std::u16string& fresh);

    // Forgets everything (the keyboard was lost).
    void Clear();

private:
    struct sEntry {
        int key = -1;  // DirectInput key code, -1 for text of no key
        std::u16string text;
        bool oncePerPress = false;
        bool given = false;
    };

    sEntry* FindKey(int dik);

    std::vector<sEntry> m_entries;  // in typing order
    // The key whose text comes next: the last new press, until the next key
    // event. Text after an auto-repeated down is the platform's repeat.
    int m_expectKey = -1;
    bool m_expectNew = false;
};
