/*
 * Drives a button shown as text, whose font and colour follow its state. The constructor makes the
 * embedded text the visual and binds the attributes; the font setters go through HoldFont, which
 * pairs the id with a counted reference. UpdateStateVisual then picks one of three looks and
 * applies only the parts that are set.
 */
#include "engine/widgets/TextButton.h"

#include "engine/text/TextRenderer.h"

namespace {

constexpr uint32_t kHoverColour = 0x2000ff00;
constexpr uint32_t kNormalColour = 0xffffffff;

float Channel(uint32_t colour, int shift) {
    // One 8-bit channel as 0 to 1: the hover colour 0x2000ff00 shifted by 24 gives 0x20, so 32 /
    // 255, about 0.13 alpha.
    return static_cast<float>((colour >> shift) & 0xffu) / 255.0f;
}

}  // namespace

cTextButton::cTextButton(const std::string& name, cGameObject* parent) : cGameButton(name, parent, false) {
    m_hoverLook.colour = kHoverColour;
    m_normalLook.colour = kNormalColour;
    SetVisual(&m_text);
    cPropertyTable& properties = GetProperties();
    m_text.BindTextAttributes(properties);
    properties.BindIntCallbacks("fontid_s", this, &cTextButton::GetHoverFont, &cTextButton::SetHoverFont);
    properties.BindIntCallbacks("fontid_n", this, &cTextButton::GetNormalFont, &cTextButton::SetNormalFont);
    properties.BindIntCallbacks("fontid_d", this, &cTextButton::GetDisabledFont,
                                &cTextButton::SetDisabledFont);
    properties.BindHexColour("color_s", &m_hoverLook.colour);
    properties.BindHexColour("color_n", &m_normalLook.colour);
    properties.BindHexColour("color_d", &m_disabledLook.colour);
}

cTextButton::~cTextButton() {
    // The visual goes before the base destructor runs: the object must not
    // reach it from there.
    SetVisual(nullptr);
}

// The id is kept even when no font is found for it, so the getters return what was set; the old
// reference is then released.
void cTextButton::HoldFont(sStateLook& look, int id) {
    look.fontId = id;
    cFontResource* font = id == -1 ? nullptr : GetTextRenderer()->GetFont(id);
    if (font)
        look.font.SetByName(font->GetName());
    else
        look.font.Reset();
}

void cTextButton::UpdateStateVisual() {
    const eButtonLook state = GetLook();
    const sStateLook& look = state == eButtonLook::Disabled ? m_disabledLook
                             : state == eButtonLook::MouseOver || state == eButtonLook::Pushed ? m_hoverLook
                                                                                               : m_normalLook;
    if (look.fontId != -1)
        m_text.SetFont(look.fontId);
    // The disabled colour starts at 0, so a hovered button that becomes disabled stays green
    // unless "color_d" is given.
    if (look.colour != 0)
        GetTransform().SetColor(Channel(look.colour, 16), Channel(look.colour, 8), Channel(look.colour, 0),
                                Channel(look.colour, 24));
}
