#include "engine/scene/PropertyTable.h"

#include "engine/core/NumberText.h"
#include "engine/core/StringIdRegistry.h"
#include "engine/core/TextConvert.h"
#include "engine/scene/GameObject.h"

#include <cstdio>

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

void cPropertySlot::Bind(cSharedHandle<cPropertyBinding> binding) {
    if (m_binding && binding) {
        std::string carried;
        m_binding->GetAsText(carried);
        binding->SetFromText(carried);
    }
    m_binding = binding;
}

cPropertyTable::cPropertyTable(cGameObject* owner) : m_owner(owner) {}

void cPropertyTable::SetSlotText(cPropertySlot& slot, const std::string& text) {
    if (slot.IsEmpty())
        slot.Bind(cSharedHandle<cPropertyBinding>(new cStringBinding()));
    slot.GetBinding()->SetFromText(text);
}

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

void cPropertyTable::SetText(cPropertySlotMap& slots, const std::string& name,
                             const std::string& text) {
    SetSlotText(slots[StringId(name)], text);
}

void cPropertyTable::BindSlot(cPropertySlotMap& slots, const std::string& name,
                              cPropertyBinding* binding) {
    slots[StringId(name)].Bind(cSharedHandle<cPropertyBinding>(binding));
}

void cPropertyTable::BindBool(const std::string& name, bool* target) {
    BindSlot(m_slots, name, new cBoolBinding(target));
}

void cPropertyTable::BindInt(const std::string& name, int* target) {
    BindSlot(m_slots, name, new cIntBinding(target));
}

void cPropertyTable::BindFloat(const std::string& name, float* target) {
    BindSlot(m_slots, name, new cFloatBinding(target));
}

void cPropertyTable::SetEnabled(bool enabled) {
    m_enabled = enabled;
    m_owner->OnEnabledChanged();
}
