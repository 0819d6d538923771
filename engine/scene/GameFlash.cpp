#include "engine/scene/GameFlash.h"

#include "core/Random.h"
#include "core/StringIdRegistry.h"

cGameFlash::cGameFlash(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_picture);
    cPropertyTable& properties = GetProperties();
    properties.BindBool("manual", &m_manual);
    properties.BindFloat("visible_time", &m_visibleTime);
    properties.BindFloat("random_min", &m_randomMin);
    properties.BindFloat("random_max", &m_randomMax);
}

cGameFlash::~cGameFlash() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

bool cGameFlash::SetAttribute(int id, const std::string& value) {
    if (id == StringId("show_model")) {
        m_timer = m_visibleTime;
        m_shown = true;
        ApplyShown();
        return true;
    }
    return cGameObject::SetAttribute(id, value);
}

float cGameFlash::NextPeriod() const {
    if (m_shown)
        return m_visibleTime;
    // A range that is empty or reversed is a fixed pause.
    if (m_randomMin >= m_randomMax)
        return m_randomMin;
    return m_randomMin + RandomUnit() * (m_randomMax - m_randomMin);
}

void cGameFlash::ApplyShown() {
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, m_shown ? 1.0f : 0.0f);
}

void cGameFlash::Update(float dt) {
    m_timer -= dt;
    if (m_timer < 0.0f) {
        // Alternates: only a hidden picture comes back, and never by itself
        // while the flash is driven by hand.
        m_shown = !m_manual && !m_shown;
        m_timer = NextPeriod();
        ApplyShown();
    }
    cGameObject::Update(dt);
}
