/*
 * Keeps an object's properties by id and converts their text to and from typed values. A read or
 * write goes to a stored slot first, then to the owner's attributes, and only when neither answers
 * does the table make a slot of its own. A slot can later be bound to a variable, and the text it
 * held moves into that variable, so values may be set before their binding exists.
 */
#include "engine/scene/PropertyTable.h"

#include "core/NumberText.h"
#include "core/StringIdRegistry.h"
#include "core/TextConvert.h"
#include "engine/scene/GameObject.h"

#include <cstdio>
#include <cstring>

// The compare is exact: "TRUE", "yes", " 1" and the empty text all read as false.
bool ParseFlagText(const std::string& text) {
    return text == "1" || text == "true";
}

int ParseIntText(const std::string& text) {
    return ReadLeadingInt(text);
}

float ParseFloatText(const std::string& text) {
    return ReadLeadingFloat(text);
}

std::string FormatFlagText(bool value) {
    return value ? "true" : "false";
}

std::string FormatIntText(int value) {
    // The longest int, -2147483648, takes 11 characters and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

std::string FormatFloatText(float value) {
    // "%f" of the largest float has 46 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}

void ParseMatrix12Text(const std::string& text, cMatrix& out) {
    float numbers[12];
    const int read = ReadLeadingFloats(text, numbers, 12);
    // Numbers fill rows of three: the seventh (i = 6) lands in row 2, column 0, and the last three
    // form the translation row. When the text holds fewer than twelve, the remaining elements keep
    // the values out came with.
    for (int i = 0; i < read; ++i)
        out(i / 3, i % 3) = numbers[i];
    // The text carries no fourth column, so it is always set to 0, 0, 0, 1, whatever out held
    // before.
    for (int row = 0; row < 4; ++row)
        out(row, 3) = row == 3 ? 1.0f : 0.0f;
}

std::string FormatMatrix12Text(const cMatrix& value) {
    // Twelve "%f" of the largest floats stay within 12 x 48 characters.
    char buffer[600];
    std::snprintf(buffer, sizeof(buffer), "%f %f %f %f %f %f %f %f %f %f %f %f", value(0, 0), value(0, 1),
                  value(0, 2), value(1, 0), value(1, 1), value(1, 2), value(2, 0), value(2, 1), value(2, 2),
                  value(3, 0), value(3, 1), value(3, 2));
    return buffer;
}

uint32_t ParseHexText(const std::string& text) {
    size_t i = 0;
    // strchr also finds the terminator of its list, so a null character inside the text has to be
    // ruled out separately or it would pass as a space.
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) && text[i] != '\0')
        ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    // The sum is kept in 64 bits so that a ninth significant digit shows as an excess instead of
    // wrapping: "1ffffffff" gives 0xffffffff. Reading stops at the first character that is no hex
    // digit, so "1fz" gives 31 and a text without digits gives 0.
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xffffffffu)
            return 0xffffffffu;
    }
    return static_cast<uint32_t>(value);
}

std::string FormatHexText(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%x", static_cast<unsigned>(value));
    return buffer;
}

void cPropertySlot::Bind(cSharedHandle<cPropertyBinding> binding) {
    // The old text must be read before the handle is replaced. It overwrites the new target's
    // current value, whereas an empty slot leaves the target as it is.
    if (m_binding && binding) {
        std::string carried;
        m_binding->GetAsText(carried);
        binding->SetFromText(carried);
    }
    m_binding = binding;
}

cPropertyTable::cPropertyTable(cGameObject* owner) : m_owner(owner) {}

void cPropertyTable::SetSlotText(cPropertySlot& slot, const std::string& text) {
    // An empty slot, such as one left by an unanswered Get, becomes a plain stored text on its
    // first write.
    if (slot.IsEmpty())
        slot.Bind(cSharedHandle<cPropertyBinding>(new cStringBinding()));
    slot.GetBinding()->SetFromText(text);
}

// Once an id has a slot, the owner's SetAttribute is no longer asked about it.
void cPropertyTable::Set(int id, const std::string& text) {
    auto found = m_slots.find(id);
    if (found != m_slots.end()) {
        SetSlotText(found->second, text);
        return;
    }
    if (m_owner->SetAttribute(id, text))
        return;
    SetSlotText(m_slots[id], text);
}

// When nothing answers, out is left untouched, so callers should give it the default they want;
// GetByName starts from the empty text.
void cPropertyTable::Get(int id, std::string& out) {
    auto found = m_slots.find(id);
    if (found != m_slots.end()) {
        if (cPropertyBinding* binding = found->second.GetBinding())
            binding->GetAsText(out);
        return;
    }
    if (m_owner->GetAttribute(id, out))
        return;
    // Remembering the unanswered id sends later writes to a stored text.
    m_slots.emplace(id, cPropertySlot());
}

void cPropertyTable::SetByName(const std::string& name, const std::string& text) {
    Set(StringId(name), text);
}

void cPropertyTable::SetWide(const std::string& name, const std::u16string& text) {
    Set(StringId(name), WideToUtf8String(text));
}

std::string cPropertyTable::GetByName(const std::string& name) {
    std::string out;
    Get(StringId(name), out);
    return out;
}

// Writes straight into the given map without offering the text to the owner's attributes, unlike
// Set.
void cPropertyTable::SetText(cPropertySlotMap& slots, const std::string& name, const std::string& text) {
    SetSlotText(slots[StringId(name)], text);
}

void cPropertyTable::BindSlot(cPropertySlotMap& slots, const std::string& name, cPropertyBinding* binding) {
    slots[StringId(name)].Bind(cSharedHandle<cPropertyBinding>(binding));
}

// As in the other typed binders, text already stored under the name is written to the target
// during this call, so the target must be ready to take it.
void cPropertyTable::BindBool(const std::string& name, bool* target) {
    BindSlot(m_slots, name, new cBoolBinding(target));
}

void cPropertyTable::BindInt(const std::string& name, int* target) {
    BindSlot(m_slots, name, new cIntBinding(target));
}

void cPropertyTable::BindFloat(const std::string& name, float* target) {
    BindSlot(m_slots, name, new cFloatBinding(target));
}

void cPropertyTable::BindMatrix(const std::string& name, cMatrix* target) {
    BindSlot(m_slots, name, new cMatrixBinding(target));
}

void cPropertyTable::BindHexColour(const std::string& name, uint32_t* target) {
    BindSlot(m_slots, name, new cHexColourBinding(target));
}

void cPropertyTable::SetEnabled(bool enabled) {
    m_enabled = enabled;
    // The flag is stored first so that the owner sees the new state in its callback. The call is
    // made even when the value did not change.
    m_owner->OnEnabledChanged();
}
