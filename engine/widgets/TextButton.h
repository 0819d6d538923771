#pragma once
// The "button_text" object: a button that is a text, shown by its embedded
// text visual (attributes "alignment", "text_id", "font_id", "text" and
// "replaceMissingCharacters" go to it). Its looks are a font and a colour
// per state: "fontid_n"/"color_n" normal, "fontid_s"/"color_s" mouse over,
// "fontid_d"/"color_d" disabled; pushed looks like mouse over. A font id of
// -1 keeps the font shown, a colour of 0 keeps the colour. Colours are ARGB
// written in hexadecimal. It plays no hover sound unless "select_snd" names
// one.
//
// Ownership: the object owns its visual and holds one reference to each
// state font it names, so they stay loaded while it may show them. Main
// thread only.

#include "engine/resources/Resource.h"
#include "engine/scene/AnimatedTextVisual.h"
#include "engine/widgets/GameButton.h"
#include "engine/text/FontResource.h"

#include <cstdint>

class cTextButton : public cGameButton {
public:
    cTextButton(const std::string& name, cGameObject* parent);
    ~cTextButton() override;

    const char* GetTypeName() const override { return "button_text"; }
    void UpdateStateVisual() override;

    cAnimatedTextVisual& GetTextVisual() { return m_text; }

private:
    // One state's look: a font id (-1: keep) with the reference that keeps
    // its font loaded, and a colour (0: keep).
    struct sStateLook {
        int fontId = -1;
        cResourceRef<cFontResource> font;
        uint32_t colour = 0;
    };
    static void HoldFont(sStateLook& look, int id);
    void SetHoverFont(int id) { HoldFont(m_hoverLook, id); }
    int GetHoverFont() const { return m_hoverLook.fontId; }
    void SetNormalFont(int id) { HoldFont(m_normalLook, id); }
    int GetNormalFont() const { return m_normalLook.fontId; }
    void SetDisabledFont(int id) { HoldFont(m_disabledLook, id); }
    int GetDisabledFont() const { return m_disabledLook.fontId; }

    cAnimatedTextVisual m_text;
    sStateLook m_hoverLook;
    sStateLook m_normalLook;
    sStateLook m_disabledLook;
};
