/*
 * Keeps one entry checked among siblings through attributes: a checked item writes "menu_select"
 * to the other children of its parent, and an item receiving it routes the write to its own
 * SetChecked. Clicks and attribute writes share that setter, which also updates the selection
 * object.
 */
#include "engine/widgets/GameMenuItem.h"

#include "core/StringIdRegistry.h"
#include "engine/widgets/GameButton.h"
#include "engine/widgets/WidgetInput.h"

cGameMenuItem::cGameMenuItem(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent), m_clickId(StringId("on_click")) {
    SetVisual(&m_text);
    cPropertyTable& properties = GetProperties();
    m_text.BindTextAttributes(properties);
    properties.BindBoolCallbacks("checked", this, &cGameMenuItem::IsChecked, &cGameMenuItem::SetChecked);
    properties.BindBoolCallbacks("menu_select", this, &cGameMenuItem::IsChecked, &cGameMenuItem::SetChecked);
}

cGameMenuItem::~cGameMenuItem() {
    // The visual goes before the base destructor runs: the object must not
    // reach it from there.
    SetVisual(nullptr);
}

cGameObject* cGameMenuItem::FindSelection() const {
    // An item "easy" without such a child looks for "easy_selection" among its parent's children.
    if (cGameObject* own = GetNode().FindChild("selection"))
        return own;
    const cGameObject* parent = GetParent();
    return parent ? parent->GetNode().FindChild(GetName() + "_selection") : nullptr;
}

void cGameMenuItem::ShowSelection() {
    if (cGameObject* selection = FindSelection())
        selection->GetProperties().SetVisible(m_checked);
}

void cGameMenuItem::OnLoaded() {
    // SetChecked returns early on an unchanged flag, so an item that starts unchecked needs this
    // call to hide its mark.
    ShowSelection();
}

void cGameMenuItem::SetChecked(bool checked) {
    if (checked == m_checked)
        return;
    // Stored before the siblings are told, so a handler they trigger already reads the new flag;
    // unchecking writes to no sibling, which ends the chain.
    m_checked = checked;
    if (checked) {
        if (cGameObject* parent = GetParent()) {
            // Copied: a sibling's setter may not change the list, but a
            // handler bound to the attribute could.
            const auto siblings = parent->GetNode().GetChildren();
            for (cGameObject* sibling : siblings)
                if (sibling != this)
                    sibling->GetProperties().SetByName("menu_select", "false");
        }
    }
    ShowSelection();
}

bool cGameMenuItem::HandleInput() {
    const bool hit = PickSegmentHitsBox(*this, GetTransform().GetLocalBounds());
    if (hit != m_hover) {
        m_hover = hit;
        if (!hit)
            m_pressed = false;
    }
    if (m_hover && WidgetInputWentDown(kInputCodeMouseLeft))
        m_pressed = true;
    if (WidgetInputWentUp(kInputCodeMouseLeft)) {
        m_pressed = false;
        if (m_hover) {
            // Checked before the event fires, so the handler sees the new selection; an item
            // already checked still fires.
            SetChecked(true);
            FireEventId(m_clickId);
        }
    }
    return false;
}

void cGameMenuItem::Update(float dt) {
    cGameObject::Update(dt);
    FollowShowShapes(*this);
}
