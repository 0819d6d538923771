#pragma once
// A small options window for the tests: every control the window binds,
// without pictures, in a data folder of its own. The fixture starts the
// scene and widget types, and settings the window reads.

#include "engine/menus/GameOptions.h"
#include "engine/resources/Config.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/WidgetTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const char* const kTestOptionsModel = R"(<scene>
  <object name="window_options">
    <slider name="sound" min="0" max="100" cur="0">
      <button name="minus"/>
      <button name="plus"/>
    </slider>
    <slider name="music" min="0" max="100" cur="0">
      <button name="minus"/>
      <button name="plus"/>
    </slider>
    <checkbox name="fullscreen"/>
    <checkbox name="widescreen"/>
    <checkbox name="low_quality"/>
    <radio name="hardware_cursor"/>
    <radio name="system_cursor"/>
    <radio name="color_cursor"/>
    <button name="help"/>
    <button name="to_main_menu"/>
    <button name="close"/>
    <button name="gc_of"/>
  </object>
  <button name="support"/>
  <button name="tell_a_friend"/>
  <button name="subscribe"/>
</scene>)";

// The window under test over its own model, and the settings it reads.
class cOptionsWindowFixture {
public:
    void Start() {
        RegisterSceneResourceType();
        RegisterWidgetTypes(GetObjectManager()->GetRegistry());
        m_folder.WriteFile("data/options_test.rscene", kTestOptionsModel);
        GetResourceManager()->AddFile(m_folder / "data");
        SetSetting("sound_volume", "0.700000");
        SetSetting("music_volume", "0.500000");
        SetSetting("low_quality", "false");
        SetSetting("video.syncinterval", "1");
        SetSetting("hardware_cursor", "false");
        SetSetting("system_cursor", "false");
    }
    void Stop() {
        // The tree owns an attached window; a window never attached is ours.
        if (m_window && !m_window->GetParent())
            delete m_window;
        m_window = nullptr;
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    cGameOptions* Window() {
        if (!m_window)
            m_window = new cGameOptions("options_test", nullptr);
        return m_window;
    }
    cGameObject* Control(const char* path) { return Window()->GetControl(path); }
    // As the player's click on a check box or radio: "checked" changes and
    // the control reports it.
    void Check(const char* path, bool checked) {
        Control(path)->GetProperties().SetByName("checked", checked ? "true" : "false");
    }
    bool IsChecked(const char* path) { return Control(path)->GetProperties().GetByName("checked") == "true"; }
    void Click(const char* path) { Control(path)->FireEvent("on_click"); }

    static void SetSetting(const char* key, const std::string& value) { GetConfig()->SetText(key, value); }
    static std::string Setting(const char* key) {
        std::string text;
        GetConfig()->GetByName(key, text);
        return text;
    }

private:
    cTempFolder m_folder;
    cGameOptions* m_window = nullptr;
};
