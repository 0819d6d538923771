#include "engine/widgets/CheckControl.h"

#include "core/StringIdRegistry.h"
#include "engine/widgets/WidgetInput.h"

sCheckLook GetCheckLook(bool checked, bool disabled, bool pressed, bool hovered) {
    // Rows: unchecked, checked; columns: normal, hovered, pressed, disabled.
    static const sCheckLook kLooks[2][4] = {
        {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}},
        {{0.75f, 0.0f}, {0.0f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}},
    };
    const int column = disabled ? 3 : pressed ? 2 : hovered ? 1 : 0;
    return kLooks[checked ? 1 : 0][column];
}

cCheckControl::cCheckControl(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_picture);
    cPropertyTable& properties = GetProperties();
    properties.BindBoolCallbacks<cCheckControl>("checked", this, &cCheckControl::IsChecked,
                                                &cCheckControl::SetChecked);
}

cCheckControl::~cCheckControl() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cCheckControl::UpdateStateVisual() {
    m_look = GetCheckLook(m_checked, !IsEnabled(), m_pressed, m_hover);
    m_picture.SetTextureOffset(m_look.u, m_look.v);
}

void cCheckControl::FireClick() {
    const int onClick = StringId("on_click");
    FireEventId(onClick);
}

void cCheckControl::SetChecked(bool checked) {
    if (checked == m_checked)
        return;
    m_checked = checked;
    UpdateStateVisual();
    FireClick();
}

void cCheckControl::OnEnabledChanged() {
    UpdateStateVisual();
}

bool cCheckControl::HandleInput() {
    const bool hover = PickSegmentHitsBox(*this, GetTransform().GetLocalBounds());
    if (hover != m_hover) {
        m_hover = hover;
        // Leaving lets go of the press: a release outside changes nothing.
        if (!hover)
            m_pressed = false;
        if (!m_pressed)
            UpdateStateVisual();
    }
    if (m_hover && TakesPress() && WidgetInputWentDown(kInputCodeMouseLeft)) {
        m_pressed = true;
        UpdateStateVisual();
    }
    if (m_pressed && WidgetInputWentUp(kInputCodeMouseLeft)) {
        m_pressed = false;
        OnReleased();
        // A release that changed nothing still ends the pressed look.
        UpdateStateVisual();
    }
    return false;
}
