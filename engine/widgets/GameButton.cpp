/*
 * Turns the per-frame hit test and left-button edges into hover, press and click state, and has
 * the deriving type redraw whenever that state changes. HandleInput updates hover first, then
 * takes a press, then a release, so one call sees a consistent state; OnEnabledChanged wipes that
 * state. Update reads the variant count once, at the first visible update, and clicks are reported
 * by that count afterwards.
 */
#include "engine/widgets/GameButton.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/PropertyTableBindings.h"
#include "engine/scene/RenderList.h"
#include "engine/widgets/WidgetInput.h"
#include "engine/widgets/WidgetServices.h"
#include "engine/widgets/WidgetSound.h"

#include <algorithm>

// Only modes 0 and 2 are touched, so a debug mode of another value set by hand survives the
// switch. Without an active manager the switch counts as off.
void FollowShowShapes(cGameObject& object) {
    const cObjectManager* manager = cObjectManager::GetActive();
    const bool showShapes = manager && manager->GetShowShapes();
    if (showShapes && object.GetDebugMode() == 0)
        object.SetDebugMode(2);
    else if (!showShapes && object.GetDebugMode() == 2)
        object.SetDebugMode(0);
}

cGameButton::cGameButton(const std::string& name, cGameObject* parent, bool withSelectSound)
    : cGameObject(name, parent),
      m_clickId(StringId("on_click")),
      m_mouseDownId(StringId("on_mouse_down")),
      m_mouseUpId(StringId("on_mouse_up")),
      m_mouseOverId(StringId("on_mouse_over")),
      m_mouseOutId(StringId("on_mouse_out")) {
    GetProperties().SetFlag(PF_DEFAULT, false);
    m_clickSound.SetByName("button_click");
    if (withSelectSound)
        m_selectSound.SetByName("button_select");
    cPropertyTable& properties = GetProperties();
    properties.BindBool("check_model", &m_checkModel);
    properties.BindStringCallbacks("click_snd", this, &cGameButton::GetClickSoundName,
                                   &cGameButton::SetClickSoundName);
    properties.BindStringCallbacks("select_snd", this, &cGameButton::GetSelectSoundName,
                                   &cGameButton::SetSelectSoundName);
}

// The sound references release their resources as members.
cGameButton::~cGameButton() = default;

void cGameButton::GetClickSoundName(std::string& out) const {
    out = m_clickSound ? m_clickSound->GetName() : std::string();
}

void cGameButton::GetSelectSoundName(std::string& out) const {
    out = m_selectSound ? m_selectSound->GetName() : std::string();
}

eButtonLook cGameButton::GetLook() const {
    if (!IsEnabled())
        return eButtonLook::Disabled;
    if (m_pressed)
        return eButtonLook::Pushed;
    if (m_hover)
        return eButtonLook::MouseOver;
    return eButtonLook::Normal;
}

bool cGameButton::HandleInput() {
    // Returns before the hover test, so hover and press stay as they were and no mouse-over or
    // mouse-out event fires while faded.
    if (GetTransform().GetWorldColor().a <= kInvisibleAlpha)  // faded out: not under the mouse
        return cGameObject::HandleInput();

    const bool wasHovered = m_hover;
    const bool hit = GetTransform().GetCollisionRef().HitTest(LocalPickSegment(*this));
    // Sounds and events run only when the hit result changes, so a mouse resting on the button
    // fires "on_mouse_over" once.
    if (hit != m_hover) {
        m_hover = hit;
        if (hit) {
            PlayWidgetSound(m_selectSound);
            FireEventId(m_mouseOverId);
        } else {
            FireEventId(m_mouseOutId);
            // Only the pushed look ends here. m_armed stays set, which is what lets the mouse
            // leave, come back and still click.
            m_pressed = false;
        }
        if (!m_pressed)
            UpdateStateVisual();
    }

    cGameObject::HandleInput();

    if (m_hover && WidgetInputWentDown(kInputCodeMouseLeft)) {
        // A second press while still pushed (a lost release) stays silent.
        if (!m_pressed)
            PlayWidgetSound(m_clickSound);
        FireEventId(m_mouseDownId);
        m_pressed = true;
        m_armed = true;
        UpdateStateVisual();
        return false;
    }
    if (!WidgetInputWentUp(kInputCodeMouseLeft))
        return false;

    // Cleared before Click, so an "on_click" handler that asks for the look no longer gets Pushed.
    m_pressed = false;
    UpdateStateVisual();
    bool clicked = false;
    // The hover of this frame or of the last one: a release in the frame the
    // mouse leaves still lands on the button.
    if ((m_hover || wasHovered) && m_armed) {
        Click();
        if (m_variantCount != 1)
            ReportWidgetEvent(eReportKind::Now, kClickReport, VariantText());
        SetInputConsumed(true);
        clicked = true;
    }
    m_armed = false;
    // Fires for a release anywhere on screen, even without a press on this button; after a click
    // it follows "on_click".
    FireEventId(m_mouseUpId);
    return clicked;
}

// Dropping m_armed means a press made before disabling cannot click after enabling again.
// "on_mouse_out" is not fired for the lost hover.
void cGameButton::OnEnabledChanged() {
    if (!IsEnabled()) {
        m_hover = false;
        m_pressed = false;
        m_armed = false;
    }
    UpdateStateVisual();
}

void cGameButton::Update(float dt) {
    cGameObject::Update(dt);
    FollowShowShapes(*this);

    // The count is read once; later changes to "variants" no longer reach m_variantCount.
    if (m_variantsRead || !IsVisible())
        return;
    m_variantCount = ReadVariantCount();
    m_variantsRead = true;
    if (m_variantCount != 1)
        ReportWidgetEvent(eReportKind::Now, kShownReport, VariantText());
    UpdateStateVisual();
}

void cGameButton::Click() {
    FireEventId(m_clickId);
}

// "4" gives 4; "0", "-3" and a missing attribute give 1, so variant 0 is accepted whatever the
// text.
int cGameButton::ReadVariantCount() {
    const std::string text = GetProperties().GetByName("variants");
    return text.empty() ? 1 : std::max(1, ParseIntText(text));
}

bool cGameButton::SetCurrentVariant(int variant) {
    // Before the first visible update m_variantCount is still the default 1, so the attribute is
    // read directly; otherwise a variant chosen early would be refused. With "variants" at 3, 0 to
    // 2 pass.
    const int count = m_variantsRead ? m_variantCount : ReadVariantCount();
    if (variant < 0 || variant >= count) {
        LOG_ERROR("button \"%s\": variant %i refused, the button has %i", GetName().c_str(), variant, count);
        return false;
    }
    m_currentVariant = variant;
    UpdateStateVisual();
    return true;
}

// A button named "play" showing variant 2 reports "play_2".
std::string cGameButton::VariantText() const {
    return GetName() + "_" + std::to_string(m_currentVariant);
}
