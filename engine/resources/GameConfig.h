#pragma once
// The reader of the engine configuration "game_config.xml": which text
// tables to load, the text-layout switches and the language, the store-link
// settings, the font ids and the cursor shapes.
//
//   <anything>                               sections in document order; a
//     <texts><text name="menu_texts"/></texts>     section may repeat
//     <config invert_horizontal="1" skip_wrap="true" localename="de"/>
//     <appstore link="..." enabled="true" visible="false"/>
//     <fonts><font name="main" id="2" no_filter="1"/></fonts>
//     <cursors><cursor name="hand" model="cursors.g_hand" offset="1 2 0"/></cursors>
//   </anything>
//
// Booleans are true for "1" or "true" only. The fonts and cursors are kept
// here, in file order, for the text renderer and the cursor system, which
// take them when they are created.

#include "core/Singleton.h"

#include <map>
#include <string>

class cXmlNode;

struct sGameConfigFont {
    std::string name;
    bool noFilter = false;
};

struct sGameConfigCursor {
    std::string model;  // "cursors.g_<child>": the mesh and the cursors model's child of the shape
    bool hasHotspot = false;
    float hotspot[3] = {0.0f, 0.0f, 0.0f};  // missing numbers are 0
};

struct sGameConfigData {
    bool invertHorizontal = false;
    bool skipWrap = false;
    // A later entry of the same id (or name) replaces an earlier one.
    std::map<int, sGameConfigFont> fonts;
    std::map<std::string, sGameConfigCursor> cursors;
};

class cFrameworkUtils : public cSingleton<cFrameworkUtils> {
public:
    cFrameworkUtils() = default;
    ~cFrameworkUtils() override = default;

    // Reads the xml resource "game_config" for the platform ("pc"). Without
    // it the process ends (fatal log line).
    void ReadGameConfig(const std::string& platform);
    // The same from the document's root element.
    void ReadGameConfig(const cXmlNode& root, const std::string& platform);

    const sGameConfigData& GetData() const { return m_data; }

private:
    void ReadTexts(const cXmlNode& section, const std::string& platform);
    void ReadConfig(const cXmlNode& section);
    void ReadAppStore(const cXmlNode& section);
    void ReadFonts(const cXmlNode& section);
    void ReadCursors(const cXmlNode& section);

    sGameConfigData m_data;
};

cFrameworkUtils* GetFrameworkUtils();
