/*
 * Sets up the text renderer in separate start-up steps; StartTextRenderer comes first, since the
 * other two work on the renderer it makes.
 */
#include "game/main/TextStartup.h"

#include "engine/text/FontResource.h"
#include "engine/graphics/Graphics.h"
#include "engine/text/TextRenderer.h"
#include "engine/resources/GameConfig.h"

void StartTextRenderer(const sGameConfigData& config) {
    cTextRenderer* text = CreateTextRenderer();
    text->SetInvertHorizontal(config.invertHorizontal);
    text->SetSkipWrap(config.skipWrap);
    for (const auto& [id, font] : config.fonts) {
        // The font is bound to its id first, because the filter switch is addressed by that id.
        text->AddFont(id, font.name);
        text->SetFontNoFilter(id, font.noFilter);
    }
}

void SetTextBoxToScreen() {
    GetTextRenderer()->SetBox(GetGraphics()->GetScreenRect());
}

void SetDefaultTextFont() {
    cResourceRef<cFontResource> font("default");
    GetTextRenderer()->SetDefaultFont(font.Get());
}
