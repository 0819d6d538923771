#pragma once
// The developer's menu of save slots: the paged user list in list mode over
// the named save slots of the profile manager. It reuses the players'
// menu's model "profile_menu" and its list window "window_users"; when
// there are more slots than rows it pages (cPagedUserListForm). Rename and
// delete act on the slot at once; "ok" loads the selected slot into the
// current player (and applies its options) and closes the menu, which is
// the only way the menu closes itself. Every showing lists the slots anew
// with the first one selected.
//
// The engine main menu makes it, hidden, only in developer mode (see
// cGameMainMenu), and shows it from its "jump" element.
//
// Ownership: the tree owns the menu; it is queued for attachment under the
// object manager's root as it is made (an owner that wants another parent
// queues a second attach). The menu holds the scene model for its life,
// since the pages are copied from one of its nodes. The constructor may run
// on a loader thread; the rest runs on the main thread.

#include "engine/menus/PagedUserListForm.h"
#include "engine/resources/Resource.h"
#include "engine/scene/SceneResource.h"

#include <string>

class cPagedProfileMenu : public cPagedUserListForm {
public:
    static constexpr const char* kFormName = "save_slots_menu";
    static constexpr const char* kModelName = "profile_menu";
    static constexpr const char* kWindowName = "window_users";
    static constexpr const char* kTemplatePath = "profile_menu/window_users";

    explicit cPagedProfileMenu(const std::string& name = kFormName, cGameObject* parent = nullptr);
    ~cPagedProfileMenu() override;

    void Show() override;

protected:
    void Rename(const std::u16string& oldName, const std::u16string& newName) override;
    void Delete(const std::u16string& name) override;
    void Select(const std::u16string& name) override;
    // Slot names may hold characters the font lacks.
    void PrepareRow(cGameObject* row) override;

private:
    cResourceRef<cSceneResource> m_model;
};
