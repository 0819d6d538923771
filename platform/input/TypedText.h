#pragma once
// Typed characters per frame. The platform delivers each character once, as a
// text event right after the key event that produced it; the game instead
// expects a held key to give its characters again in every frame it is down
// (callers apply their own repeat delay). So each text is bound to the key
// that just went down and given in every frame that key reads as down; the
// keypad digits, point and slash give theirs once per press. Text that no key
// produced (an input method's composition) is given once.
//
// Beside it, each frame gets what was typed for the first time as one ordered
// list: the new texts and the presses of the editing keys (IsEditingKey), in
// the order the events came. A quick typist puts text, Backspace and text
// into one frame; only this list tells which came first.

#include <cstdint>
#include <string>
#include <vector>

// One step of a frame's typing: a text, or an editing key that went down.
struct sTypedItem {
    int key = 0;  // DirectInput key code of the editing key; 0 for text
    std::u16string text;

    bool operator==(const sTypedItem&) const = default;
};

class cTypedText {
public:
    // Every key event, in order (new presses, auto-repeated downs, releases):
    // it says which key the text that follows belongs to.
    void OnKey(int dik, bool down, bool newPress);
    // A text event, UTF-16.
    void OnText(const std::u16string& text);

    // The text of this frame, given the keyboard state of the frame (256
    // bytes, not 0 = down), in the order it was typed. Keys no longer down
    // are forgotten afterwards. items gets what came for the first time
    // since the last frame, in the order it came: the texts given for the
    // first time (new presses, text of no key; one item for text in a row)
    // and the presses of editing keys, each its own item (the platform's
    // repeated downs of a held key are no new press). What out holds beyond
    // the items' texts is held keys repeating, which callers throttle, while
    // new text must never be lost to that throttle.
    void TakeFrame(const uint8_t* keyboardState, std::u16string& out, std::vector<sTypedItem>& items);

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
    void AddNewText(const std::u16string& text);

    std::vector<sEntry> m_entries;    // in typing order
    std::vector<sTypedItem> m_items;  // since the last frame, in typing order
    // The key whose text comes next: the last new press, until the next key
    // event. Text after an auto-repeated down is the platform's repeat.
    int m_expectKey = -1;
    bool m_expectNew = false;
};
