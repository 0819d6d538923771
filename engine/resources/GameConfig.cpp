/*
 * Walks the game's configuration XML and hands each section to its reader. Text tables go to the
 * text manager, store values to the settings store and a language to SetConfigLanguage, while
 * flags, fonts and cursors are kept in m_data. One ReadGameConfig overload fetches the
 * "game_config" resource and passes its root to the other, which does the work.
 */
#include "engine/resources/GameConfig.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Config.h"
#include "engine/resources/Localization.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlResource.h"

cFrameworkUtils* GetFrameworkUtils() {
    return cFrameworkUtils::Get();
}

void cFrameworkUtils::ReadGameConfig(const std::string& platform) {
    cResourceRef<cXmlResource> config("game_config");
    if (!config) {
        LOG_FATAL("game_config.xml is missing!");
        return;
    }
    // The reference in config is held until this call returns, so the resource stays referenced
    // while its tree is walked.
    ReadGameConfig(config->GetRoot(), platform);
}

void cFrameworkUtils::ReadGameConfig(const cXmlNode& root, const std::string& platform) {
    // Sections are read in document order and unknown names are skipped.
    for (const cXmlNode* section = root.GetFirstChild(); section; section = section->GetNext()) {
        const std::string name(section->GetName());
        if (name == "texts")
            ReadTexts(*section, platform);
        else if (name == "config")
            ReadConfig(*section);
        else if (name == "appstore")
            ReadAppStore(*section);
        else if (name == "fonts")
            ReadFonts(*section);
        else if (name == "cursors")
            ReadCursors(*section);
    }
    LOG_INFO("Engine is initialized.");
}

void cFrameworkUtils::ReadTexts(const cXmlNode& section, const std::string& platform) {
    for (const cXmlNode* text = section.GetFirstChild(); text; text = text->GetNext()) {
        if (text->GetName() != "text")
            continue;
        std::string name = GetXmlAttribute(text, "name", "");
        cResourceRef<cXmlResource> table(name);
        // A table that fails to load is logged and the remaining ones are still tried.
        if (!GetTextManager()->Load(table.Get(), platform))
            LOG_ERROR("Error loading TextManager from \"%s\"", name.c_str());
    }
}

void cFrameworkUtils::ReadConfig(const cXmlNode& section) {
    m_data.invertHorizontal = GetXmlAttributeBool(&section, "invert_horizontal");
    m_data.skipWrap = GetXmlAttributeBool(&section, "skip_wrap");
    std::string locale = GetXmlAttribute(&section, "localename", "");
    // Without a "localename" the language is left as it is.
    if (!locale.empty())
        SetConfigLanguage(locale);
}

void cFrameworkUtils::ReadAppStore(const cXmlNode& section) {
    LOG_INFO("Setting AppStore vars...");
    cConfig* config = GetConfig();
    // Missing attributes are written too: a section without "enabled" sets "app_enabled" to
    // "false" even if it held something else before.
    config->SetText("app_link", GetXmlAttribute(&section, "link", ""));
    config->SetText("app_enabled", GetXmlAttribute(&section, "enabled", "false"));
    config->SetText("app_visible", GetXmlAttribute(&section, "visible", "false"));
}

void cFrameworkUtils::ReadFonts(const cXmlNode& section) {
    for (const cXmlNode* font = section.GetFirstChild(); font; font = font->GetNext()) {
        if (font->GetName() != "font")
            continue;
        // A font without an id goes to entry 0, and a repeated id overwrites the name and filter
        // flag of the earlier font.
        sGameConfigFont& entry = m_data.fonts[GetXmlAttributeInt(font, "id", 0)];
        entry.name = GetXmlAttribute(font, "name", "");
        entry.noFilter = GetXmlAttributeBool(font, "no_filter");
    }
}

void cFrameworkUtils::ReadCursors(const cXmlNode& section) {
    for (const cXmlNode* cursor = section.GetFirstChild(); cursor; cursor = cursor->GetNext()) {
        if (cursor->GetName() != "cursor")
            continue;
        sGameConfigCursor& entry = m_data.cursors[GetXmlAttribute(cursor, "name", "")];
        entry.model = GetXmlAttribute(cursor, "model", "");
        std::string offset = GetXmlAttribute(cursor, "offset", "");
        // hasHotspot tells a cursor with an offset of "0 0 0" from one that gives no offset.
        if (!offset.empty()) {
            entry.hasHotspot = true;
            // Up to three numbers as "%f %f %f" reads them; the missing stay 0.
            entry.hotspot[0] = entry.hotspot[1] = entry.hotspot[2] = 0.0f;
            // An offset of "12 7" gives 12, 7 and 0.
            ReadLeadingFloats(offset, entry.hotspot, 3);
        }
    }
}
