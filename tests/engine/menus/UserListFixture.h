#pragma once
// What the user list tests share: the standard dialogs and the list window
// built from small models of their own in a temporary data folder, the
// menus' texts, and helpers that answer the dialogs as a player's click
// would (firing the buttons' "on_click"). Nothing is drawn.

#include "core/Singleton.h"
#include "core/TextConvert.h"
#include "engine/menus/PlayerDataHooks.h"
#include "engine/menus/UserListForm.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/TextObject.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/widgets/GameMenuItem.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/MessageBoxYesNo.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/widgets/WidgetTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Three rows and the four buttons; a model with more rows would only make
// the tables longer.
inline const char* const kUserListModel = R"(<scene>
  <object name="window_users">
    <menu_item name="user_text_0"/>
    <menu_item name="user_text_1"/>
    <menu_item name="user_text_2"/>
    <button_text name="create"><object name="plate"/></button_text>
    <button_text name="rename"/>
    <button_text name="delete"/>
    <button_text name="ok"/>
  </object>
</scene>)";

inline const char* const kUserListTexts =
    R"(<texts><group><group name="texts"><group name="default"><group name="default">
  <phrase name="player" text="Gamer"/>
  <phrase name="enter_title" text="Welcome"/>
  <phrase name="enter_your_name" text="Your name?"/>
  <phrase name="name_conflict_title" text="Taken"/>
  <phrase name="name_conflict_text" text="That name is taken."/>
  <phrase name="delete_profile_title" text="Delete"/>
  <phrase name="delete_profile_text_0" text="Delete "/>
  <phrase name="delete_profile_text_1" text="?"/>
  <phrase name="exit_title" text="Quit"/>
  <phrase name="quit_game" text="Quit the game?"/>
  <phrase name="profile_damaged_title" text="Damaged"/>
  <phrase name="profile_damaged_text" text="A player was damaged."/>
</group></group></group></group></texts>)";

class cUserListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        RegisterWidgetTypes(GetObjectManager()->GetRegistry());
        m_folder.WriteFile("data/mb_ok.rscene", R"(<scene><object name="window_profile_small">
            <text name="text_title"/><text name="text_window"/><button_text name="ok"/></object></scene>)");
        m_folder.WriteFile("data/mb_yn.rscene", R"(<scene><object name="window_profile_small">
            <text name="text_title"/><text name="text_window"/>
            <button_text name="yes"/><button_text name="no"/></object></scene>)");
        m_folder.WriteFile("data/edit_box.rscene", R"(<scene><object name="window_profile_small_q">
            <text name="text_title"/><text name="text_window"/>
            <editbox name="edit_box" max_length="32" allow_any_char="true"/>
            <button_text name="ok"/><button_text name="cancel"/></object></scene>)");
        m_folder.WriteFile("data/profile_menu.rscene", kUserListModel);
        GetResourceManager()->AddFile("data");
        GetObjectManager()->GetCameraObject()->SetMakesPickRay(false);
        cXmlDocument texts;
        ASSERT_TRUE(texts.LoadFromMemory(kUserListTexts, std::strlen(kUserListTexts), "texts"));
        GetTextManager()->Clear();
        ASSERT_TRUE(GetTextManager()->Load(&texts.GetRoot(), ""));
        cStandardDialogs::Create();
        ConnectPlayerDataHooks();
        GetObjectManager()->Update(0.0f);
    }
    // Every service the test made goes with it (the standard dialogs, the
    // graphics service its text objects started, the input): a later test
    // in the same program starts from none.
    void TearDown() override {
        DisconnectPlayerDataHooks();
        GetTextManager()->Clear();
        delete cObjectManager::Instance();
        SingletoneBase::DestroyAll();
    }

    // Attaches a form under the camera and lets the queue run.
    static void Attach(cGameObject* form) {
        GetObjectManager()->QueueAttach(form, GetObjectManager()->GetCamera(), cDelegateHandle());
        GetObjectManager()->Update(0.0f);
    }

    static cEditBoxDialog* Entry() { return cStandardDialogs::GetEditBox(); }
    static cMessageBoxOk* OkBox() { return cStandardDialogs::GetOkBox(); }
    static cMessageBoxYesNo* Question() { return cStandardDialogs::GetYesNoBox(); }
    static bool IsOpen(cDialogForm* dialog) { return dialog && dialog->IsAnswering(); }

    // What the dialog's text object shows.
    static std::string Shown(cGameObject* dialog, const char* name) {
        auto* text = dynamic_cast<cTextObject*>(dialog->GetNode().FindDescendant(name));
        return text ? WideToUtf8String(text->GetTextVisual().GetText()) : std::string("(none)");
    }
    // A list row as the player sees it: its name, "[name]" when checked,
    // "-" when disabled, "?" for a row of a page not built yet.
    static std::string RowShown(cGameObject* row) {
        if (!row)
            return "?";
        if (!row->IsEnabled())
            return "-";
        auto* item = dynamic_cast<cGameMenuItem*>(row);
        const std::string text = item ? WideToUtf8String(item->GetTextVisual().GetText()) : "(not an item)";
        return item && item->IsChecked() ? "[" + text + "]" : text;
    }
    static std::string RowsShown(const std::vector<cGameObject*>& rows) {
        std::string shown;
        for (cGameObject* row : rows)
            shown += (shown.empty() ? "" : " ") + RowShown(row);
        return shown;
    }
    static std::string Typed() {
        std::string value;
        Entry()->GetValue(value);
        return value;
    }
    // Types into the open name entry and clicks its button.
    static void Type(const std::string& name) {
        Entry()->GetNode().FindDescendant("edit_box")->GetProperties().SetByName("text", name);
    }
    static void Click(cGameObject* dialog, const char* button) {
        cGameObject* object = dialog->GetNode().FindDescendant(button);
        ASSERT_NE(object, nullptr) << button;
        object->FireEvent("on_click");
        GetObjectManager()->Update(0.0f);
    }
    static void EnterName(const std::string& name) {
        ASSERT_TRUE(IsOpen(Entry())) << "no name entry is open for " << name;
        Type(name);
        Click(Entry(), "ok");
    }

    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};
