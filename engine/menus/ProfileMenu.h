#pragma once
// The players' menu, the modal form "Profile Menu" built from the scene
// model "profile_menu": the list of players (the user list form on
// cModalForm, in create mode) whose actions go to the profile manager.
// Players are made, renamed and deleted at once when the player confirms
// the dialog, while the menu stays open; only "ok" makes the selected one
// current, checks it for damage, closes the menu and fires "on_back" with
// the menu as the argument. Making a player fires "on_create_new".
//
// Every showing lists the profile manager's players with the current one
// checked. The menu's own list is only what it shows: it is read again from
// the manager at the next showing.
//
// Ownership: the tree owns the menu; it is queued for attachment under the
// object manager's root as it is made (an owner that wants another parent
// queues a second attach, which the queue performs after the first). The
// constructor may run on a loader thread; the rest runs on the main thread.

#include "engine/menus/UserListForm.h"
#include "engine/widgets/ModalForm.h"

#include <string>

class cProfileMenu : public cUserListForm<cModalForm> {
public:
    static constexpr const char* kFormName = "Profile Menu";
    static constexpr const char* kModelName = "profile_menu";
    static constexpr const char* kWindowName = "window_users";

    // The name is not used: the menu is always "Profile Menu".
    explicit cProfileMenu(const std::string& name = kFormName, cGameObject* parent = nullptr);

    void Show() override;

protected:
    // Names are compared as the profile manager does (without regard to
    // letter case).
    bool CanCreate(const std::u16string& name) override;
    bool CanRename(const std::u16string& oldName, const std::u16string& newName) override;
    void Create(const std::u16string& name) override;
    void Rename(const std::u16string& oldName, const std::u16string& newName) override;
    void Delete(const std::u16string& name) override;
    void Select(const std::u16string& name) override;
    void DecorateRow(const std::u16string& name, cGameObject* row) override;

private:
    // Reads the players and the current one from the profile manager.
    void ReloadNames();
};
