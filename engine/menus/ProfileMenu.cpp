/*
 * Puts the profile manager's players into a modal list and carries out on them what the list form
 * asks for. Names travel one way, from the manager through ReadPlayers into the rows, at
 * construction, at each Show and after a failed creation. The Can... methods only answer whether a
 * name may be used; Create, Rename, Delete and Select do the work. The manager is looked up anew
 * for every action, so one started after the menu was made is still found.
 */
#include "engine/menus/ProfileMenu.h"

#include "core/Log.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"

namespace {

// The manager once the game has started it; tools and tests without one
// get an empty list.
cProfileManager* StartedProfiles() {
    cProfileManager* profiles = FindProfileManager();
    return profiles && profiles->IsInitialised() ? profiles : nullptr;
}

void ReadPlayers(std::vector<std::u16string>& names, std::u16string& current) {
    // Cleared first, so that without a started manager the caller gets an empty list and no
    // current player instead of its old values.
    names.clear();
    current.clear();
    if (cProfileManager* profiles = StartedProfiles()) {
        profiles->GetProfileNames(names);
        current = profiles->GetCurrentProfileName();
    }
}

}  // namespace

cProfileMenu::cProfileMenu(const std::string& /*name*/, cGameObject* parent)
    : cUserListForm<cModalForm>(kFormName, parent) {
    {
        // Held only for this block: the form's objects are built from the node here and no node is
        // needed afterwards, unlike in a menu that copies pages later.
        cResourceRef<cSceneResource> model(kModelName);
        if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
            LoadObjectFromNode(*this, *root);
        else
            LOG_ERROR("cProfileMenu: no scene model %s; the menu has no list", kModelName);
    }
    GetVisualAnimator().SetLoop("working", true);
    // The menu waits for "ok", whatever its clips do.
    m_keepWorking = true;
    if (cGameObject* window = GetNode().FindDescendant(kWindowName)) {
        std::vector<std::u16string> names;
        std::u16string current;
        ReadPlayers(names, current);
        Init(window, names, current, true);
        // The rows exist only once Init has run.
        for (cGameObject* row : m_rows)
            row->GetProperties().SetByName("replaceMissingCharacters", "true");
    }
    if (cObjectManager* objects = cObjectManager::GetActive())
        objects->QueueAttach(this, objects->GetRoot(), cDelegateHandle());
}

void cProfileMenu::Show() {
    cModalForm::Show();
    ReloadNames();
}

void cProfileMenu::ReloadNames() {
    std::vector<std::u16string> names;
    std::u16string current;
    ReadPlayers(names, current);
    SetNames(names, current);
}

bool cProfileMenu::CanCreate(const std::u16string& name) {
    cProfileManager* profiles = StartedProfiles();
    // Refused for an empty name, without a manager, or when the name is taken.
    return !name.empty() && profiles && !profiles->ProfileExists(name);
}

bool cProfileMenu::CanRename(const std::u16string& oldName, const std::u16string& newName) {
    cProfileManager* profiles = StartedProfiles();
    // The new name has to be free as well, and letter case does not count: renaming "Anna" to
    // "ANNA" is refused, since "ANNA" is found to exist.
    return profiles && profiles->ProfileExists(oldName) && CanCreate(newName);
}

void cProfileMenu::Create(const std::u16string& name) {
    cProfileManager* profiles = StartedProfiles();
    if (profiles && !profiles->CreateProfile(name)) {
        // A name no player file can be made for: the row must not offer a
        // player that does not exist.
        LOG_WARNING("cProfileMenu: no player could be made with the name typed; the list is read again");
        ReloadNames();
        return;
    }
    // Not reached after a failed creation, but fired even when there is no started manager.
    FireEvent("on_create_new");
}

void cProfileMenu::Rename(const std::u16string& oldName, const std::u16string& newName) {
    if (cProfileManager* profiles = StartedProfiles())
        profiles->RenameProfile(oldName, newName);
}

void cProfileMenu::Delete(const std::u16string& name) {
    if (cProfileManager* profiles = StartedProfiles())
        profiles->DeleteProfile(name);
}

void cProfileMenu::Select(const std::u16string& name) {
    if (cProfileManager* profiles = StartedProfiles()) {
        // The selection comes first because the damage check takes no name and concerns the player
        // who is then current.
        profiles->SelectProfile(name);
        profiles->CheckDamaged();
    }
    Close();
    // Fired after Close, so a handler that opens the next screen does so once this menu has been
    // told to close.
    FireEvent("on_back");
}

void cProfileMenu::DecorateRow(const std::u16string& name, cGameObject* row) {
    if (cProfileManager* profiles = StartedProfiles())
        profiles->DecorateRow(name, row);
}
