#include "platform/input/TypedText.h"

#include "platform/input/KeyCodes.h"

#include <algorithm>

cTypedText::sEntry* cTypedText::FindKey(int dik) {
    for (sEntry& entry : m_entries)
        if (entry.key == dik)
            return &entry;
    return nullptr;
}

void cTypedText::AddNewText(const std::u16string& text) {
    if (!m_items.empty() && m_items.back().key == 0)
        m_items.back().text += text;
    else
        m_items.push_back({0, text});
}

void cTypedText::OnKey(int dik, bool down, bool newPress) {
    if (down && newPress && IsEditingKey(dik))
        m_items.push_back({dik, {}});
    if (!down) {
        m_expectKey = -1;
        m_expectNew = false;
        return;
    }
    m_expectKey = dik;
    m_expectNew = newPress;
}

void cTypedText::OnText(const std::u16string& text) {
    if (text.empty())
        return;
    if (m_expectKey > 0 && m_expectNew) {
        // A new press replaces what the key typed before; text the frames
        // have not seen yet is still given once.
        if (sEntry* old = FindKey(m_expectKey)) {
            if (old->given)
                m_entries.erase(m_entries.begin() + (old - m_entries.data()));
            else
                old->key = -1;
        }
        sEntry entry;
        entry.key = m_expectKey;
        entry.text = text;
        entry.oncePerPress = IsOncePerPressKey(m_expectKey);
        m_entries.push_back(std::move(entry));
        AddNewText(text);
        // Later text before the next key event is the platform's repeat.
        m_expectNew = false;
        return;
    }
    if (m_expectKey > 0 && FindKey(m_expectKey))
        return;  // the platform's repeat of a held key: the binding repeats it
    sEntry entry;
    entry.text = text;
    m_entries.push_back(std::move(entry));
    AddNewText(text);
}

void cTypedText::TakeFrame(const uint8_t* keyboardState, std::u16string& out,
                           std::vector<sTypedItem>& items) {
    out.clear();
    items.clear();
    items.swap(m_items);
    for (sEntry& entry : m_entries) {
        const bool down = entry.key > 0 && keyboardState[entry.key] != 0;
        if (!entry.given || (down && !entry.oncePerPress))
            out += entry.text;
        entry.given = true;
        if (!down)
            entry.key = -1;  // marks it for removal below
    }
    std::erase_if(m_entries, [](const sEntry& entry) { return entry.key < 0; });
}

void cTypedText::Clear() {
    m_entries.clear();
    m_items.clear();
    m_expectKey = -1;
    m_expectNew = false;
}
